#include "driver/piece_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

#include "driver/piece_part.h"
#include "driver/piece_reader.h"
#include "tokenizer/token.h"

namespace quillmark {
namespace {

/// The piece's parts as tokenized: the set they lie in may hold more, left from an earlier
/// piece.
std::span<const PiecePart> PartsOf(const SourcePiece& piece) {
  return std::span<const PiecePart>(piece.parts->data(), piece.part_ends.size());
}

}  // namespace

PieceScan::PieceScan(SourceStream& source, const UpperTable& upper, TokenRules rules,
                     RunThreads& threads, PieceSizes sizes)
    : source_(source),
      upper_(upper),
      rules_(rules),
      threads_(threads),
      sizes_(sizes),
      recorder_(std::make_unique<PieceRecorder>()),
      rescanner_(upper, rules),
      marks_tokenizer_(upper, rules) {
  for (std::unique_ptr<SourcePiece>& piece : pieces_) piece = std::make_unique<SourcePiece>();
}

PieceScan::~PieceScan() = default;

void PieceScan::EnterNames(const PiecePart& part, uint32_t first_line, SymbolTable& symbols,
                           size_t shard, std::vector<uint32_t>& names) {
  const std::vector<GatheredName>& gathered = part.gathered;
  // The names chosen, in order: all, or those of the shard, listed first.
  const bool every = shard == kEveryShard;
  names.clear();
  for (size_t d = 0; !every && d < gathered.size(); ++d) {
    if (symbols.ShardOf(gathered[d].hash) == shard) names.push_back(static_cast<uint32_t>(d));
  }
  const size_t count = every ? gathered.size() : names.size();
  auto chosen = [&](size_t d) { return every ? d : names[d]; };
  // The names lie apart in the table: each one's slot and entry are fetched a few ahead.
  constexpr size_t kSlotsAhead = 16;
  constexpr size_t kEntriesAhead = 8;
  std::array<uint32_t, kEntriesAhead> hints{};
  for (size_t d = 0; d < std::min(kSlotsAhead, count); ++d) {
    symbols.Prefetch(gathered[chosen(d)].hash);
  }
  const uint32_t* lines = part.gathered_lines.data();
  for (size_t d = 0; d < count; ++d) {
    const uint32_t hint = hints[d % kEntriesAhead];
    if (d + kEntriesAhead < count) {
      hints[d % kEntriesAhead] = symbols.PrefetchEntry(gathered[chosen(d + kEntriesAhead)].hash);
    }
    if (d + kSlotsAhead < count) symbols.Prefetch(gathered[chosen(d + kSlotsAhead)].hash);
    const size_t at = chosen(d);
    const GatheredName& name = gathered[at];
    uint32_t lines_begin = at == 0 ? 0 : gathered[at - 1].lines_end;
    while (lines_begin < name.lines_end && lines[lines_begin] < first_line) ++lines_begin;
    if (lines_begin == name.lines_end) continue;
    const std::string_view text(part.bytes.data() + name.at, name.length);
    const std::span<const uint32_t> its_lines(lines + lines_begin, name.lines_end - lines_begin);
    if (every) {
      symbols.AddLines(text, name.hash, its_lines, hint);
    } else {
      symbols.AddLinesBeside(text, name.hash, its_lines, hint);
    }
  }
}

bool PieceScan::EnterGathered(const SourcePiece& piece, const PiecePart& part, size_t from,
                              Tokenizer& tokenizer, SymbolTable& symbols, int64_t last_line) {
  // Only where the scan cannot stop inside the part: the budget must hold its most.
  symbols.Flush();
  if (!part.EntersAtOnceFrom(from, tokenizer.Carry()) || part.ends_input ||
      piece.Number(part.end_line - 1) > last_line ||
      symbols.Free() - part.most_cost <= SymbolTable::kReserve) {
    return false;
  }
  // The lines before `from` are in already.
  EnterNames(part, static_cast<uint32_t>(piece.Number(part.first_line + from)), symbols,
             kEveryShard, shard_names_[0]);
  tokenizer.SetCarry(part.lines.back().left);
  return true;
}

namespace {

/// The tokenizer's sink where a part is scanned again before its names are entered shard by
/// shard: every identifier is kept, with its line.
class SingleSink {
 public:
  static constexpr bool kEveryToken = false;

