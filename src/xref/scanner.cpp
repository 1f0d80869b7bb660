#include "xref/scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {
namespace {

constexpr unsigned char kEnd = SourceReader::kEndOfInput;

bool IsIdentifierStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(unsigned char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
/// Stores the word's bytes from its low end on.
void StoreWord(char* to, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(to, &word, sizeof word);
}

bool StartsToken(unsigned char c) {
  return IsIdentifierStart(c) || c == '\'' || c == '$' || c == '{' || c == '(' || c == kEnd;
}

template <typename Test>
Scanner::SkipSet MakeSkipSet(const std::array<unsigned char, 256>& upper, Test test) {
  Scanner::SkipSet set;
  for (int c = 0; c < 256; ++c) {
    set.upper[c] = test(static_cast<unsigned char>(c));
    set.raw[c] = test(upper[c]);
  }
  return set;
}

#if defined(__SSE2__)
/// Marks the bytes from `low` to `high`; bytes of 128 and more count as negative and fall
/// outside every range.
__m128i InRange(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

/// The first byte from `i` on that starts a token, plain ASCII; `size` when none does. The
/// line's padding makes sixteen bytes from any place on it readable.
size_t NextTokenStart(const unsigned char* at, size_t i, size_t size) {
  for (; i < size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i starts =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(InRange(bytes, 'A', 'Z'), InRange(bytes, 'a', 'z')),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')))),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('$')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{'))),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEnd)))));
    if (int mask = _mm_movemask_epi8(starts)) {
      return std::min(size, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
  return size;
}
#endif

}  // namespace

Scanner::Scanner(SourceReader& reader, SymbolTable& symbols)
    : reader_(reader), symbols_(symbols), upper_(reader.UpperMap()) {
  between_tokens_ = MakeSkipSet(upper_, [](unsigned char c) { return !StartsToken(c); });
  identifier_ = MakeSkipSet(upper_, IsIdentifierChar);
  hex_digits_ = MakeSkipSet(upper_, IsHexDigit);
  string_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '\'' && c != kEnd; });
  brace_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '}' && c != kEnd; });
  parenthesis_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '*' && c != kEnd; });
  for (int raw = 0; raw < 256; ++raw) {
    unsigned char c = upper_[raw];
    Start start = Start::kNothing;
    if (IsIdentifierStart(c)) {
      start = Start::kIdentifier;
    } else if (c == '\'') {
      start = Start::kString;
    } else if (c == '$') {
      start = Start::kHex;
    } else if (c == '{') {
      start = Start::kBrace;
    } else if (c == '(') {
      start = Start::kParenthesis;
    } else if (c == kEnd) {
      start = Start::kEnd;
    }
    start_[raw] = start;
  }
#if defined(__SSE2__)
  plain_ascii_ = true;
  for (int raw = 0; raw < 256; ++raw) {
    bool lower = raw >= 'a' && raw <= 'z';
    auto c = static_cast<unsigned char>(lower ? raw - 32 : raw);
    bool plain = lower || IsIdentifierChar(c);
    if (identifier_.raw[raw] != plain || (plain && upper_[raw] != c) ||
        (start_[raw] != Start::kNothing) != StartsToken(c)) {
      plain_ascii_ = false;
    }
  }
#endif
}

// The steps of every identifier are inlined into the scan of the line: the calls cost more
// than the steps themselves.
[[gnu::always_inline]] inline size_t Scanner::ReadAsciiIdentifier(const unsigned char* at,
                                                                  size_t size, Pending& entry) {
#if defined(__SSE2__)
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  size_t length = 0;
  size_t i = 0;
  for (;;) {
    // The line's padding makes the sixteen bytes readable; those past its end are not taken.
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i lower = InRange(bytes, 'a', 'z');
    __m128i name_char = _mm_or_si128(
        _mm_or_si128(lower, InRange(bytes, 'A', 'Z')),
        _mm_or_si128(InRange(bytes, '0', '9'), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'))));
    auto run =
        static_cast<size_t>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(name_char))));
    size_t taken = std::min({run, size - i, SymbolTable::kNameCapacity - length});
    __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    // Zeros after the name fill its last word, as the hash wants it.
    __m128i keep = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(taken)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entry.name + length), _mm_and_si128(upper, keep));
    length += taken;
    i += taken;
    if (taken < 16) break;
  }
  while (i < size && identifier_.raw[at[i]]) ++i;  // beyond the significant characters
  SymbolTable::NameHasher hasher;
  for (size_t word = 0; word < length; word += 8) {
    uint64_t bytes;
    std::memcpy(&bytes, entry.name + word, sizeof bytes);
    hasher.Add(bytes);
  }
  entry.length = static_cast<uint32_t>(length);
  entry.hash = hasher.Finish(length);
  return i;
