#pragma once

// Lines for the tokenizer as the reader gives them, shared by its tests and its fuzzer.

#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/tokenizer.h"

namespace quillmark {

/// The lines of a text cut at LF, CR LF or a lone CR, as the reader cuts them.
inline std::vector<std::string> CutLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

/// A line followed, as the reader's lines are, by readable bytes that must not be taken.
class PaddedLine {
 public:
  explicit PaddedLine(std::string_view text)
      : bytes_(std::string(text) + std::string(Tokenizer::kLinePadding, 'x')), size_(text.size()) {}
  std::string_view View() const { return std::string_view(bytes_.data(), size_); }

 private:
  std::string bytes_;
  size_t size_;
};

}  // namespace quillmark
