#include "driver/piece_part.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tokenizer/tokenizer.h"
#include "xref/declaration_sink.h"
#include "xref/symbol_table.h"

namespace quillmark {
namespace {

/// The tokenizer's sink of a part: every identifier is kept, and with kMarks every token
/// as the search for declarations takes it and as the listing marks it.
template <bool kMarks>
class PartSink {
 public:
  static constexpr bool kEveryToken = kMarks;

  PartSink(PiecePart& part, const KeywordTable* keywords, size_t bytes_used = 0)
      : names_(part.names), bytes_(part.bytes, bytes_used), part_(part), keywords_(keywords) {}

  void StartLine(std::string_view text) {
    line_ = text;
    line_names_at_ = static_cast<uint32_t>(bytes_.Used());
  }
  void EndLine(const Tokenizer& tokenizer, bool whole) {
    part_.lines.push_back(ScannedLine{
        static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(part_.tokens.size()),
        static_cast<uint32_t>(part_.marks.size()), tokenizer.Carry(), !whole});
  }
  char* NameRoom() { return bytes_.Room(); }
  bool Identifier(const Token& token) {
    const uint32_t at = bytes_.Keep(token.name.size());
    names_.push_back(ScannedName{token.hash, at, static_cast<uint8_t>(token.name.size()),
                                 token.escaped, token.end == line_.size()});
    if constexpr (kMarks) {
      // "&begin" is a name even where BEGIN is reserved.
      const Keyword keyword =
          token.escaped ? Keyword::kNone : keywords_->Find(token.name, token.hash);
      part_.tokens.push_back(ScannedToken{TokenKind::kIdentifier, keyword, 0});
      const bool name = keyword == Keyword::kNone;
      part_.marks.push_back(
          TextMark{static_cast<uint32_t>(token.begin), static_cast<uint32_t>(token.end),
                   name ? MarkStyle::kName : MarkStyle::kReserved, at - line_names_at_,
                   name ? static_cast<uint32_t>(token.name.size()) : 0});
    }
    return true;
  }
  void OtherToken(const Token& token) {
    if constexpr (kMarks) {
      if (token.kind != TokenKind::kComment) {
        part_.tokens.push_back(ScannedToken{token.kind, Keyword::kNone, line_[token.begin]});
      }
      MarkStyle style;
      if (OtherTokenStyle(token.kind, style)) {
        part_.marks.push_back(
            TextMark{static_cast<uint32_t>(token.begin), static_cast<uint32_t>(token.end), style});
      }
    }
  }

 private:
  std::vector<ScannedName>& names_;
  NameBytes bytes_;
  PiecePart& part_;
  const KeywordTable* keywords_;
  std::string_view line_;
  uint32_t line_names_at_ = 0;
};

template <bool kMarks>
void TokenizeLines(const SourcePiece& piece, PiecePart& part, const UpperTable& upper,
                   TokenRules rules, const KeywordTable* keywords) {
  Tokenizer tokenizer(upper, rules);
  PartSink<kMarks> sink(part, keywords);
  for (size_t k = part.first_line; k < part.end_line; ++k) {
    const std::string_view text = piece.ScanText(k);
    sink.StartLine(text);
    const bool whole = tokenizer.ScanLine(text, sink);
    sink.EndLine(tokenizer, whole);
  }
}

}  // namespace

void PiecePart::Gather(int64_t first_number) {
  gathered.clear();
  gathered_lines.clear();
  most_cost = 0;
  escaped_end = 0;
  ends_input = false;
  const size_t count = names.size();
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  // Made for each part: kept with every part, the largest a part ever needed would stay.
  std::vector<uint32_t> slots(capacity, 0);  // a distinct name's index and 1, or 0
  std::vector<uint32_t> which(count);
  std::vector<uint32_t> on_line(count);
  const size_t mask = capacity - 1;
  size_t n = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    ends_input |= lines[k].ends_input;
    // Past the last line the table numbers the part is not gathered from, so any cut will do.
    const auto number = static_cast<uint32_t>(first_number + static_cast<int64_t>(first_line + k));
    for (; n < lines[k].names_end; ++n) {
      const ScannedName& name = names[n];
      most_cost += SymbolTable::MaxEntryCost(name.length);
      if (name.escaped) escaped_end = k + 1;
      size_t slot = name.hash & mask;
      for (;; slot = (slot + 1) & mask) {
        if (slots[slot] == 0) {
          gathered.push_back(GatheredName{name.hash, name.at, name.length, 0});
          slots[slot] = static_cast<uint32_t>(gathered.size());
          break;
        }
        const GatheredName& known = gathered[slots[slot] - 1];
        if (known.hash == name.hash && known.length == name.length &&
            std::memcmp(bytes.data() + known.at, bytes.data() + name.at, name.length) == 0) {
          break;
        }
      }
      which[n] = slots[slot] - 1;
      on_line[n] = number;
    }
  }
  // Each name's lines in order, a line once: an occurrence on the line its name was met on
  // last is dropped (its line made 0, which no line is), then the lines are counted and placed.
  std::vector<uint32_t> last_line(gathered.size(), 0);
  for (size_t i = 0; i < count; ++i) {
    if (std::exchange(last_line[which[i]], on_line[i]) == on_line[i]) {
      on_line[i] = 0;
    } else {
      ++gathered[which[i]].lines_end;
    }
  }
  uint32_t end = 0;
  for (GatheredName& name : gathered) {
    end += std::exchange(name.lines_end, end);
  }
  gathered_lines.resize(end);
  for (size_t i = 0; i < count; ++i) {
    if (on_line[i] != 0) gathered_lines[gathered[which[i]].lines_end++] = on_line[i];
  }
}

void TokenizePart(const SourcePiece& piece, size_t index, PiecePart& part, const UpperTable& upper,
                  TokenRules rules, const KeywordTable* keywords) {
  part.first_line = index == 0 ? 0 : piece.part_ends[index - 1];
  part.end_line = piece.part_ends[index];
  part.ClearLines();
  if (keywords != nullptr) {
    TokenizeLines<true>(piece, part, upper, rules, keywords);
  } else {
    TokenizeLines<false>(piece, part, upper, rules, nullptr);
  }
  part.Gather(piece.first_number);
}

void AddMarkedLine(std::string_view text, Tokenizer& tokenizer, const KeywordTable& keywords,
                   PiecePart& part) {
  const size_t used = part.names.empty() ? 0 : part.names.back().at + part.names.back().length;
  PartSink<true> sink(part, &keywords, used);
  sink.StartLine(text);
  const bool whole = tokenizer.ScanLine(text, sink);
  sink.EndLine(tokenizer, whole);
}

}  // namespace quillmark
