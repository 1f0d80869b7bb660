#include "driver/piece_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <utility>

#include "platform/text_reader.h"

namespace quillmark {
namespace {

// A piece ends after this many steps also when its lines are short.
constexpr size_t kPieceSteps = size_t{1} << 16;

/// What happens between two lines of a piece, or after its last: an event that the
/// listeners are told, a step of the reading that read no line, or the file that the next
/// lines are from.
struct Mark {
  enum class Kind : uint8_t {
    kMainFileStarted,
    kIncludeStarted,
    kIncludeEnded,
    kIncludeMissing,
    kIncludeRefused,
    kIncludeIsOutput,
    kInputEnded,
    kFileSwitch,  // the step that opened or ended an include file
    kEnd,         // the step that found the end of the input
    kFailure,     // the step threw, after telling its events: the reading ends there
    kLinesFrom,   // the lines from here on are the file's
  };
  Kind kind;
  IncludeRefusal why = IncludeRefusal::kAlreadyOpen;
  uint32_t before_line = 0;  // the piece's lines before it
  uint32_t text_size = 0;
  size_t text = 0;  // a name, in the piece's names
  const SourceFile* file = nullptr;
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

/// A line of a part as its tokenizer scanned it.
struct ScannedLine {
  uint32_t names_end;   // its names end here among the part's
  TokenizerCarry left;  // what the line left for the next
  bool ends_input;      // a code 26 between tokens
};

/// The tokenizer's sink of a part: every identifier is kept.
class PartSink {
 public:
  static constexpr bool kEveryToken = false;

  PartSink(std::vector<ScannedName>& names, std::vector<char>& bytes)
      : names_(names), bytes_(bytes) {}

  void StartLine(size_t size) { line_size_ = size; }
  char* NameRoom() {
    if (bytes_.size() < used_ + kNameRoom)
      bytes_.resize(std::max(bytes_.size() * 2, used_ + kNameRoom));
    return bytes_.data() + used_;
  }
  bool Identifier(const Token& token) {
    names_.push_back(ScannedName{token.hash, static_cast<uint32_t>(used_),
                                 static_cast<uint8_t>(token.name.size()), token.escaped,
                                 token.end == line_size_});
    used_ += token.name.size();
    return true;
  }
  void OtherToken(const Token&) {}

 private:
  std::vector<ScannedName>& names_;
  std::vector<char>& bytes_;
  size_t used_ = 0;
  size_t line_size_ = 0;
};

}  // namespace

/// Lines of a piece that one tokenizer scans, and what it found.
struct PieceScan::Part {
  size_t first_line;
  size_t end_line;
  std::vector<ScannedName> names;
  std::vector<char> bytes;
  std::vector<ScannedLine> lines;
  // The part's names gathered: each distinct one once, in the order first met, with the
  // lines it stands on, so that the table looks each up once for the part.
  std::vector<GatheredName> gathered;
  std::vector<uint32_t> gathered_lines;
  int64_t most_cost = 0;    // the most that entering the part's names can cost
  bool escaped = false;     // a name of the part is written "&NAME"
  bool ends_input = false;  // a line of the part ends the input with a code 26
  // Room for the gathering, kept from piece to piece.
  std::vector<uint32_t> slots;
  std::vector<uint32_t> which;
  std::vector<uint32_t> on_line;
  std::vector<uint32_t> last_line;

