#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "conditionals/conditional_reading.h"
#include "conditionals/conditional_state.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"
#include "source/include_directive.h"
#include "source/include_lookup.h"
#include "source/source_listener.h"

namespace quillmark {

/// What one step of the reading did.
enum class SourceStep {
  kLine,        ///< read a line
  kFileSwitch,  ///< opened or ended an include file; its lines, or the rest of the file that
                ///< named it, come at the next steps
  kEnd,         ///< found the end of the input
};

/// What the source stream needs from the run.
struct SourceStreamContext {
  FileSystem& files;
  const UpperTable& upper;
  bool include_on = false;  ///< follow the include directives
  IncludeSearch search{};   ///< where include files are looked for, and by which names
  /// Where conditional code is evaluated: the state it is evaluated in, and the token rules
  /// by which its directives are found. A directive in skipped code is then not followed.
  ConditionalState* conditions = nullptr;
  TokenRules rules = TokenRules::kClassic;
};

/// The lines of the main file and of the include files its lines name, one after the other,
/// numbered across all files. A line that holds an include directive is followed by the
/// lines of that file, then by the next line of the file that named it; include files nest,
/// up to kMaxIncludeDepth of them open at once, and a file already open among them is not
/// read again. Each event goes to the listeners as it happens: the listing and the console
/// follow the reading line by line.
class SourceStream final : public LineCounter {
 public:
  /// Opens the main file, which must exist, looking it up by `main_written` (by `main_name`
  /// when that is empty); a failure throws IoFailure. `main_name` is the name shown.
  SourceStream(SourceStreamContext context, std::string main_name, std::string main_written = {});
  SourceStream(const SourceStream&) = delete;
  SourceStream& operator=(const SourceStream&) = delete;

  /// Adds a listener, told of every event from the next one on.
  void AddListener(SourceListener& listener) {
    listeners_.push_back(&listener);
    if (listener.ListensToLines()) line_listeners_.push_back(&listener);
  }

  /// Reads the next line into `line`, opening and ending include files on the way. False
  /// when the input has ended.
  bool NextLine(SourceLine& line) {
    for (;;) {
      SourceStep step = Step(line);
      if (step != SourceStep::kFileSwitch) return step == SourceStep::kLine;
    }
  }
  /// One step of NextLine, for a reader that may stop between the opening of a file and its
  /// first line. A missing include file is told and stepped over within the step that reads
  /// the line after the directive. The first step describes the main file.
  SourceStep Step(SourceLine& line) {
    // The common step, inlined into the reading loop: the next line of the file being read.
    if (phase_ != Phase::kReading || (follow_directives_ && DirectivePending()) ||
        reader_->AtEnd()) {
      return FullStep(line);
    }
    ReadLineInto(line);
    return SourceStep::kLine;
  }

  /// Steps that each read a line of the file being read, as many at once as its reader has
  /// whole at hand (TextReader::ReadLines), for a reader that keeps the lines and has no
  /// listener of lines: 0 when the next step is another (Step takes it). The lines are
  /// LinesFile()'s.
  size_t ReadLines(std::string& text, std::vector<size_t>& ends, size_t goal, size_t most) {
    if (phase_ != Phase::kReading || !line_listeners_.empty() ||
        (follow_directives_ && DirectivePending()) || reader_->AtEnd()) {
      return 0;
    }
    if (reading_) return ReadLinesEvaluated(text, ends, goal, most);
    const size_t count = reader_->ReadLines(text, ends, goal, most);
    if (count > 0) {
      last_line_ = reader_->LastLine();
      last_line_holds_dollar_ = reader_->LineHoldsWatched();
      lines_read_ += static_cast<int64_t>(count);
    }
    return count;
  }
  /// The life of the lines ReadLines read last, where conditional code is evaluated: each
  /// is live, or each live only perhaps, whole.
  Life BatchLife() const { return batch_life_; }
  /// The file whose lines ReadLines reads.
  const SourceFile* LinesFile() const { return file_; }