  SingleSink(std::vector<SingleName>& names, std::vector<char>& bytes)
      : names_(names), bytes_(bytes) {}

  void SetLine(uint32_t line) { line_ = line; }
  char* NameRoom() { return bytes_.Room(); }
  bool Identifier(const Token& token) {
    Keep(token.name.size(), token.hash, token.escaped);
    return true;
  }
  void OtherToken(const Token&) {}
  /// Keeps a name of `length` bytes written into NameRoom().
  void Keep(size_t length, uint32_t hash, bool escaped) {
    names_.push_back(
        SingleName{hash, line_, bytes_.Keep(length), static_cast<uint8_t>(length), escaped});
  }

 private:
  std::vector<SingleName>& names_;
  NameBytes bytes_;
  uint32_t line_ = 0;
};

}  // namespace

bool PieceScan::EntersBeside(const SourcePiece& piece, const Tokenizer& tokenizer,
                             SymbolTable& symbols, int64_t last_line) {
  if (symbols.ShardCount() == 1 || piece.LineCount() == 0 ||
      piece.Number(piece.LineCount() - 1) > last_line) {
    return false;
  }
  for (const PieceMark& mark : piece.marks) {
    if (mark.kind == PieceMark::Kind::kFailure || mark.kind == PieceMark::Kind::kEnd) return false;
  }
  // Each part's lines as Take enters them: one name at a time up to the line from which its
  // names are entered at once (the first that its tokenizer met in the true state, past its
  // names written "&NAME"); a line met in another state is scanned again here. Below the
  // budget's reserve after the most all of it can cost, the budget is low nowhere in it.
  symbols.Flush();
  singles_.clear();
  beside_parts_.clear();
  SingleSink sink(singles_, single_bytes_);
  int64_t most_cost = 0;
  TokenizerCarry carry = tokenizer.Carry();
  for (const PiecePart& part : PartsOf(piece)) {
    if (part.ends_input) return false;
    const size_t singles_begin = singles_.size();
    size_t from = 0;
    for (; from < part.lines.size() && !part.EntersAtOnceFrom(from, carry); ++from) {
      sink.SetLine(static_cast<uint32_t>(piece.Number(part.first_line + from)));
      if (carry != part.Assumed(from)) {
        rescanner_.SetCarry(carry);
        if (!rescanner_.ScanLine(piece.ScanText(part.first_line + from), sink)) return false;
        carry = rescanner_.Carry();
        continue;
      }
      for (size_t n = part.NamesBegin(from); n < part.lines[from].names_end; ++n) {
        const ScannedName& name = part.names[n];
        std::memcpy(sink.NameRoom(), part.bytes.data() + name.at, name.length);
        sink.Keep(name.length, name.hash, name.escaped);
      }
      carry = part.lines[from].left;
    }
    for (size_t n = singles_begin; n < singles_.size(); ++n) {
      most_cost += SymbolTable::MaxEntryCost(singles_[n].length);
    }
    if (from < part.lines.size()) {
      most_cost += part.most_cost;
      carry = part.lines.back().left;
    }
    beside_parts_.push_back(BesidePart{from, singles_begin, singles_.size()});
  }
  // Room past the last name, for the table's word-wide compares.
  sink.NameRoom();
  beside_carry_ = carry;
  return symbols.Free() - most_cost > SymbolTable::kReserve;
}

void PieceScan::EnterShard(const SourcePiece& piece, size_t shard, SymbolTable& symbols) {
  const std::span<const PiecePart> parts = PartsOf(piece);
  for (size_t p = 0; p < parts.size(); ++p) {
    const PiecePart& part = parts[p];
    const BesidePart& plan = beside_parts_[p];
    for (size_t n = plan.singles_begin; n < plan.singles_end; ++n) {
      const SingleName& single = singles_[n];
      if (symbols.ShardOf(single.hash) != shard) continue;
      symbols.AddBeside(std::string_view(single_bytes_.data() + single.at, single.length),
                        single.hash, single.line, single.escaped);
    }
    if (plan.from < part.lines.size()) {
      EnterNames(part, static_cast<uint32_t>(piece.Number(part.first_line + plan.from)), symbols,
                 shard, shard_names_[shard]);
    }
  }
}

bool PieceScan::EnterLine(const SourcePiece& piece, size_t index, Tokenizer& tokenizer,
                          CountingSink& sink, SymbolTable& symbols, int64_t last_line) {
  while ((*piece.parts)[part_].end_line <= index) ++part_;
  const PiecePart& part = (*piece.parts)[part_];
  const size_t k = index - part.first_line;
  // The rest of a part is entered at once from its first line, or else once from the first
  // line that the part's tokenizer met in the true state, past its names written "&NAME":
  // a part that begins inside a comment is scanned again only until the comment ends.
  if (k == 0) part_resumed_ = false;
  if (k == 0 || (!part_resumed_ && part.EntersAtOnceFrom(k, tokenizer.Carry()))) {
    part_resumed_ = k > 0;
    part_entered_ = EnterGathered(piece, part, k, tokenizer, symbols, last_line);
    if (part_entered_) return true;
  } else {
    part_entered_ = false;
  }
  const ScannedLine& scanned = part.lines[k];
  if (tokenizer.Carry() != part.Assumed(k)) {
    return tokenizer.ScanLine(piece.ScanText(index), sink);
  }
  for (size_t n = part.NamesBegin(k); n < scanned.names_end; ++n) {
    const ScannedName& name = part.names[n];
    char* room = sink.NameRoom();
    std::memcpy(room, part.bytes.data() + name.at, name.length);
    if (!sink.Identifier(Token{TokenKind::kIdentifier, 0, 0, std::string_view(room, name.length),
                               name.hash, name.escaped})) {
      return name.ends_line;
    }
  }
  tokenizer.SetCarry(scanned.left);
  return !scanned.ends_input;
}

bool PieceScan::Take(SourcePiece& piece, Tokenizer& tokenizer, CountingSink& sink,
                     SymbolTable& symbols, int64_t last_line) {
  part_ = 0;
  size_t mark = 0;
  // Stops the scan after the step at hand: the listeners are told of it and of all before.
  // The lines before `lines_entered` are in whole, and `names_entered` identifiers of the
  // next; `scanned` says whether the last line told was scanned.
  auto stop_after = [&piece](size_t marks_told, size_t lines_told, size_t lines_entered,
                             uint32_t names_entered, bool scanned) {
    piece.marks_told = marks_told;
    piece.lines_told = lines_told;
    piece.lines_entered = lines_entered;
    piece.names_entered = names_entered;
    piece.lines_scanned = scanned || lines_told == 0 ? lines_told : lines_told - 1;
    return false;
  };
  for (size_t index = 0;; ++index) {
    // What came before the line, step by step as ScanSource takes them.
    for (; mark < piece.marks.size() && piece.marks[mark].before_line == index; ++mark) {
      const PieceMark::Kind kind = piece.marks[mark].kind;
      if (kind == PieceMark::Kind::kFailure || kind == PieceMark::Kind::kEnd ||
          (kind == PieceMark::Kind::kFileSwitch && symbols.Overflowed())) {
        return stop_after(mark + 1, index, index, 0, true);
      }
    }
    if (index == piece.LineCount()) break;
    // The step that read the line.
    const int64_t number = piece.Number(index);
    if (symbols.Overflowed()) return stop_after(mark, index + 1, index, 0, number <= last_line);
    if (number > last_line) {
      numbered_ = false;
      return stop_after(mark, index + 1, index, 0, false);
    }
    sink.SetLine(number);
    if (!EnterLine(piece, index, tokenizer, sink, symbols, last_line)) {
      return stop_after(mark, index + 1, index, sink.LineIdentifiers(), true);
    }
    if (part_entered_) {
      // The part's names are in, and nothing inside it can stop the scan: on to its end.
      index = (*piece.parts)[part_].end_line - 1;
      while (mark < piece.marks.size() && piece.marks[mark].before_line <= index) ++mark;
    }
  }
  piece.marks_told = piece.marks.size();
  piece.lines_told = piece.LineCount();
  piece.lines_entered = piece.LineCount();
  piece.lines_scanned = piece.LineCount();
  return true;
}

void PieceScan::FindDeclarations(const SourcePiece& piece, size_t slot) {
  // The search goes through every line in order, here alone; a line whose part began from
  // another state than the line before left is scanned again, and kept apart.
  PiecePart& again = scanned_again_[slot];
  std::vector<size_t>& again_lines = lines_scanned_again_[slot];
  again.ClearLines();
  again_lines.clear();
  for (PiecePart& part : std::span<PiecePart>(piece.parts->data(), piece.part_ends.size())) {
    for (size_t k = 0; k < part.lines.size(); ++k) {
      if (marked_carry_ == part.Assumed(k)) {
        marked_carry_ = part.lines[k].left;
        MarkDeclarations(part, k);
        continue;
      }
      marks_tokenizer_.SetCarry(marked_carry_);
      AddMarkedLine(piece.ScanText(part.first_line + k), marks_tokenizer_, *keywords_, again);
      marked_carry_ = marks_tokenizer_.Carry();
      again_lines.push_back(part.first_line + k);
      MarkDeclarations(again, again.lines.size() - 1);
    }
  }
}

void PieceScan::MarkDeclarations(PiecePart& part, size_t k) {
  DeclarationFinder& finder = *finder_;
  finder.StartLine();
  for (size_t t = part.TokensBegin(k); t < part.lines[k].tokens_end; ++t) {
    const ScannedToken& token = part.tokens[t];
    switch (token.kind) {
      case TokenKind::kIdentifier:
        finder.Word(token.keyword);
        break;
      case TokenKind::kSymbol:
        finder.Symbol(token.symbol);
        break;
      default:
        finder.Value();
        break;
    }
  }
  finder.EndLine();
  bool declared = false;
  for (size_t w = 0; w < finder.Words() && !declared; ++w) declared = finder.Declared(w);
  if (!declared) return;
  // The line's words in order are its identifiers' marks.
  size_t w = 0;
  for (size_t m = part.MarksBegin(k); m < part.lines[k].marks_end; ++m) {
    TextMark& mark = part.marks[m];
    if (!IsWordMark(mark)) continue;
    if (finder.Declared(w)) mark.style = MarkStyle::kDeclaration;
    ++w;
  }
}

void PieceScan::TellScanned(const SourcePiece& piece, size_t slot, size_t index, TellCursor& at,
                            const SourceLine& line, HtmlSourceListing& listing,
                            std::vector<TextMark>& line_marks) {
  const PiecePart* part = nullptr;
  size_t k = 0;
  const std::vector<size_t>& again_lines = lines_scanned_again_[slot];
  if (at.again < again_lines.size() && again_lines[at.again] == index) {
    part = &scanned_again_[slot];
    k = at.again++;
  } else {
    const std::span<const PiecePart> parts = PartsOf(piece);
    while (parts[at.part].end_line <= index) ++at.part;
    part = &parts[at.part];
    k = index - part->first_line;
  }
  const size_t names_begin = part->NamesBegin(k);
  const size_t names_end = part->lines[k].names_end;
  std::string_view names;
  if (names_begin < names_end) {
    const ScannedName& last = part->names[names_end - 1];
    const uint32_t first_at = part->names[names_begin].at;
    names = std::string_view(part->bytes.data() + first_at, last.at + last.length - first_at);
  }
  std::span<const TextMark> marks(part->marks.data() + part->MarksBegin(k),
                                  part->lines[k].marks_end - part->MarksBegin(k));
  // Only the last line told can be one the scan stopped in, or one read after it stopped.
  const size_t linked = index < piece.lines_entered ? SIZE_MAX : piece.names_entered;
  if (linked < names_end - names_begin) {
    // The identifiers after the scan stopped are not in the table: no entry to link to.
    line_marks.assign(marks.begin(), marks.end());
    size_t w = 0;
    for (TextMark& mark : line_marks) {
      if (IsWordMark(mark) && w++ >= linked) mark.link_length = 0;
    }
    marks = line_marks;
  }
  listing.LineScanned(line, LineMarks{marks, names});
}

void PieceScan::Tell(const SourcePiece& piece) {
  size_t mark = 0;
  for (size_t index = 0;; ++index) {
    for (; mark < piece.marks_told && piece.marks[mark].before_line == index; ++mark) {
      const PieceMark& told = piece.marks[mark];
      switch (told.kind) {
        case PieceMark::Kind::kEvent:
          TellMark(*listeners_, piece, told);
          break;
        case PieceMark::Kind::kLinesFrom:
          lines_told_from_ = told.file;
          break;
        case PieceMark::Kind::kFailure:
          std::rethrow_exception(piece.failure);
        case PieceMark::Kind::kEnd:
        case PieceMark::Kind::kFileSwitch:
          break;
      }
    }
    if (index == piece.lines_told) return;
    const int64_t number = piece.Number(index);
    lines_told_ = number;
    if (lines_listened_) {
      listeners_->LineRead(piece.Line(index, lines_told_from_));
    }
  }
}

void PieceScan::LayOut(const SourcePiece& piece, size_t slot) {
  // Pieces enough that each thread has one to format.
  const size_t lines_per_cut =
      sizes_.listing_lines != 0
          ? sizes_.listing_lines
          : std::max<size_t>(256, piece.LineCount() / static_cast<size_t>(threads_.Count()) + 1);
  std::vector<ListingCut>& cuts = listing_cuts_[slot];
  cuts.clear();
  SourceListener& layout = listing_->Layout();
  size_t mark = 0;
  for (size_t index = 0;; ++index) {
    if (index % lines_per_cut == 0) {
      cuts.push_back(ListingCut{index, mark, laid_out_from_, listing_->LayoutState()});
    }
    for (; mark < piece.marks.size() && piece.marks[mark].before_line == index; ++mark) {
      const PieceMark& event = piece.marks[mark];
      if (event.kind == PieceMark::Kind::kEvent) {
        TellMark(layout, piece, event);
      } else if (event.kind == PieceMark::Kind::kLinesFrom) {
        laid_out_from_ = event.file;
      } else if (event.kind == PieceMark::Kind::kFailure) {
        return;
      }
    }
    if (index == piece.LineCount()) return;
    listing_->LayoutLines().LineScanned(
        piece.Line(index, laid_out_from_), LineMarks{});
  }
}

bool PieceScan::Untold(const SourcePiece& piece, const ListingCut& cut) {
  return cut.line > piece.lines_told;
}

void PieceScan::FormatListing(size_t number, size_t cut) {
  const SourcePiece& piece = PieceNumbered(number);
  const size_t slot = number % kPiecesInFlight;
  const std::vector<ListingCut>& cuts = listing_cuts_[slot];
  const ListingCut& from = cuts[cut];
  const bool last = cut + 1 == cuts.size();
  const size_t end_line = last ? piece.LineCount() : cuts[cut + 1].line;
  ListingWork& work = *listing_work_[number % 2][cut];
  work.piece.Begin(from.state);
  work.events.clear();
  work.text = {};
  if (Untold(piece, from)) return;
  HtmlSourceListing& listing = work.piece.Listing();
  const std::vector<size_t>& again = lines_scanned_again_[slot];
  TellCursor at;
  at.again =
      static_cast<size_t>(std::lower_bound(again.begin(), again.end(), from.line) - again.begin());
  const SourceFile* lines_from = from.lines_from;
  size_t mark = from.mark;
  for (size_t index = from.line;; ++index) {
    // The events before the next piece's first line are the next piece's.
    if (!last && index == end_line) break;
    for (; mark < piece.marks_told && piece.marks[mark].before_line == index; ++mark) {
      const PieceMark& told = piece.marks[mark];
      if (told.kind == PieceMark::Kind::kEvent) {
        TellMark(listing, piece, told);
        work.events.emplace_back(mark, work.piece.Written());
      } else if (told.kind == PieceMark::Kind::kLinesFrom) {
        lines_from = told.file;
      } else if (told.kind == PieceMark::Kind::kFailure) {
        work.events.emplace_back(mark, work.piece.Written());
        break;
      }
    }
    if (index == end_line || index == piece.lines_told ||
        (!work.events.empty() &&
         piece.marks[work.events.back().first].kind == PieceMark::Kind::kFailure)) {
      break;
    }
    if (index < piece.lines_scanned) {
      TellScanned(piece, slot, index, at,
                  piece.Line(index, lines_from), listing,
                  work.line_marks);
    }
  }
  work.text = work.piece.Finish();
}

void PieceScan::WriteListing(size_t number) {
  const SourcePiece& piece = PieceNumbered(number);
  const std::vector<ListingCut>& cuts = listing_cuts_[number % kPiecesInFlight];
  for (size_t cut = 0; cut < cuts.size(); ++cut) {
    const ListingCut& from = cuts[cut];
    if (Untold(piece, from)) break;
    ListingWork& work = *listing_work_[number % 2][cut];
    size_t written = 0;
    for (const auto& [mark, before] : work.events) {
      listing_->Write(work.text.substr(written, before - written));
      written = before;
      const PieceMark& told = piece.marks[mark];
      if (told.before_line > 0) lines_told_ = piece.Number(told.before_line - 1);
      if (told.kind == PieceMark::Kind::kFailure) {
        listing_->MoveTo(work.piece.State());
        std::rethrow_exception(piece.failure);
      }
      TellMark(*listeners_, piece, told);
    }
    listing_->Write(work.text.substr(written));
    listing_->MoveTo(work.piece.State());
  }
  if (piece.lines_told > 0) lines_told_ = piece.Number(piece.lines_told - 1);
}

bool PieceScan::Scan(SourceListener& listeners, Tokenizer& tokenizer, SymbolTable& symbols,
                     int64_t last_line, const ScannedLines* scanned) {
  listeners_ = &listeners;
  lines_listened_ = listeners.ListensToLines();
  if (scanned != nullptr) {
    listing_ = &scanned->listing;
    keywords_ = &scanned->keywords;
    finder_ = std::make_unique<DeclarationFinder>(scanned->keywords);
    marked_carry_ = tokenizer.Carry();
    // The piece told keeps its parts while the next two are taken up and tokenized.
    part_sets_used_ = 3;
  }
  source_.AddListener(*recorder_);
  CountingSink sink(symbols);
  // Pieces are numbered as they are read; piece n lives in pieces_[n % kPiecesInFlight].
  // Each round tells the listeners of one piece, takes up the next on the run's own thread
  // and tokenizes the one after, side by side; the reading goes on ahead on a thread of its
  // own, once the source has shown itself large enough to pay for one (before that, each
  // round also reads a piece).
  PieceReader reader(source_, *recorder_, pieces_, sizes_.first, sizes_.most, sizes_.part);
  size_t written = 0;  // pieces whose listing is written, for an HTML listing
  size_t told = 0;
  size_t taken = 0;
  size_t tokenized = 0;
  bool scanning = true;
  auto piece = [this](size_t number) { return pieces_[number % kPiecesInFlight].get(); };
  for (;;) {
    // With nothing else to do the round waits for the next piece.
    const bool idle = told == taken && taken == tokenized;
    const PieceReader::Progress read =
        scanning && idle ? reader.WaitBeyond(tokenized) : reader.Now();
    if (told == taken && !(scanning && (!read.ended || taken < read.count))) break;
    SourcePiece* to_tell = told < taken ? piece(told) : nullptr;
    SourcePiece* to_take = scanning && taken < tokenized ? piece(taken) : nullptr;
    SourcePiece* to_tokenize = scanning && tokenized < read.count ? piece(tokenized) : nullptr;
    const bool to_read = scanning && !read.ended && !reader.Started();
    // The tasks: the piece told (for an HTML listing, each of its listing's pieces), the
    // declarations and the listing's layout of the one taken up for an HTML listing, the one
    // read, then the parts of the one tokenized.
    size_t tell_tasks = to_tell != nullptr ? 1 : 0;
    if (to_tell != nullptr && listing_ != nullptr) {
      tell_tasks = listing_cuts_[told % kPiecesInFlight].size();
      std::vector<std::unique_ptr<ListingWork>>& work = listing_work_[told % 2];
      while (work.size() < tell_tasks) work.push_back(std::make_unique<ListingWork>(*listing_));
    }
    SourcePiece* to_mark = listing_ != nullptr ? to_take : nullptr;
    const size_t mark_task = tell_tasks;
    const size_t read_task = mark_task + (to_mark != nullptr ? 2 : 0);
    size_t first_part = read_task + (to_read ? 1 : 0);
    size_t parts = 0;
    if (to_tokenize != nullptr) {
      to_tokenize->parts = &part_sets_[tokenized % part_sets_used_];
      parts = to_tokenize->part_ends.size();
      if (to_tokenize->parts->size() < parts) to_tokenize->parts->resize(parts);
    }
    // A piece whose names can be entered shard by shard is, side by side; any other is
    // taken up on the run's own thread.
    const bool beside = to_take != nullptr && EntersBeside(*to_take, tokenizer, symbols, last_line);
    const size_t first_shard = first_part;
    if (beside) first_part += symbols.ShardCount();
    // The run's own thread writes the listing of the piece told before, while the next is
    // formatted, then takes up its piece.
    std::function<void()> take;
    if (written < told || (to_take != nullptr && !beside)) {
      take = [&] {
        if (written < told) WriteListing(written++);
        if (to_take != nullptr && !beside) {
          scanning = Take(*to_take, tokenizer, sink, symbols, last_line);
        }
      };
    }
    auto task = [&](size_t index) {
      if (index < tell_tasks) {
        if (listing_ != nullptr) {
          FormatListing(told, index);
        } else {
          Tell(*to_tell);
        }
      } else if (to_mark != nullptr && index == mark_task) {
        FindDeclarations(*to_mark, taken % kPiecesInFlight);
      } else if (to_mark != nullptr && index == mark_task + 1) {
        LayOut(*to_mark, taken % kPiecesInFlight);
      } else if (to_read && index == read_task) {
        reader.ReadNext();
      } else if (index < first_part) {
        EnterShard(*to_take, index - first_shard, symbols);
      } else {
        const size_t part = index - first_part;
        TokenizePart(*to_tokenize, part, (*to_tokenize->parts)[part], upper_, rules_, keywords_);
      }
    };
    if (!reader.Started() && reader.Bytes() < sizes_.before_threads) {
      // A small source is done before threads would have started.
      if (take) take();
      for (size_t index = 0; index < first_part + parts; ++index) task(index);
    } else {
      threads_.Beside(take, first_part + parts, task);
    }
    if (beside) {
      // All of the piece is taken up, as Take takes it up when nothing in it stops the scan.
      tokenizer.SetCarry(beside_carry_);
      to_take->marks_told = to_take->marks.size();
      to_take->lines_told = to_take->LineCount();
      to_take->lines_entered = to_take->LineCount();
      to_take->lines_scanned = to_take->LineCount();
    }
    if (to_tell != nullptr) ++told;
    if (to_take != nullptr) ++taken;
    if (to_tokenize != nullptr) ++tokenized;
    if (listing_ == nullptr) written = told;
    reader.Free(written);
    if (scanning && !reader.Started() && reader.Bytes() >= sizes_.before_threads) reader.Start();
  }
  while (written < told) WriteListing(written++);
  reader.Stop();
  symbols.Flush();
  // What was read is done with: its memory goes back before the report needs its own.
  for (std::unique_ptr<SourcePiece>& kept : pieces_) kept.reset();
  part_sets_ = {};
  shard_names_ = {};
  beside_parts_ = {};
  singles_ = {};
  single_bytes_ = {};
  listing_work_ = {};
  scanned_again_ = {};
  lines_scanned_again_ = {};
  listing_cuts_ = {};
  return numbered_;
}

}  // namespace quillmark
