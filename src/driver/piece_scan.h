#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/upper_table.h"
#include "declarations/declaration_finder.h"
#include "declarations/keywords.h"
#include "driver/piece_part.h"
#include "driver/source_piece.h"
#include "listing/html_listing_pieces.h"
#include "platform/run_threads.h"
#include "source/source_listener.h"
#include "source/source_stream.h"
#include "tokenizer/tokenizer.h"
#include "xref/cross_reference_sink.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// An identifier of a line that is entered on its own where a piece is entered shard by
/// shard: one scanned again, or one of the lines up to a name written "&NAME".
struct SingleName {
  uint32_t hash;
  uint32_t line;
  uint32_t at;  // in the names' bytes
  uint8_t length;
  bool escaped;
};

/// The cross-reference's sink for the scan in pieces: it counts the identifiers it takes of
/// each line, so that an HTML listing links as many of the line the scan stopped in.
class CountingSink {
 public:
  static constexpr bool kEveryToken = false;

  explicit CountingSink(SymbolTable& symbols) : sink_(symbols) {}
  void SetLine(int64_t number) {
    sink_.SetLine(number);
    line_identifiers_ = 0;
  }
  /// The identifiers taken since SetLine, the one that stopped the scan included.
  uint32_t LineIdentifiers() const { return line_identifiers_; }
  char* NameRoom() { return sink_.NameRoom(); }
  bool Identifier(const Token& token) {
    ++line_identifiers_;
    return sink_.Identifier(token);
  }
  void OtherToken(const Token& token) { sink_.OtherToken(token); }

 private:
  CrossReferenceSink sink_;
  uint32_t line_identifiers_ = 0;
};

/// An HTML listing that lists each line once it is scanned, with its tokens marked as
/// DeclarationSink marks them for a table without marks: the scan formats it in pieces side
/// by side, in their place among the events that the other listeners are told.
struct ScannedLines {
  HtmlListingPieces& listing;
  const KeywordTable& keywords;
};

/// The threads from which PieceScan pays: with two, the stages that one would take on its own
/// wait for each other more than the pieces save.
inline constexpr int kPieceScanThreads = 3;

/// The shards of the symbol table that PieceScan enters side by side, on `threads` threads:
/// one for every two threads, since the reading and the tokenizing take the others.
inline int PieceScanShards(int threads) {
  return threads < kPieceScanThreads ? 1 : std::min(SymbolTable::kMaxShards, threads / 2);
}

/// How the source is cut for PieceScan, in bytes of lines. The first pieces are small, so
/// that the threads have work soon; later ones large enough that handing a piece on costs
/// nothing beside its lines, and that a piece has more parts than there are threads, so that
/// the parts' tokenizing and the shards' entering even out among them; and few enough in
/// flight that they stay a few megabytes.
struct PieceSizes {
  size_t first = size_t{1} << 12;  ///< the first piece; each next one twice as large
  size_t most = size_t{1} << 20;   ///< up to this
  size_t part = size_t{1} << 16;   ///< the parts of a piece tokenized side by side
  /// The pieces are taken one after the other on the run's own thread until this much is
  /// read: a small source is done before the threads would have started.
  size_t before_threads = size_t{1} << 20;
  /// The lines of each piece of an HTML listing formatted side by side; 0: about as many
  /// pieces as there are threads.
  size_t listing_lines = 0;
};

/// ScanSource on several threads, with the same result and the same events. Four stages
/// work side by side, each on a piece of the source: one thread reads a piece and keeps
/// what the listeners are to be told with its lines; others tokenize the piece read before
/// in parts, each from the state between tokens; the run's own thread takes up the piece
/// before that step by step, as ScanSource takes the stream's steps, and enters its
/// identifiers; and another tells the listeners of the piece taken up before, as far as the
/// scan went. A line whose part began from another state than the one the line before truly
/// left is scanned again, and so are the lines after it until the two states agree. The
/// budget is looked at where ScanSource looks at it: the scan stops at the same identifier,
/// the listeners are told exactly what they are told there, and what was read beyond is
/// dropped.
class PieceScan final : public LineCounter {
 public:
  /// `rules` are those of the tokenizer given to Scan.
  PieceScan(SourceStream& source, const UpperTable& upper, TokenRules rules, RunThreads& threads,
            PieceSizes sizes = {});
  ~PieceScan() override;
  PieceScan(const PieceScan&) = delete;
  PieceScan& operator=(const PieceScan&) = delete;

