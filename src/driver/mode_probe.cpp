#include "driver/mode_probe.h"

#include <string_view>

#include "source/source_stream.h"
#include "tokenizer/tokenizer.h"

namespace quillmark {
namespace {

/// Every token of the reading, until the first word after the heading: the words PROGRAM,
/// UNIT, LIBRARY or PACKAGE, and their ";", begin a source.
class HeadingSink {
 public:
  static constexpr bool kEveryToken = true;

  char* NameRoom() { return name_; }
  bool Identifier(const Token& token) {
    if (in_heading_) return true;
    const std::string_view name = token.name;
    if (!seen_word_ &&
        (name == "PROGRAM" || name == "UNIT" || name == "LIBRARY" || name == "PACKAGE")) {
      seen_word_ = true;
      in_heading_ = true;
      return true;
    }
    done_ = true;
    return false;
  }
  void OtherToken(const Token& token) {
    if (in_heading_ && token.kind == TokenKind::kSymbol && line_[token.begin] == ';') {
      in_heading_ = false;
    }
  }
  void SetLine(std::string_view line) { line_ = line; }
  bool Done() const { return done_; }

 private:
  alignas(16) char name_[kNameRoom + 32];  // sixteen bytes a step may be written past a name
  std::string_view line_;
  bool seen_word_ = false;
  bool in_heading_ = false;
  bool done_ = false;
};

}  // namespace

std::optional<FoundMode> ProbeMode(FileSystem& files, const UpperTable& upper,
                                   const OptionEntry& main_row, bool include_on,
                                   const IncludeSearch& search, const Defines& defines) {
  ConditionalState state(defines);
  IncludeSearch free_pascal = search;
  free_pascal.free_pascal_names = true;
  // Free Pascal's own mode, FPC, nests comments until a {$MODE} says otherwise.
  SourceStream source(SourceStreamContext{files, upper, include_on, free_pascal, &state,
                                          TokenRules::kObjectPascalNested},
                      main_row.text_value, main_row.typed_value);
  Tokenizer tokenizer(upper, TokenRules::kObjectPascalNested);
  HeadingSink sink;
  std::optional<FoundMode> found;
  std::string seen_mode;
  SourceLine line;
  while (source.NextLine(line)) {
    sink.SetLine(line.scan);
    tokenizer.ScanLine(line.scan, sink);
    if (state.Mode() != seen_mode) {
      seen_mode = state.Mode();
      found = FoundMode{seen_mode, line.file->named, line.file->depth == 0};
    }
    if (sink.Done()) break;
  }
  return found;
}

}  // namespace quillmark
