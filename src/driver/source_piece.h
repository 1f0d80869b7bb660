#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "source/kept_event.h"
#include "source/source_listener.h"
#include "source/source_stream.h"

namespace quillmark {

struct PiecePart;

/// What happens between two lines of a piece, or after its last: an event that the
/// listeners are told, a step of the reading that read no line, or the file that the next
/// lines are from.
struct PieceMark {
  enum class Kind : uint8_t {
    kEvent,       // an event the listeners are told
    kFileSwitch,  // the step that opened or ended an include file
    kEnd,         // the step that found the end of the input
    kFailure,     // the step threw, after telling its events: the reading ends there
    kLinesFrom,   // the lines from here on are the file's
  };
  Kind kind;
  KeptEvent event = KeptEvent::kInputEnded;  // kEvent: which
  IncludeRefusal why = IncludeRefusal::kAlreadyOpen;
  uint32_t before_line = 0;  // the piece's lines before it
  uint32_t text_size = 0;
  size_t text = 0;  // a name, in the piece's names
  const SourceFile* file = nullptr;
};

/// A piece of the source as the reading gave it: its lines, and what happened between them.
struct SourcePiece {
  std::vector<PieceMark> marks;
  std::string names;  // of the events
  // The lines one after the other, without their ends, then the tokenizer's padding: a
  // line is followed by readable bytes, as in the reader.
  std::string bytes;
  std::vector<size_t> starts;  // of each line in the bytes, and where the last one ends
  // Where conditional code is evaluated: each line's life and whether it is unsure (4), up to
  // the last line that is not plainly active (the lines after it are); and the lines whose
  // bytes the tokenizer reads otherwise (blanked, or none of a line skipped whole), as read,
  // each at its place in `shown` plus 1 (0: as scanned), with its size.
  std::vector<uint8_t> lives;
  std::string shown;
  std::vector<uint32_t> shown_index;
  std::vector<uint32_t> shown_size;
  int64_t first_number = 0;    // of the first line
  std::exception_ptr failure;  // of the last step, when it fails
  bool last = false;           // the reading has ended or failed in this piece
  // How much of it the listeners are to be told: all, or up to where the scan stopped.
  size_t marks_told = 0;
  size_t lines_told = 0;
  // For a listing of scanned lines: the lines whose identifiers all went in, how many of the
  // next line's did (reserved words counted), and the lines that were scanned.
  size_t lines_entered = 0;
  uint32_t names_entered = 0;
  size_t lines_scanned = 0;
  // The lines of each part: those of part k end at part_ends[k].
  std::vector<size_t> part_ends;
  // The parts as tokenized, from when the piece is tokenized until it is taken up: only two
  // pieces need them at a time.
  std::vector<PiecePart>* parts = nullptr;

  size_t LineCount() const { return starts.size() - 1; }
  void Add(PieceMark mark) {
    mark.before_line = static_cast<uint32_t>(LineCount());
    marks.push_back(mark);
  }
  /// The bytes the tokenizer reads of a line.
  std::string_view ScanText(size_t line) const {
    return std::string_view(bytes.data() + starts[line], starts[line + 1] - starts[line]);
  }
  /// The line as read, which the listing shows.
  std::string_view Text(size_t line) const {
    // The lines read many at once, after the last that needed more, have no entries.
    if (line >= shown_index.size() || shown_index[line] == 0) return ScanText(line);
    return std::string_view(shown.data() + shown_index[line] - 1, shown_size[line]);
  }
  /// The line as the listeners are told of it, its lines from `file`.
  SourceLine Line(size_t line, const SourceFile* file) const {
    SourceLine told{Number(line), Text(line), file};
    told.scan = ScanText(line);
    if (line < lives.size()) {
      told.life = static_cast<Life>(lives[line] & 3);
      told.unsure = (lives[line] & 4) != 0;
    }
    return told;
  }
  /// Gives the `count` lines from line `first` on, read many at once, the life `life`.
  void MarkLives(size_t first, size_t count, Life life) {
    if (life == Life::kActive) return;
    lives.resize(first, 0);
    lives.resize(first + count, static_cast<uint8_t>(static_cast<unsigned>(life) |
                                                     (life == Life::kUnsure ? 4u : 0u)));
  }
  /// Adds a line as the reading gave it.
  void AddLine(const SourceLine& line) {
    const size_t index = LineCount();
    bytes.append(line.scan);
    starts.push_back(bytes.size());
    const bool own = line.scan.data() != line.text.data();
    if (line.life != Life::kActive || line.unsure) {
      lives.resize(index, 0);
      lives.push_back(
          static_cast<uint8_t>(static_cast<unsigned>(line.life) | (line.unsure ? 4u : 0u)));
    }
    if (own) {
      shown_index.resize(index, 0);
      shown_size.resize(index, 0);
      shown_index.push_back(own ? static_cast<uint32_t>(shown.size() + 1) : 0);
      shown_size.push_back(own ? static_cast<uint32_t>(line.text.size()) : 0);
      if (own) shown.append(line.text);
    }
  }
  int64_t Number(size_t line) const { return first_number + static_cast<int64_t>(line); }

  void Clear() {
    marks.clear();
    names.clear();
    bytes.clear();
    starts.assign(1, 0);
    lives.clear();
    shown.clear();
    shown_index.clear();
    shown_size.clear();
    failure = nullptr;
    last = false;
    part_ends.clear();
    parts = nullptr;
  }
  /// Cuts the lines into parts of about `part_bytes`.
  void CutParts(size_t part_bytes) {
    for (size_t first = 0; first < LineCount();) {
      size_t end = first + 1;
      const size_t limit = starts[first] + part_bytes;
      while (end < LineCount() && starts[end] < limit) ++end;
      part_ends.push_back(end);
      first = end;
    }
  }
};

/// Tells `listener` of the event that `mark` (a kEvent of `piece`) keeps.
inline void TellMark(SourceListener& listener, const SourcePiece& piece, const PieceMark& mark) {
  TellKept(listener, mark.event, mark.file,
           std::string_view(piece.names).substr(mark.text, mark.text_size), mark.why);
}

/// The stream's one listener while it is read in pieces: keeps each event in the piece
/// being read.
class PieceRecorder final : public EventKeeper {
 public:
  SourcePiece* piece = nullptr;
  const SourceFile* lines_from = nullptr;  // the file of the line read last

  bool ListensToLines() const override { return false; }

 private:
  void Keep(KeptEvent event, const SourceFile* file, std::string_view name,
            IncludeRefusal why) override {
    piece->Add(PieceMark{.kind = PieceMark::Kind::kEvent,
                         .event = event,
                         .why = why,
                         .text_size = static_cast<uint32_t>(name.size()),
                         .text = piece->names.size(),
                         .file = file});
    piece->names.append(name);
  }
};

/// Reads the stream's next steps into `piece`, at least one, until its lines hold `goal`
/// bytes; a step that fails ends the reading and is kept to be thrown where the scan takes
/// it. The lines are cut into parts of about `part_bytes`.
void ReadPiece(SourceStream& source, PieceRecorder& recorder, SourcePiece& piece, size_t goal,
               size_t part_bytes);

}  // namespace quillmark