  /// As ScanSource, `tokenizer` scanning the lines that are scanned again. `listeners` are
  /// told of the reading in place of the stream's own, which it must not have. With
  /// `scanned`, as ScanSourceForDeclarations with a table without marks, for an HTML listing
  /// of the lines scanned, which comes before `listeners`: each line is marked from every
  /// token its part's tokenizer kept. The listeners then listen to no lines, as the console
  /// lists no dots where the source is listed.
  bool Scan(SourceListener& listeners, Tokenizer& tokenizer, SymbolTable& symbols,
            int64_t last_line = SymbolTable::kLastLine, const ScannedLines* scanned = nullptr);

  /// The number of the last line the listeners were told of.
  int64_t LinesRead() const override { return lines_told_; }

 private:
  /// Takes up the piece's steps as ScanSource takes the stream's and enters their
  /// identifiers; false once the scan has stopped. Notes in the piece how much of it the
  /// listeners are to be told.
  bool Take(SourcePiece& piece, Tokenizer& tokenizer, CountingSink& sink, SymbolTable& symbols,
            int64_t last_line);
  /// True when the piece can be taken up by entering its names shard by shard side by side
  /// (EnterShard), which gives what Take gives: the table has shards, nothing in the piece
  /// stops the scan (no part ends the input) and the budget holds the most that all its
  /// names can cost. Notes how each part is entered (beside_parts_), scanning again the
  /// lines that Take would scan again. Enters what waits in the table.
  bool EntersBeside(const SourcePiece& piece, const Tokenizer& tokenizer, SymbolTable& symbols,
                    int64_t last_line);
  /// Enters the names of the piece that belong to `shard`, part by part, as EntersBeside
  /// found them.
  void EnterShard(const SourcePiece& piece, size_t shard, SymbolTable& symbols);
  /// For every shard at once.
  static constexpr size_t kEveryShard = SIZE_MAX;
  /// Enters the part's gathered names (those of `shard`, or all) with their lines from
  /// `first_line` on; `names` is room for the choice.
  void EnterNames(const PiecePart& part, uint32_t first_line, SymbolTable& symbols, size_t shard,
                  std::vector<uint32_t>& names);
  /// Tells the listeners of the piece's steps, as far as Take found the scan to go; throws
  /// the reading's failure where it came.
  void Tell(const SourcePiece& piece);
  /// Where a piece of an HTML listing begins: its first line, the first event before it, the
  /// file of its lines and where the listing stands there.
  struct ListingCut {
    size_t line;
    size_t mark;
    const SourceFile* lines_from;
    HtmlListingState state;
  };
  /// A piece of an HTML listing as it is formatted: its text, and the events that come
  /// among it for the other listeners, each with the bytes written before it.
  struct ListingWork {
    explicit ListingWork(const HtmlListingPieces& listing) : piece(listing) {}
    HtmlListingPieces::Piece piece;
    std::vector<std::pair<size_t, size_t>> events;  // the mark, the bytes before it
    std::string_view text;
    std::vector<TextMark> line_marks;
  };
  /// Whether the scan stopped before the piece of the listing that begins at `cut`: it is
  /// neither formatted nor written.
  static bool Untold(const SourcePiece& piece, const ListingCut& cut);
  /// Formats piece `cut` of the HTML listing of piece `number`.
  void FormatListing(size_t number, size_t cut);
  /// Writes the listing's pieces of piece `number` in order, telling the other listeners of
  /// the events among them; throws the reading's failure where it came.
  void WriteListing(size_t number);
  SourcePiece& PieceNumbered(size_t number) { return *pieces_[number % kPiecesInFlight]; }
  /// Where a piece of the listing is in the piece's parts and in its lines scanned again.
  struct TellCursor {
    size_t part = 0;
    size_t again = 0;
  };
  /// Tells `listing` of line `index` of the piece with its marks.
  void TellScanned(const SourcePiece& piece, size_t slot, size_t index, TellCursor& at,
                   const SourceLine& line, HtmlSourceListing& listing,
                   std::vector<TextMark>& line_marks);
  /// Finds the declarations of the piece's lines in their order and marks them, scanning
  /// again a line whose part began from another state than the line before left.
  void FindDeclarations(const SourcePiece& piece, size_t slot);
  /// Lays the HTML listing of the whole piece out in order, and cuts it into pieces: notes
  /// where each begins.
  void LayOut(const SourcePiece& piece, size_t slot);
  /// Marks the declarations of line `k` of the part.
  void MarkDeclarations(PiecePart& part, size_t k);
  /// Enters the identifiers of line `index` of the piece; false when the scan stops in it.
  /// At a part's first line, or at the first line from which its tokenizer's states are the
  /// true ones, the names of the rest of the part are entered at once when that gives what
  /// entering them line by line gives (part_entered_): the part's other lines are then done
  /// with.
  bool EnterLine(const SourcePiece& piece, size_t index, Tokenizer& tokenizer, CountingSink& sink,
                 SymbolTable& symbols, int64_t last_line);
  /// Enters the part's gathered names on its lines from `from` (counted from its first) on,
  /// when the scan cannot stop inside the part and the tokenizer's state at `from` is the
  /// one the part's tokenizer assumed; false, entering nothing, when not.
  bool EnterGathered(const SourcePiece& piece, const PiecePart& part, size_t from,
                     Tokenizer& tokenizer, SymbolTable& symbols, int64_t last_line);

