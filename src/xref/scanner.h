#pragma once

#include <array>

#include "listing/source_reader.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// Picks the identifiers out of the character stream, stepping over strings, both kinds of
/// comment and hexadecimal constants, and enters them with their line numbers.
class Scanner {
 public:
  /// Scanning goes on only while more than this is left of the symbol table's budget.
  static constexpr int64_t kMemoryReserve = 100;

  Scanner(SourceReader& reader, SymbolTable& symbols);

  /// Scans to the end of the input, or until the budget runs low.
  void ScanSource();

  /// Characters to step over, by their upper-cased value (`upper`) and, for the line's
  /// unread characters, by the byte as read (`raw`).
  struct SkipSet {
    std::array<bool, 256> upper{};
    std::array<bool, 256> raw{};
  };

 private:
  /// Identifiers are entered a few tokens after they are read, so that the memory a lookup
  /// needs can be fetched meanwhile. Only while the budget cannot run low before they are
  /// all entered: the scan stops at exactly the same token as when each is entered at once.
  static constexpr size_t kPendingDepth = 32;
  struct Pending {
    uint32_t hash;
    uint32_t line;
    uint32_t length;
    uint32_t hint;                              // from SymbolTable::PrefetchEntry, or 0
    char name[SymbolTable::kNameCapacity + 1];  // the last word is stored whole
  };

  /// What a character as read starts, by its upper-cased value.
  enum class Start : uint8_t { kNothing, kIdentifier, kString, kHex, kBrace, kParenthesis, kEnd };

  /// Scans the tokens that lie wholly on the current line, from the current character on,
  /// a byte at a time without the reader; stops at the line's end, at a token that goes on to
  /// the next line (left current for ScanToken), or when the budget runs low.
  void ScanLine();
  /// Consumes the string or comment that starts at the current character and goes on past
  /// its line.
  void ScanToken();
  /// Reads the identifier that starts at `at`[0] into `entry`, a byte at a time through the
  /// case map. Returns the characters read.
  size_t ReadIdentifier(const unsigned char* at, size_t size, Pending& entry);
  /// Reads the identifier that starts at `at`[0] into `entry`, sixteen characters a step; for
  /// letters, digits and "_" of plain ASCII cased as usual. Returns the characters read.
  size_t ReadAsciiIdentifier(const unsigned char* at, size_t size, Pending& entry);
  /// The next free place in the queue of identifiers waiting to be entered.
  Pending& NextPending();
  /// Queues (or enters) the identifier just written into NextPending(), its hash set.
  void AddPending(Pending& entry);
  void EnterPending(Pending& entry);
  /// Enters every identifier still waiting, in the order read.
  void EnterAllPending();
  void SkipString();
  void SkipBraceComment();
  void SkipParenthesisOrComment();
  /// Calls NextChar while the current character is in `set`, a line's run at a time.
  void SkipWhile(const SkipSet& set);

  SourceReader& reader_;
  SymbolTable& symbols_;
  const std::array<unsigned char, 256>& upper_;
  SkipSet between_tokens_;  // characters that start no token
  SkipSet identifier_;      // characters that go on an identifier
  SkipSet hex_digits_;
  SkipSet string_body_;           // all but the quote and the end of the input
  SkipSet brace_body_;            // all but "}" and the end
  SkipSet parenthesis_body_;      // all but "*" and the end
  std::array<Start, 256> start_;  // by the byte as read
  // Tokens start and identifiers go on at plain ASCII characters only, cased as usual: they
  // can be found sixteen bytes a step.
  bool plain_ascii_ = false;
  std::array<Pending, kPendingDepth> pending_;
  size_t pending_first_ = 0;
  size_t pending_count_ = 0;
  int64_t pending_cost_ = 0;  // the most the waiting identifiers can take of the budget
};

}  // namespace quillmark