  /// Lines read so far from all files: the number of the last line.
  int64_t LinesRead() const override { return lines_read_; }
  /// The main file; described (its name on disk, its date) from the first NextLine on.
  const SourceFile& MainFile() const { return files_.front(); }

 private:
  struct OpenFile {
    const SourceFile* file;
    std::unique_ptr<TextReader> reader;
  };

  /// Step in every case: the first, one that opens or ends a file, and the last.
  SourceStep FullStep(SourceLine& line);
  /// True when the line given last holds an include directive to follow: where conditional
  /// code is evaluated, one read in live code.
  bool DirectivePending() const {
    // Where conditional code is evaluated, a "$" is noted only with such a directive.
    return last_line_holds_dollar_ && (reading_ || IsIncludeDirective(last_line_));
  }
  /// Applies the line's conditional directives; its life, and the bytes the tokenizer reads.
  void Evaluate(SourceLine& line);
  /// ReadLines where conditional code is evaluated: while the code is live, or live perhaps,
  /// as it is, and no directive goes on over lines. A line without "$" holds no directive, and
  /// leaves the reading only its strings and comments; the last line read, which may hold one, is
  /// evaluated, and when it is not plainly live it is taken back, to be given by the next step.
  size_t ReadLinesEvaluated(std::string& text, std::vector<size_t>& ends, size_t goal, size_t most);
  /// Reads the next line of the file being read and tells the listeners.
  void ReadLineInto(SourceLine& line) {
    // Copied from the value returned, not from the member just stored: a wide load of two
    // fresh narrow stores would wait for them.
    std::string_view text = reader_->ReadLine();
    last_line_ = text;
    last_line_holds_dollar_ = reader_->LineHoldsWatched();
    line.number = ++lines_read_;
    line.text = text;
    line.file = file_;
    line.scan = text;
    if (reading_) {
      Evaluate(line);
      last_line_holds_dollar_ = !include_text_.empty();
    }
    for (SourceListener* listener : line_listeners_) listener->LineRead(line);
  }
  /// The name on disk and the date of a file, as the directory search gives them.
  void Describe(SourceFile& file);
  /// Makes the innermost open file the one read.
  void ReadFromTop();
  /// Follows the directive on `line`; false when it names no file that is to be read. One
  /// that names a file the listing is written to stops the run (ProgramExit).
  bool OpenInclude(std::string_view line);
  void EndInclude();

  SourceStreamContext context_;
  IncludeLookup lookup_;
  std::deque<SourceFile> files_;  // every file opened, in order; they stay in place
  std::vector<OpenFile> open_;    // the main file, then the include files open inside it
  std::vector<SourceListener*> listeners_;
  std::vector<SourceListener*> line_listeners_;
  // The innermost open file, and whether its lines are looked at for directives.
  TextReader* reader_ = nullptr;
  const SourceFile* file_ = nullptr;
  bool follow_directives_ = false;
  std::string_view last_line_;           // the line given last, to be looked at for a directive
  bool last_line_holds_dollar_ = false;  // as its reader saw it: only such a line holds one
  int64_t lines_read_ = 0;
  // Where conditional code is evaluated.
  std::unique_ptr<ConditionalReading> reading_;
  LineConditions conditions_;
  std::string blanked_;       // the line given last with its skipped bytes blanked
  std::string include_text_;  // its live include directive, if it has one
  // A line that ReadLinesEvaluated took back: the next step gives it.
  SourceLine pending_line_;
  Life batch_life_ = Life::kActive;
  // kPending: reading, and the next step gives the line that ReadLinesEvaluated took back.
  enum class Phase : uint8_t {
    kNotStarted,
    kReading,
    kPending,
    kEnded
  } phase_ = Phase::kNotStarted;
};

}  // namespace quillmark