  SourceStream& source_;
  SourceListener* listeners_ = nullptr;
  bool lines_listened_ = false;
  const UpperTable& upper_;
  TokenRules rules_;
  RunThreads& threads_;
  PieceSizes sizes_;
  std::unique_ptr<PieceRecorder> recorder_;
  // Told, taken up, tokenized, read and being read side by side.
  // For an HTML listing, the piece whose listing is written comes before.
  static constexpr size_t kPiecesInFlight = 6;
  std::array<std::unique_ptr<SourcePiece>, kPiecesInFlight> pieces_;
  // Of the pieces tokenized and taken up, and of the one told when its lines are marked.
  std::array<std::vector<PiecePart>, 3> part_sets_;
  size_t part_sets_used_ = 2;
  // For each shard entered side by side: the gathered names of the part it enters.
  std::array<std::vector<uint32_t>, SymbolTable::kMaxShards> shard_names_;
  // How each part of the piece entered shard by shard is entered: the names on its own, in
  // singles_ from singles_begin, then the gathered names from line `from` on.
  struct BesidePart {
    size_t from;
    size_t singles_begin;
    size_t singles_end;
  };
  std::vector<BesidePart> beside_parts_;
  std::vector<SingleName> singles_;
  std::vector<char> single_bytes_;
  Tokenizer rescanner_;          // scans again where EntersBeside must
  TokenizerCarry beside_carry_;  // what the piece entered shard by shard leaves
  size_t part_ = 0;              // the part of the piece being taken up that holds its next line
  bool part_entered_ = false;    // the line entered last began a part entered at once
  bool part_resumed_ = false;    // the part's rest was tried at once from a later line
  bool numbered_ = true;
  // Tell's own (for an HTML listing, WriteListing's), on cache lines apart from those that
  // Take writes on another thread at every line.
  alignas(64) int64_t lines_told_ = 0;
  const SourceFile* lines_told_from_ = nullptr;  // the file of the line told last
  HtmlListingPieces* listing_ = nullptr;
  // The listing's pieces of the piece told, and of the one written, by the told piece's
  // number: the one is formatted while the other is written.
  std::array<std::vector<std::unique_ptr<ListingWork>>, 2> listing_work_;
  // FindDeclarations's own, apart again: what the line marked last left for the next, and
  // the lines of each piece in flight scanned again, and which; then LayOut's.
  alignas(64) const KeywordTable* keywords_ = nullptr;
  std::unique_ptr<DeclarationFinder> finder_;
  TokenizerCarry marked_carry_;
  Tokenizer marks_tokenizer_;
  std::array<PiecePart, kPiecesInFlight> scanned_again_;
  std::array<std::vector<size_t>, kPiecesInFlight> lines_scanned_again_;
  std::array<std::vector<ListingCut>, kPiecesInFlight> listing_cuts_;
  const SourceFile* laid_out_from_ = nullptr;  // the file of the line laid out last
};

}  // namespace quillmark
