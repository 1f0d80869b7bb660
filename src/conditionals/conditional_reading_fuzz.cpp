// Fuzz target: the reading of conditional code on arbitrary lines.
//
// The input is cut into lines at LF, CR LF and lone CR and read as one source, with Free
// Pascal's nesting rules and without them, and with the older dialects' rules. The skipped
// bytes of each line lie inside it, in order and apart; a line skipped whole has no live
// byte; and the block stack never makes the reading stop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "conditionals/conditional_reading.h"
#include "tokenizer/tokenizer_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillmark;
  const std::vector<std::string> lines =
      CutLines(std::string_view(reinterpret_cast<const char*>(data), size));
  UpperTable upper;
  for (TokenRules rules :
       {TokenRules::kClassic, TokenRules::kObjectPascal, TokenRules::kObjectPascalNested}) {
    ConditionalState state;
    ConditionalReading reading(upper, rules, state);
    LineConditions conditions;
    for (const std::string& text : lines) {
      PaddedLine line(text);
      reading.ReadLine(line.View(), conditions);
      uint32_t end = 0;
      uint32_t skipped = 0;
      for (const ByteRange& range : conditions.inactive) {
        if (range.begin < end || range.begin >= range.end || range.end > text.size()) {
          std::abort();
        }
        if (range.begin == end && end > 0) std::abort();  // ranges that meet are one
        skipped += range.end - range.begin;
        end = range.end;
      }
      if (conditions.life == Life::kInactive && !text.empty() && skipped != text.size()) {
        std::abort();
      }
      if (conditions.life != Life::kInactive && skipped == text.size() && !text.empty()) {
        std::abort();
      }
    }
  }
  return 0;
}