  /// Gathers the names; `first_number` is the number of the piece's first line.
  void Gather(int64_t first_number);
};

void PieceScan::Part::Gather(int64_t first_number) {
  gathered.clear();
  gathered_lines.clear();
  most_cost = 0;
  escaped = false;
  ends_input = false;
  const size_t count = names.size();
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  slots.assign(capacity, 0);  // a distinct name's index and 1, or 0
  which.resize(count);
  on_line.resize(count);
  const size_t mask = capacity - 1;
  size_t n = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    ends_input |= lines[k].ends_input;
    // Past the last line the table numbers the part is not gathered from, so any cut will do.
    const auto number = static_cast<uint32_t>(first_number + static_cast<int64_t>(first_line + k));
    for (; n < lines[k].names_end; ++n) {
      const ScannedName& name = names[n];
      most_cost += SymbolTable::MaxEntryCost(name.length);
      escaped |= name.escaped;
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
  // Each name's lines, counted and then placed, in order; a line once.
  last_line.assign(gathered.size(), 0);
  for (size_t i = 0; i < count; ++i) {
    GatheredName& name = gathered[which[i]];
    if (std::exchange(last_line[which[i]], on_line[i]) != on_line[i]) ++name.lines_end;
  }
  uint32_t end = 0;
  for (GatheredName& name : gathered) {
    end += std::exchange(name.lines_end, end);
  }
  gathered_lines.resize(end);
  last_line.assign(gathered.size(), 0);
  for (size_t i = 0; i < count; ++i) {
    if (std::exchange(last_line[which[i]], on_line[i]) != on_line[i]) {
      gathered_lines[gathered[which[i]].lines_end++] = on_line[i];
    }
  }
}

struct PieceScan::Piece {
  std::vector<Mark> marks;
  std::string names;  // of the events
  // The lines one after the other, without their ends, then the tokenizer's padding: a
  // line is followed by readable bytes, as in the reader.
  std::string bytes;
  std::vector<size_t> starts;  // of each line in the bytes, and where the last one ends
  int64_t first_number = 0;    // of the first line
  std::exception_ptr failure;  // of the last step, when it fails
  bool last = false;           // the reading has ended or failed in this piece
  // How much of it the listeners are to be told: all, or up to where the scan stopped.
  size_t marks_told = 0;
  size_t lines_told = 0;
  std::vector<Part> parts;
  size_t part_count = 0;

  size_t LineCount() const { return starts.size() - 1; }
  void Add(Mark mark) {
    mark.before_line = static_cast<uint32_t>(LineCount());
    marks.push_back(mark);
  }
  std::string_view Text(size_t line) const {
    return std::string_view(bytes.data() + starts[line], starts[line + 1] - starts[line]);
  }
  int64_t Number(size_t line) const { return first_number + static_cast<int64_t>(line); }

  void Clear() {
    marks.clear();
    names.clear();
    bytes.clear();
    starts.assign(1, 0);
    failure = nullptr;
    last = false;
    part_count = 0;
  }
  /// Cuts the lines into parts of about `part_bytes`; the parts' vectors are kept for reuse.
  void CutParts(size_t part_bytes) {
    size_t first = 0;
    while (first < LineCount()) {
      size_t end = first + 1;
      const size_t limit = starts[first] + part_bytes;
      while (end < LineCount() && starts[end] < limit) ++end;
      if (part_count == parts.size()) parts.emplace_back();
      Part& part = parts[part_count++];
      part.first_line = first;
      part.end_line = end;
      part.names.clear();
      part.lines.clear();
      first = end;
    }
  }
};

/// The stream's one listener: keeps each event in the piece being read.
class PieceScan::Recorder final : public SourceListener {
 public:
  Piece* piece = nullptr;

  void MainFileStarted(const SourceFile& file) override {
    Add(Mark{.kind = Mark::Kind::kMainFileStarted, .file = &file});
  }
  bool ListensToLines() const override { return false; }
  void IncludeStarted(const SourceFile& file) override {
    Add(Mark{.kind = Mark::Kind::kIncludeStarted, .file = &file});
  }
  void IncludeEnded(const SourceFile& file) override {
    Add(Mark{.kind = Mark::Kind::kIncludeEnded, .file = &file});
  }
  void IncludeMissing(std::string_view name) override {
    Add(Mark{.kind = Mark::Kind::kIncludeMissing}, name);
  }
  void IncludeRefused(std::string_view name, IncludeRefusal why) override {
    Add(Mark{.kind = Mark::Kind::kIncludeRefused, .why = why}, name);
  }
  void IncludeIsOutput(std::string_view name) override {
    Add(Mark{.kind = Mark::Kind::kIncludeIsOutput}, name);
  }
  void InputEnded() override { Add(Mark{.kind = Mark::Kind::kInputEnded}); }

 private:
  void Add(Mark mark, std::string_view name = {}) {
    mark.text = piece->names.size();
    mark.text_size = static_cast<uint32_t>(name.size());
    piece->names.append(name);
    piece->Add(mark);
  }
};

PieceScan::PieceScan(SourceStream& source, const UpperTable& upper, TokenRules rules,
                     RunThreads& threads, PieceSizes sizes)
    : source_(source),
      upper_(upper),
      rules_(rules),
      threads_(threads),
      sizes_(sizes),
      recorder_(std::make_unique<Recorder>()) {
  for (std::unique_ptr<Piece>& piece : pieces_) piece = std::make_unique<Piece>();
}

PieceScan::~PieceScan() = default;

void PieceScan::Read(Piece& piece, size_t goal) {
  piece.Clear();
  piece.first_number = source_.LinesRead() + 1;
  recorder_->piece = &piece;
  SourceLine line;
  size_t steps = 0;
  try {
    do {
      const SourceStep step = source_.Step(line);
      ++steps;
      if (step == SourceStep::kLine) {
        if (line.file != lines_from_) {
          lines_from_ = line.file;
          piece.Add(Mark{.kind = Mark::Kind::kLinesFrom, .file = line.file});
        }
        piece.bytes.append(line.text);
        piece.starts.push_back(piece.bytes.size());
      } else if (step == SourceStep::kFileSwitch) {
        piece.Add(Mark{.kind = Mark::Kind::kFileSwitch});
      } else {
        piece.Add(Mark{.kind = Mark::Kind::kEnd});
        piece.last = true;
      }
    } while (!piece.last && piece.bytes.size() < goal && steps < kPieceSteps);
  } catch (...) {
    // Thrown again where the scan takes this step, after its events.
    piece.failure = std::current_exception();
    piece.Add(Mark{.kind = Mark::Kind::kFailure});
    piece.last = true;
  }
  piece.bytes.append(TextReader::kLinePadding, '\0');
  piece.CutParts(sizes_.part);
}

void PieceScan::Tokenize(Piece& piece, size_t index) const {
  Part& part = piece.parts[index];
  Tokenizer tokenizer(upper_, rules_);
  PartSink sink(part.names, part.bytes);
  for (size_t k = part.first_line; k < part.end_line; ++k) {
    const std::string_view text = piece.Text(k);
    sink.StartLine(text.size());
    const bool whole = tokenizer.ScanLine(text, sink);
    part.lines.push_back(
        ScannedLine{static_cast<uint32_t>(part.names.size()), tokenizer.Carry(), !whole});
  }
  part.Gather(piece.first_number);
}

bool PieceScan::EnterGathered(const Piece& piece, const Part& part, Tokenizer& tokenizer,
                              SymbolTable& symbols, int64_t last_line) {
  // Only where the scan cannot stop inside the part: the budget must hold its most, and
  // the part must have been tokenized from the state that the line before it left.
  symbols.Flush();
  if (part.escaped || part.ends_input || tokenizer.Carry() != TokenizerCarry{} ||
      piece.Number(part.end_line - 1) > last_line ||
      symbols.Free() - part.most_cost <= SymbolTable::kReserve) {
    return false;
  }
  // Names of a part lie apart in the table: fetch a few ahead.
  constexpr size_t kSlotsAhead = 16;
  constexpr size_t kEntriesAhead = 8;
  std::array<uint32_t, kEntriesAhead> hints{};
  const std::vector<GatheredName>& gathered = part.gathered;
  for (size_t d = 0; d < std::min(kSlotsAhead, gathered.size()); ++d) {
    symbols.Prefetch(gathered[d].hash);
  }
  uint32_t lines_begin = 0;
  for (size_t d = 0; d < gathered.size(); ++d) {
    const uint32_t hint = hints[d % kEntriesAhead];
    if (d + kEntriesAhead < gathered.size()) {
      hints[d % kEntriesAhead] = symbols.PrefetchEntry(gathered[d + kEntriesAhead].hash);
    }
    if (d + kSlotsAhead < gathered.size()) symbols.Prefetch(gathered[d + kSlotsAhead].hash);
    const GatheredName& name = gathered[d];
    symbols.AddLines(std::string_view(part.bytes.data() + name.at, name.length), name.hash,
                     std::span<const uint32_t>(part.gathered_lines.data() + lines_begin,
                                               name.lines_end - lines_begin),
                     hint);
    lines_begin = name.lines_end;
  }
  tokenizer.SetCarry(part.lines.back().left);
  return true;
}

bool PieceScan::EnterLine(const Piece& piece, size_t index, Tokenizer& tokenizer,
                          CrossReferenceSink& sink, SymbolTable& symbols, int64_t last_line) {
  while (piece.parts[part_].end_line <= index) ++part_;
  const Part& part = piece.parts[part_];
  const size_t k = index - part.first_line;
  if (k == 0) part_entered_ = EnterGathered(piece, part, tokenizer, symbols, last_line);
  if (part_entered_) return true;
  const ScannedLine& scanned = part.lines[k];
  // The part's tokenizer began its first line between tokens.
  const TokenizerCarry assumed = k == 0 ? TokenizerCarry{} : part.lines[k - 1].left;
  if (tokenizer.Carry() != assumed) {
    return tokenizer.ScanLine(piece.Text(index), sink);
  }
  for (size_t n = k == 0 ? 0 : part.lines[k - 1].names_end; n < scanned.names_end; ++n) {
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

bool PieceScan::Take(Piece& piece, Tokenizer& tokenizer, CrossReferenceSink& sink,
                     SymbolTable& symbols, int64_t last_line) {
  part_ = 0;
  size_t mark = 0;
  // Stops the scan after the step at hand: the listeners are told of it and of all before.
  auto stop_after = [&piece](size_t marks_told, size_t lines_told) {
    piece.marks_told = marks_told;
    piece.lines_told = lines_told;
    return false;
  };
  for (size_t index = 0;; ++index) {
    // What came before the line, step by step as ScanSource takes them.
    for (; mark < piece.marks.size() && piece.marks[mark].before_line == index; ++mark) {
      const Mark::Kind kind = piece.marks[mark].kind;
      if (kind == Mark::Kind::kFailure || kind == Mark::Kind::kEnd ||
          (kind == Mark::Kind::kFileSwitch && symbols.Overflowed())) {
        return stop_after(mark + 1, index);
      }
    }
    if (index == piece.LineCount()) break;
    // The step that read the line.
    const int64_t number = piece.Number(index);
    if (symbols.Overflowed()) return stop_after(mark, index + 1);
    if (number > last_line) {
      numbered_ = false;
      return stop_after(mark, index + 1);
    }
    sink.SetLine(number);
    if (!EnterLine(piece, index, tokenizer, sink, symbols, last_line)) {
      return stop_after(mark, index + 1);
    }
  }
  piece.marks_told = piece.marks.size();
  piece.lines_told = piece.LineCount();
  return true;
}

void PieceScan::Tell(const Piece& piece) {
  size_t mark = 0;
  for (size_t index = 0;; ++index) {
    for (; mark < piece.marks_told && piece.marks[mark].before_line == index; ++mark) {
      const Mark& told = piece.marks[mark];
      const std::string_view name = std::string_view(piece.names).substr(told.text, told.text_size);
      switch (told.kind) {
        case Mark::Kind::kMainFileStarted:
          listeners_->MainFileStarted(*told.file);
          break;
        case Mark::Kind::kIncludeStarted:
          listeners_->IncludeStarted(*told.file);
          break;
        case Mark::Kind::kIncludeEnded:
          listeners_->IncludeEnded(*told.file);
          break;
        case Mark::Kind::kIncludeMissing:
          listeners_->IncludeMissing(name);
          break;
        case Mark::Kind::kIncludeRefused:
          listeners_->IncludeRefused(name, told.why);
          break;
        case Mark::Kind::kIncludeIsOutput:
          listeners_->IncludeIsOutput(name);
          break;
        case Mark::Kind::kInputEnded:
          listeners_->InputEnded();
          break;
        case Mark::Kind::kLinesFrom:
          lines_told_from_ = told.file;
          break;
        case Mark::Kind::kFailure:
          std::rethrow_exception(piece.failure);
        case Mark::Kind::kEnd:
        case Mark::Kind::kFileSwitch:
          break;
      }
    }
    if (index == piece.lines_told) return;
    const int64_t number = piece.Number(index);
    lines_told_ = number;
    if (lines_listened_) {
      listeners_->LineRead(SourceLine{number, piece.Text(index), lines_told_from_});
    }
  }
}

bool PieceScan::Scan(SourceListener& listeners, Tokenizer& tokenizer, SymbolTable& symbols,
                     int64_t last_line) {
  listeners_ = &listeners;
  lines_listened_ = listeners.ListensToLines();
  source_.AddListener(*recorder_);
  CrossReferenceSink sink(symbols);
  // Pieces are numbered as they are read; piece n lives in pieces_[n % kPiecesInFlight].
  // Each round tells the listeners of one piece, takes up the next on the run's own thread,
  // tokenizes the one after and reads the one after that, side by side.
  size_t told = 0;
  size_t taken = 0;
  size_t tokenized = 0;
  size_t read = 0;
  bool reading = true;
  bool scanning = true;
  size_t goal = sizes_.first;
  auto piece = [this](size_t number) { return pieces_[number % kPiecesInFlight].get(); };
  while (told < taken || (scanning && (reading || taken < read))) {
    Piece* to_tell = told < taken ? piece(told) : nullptr;
    Piece* to_take = scanning && taken < tokenized ? piece(taken) : nullptr;
    Piece* to_tokenize = scanning && tokenized < read ? piece(tokenized) : nullptr;
    Piece* to_read = scanning && reading ? piece(read) : nullptr;
    // The tasks: the piece told, the one read, then the parts of the one tokenized.
    const size_t read_task = to_tell != nullptr ? 1 : 0;
    const size_t first_part = read_task + (to_read != nullptr ? 1 : 0);
    const size_t parts = to_tokenize != nullptr ? to_tokenize->part_count : 0;
    std::function<void()> take;
    if (to_take != nullptr) {
      take = [&] { scanning = Take(*to_take, tokenizer, sink, symbols, last_line); };
    }
    threads_.Beside(take, first_part + parts, [&](size_t task) {
      if (to_tell != nullptr && task == 0) {
        Tell(*to_tell);
      } else if (to_read != nullptr && task == read_task) {
        Read(*to_read, goal);
      } else {
        Tokenize(*to_tokenize, task - first_part);
      }
    });
    if (to_tell != nullptr) ++told;
    if (to_take != nullptr) ++taken;
    if (to_tokenize != nullptr) ++tokenized;
    if (to_read != nullptr) {
      ++read;
      reading = !to_read->last;
      goal = std::min(goal * 2, sizes_.most);
    }
  }
  symbols.Flush();
  // What was read is done with: its memory goes back before the report needs its own.
  for (std::unique_ptr<Piece>& kept : pieces_) kept.reset();
  return numbered_;
}

}  // namespace quillmark
