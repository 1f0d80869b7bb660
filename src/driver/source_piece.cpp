#include "driver/source_piece.h"

#include "platform/text_reader.h"

namespace quillmark {
namespace {

// A piece ends after this many steps also when its lines are short.
constexpr size_t kPieceSteps = size_t{1} << 16;
// A piece ends with the line that takes it past its size; room is made for one this long.
constexpr size_t kLongLine = 4096;

}  // namespace

void ReadPiece(SourceStream& source, PieceRecorder& recorder, SourcePiece& piece, size_t goal,
               size_t part_bytes) {
  piece.Clear();
  // Room for the piece at once: grown by doubling, the bytes would take twice their size.
  piece.bytes.reserve(goal + kLongLine + TextReader::kLinePadding);
  piece.first_number = source.LinesRead() + 1;
  recorder.piece = &piece;
  SourceLine line;
  size_t steps = 0;
  // The lines from `first` on are the file's: marked where the file changes.
  auto lines_from = [&](const SourceFile* file, size_t first) {
    if (file == recorder.lines_from) return;
    recorder.lines_from = file;
    piece.marks.push_back(PieceMark{.kind = PieceMark::Kind::kLinesFrom,
                                    .before_line = static_cast<uint32_t>(first),
                                    .file = file});
  };
  try {
    do {
      // Most lines at once: only a line that may be a directive, or the end of a block or a
      // file, takes a step of its own.
      const size_t first = piece.LineCount();
      if (const size_t read =
              source.ReadLines(piece.bytes, piece.starts, goal, kPieceSteps - steps);
          read > 0) {
        steps += read;
        lines_from(source.LinesFile(), first);
        piece.MarkLives(first, read, source.BatchLife());
        continue;
      }
      const SourceStep step = source.Step(line);
      ++steps;
      if (step == SourceStep::kLine) {
        lines_from(line.file, piece.LineCount());
        piece.AddLine(line);
      } else if (step == SourceStep::kFileSwitch) {
        piece.Add(PieceMark{.kind = PieceMark::Kind::kFileSwitch});
      } else {
        piece.Add(PieceMark{.kind = PieceMark::Kind::kEnd});
        piece.last = true;
      }
    } while (!piece.last && piece.bytes.size() < goal && steps < kPieceSteps);
  } catch (...) {
    // Thrown again where the scan takes this step, after its events.
    piece.failure = std::current_exception();
    piece.Add(PieceMark{.kind = PieceMark::Kind::kFailure});
    piece.last = true;
  }
  piece.bytes.append(TextReader::kLinePadding, '\0');
  piece.CutParts(part_bytes);
}

}  // namespace quillmark
