/*
 * Plays one made-up series of source events into a ListingPipe and compares what arrives with the
 * same series told directly. TellRun acts as the caller; RecordingListing stands at the far end
 * and turns each event into a string. The strings are read only after Drain or after the pipe has
 * thrown, since until then the listing belongs to the pipe.
 */
#include "listing/listing_pipe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "platform/text_reader.h"

namespace quillmark {
namespace {

/// Writes down what it is told, one line of text an event; throws at the event `fail_at`.
class RecordingListing final : public SourceListener, public ScannedLineListener {
 public:
  explicit RecordingListing(size_t fail_at = SIZE_MAX) : fail_at_(fail_at) {}

  void MainFileStarted(const SourceFile& file) override { Note("main " + file.named); }
  void LineRead(const SourceLine& line) override {
    Note("read " + std::to_string(line.number) + " " + std::string(line.text));
  }
  void LineScanned(const SourceLine& line, const LineMarks& marks) override {
    std::ostringstream text;
    text << "scanned " << line.number << " " << line.text << " [" << marks.names << "]";
    for (const TextMark& mark : marks.marks) text << " " << mark.begin << "-" << mark.end;
    // The padding after the line can be read, as after a line of the reader.
    if (line.text.data()[line.text.size() + TextReader::kLinePadding - 1] == '#') text << " pad";
    Note(text.str());
  }
  void IncludeStarted(const SourceFile& file) override { Note("start " + file.named); }
  void IncludeEnded(const SourceFile& file) override { Note("end " + file.named); }
  void IncludeMissing(std::string_view name) override { Note("missing " + std::string(name)); }
  void IncludeRefused(std::string_view name, IncludeRefusal why) override {
    Note("refused " + std::string(name) + (why == IncludeRefusal::kTooDeep ? " deep" : " open"));
  }
  void InputEnded() override { Note("ended"); }

  std::vector<std::string> told;

 private:
  void Note(std::string text) {
    // Checked before the push, so a failing run leaves exactly `fail_at_` entries in `told`.
    if (told.size() == fail_at_) throw IoFailure{"write failed"};
    told.push_back(std::move(text));
  }
  size_t fail_at_;
};

SourceFile Named(std::string name) {
  SourceFile file;
  file.named = std::move(name);
  return file;
}

/// Tells `listener` of a run with an include file and many lines, enough for several batches.
void TellRun(SourceListener& listener, ScannedLineListener& lines, int line_count) {
  // Static because a batched event holds only a pointer to its file and may be replayed after
  // TellRun has returned, as late as Drain.
  static const SourceFile main_file = Named("MAIN.PAS");
  static const SourceFile include_file = Named("DEFS.INC");
  listener.MainFileStarted(main_file);
  const TextMark marks[] = {{0, 4, MarkStyle::kName, 0, 4}, {5, 7, MarkStyle::kNumber}};
  for (int number = 1; number <= line_count; ++number) {
    if (number == 10) listener.IncludeStarted(include_file);
    if (number == 20) listener.IncludeEnded(include_file);
    if (number == 30) listener.IncludeMissing("GONE.INC");
    if (number == 40) listener.IncludeRefused("DEFS.INC", IncludeRefusal::kAlreadyOpen);
    // `text` ends with each pass of the loop while its event may still wait in a batch, so the
    // pipe needs its own copy of the bytes.
    std::string text = "name " + std::to_string(number % 100);
    text += std::string(TextReader::kLinePadding, '#');
    const SourceLine line{number, std::string_view(text).substr(0, text.size() - 16), &main_file};
    if (number % 3 == 0) {
      listener.LineRead(line);
    } else {
      lines.LineScanned(line, LineMarks{marks, "NAME"});
    }
  }
  listener.InputEnded();
}

TEST(ListingPipeTest, PassesEverythingOnInOrderWithOrWithoutAThread) {
  RecordingListing direct;
  TellRun(direct, direct, 30000);
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded);
    RecordingListing piped;
    // Declared after `piped` so that it is destroyed first: the pipe keeps references to the
    // listing.
    ListingPipe pipe(piped, piped, threaded);
    TellRun(pipe, pipe, 30000);
    pipe.Drain();
    EXPECT_EQ(piped.told, direct.told);
    // Drained, the listing may be used again, and the pipe passes on what comes later.
    pipe.InputEnded();
    pipe.Drain();
    EXPECT_EQ(piped.told.back(), "ended");
  }
}

TEST(ListingPipeTest, AFailureOfTheListingStopsThePipeAndComesBackToTheCaller) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded);
    RecordingListing failing(12345);
    ListingPipe pipe(failing, failing, threaded);
    // The failure may come back at a later event or only at Drain, so both calls stand inside the
    // expectation.
    EXPECT_THROW(
        {
          TellRun(pipe, pipe, 30000);
          pipe.Drain();
        },
        IoFailure);
    EXPECT_EQ(failing.told.size(), 12345u);
  }
}

}  // namespace
}  // namespace quillmark
