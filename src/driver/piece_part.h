#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/identifier_name.h"
#include "base/upper_table.h"
#include "declarations/keywords.h"
#include "driver/source_piece.h"
#include "listing/listing_form.h"
#include "tokenizer/token.h"
#include "tokenizer/tokenizer.h"

namespace quillmark {

/// Names kept one after the other in `bytes`, each written first into a room of kNameRoom
/// bytes at the end, so that the table's word-wide compares may read past any of them.
class NameBytes {
 public:
  /// Keeps names after the first `used` bytes.
  explicit NameBytes(std::vector<char>& bytes, size_t used = 0) : bytes_(bytes), used_(used) {}

  char* Room() {
    if (bytes_.size() < used_ + kNameRoom) {
      bytes_.resize(std::max(bytes_.size() * 2, used_ + kNameRoom));
    }
    return bytes_.data() + used_;
  }
  size_t Used() const { return used_; }
  /// Keeps the `length` bytes written into Room(); returns where they lie.
  uint32_t Keep(size_t length) {
    const auto at = static_cast<uint32_t>(used_);
    used_ += length;
    return at;
  }

 private:
  std::vector<char>& bytes_;
  size_t used_ = 0;
};

/// An identifier as a part's tokenizer gave it.
struct ScannedName {
  uint32_t hash;
  uint32_t at;  // in the part's bytes
  uint8_t length;
  bool escaped;
  bool ends_line;  // its last byte is the line's last
};

/// A distinct name of a part, and where its lines end among the part's gathered lines.
struct GatheredName {
  uint32_t hash;
  uint32_t at;  // in the part's bytes
  uint8_t length;
  uint32_t lines_end;
};

/// A token as the search for declarations takes it (comments it skips), kept by a part's
/// tokenizer for a listing that marks every token.
struct ScannedToken {
  TokenKind kind;
  Keyword keyword;  // an identifier's meaning
  char symbol;      // a symbol's byte
};

/// Whether the mark is an identifier's: a name, a reserved word or a declaration. The marks of
/// a line's identifiers are its words in their order.
inline bool IsWordMark(const TextMark& mark) {
  return mark.style == MarkStyle::kName || mark.style == MarkStyle::kReserved ||
         mark.style == MarkStyle::kDeclaration;
}

/// A line of a part as its tokenizer scanned it.
struct ScannedLine {
  uint32_t names_end;   // its names end here among the part's
  uint32_t tokens_end;  // for a listing that marks every token: its tokens end here
  uint32_t marks_end;   // and its marks; a name's link counts from the line's first name
  TokenizerCarry left;  // what the line left for the next
  bool ends_input;      // a code 26 between tokens
};

/// Lines of a piece that one tokenizer scans, and what it found.
struct PiecePart {
  size_t first_line;
  size_t end_line;
  std::vector<ScannedName> names;
  std::vector<char> bytes;
  std::vector<ScannedLine> lines;
  // For a listing that marks every token: the tokens and the marks of the lines, identifiers
  // marked as names or reserved words and linked to their names.
  std::vector<ScannedToken> tokens;
  std::vector<TextMark> marks;
  // The part's names gathered: each distinct one once, in the order first met, with the
  // lines it stands on, so that the table looks each up once for the part.
  std::vector<GatheredName> gathered;
  std::vector<uint32_t> gathered_lines;
  int64_t most_cost = 0;  // the most that entering the part's names can cost
  // The part's lines before this one (counted from its first) hold every name of it that is
  // written "&NAME"; 0 when it has none.
  size_t escaped_end = 0;
  bool ends_input = false;  // a line of the part ends the input with a code 26

  /// Where the names of line `k` (counted from the part's first) begin among the part's.
  size_t NamesBegin(size_t k) const { return k == 0 ? 0 : lines[k - 1].names_end; }
  /// Where the tokens and the marks of line `k` begin among the part's.
  size_t TokensBegin(size_t k) const { return k == 0 ? 0 : lines[k - 1].tokens_end; }
  size_t MarksBegin(size_t k) const { return k == 0 ? 0 : lines[k - 1].marks_end; }
  /// The state the part's tokenizer met line `k` (counted from its first) in: it began its
  /// first line between tokens.
  TokenizerCarry Assumed(size_t k) const { return k == 0 ? TokenizerCarry{} : lines[k - 1].left; }
  /// Whether the part's names on lines `k` on can be entered at once when the true state at
  /// line `k` is `carry`: the part's tokenizer met it in that state, and no name written
  /// "&NAME", which is entered on its own, lies there.
  bool EntersAtOnceFrom(size_t k, TokenizerCarry carry) const {
    return k >= escaped_end && carry == Assumed(k);
  }
  /// Gathers the names; `first_number` is the number of the piece's first line.
  void Gather(int64_t first_number);
  /// Forgets the lines scanned, and what they held.
  void ClearLines() {
    names.clear();
    lines.clear();
    tokens.clear();
    marks.clear();
  }
};

/// Tokenizes part `index` of the piece, from the state between tokens, and gathers its names;
/// with `keywords` it keeps every token and its mark too, for a listing that marks them.
void TokenizePart(const SourcePiece& piece, size_t index, PiecePart& part, const UpperTable& upper,
                  TokenRules rules, const KeywordTable* keywords = nullptr);

/// Scans one line as TokenizePart does with `keywords`, from the state that `tokenizer` is
/// in, and adds it to the lines of `part`.
void AddMarkedLine(std::string_view text, Tokenizer& tokenizer, const KeywordTable& keywords,
                   PiecePart& part);

}  // namespace quillmark