#else
  (void)at;
  (void)size;
  (void)entry;
  return 0;
#endif
}

[[gnu::always_inline]] inline size_t Scanner::ReadIdentifier(const unsigned char* at, size_t size,
                                                             Pending& entry) {
  // The name is hashed as it is collected, and stored a word at a time.
  SymbolTable::NameHasher hasher;
  uint64_t word = 0;
  size_t length = 0;
  size_t i = 0;
  do {
    word |= static_cast<uint64_t>(upper_[at[i]]) << (8 * (length % 8));
    ++i;
    if (++length % 8 == 0) {
      StoreWord(entry.name + length - 8, word);
      hasher.Add(word);
      word = 0;
    }
  } while (i < size && identifier_.raw[at[i]] && length < SymbolTable::kNameCapacity);
  while (i < size && identifier_.raw[at[i]]) ++i;  // beyond the significant characters
  if (length % 8 != 0) {
    StoreWord(entry.name + length / 8 * 8, word);
    hasher.Add(word);
  }
  entry.length = static_cast<uint32_t>(length);
  entry.hash = hasher.Finish(length);
  return i;
}

void Scanner::SkipWhile(const SkipSet& set) {
  while (set.upper[reader_.CurrentChar()]) {
    std::string_view rest = reader_.LineRest();
    size_t count = 0;
    while (count < rest.size() && set.raw[static_cast<unsigned char>(rest[count])]) ++count;
    reader_.Consume(count + 1);
  }
}

void Scanner::ScanSource() {
  while (symbols_.Free() > kMemoryReserve && reader_.CurrentChar() != kEnd) {
    if (reader_.LineFromCurrent().empty()) {
      reader_.NextChar();  // off a line: the blank that announces a line or a switch of files
    } else {
      ScanLine();
    }
  }
  EnterAllPending();
}

void Scanner::ScanLine() {
  std::string_view text = reader_.LineFromCurrent();
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const auto line = static_cast<uint32_t>(reader_.LinesRead());
  size_t i = 0;
  // A token that goes on past the line is left to ScanToken, which follows it there.
  auto finish_with_reader = [&] {
    reader_.Consume(i);
    ScanToken();
  };
  while (i < size) {
#if defined(__SSE2__)
    if (plain_ascii_) {
      i = NextTokenStart(at, i, size);
      if (i == size) break;
    }
#endif
    switch (start_[at[i]]) {
      case Start::kNothing:
        ++i;
        while (i < size && between_tokens_.raw[at[i]]) ++i;
        break;
      case Start::kIdentifier: {
        Pending& entry = NextPending();
        entry.line = line;
        i += plain_ascii_ ? ReadAsciiIdentifier(at + i, size - i, entry)
                          : ReadIdentifier(at + i, size - i, entry);
        AddPending(entry);
        if (symbols_.Free() <= kMemoryReserve) {
          reader_.Consume(i);
          return;
        }
        break;
      }
      case Start::kString: {
        size_t j = i + 1;
        for (;;) {
          while (j < size && string_body_.raw[at[j]]) ++j;
          if (j == size) return finish_with_reader();
          ++j;  // the closing quote
          // A second quote right after the first is a doubled quote inside the literal.
          if (j == size || upper_[at[j]] != '\'') break;
          ++j;
        }
        i = j;
        break;
      }
      case Start::kHex:
        ++i;
        while (i < size && hex_digits_.raw[at[i]]) ++i;
        break;
      case Start::kBrace: {
        size_t j = i + 1;
        while (j < size && brace_body_.raw[at[j]]) ++j;
        if (j == size) return finish_with_reader();
        i = j + 1;
        break;
      }
      case Start::kParenthesis: {
        if (i + 1 == size || upper_[at[i + 1]] != '*') {
          ++i;
          break;
        }
        size_t j = i + 2;
        for (;;) {
          while (j < size && parenthesis_body_.raw[at[j]]) ++j;
          if (j + 1 >= size) return finish_with_reader();
          unsigned char next = upper_[at[++j]];
          if (next == ')' || next == kEnd) break;
        }
        i = j + 1;
        break;
      }
      case Start::kEnd:
        // Left current: the scan ends there.
        reader_.Consume(i);
        return;
    }
  }
  reader_.Consume(size);
}

