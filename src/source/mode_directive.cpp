#include "source/mode_directive.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace quillmark {
namespace {

// "{$MODE" or "(*$MODE" and one byte after it, the most that a block must carry over.
constexpr size_t kCarried = 8;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/// True when the "$" at text[at] begins a mode directive.
bool ModeDirectiveAt(std::string_view text, size_t at) {
  bool opens =
      (at >= 1 && text[at - 1] == '{') || (at >= 2 && text[at - 1] == '*' && text[at - 2] == '(');
  if (!opens || text.size() - at < 6) return false;
  for (size_t k = 0; k < 4; ++k) {
    if (UpperAscii(text[at + 1 + k]) != "MODE"[k]) return false;
  }
  return !IsWordChar(text[at + 5]);
}

}  // namespace

bool HoldsModeDirective(std::string_view text) {
  // "$" is common (hexadecimal numbers), "$M" rare: a chunk is looked at closely only when
  // it holds "$M" or "$m". The test of a chunk is one the compiler does many bytes a step.
  constexpr size_t kChunk = 64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t start = 0;
  for (; start + kChunk < text.size(); start += kChunk) {
    unsigned char candidates = 0;
    for (size_t i = 0; i < kChunk; ++i) {
      const unsigned char* at = bytes + start + i;
      candidates |= static_cast<unsigned char>((at[0] == '$') & ((at[1] | 0x20) == 'm'));
    }
    if (candidates == 0) continue;
    for (size_t i = start; i < start + kChunk; ++i) {
      if (bytes[i] == '$' && ModeDirectiveAt(text, i)) return true;
    }
  }
  for (size_t i = start; i < text.size(); ++i) {
    if (bytes[i] == '$' && ModeDirectiveAt(text, i)) return true;
  }
  return false;
}

bool FileHoldsModeDirective(FileSystem& files, std::string_view name) {
  std::unique_ptr<ByteSource> source = files.OpenRead(name);
  constexpr size_t kBlock = size_t{1} << 20;
  std::vector<char> buffer(kCarried + kBlock);
  size_t kept = 0;  // bytes carried over from the block before
  for (;;) {
    size_t got = source->Read(buffer.data() + kept, kBlock);
    if (got == 0) return false;
    std::string_view text(buffer.data(), kept + got);
    // A code 26 ends a text file: what follows it is no part of the source.
    const void* end_of_file = std::memchr(buffer.data() + kept, 26, got);
    if (end_of_file != nullptr) {
      text =
          text.substr(0, static_cast<size_t>(static_cast<const char*>(end_of_file) - text.data()));
      return HoldsModeDirective(text);
    }
    if (HoldsModeDirective(text)) return true;
    kept = std::min(kCarried, text.size());
    std::memmove(buffer.data(), text.data() + text.size() - kept, kept);
  }
}

}  // namespace quillmark
