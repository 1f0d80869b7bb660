// Fuzz target: the tokenizer on arbitrary lines.
//
// The input is cut into lines at LF, CR LF and lone CR. Each line is scanned twice, for
// identifiers alone and for every token: both must find the same identifiers, and the tokens
// must lie in order inside the line. A source of plain ASCII is classed alike by a case map
// that allows the sixteen-byte steps and by one that does not (the built-in map differs only
// above 127), so both must give the same tokens: the fast steps are checked against the
// byte-at-a-time ones. All of it under the older dialects' rules and under Object Pascal's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/identifier_name.h"
#include "base/upper_table.h"
#include "tokenizer/tokenizer.h"
#include "tokenizer/tokenizer_test_support.h"

namespace {

using namespace quillmark;

template <bool kAll>
struct RecordingSink {
  static constexpr bool kEveryToken = kAll;
  char* NameRoom() { return room; }
  bool Identifier(const Token& token) {
    if (token.name.data() != room || token.name.empty() || token.name.size() > kNameCapacity ||
        token.hash != HashName(token.name)) {
      std::abort();
    }
    Check(token);
    identifiers += std::string(token.name) + (token.escaped ? "! " : " ");
    return true;
  }
  void OtherToken(const Token& token) { Check(token); }
  void Check(const Token& token) {
    // Tokens follow each other inside the line; only a piece that goes on from the line
    // before may be empty.
    if (token.begin < last_end || token.end > line_size || token.end < token.begin ||
        (token.end == token.begin && token.begin != 0)) {
      std::abort();
    }
    last_end = token.end;
    tokens += std::to_string(static_cast<int>(token.kind)) + ":" + std::to_string(token.begin) +
              "-" + std::to_string(token.end) + " ";
  }

  char room[kNameRoom];
  size_t line_size = 0;
  size_t last_end = 0;
  std::string identifiers;
  std::string tokens;
};

/// Every token of the source as text, and whether the scan went to the end.
template <bool kAll>
std::string Scan(const std::vector<std::string>& lines, const UpperTable& upper, TokenRules rules,
                 std::string& identifiers) {
  Tokenizer tokenizer(upper, rules);
  RecordingSink<kAll> sink;
  for (const std::string& text : lines) {
    PaddedLine line(text);
    sink.line_size = text.size();
    sink.last_end = 0;
    bool whole = tokenizer.ScanLine(line.View(), sink);
    sink.identifiers += "| ";
    sink.tokens += "| ";
    if (!whole) break;
  }
  identifiers = sink.identifiers;
  return sink.tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = CutLines(input);
  bool plain_ascii = true;
  for (unsigned char c : input) plain_ascii = plain_ascii && c < 128;

  UpperTable fast(LocaleFacts{});
  UpperTable bytewise;
  for (TokenRules rules :
       {TokenRules::kClassic, TokenRules::kObjectPascal, TokenRules::kObjectPascalNested}) {
    std::string fast_identifiers, fast_all_identifiers, bytewise_identifiers;
    Scan<false>(lines, fast, rules, fast_identifiers);
    std::string fast_tokens = Scan<true>(lines, fast, rules, fast_all_identifiers);
    if (fast_identifiers != fast_all_identifiers) std::abort();
    if (plain_ascii) {
      std::string bytewise_tokens = Scan<true>(lines, bytewise, rules, bytewise_identifiers);
      if (bytewise_tokens != fast_tokens || bytewise_identifiers != fast_identifiers) std::abort();
    }
  }
  return 0;
}