void Scanner::EnterPending(Pending& entry) {
  pending_cost_ -= SymbolTable::MaxEntryCost(entry.length);
  symbols_.EnterHashed(std::string_view(entry.name, entry.length), entry.hash, false, entry.line,
                       entry.hint);
}

void Scanner::EnterAllPending() {
  for (; pending_count_ > 0; --pending_count_) {
    EnterPending(pending_[pending_first_]);
    pending_first_ = (pending_first_ + 1) % kPendingDepth;
  }
}

void Scanner::ScanToken() {
  switch (reader_.CurrentChar()) {
    case '\'':
      SkipString();
      return;
    case '{':
      SkipBraceComment();
      return;
    case '(':
      SkipParenthesisOrComment();
      return;
    default:
      reader_.NextChar();
      return;
  }
}

[[gnu::always_inline]] inline Scanner::Pending& Scanner::NextPending() {
  if (pending_count_ == kPendingDepth) {
    EnterPending(pending_[pending_first_]);
    pending_first_ = (pending_first_ + 1) % kPendingDepth;
    --pending_count_;
  }
  return pending_[(pending_first_ + pending_count_) % kPendingDepth];
}

[[gnu::always_inline]] inline void Scanner::AddPending(Pending& entry) {
  std::string_view name(entry.name, entry.length);
  int64_t cost = SymbolTable::MaxEntryCost(name.size());
  if (symbols_.Free() - pending_cost_ - cost <= kMemoryReserve) {
    // The budget may run low: enter everything now, so the scan loop sees the true figure.
    EnterAllPending();
    symbols_.EnterHashed(name, entry.hash, false, entry.line);
    return;
  }
  symbols_.Prefetch(entry.hash);
  entry.hint = 0;
  ++pending_count_;
  pending_cost_ += cost;
  // The one read half the queue ago has its slot at hand by now: fetch its entry.
  if (pending_count_ > kPendingDepth / 2) {
    Pending& half_way =
        pending_[(pending_first_ + pending_count_ - 1 - kPendingDepth / 2) % kPendingDepth];
    half_way.hint = symbols_.PrefetchEntry(half_way.hash);
  }
}

void Scanner::SkipString() {
  reader_.NextChar();
  for (;;) {
    SkipWhile(string_body_);
    reader_.NextChar();  // the closing quote, or past the end
    // A second quote right after the first is a doubled quote inside the literal.
    if (reader_.CurrentChar() != '\'') return;
    reader_.NextChar();
  }
}

void Scanner::SkipBraceComment() {
  reader_.NextChar();
  SkipWhile(brace_body_);
  reader_.NextChar();
}

void Scanner::SkipParenthesisOrComment() {
  reader_.NextChar();
  if (reader_.CurrentChar() != '*') return;
  reader_.NextChar();
  for (;;) {
    SkipWhile(parenthesis_body_);
    reader_.NextChar();
    unsigned char c = reader_.CurrentChar();
    if (c == ')' || c == kEnd) {
      reader_.NextChar();
      return;
    }
  }
}

}  // namespace quillmark
