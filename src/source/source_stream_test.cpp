/*
 * Runs SourceStream over in-memory files and checks what it reports, in which order and under
 * which line numbers. In many tests a listener turns every callback into one string, so a whole
 * run is compared with a single expected list; others call Step or record the SourceFile objects
 * directly. The stream is pulled by calling NextLine or Step until the input ends, and the events
 * arrive at the listeners during those calls. The last part turns conditional evaluation on and
 * reads the same input twice, line by line and in batches, requiring both ways to give the same
 * lines, life and tokenizer bytes.
 */
#include "source/source_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

/// Every event as one line of text: "3 DEFS.PAS: text" for a line of that file.
class EventLog final : public SourceListener {
 public:
  void MainFileStarted(const SourceFile& file) override {
    // Takes found_name, the name the directory search gave, where the other events take the name
    // shown. It is filled in by Describe just before this callback.
    events.push_back("main " + file.found_name);
  }
  void LineRead(const SourceLine& line) override {
    // The number counts lines across all files, so an include file's first line carries on from
    // its directive's number. The text is copied because the line only views the reader's memory.
    events.push_back(std::to_string(line.number) + " " + line.file->named + ": " +
                     std::string(line.text));
  }
  void IncludeStarted(const SourceFile& file) override {
    events.push_back("start " + file.named);
    // Kept apart from the events because the shown name can lack the folder: B.PAS found beside
    // sub/a is shown as "B.PAS" but opened as "sub/B.PAS".
    paths.push_back(file.path);
  }
  void IncludeEnded(const SourceFile& file) override { events.push_back("end " + file.named); }
  void IncludeMissing(std::string_view name) override {
    events.push_back(std::string("missing ") + std::string(name));
  }
  void IncludeRefused(std::string_view name, IncludeRefusal why) override {
    // Two texts are told apart here: any reason other than kAlreadyOpen comes out as "too deep". A
    // test of another reason needs a text of its own first.
    events.push_back("refused " + std::string(name) +
                     (why == IncludeRefusal::kAlreadyOpen ? ": open" : ": too deep"));
  }
  void IncludeIsOutput(std::string_view name) override {
    events.push_back(std::string("output ") + std::string(name));
  }
  void InputEnded() override { events.push_back("input ended"); }

  std::vector<std::string> events;
  std::vector<std::string> paths;  // of the include files started
};

/// A stream over memory files whose main file is MAIN.PAS.
struct StreamRun {
  explicit StreamRun(bool follow_includes = true) : include_on(follow_includes) {}
  /// Reads the whole input; gives every event.
  std::vector<std::string> Read(std::string main_text) {
    // The main file must be there before the stream is made, since the constructor opens it. Files
    // for includes are looked up later, but tests add them before calling Read as well.
    files.AddFile("MAIN.PAS", std::move(main_text));
    // The context refers to this object's file system and table and takes a copy of the search
    // settings, so a test must set `search` before Read.
    stream = std::make_unique<SourceStream>(SourceStreamContext{files, upper, include_on, search},
                                            "MAIN.PAS");
    // Adding the listener after construction loses no event: the main file is announced by the
    // first step, not by the constructor.
    stream->AddListener(log);
    SourceLine line;
    while (stream->NextLine(line)) {
    }
    // Reached only when the input ends normally. If the stream throws, the caller gets no return
    // value and must look at `log` for the events up to that point.
    paths = log.paths;
    return log.events;
  }

  bool include_on;
  IncludeSearch search;
  std::vector<std::string> paths;
  MemoryFileSystem files;
  UpperTable upper;
  EventLog log;
  // Declared last so that it is destroyed first, while the file system, the table and the listener
  // it points to still exist.
  std::unique_ptr<SourceStream> stream;
};

struct LinesCase {
  const char* label;
  std::string main_text;
  std::vector<std::string> lines;
};

class SourceLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(SourceLinesTest, GivesTheLinesAsWrittenAndCountsThem) {
  const LinesCase& c = GetParam();
  StreamRun run;
  std::vector<std::string> expected{"main MAIN.PAS"};
  for (size_t i = 0; i < c.lines.size(); ++i) {
    // Line numbers start at 1 while the index starts at 0, so the entry at index 0 is expected as
    // "1 MAIN.PAS: ...".
    expected.push_back(std::to_string(i + 1) + " MAIN.PAS: " + c.lines[i]);
  }
  expected.push_back("input ended");
  EXPECT_EQ(run.Read(c.main_text), expected);
  EXPECT_EQ(run.stream->LinesRead(), static_cast<int64_t>(c.lines.size()));
  // Further calls find the end again, and say so once.
  SourceLine line;
  // Once ended, the stream returns from FullStep before it reaches the listeners, so the event
  // count below must stay as it was.
  EXPECT_FALSE(run.stream->NextLine(line));
  EXPECT_EQ(run.log.events.size(), expected.size());
}

// A CR LF pair ends one line, a lone CR or LF does too, and an end at the very end of the file
// opens no further empty line. The code 26 case joins its text from pieces because "\x1ac" in one
// literal would be read as a longer hex escape. The labels become test names, so they keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceLinesTest,
    testing::Values(
        LinesCase{"empty_main_file", "", {}}, LinesCase{"one_line_without_end", "X", {"X"}},
        LinesCase{"lines_empty_lines_and_tabs", "ab\r\n\r\nc\td\r\n", {"ab", "", "c\td"}},
        LinesCase{"lone_cr_and_lf_end_lines", "a\rb\nc", {"a", "b", "c"}},
        LinesCase{"code_26_ends_the_file", std::string("a\r\nb") + '\x1a' + "c\r\n", {"a", "b"}},
        LinesCase{"long_line_kept_whole", std::string(300, 'q'), {std::string(300, 'q')}}),
    [](const testing::TestParamInfo<LinesCase>& param_info) { return param_info.param.label; });

TEST(SourceStreamTest, IncludeFileLinesFollowTheDirectiveLine) {
  StreamRun run;
  run.files.AddFile("DEFS.PAS", "const c = 1;\r\nvar v;\r\n");
  EXPECT_EQ(run.Read("program p;\r\n{$I defs}\r\nbegin end.\r\n"), (std::vector<std::string>{
                                                                       "main MAIN.PAS",
                                                                       "1 MAIN.PAS: program p;",
                                                                       "2 MAIN.PAS: {$I defs}",
                                                                       "start DEFS.PAS",
                                                                       "3 DEFS.PAS: const c = 1;",
                                                                       "4 DEFS.PAS: var v;",
                                                                       "end DEFS.PAS",
                                                                       "5 MAIN.PAS: begin end.",
                                                                       "input ended",
                                                                   }));
}

TEST(SourceStreamTest, AFileSwitchIsAStepOfItsOwn) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", "{$I A}\r\n{$I NONE}\r\nlast");
  files.AddFile("A.PAS", "");
  UpperTable upper;
  SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
  std::vector<SourceStep> steps;
  SourceLine line;
  // The end step leaves the loop without being stored, so `steps` holds just the lines and file
  // switches before it.
  for (SourceStep step; (step = stream.Step(line)) != SourceStep::kEnd;) steps.push_back(step);
  // The empty include file opens at one step and ends at the next; a missing one is stepped
  // over by the step that reads the line after it.
  EXPECT_EQ(steps, (std::vector<SourceStep>{SourceStep::kLine, SourceStep::kFileSwitch,
                                            SourceStep::kFileSwitch, SourceStep::kLine,
                                            SourceStep::kLine}));
  // The end step does not touch `line`, and the main file's reader stays open after the end, so
  // the view still shows the last line read.
  EXPECT_EQ(line.text, "last");
  EXPECT_EQ(stream.Step(line), SourceStep::kEnd);
}

TEST(SourceStreamTest, EachFileIsDescribedAsTheDirectorySearchFindsIt) {
  MemoryFileSystem files;
  DateTimeRecord stamp{1990, 1, 2, 3, 4, 6};
  files.AddFile("src/Main.pas", "x\r\n{$I lib\\defs}\r\ny\r\n", stamp);
  files.AddFile("LIB/Defs.PAS", "d\r\n", DateTimeRecord{1991, 2, 3, 4, 5, 7});
  UpperTable upper;
  // The spelling differs from the stored "src/Main.pas" on purpose: it separates the name asked
  // for from the name on disk in the checks below.
  SourceStream stream(SourceStreamContext{files, upper, true}, "SRC/MAIN.PAS");
  std::vector<SourceFile> started;
  class Recorder final : public SourceListener {
   public:
    // Stores copies taken inside the callbacks, so the checks see what a listener sees at that
    // moment. This proves the name on disk and the date are set before the event is sent.
    explicit Recorder(std::vector<SourceFile>& files) : files_(files) {}
    void MainFileStarted(const SourceFile& file) override { files_.push_back(file); }
    void IncludeStarted(const SourceFile& file) override { files_.push_back(file); }

   private:
    std::vector<SourceFile>& files_;
  } recorder(started);
  stream.AddListener(recorder);
  SourceLine line;
  while (stream.NextLine(line)) {
  }
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].named, "SRC/MAIN.PAS");
  EXPECT_EQ(started[0].found_name, "Main.pas");
  EXPECT_EQ(started[0].modified->year, 1990);
  EXPECT_EQ(started[0].first_line, 1);
  EXPECT_EQ(started[0].depth, 0);
  EXPECT_EQ(started[1].named, "LIB\\DEFS.PAS");
  EXPECT_EQ(started[1].found_name, "Defs.PAS");
  EXPECT_EQ(started[1].modified->year, 1991);
  // Two main file lines were read by then, the second being the directive, so the include file's
  // first line will be 2 + 1 = 3.
  EXPECT_EQ(started[1].first_line, 3);
  // The depth is the number of files open before this one is added: just the main file here, hence
  // 1.
  EXPECT_EQ(started[1].depth, 1);
  EXPECT_EQ(stream.MainFile().found_name, "Main.pas");

  // A device has no entry in a directory: its name stands for itself, without a date.
  SourceStream device(SourceStreamContext{files, upper, true}, "nul");
  // The same recorder serves both streams, so the entries of the first must go before the second
  // is checked.
  started.clear();
  device.AddListener(recorder);
  // No line comes back, yet the main file is still announced, because the first step describes it
  // before looking for the end of the input.
  EXPECT_FALSE(device.NextLine(line));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].found_name, "nul");
  EXPECT_FALSE(started[0].modified.has_value());
}

TEST(SourceStreamTest, EmptyIncludeFileGivesOnlyItsStartAndEnd) {
  StreamRun run;
  run.files.AddFile("NONE.PAS", "");
  // An empty include file uses up no number: the line after it is 2, directly after the
  // directive's 1.
  EXPECT_EQ(run.Read("{$I NONE}\r\nx\r\n"),
            (std::vector<std::string>{"main MAIN.PAS", "1 MAIN.PAS: {$I NONE}", "start NONE.PAS",
                                      "end NONE.PAS", "2 MAIN.PAS: x", "input ended"}));
}

TEST(SourceStreamTest, LineNumbersGoOnPast32767) {
  StreamRun run;
  std::string text;
  // 70000 is past the range of both signed and unsigned 16-bit counters, 32767 and 65535.
  for (int i = 0; i < 70000; ++i) text += "x\n";
  std::vector<std::string> events = run.Read(text);
  EXPECT_EQ(run.stream->LinesRead(), 70000);
  // The "main" event sits at index 0, so with one file the event at index n is line n.
  EXPECT_EQ(events[32768], "32768 MAIN.PAS: x");
  EXPECT_EQ(events[70000], "70000 MAIN.PAS: x");
}

TEST(SourceStreamTest, IncludeOnTheMainFilesLastLineIsReadBeforeTheEnd) {
  StreamRun run;
  run.files.AddFile("LAST.PAS", "tail");
  // The directive ends the file without a line end, so the reader is already at its end when the
  // directive is still to be followed. FullStep opens the include before it tests for that end;
  // the other order would lose the file.
  EXPECT_EQ(run.Read("head\r\n{$I LAST}"),
            (std::vector<std::string>{"main MAIN.PAS", "1 MAIN.PAS: head", "2 MAIN.PAS: {$I LAST}",
                                      "start LAST.PAS", "3 LAST.PAS: tail", "end LAST.PAS",
                                      "input ended"}));
}

TEST(SourceStreamTest, DirectivesAreNotFollowedWhenIncludesAreOff) {
  StreamRun run(false);
  run.files.AddFile("DEFS.PAS", "never");
  // DEFS.PAS exists, so a directive followed by mistake would show up as a "start" event and the
  // line "never".
  EXPECT_EQ(run.Read("{$I DEFS}\r\nx\r\n"),
            (std::vector<std::string>{"main MAIN.PAS", "1 MAIN.PAS: {$I DEFS}", "2 MAIN.PAS: x",
                                      "input ended"}));
}

TEST(SourceStreamTest, IncludeFilesNestAndAFileOpenAlreadyIsNotReadAgain) {
  StreamRun run;
  run.files.AddFile("OTHER.PAS", "{$I MAIN}\r\nother");
  run.files.AddFile("DEFS.PAS", "{$I OTHER}\r\n{$I DEFS}\r\n{$I OTHER}");
  // A name is refused while its file is anywhere in the chain of open files, not just when it is
  // the innermost: OTHER naming MAIN is caught two levels up. OTHER itself may be read twice,
  // since its first reading has ended and left the chain before the second directive comes.
  EXPECT_EQ(
      run.Read("{$I DEFS}\r\nm\r\n"),
      (std::vector<std::string>{
          "main MAIN.PAS", "1 MAIN.PAS: {$I DEFS}", "start DEFS.PAS", "2 DEFS.PAS: {$I OTHER}",
          "start OTHER.PAS", "3 OTHER.PAS: {$I MAIN}", "refused MAIN.PAS: open",
          "4 OTHER.PAS: other", "end OTHER.PAS", "5 DEFS.PAS: {$I DEFS}", "refused DEFS.PAS: open",
          // A directive on an include file's last line too.
          "6 DEFS.PAS: {$I OTHER}", "start OTHER.PAS", "7 OTHER.PAS: {$I MAIN}",
          "refused MAIN.PAS: open", "8 OTHER.PAS: other", "end OTHER.PAS", "end DEFS.PAS",
          "9 MAIN.PAS: m", "input ended"}));
}

TEST(SourceStreamTest, IncludeFilesNestUpToTheirDepthAndNoFurther) {
  StreamRun run;
  auto name = [](size_t n) { return std::string("N").append(std::to_string(n)); };
  // N1 includes N2, ..., each one line; one more than the depth allows.
  for (size_t n = 1; n <= kMaxIncludeDepth + 1; ++n) {
    // The file one past the limit is really there, so its refusal can come from the depth alone
    // and not from a missing file.
    run.files.AddFile(name(n).append(".PAS"), std::string("{$I ").append(name(n + 1)).append("}"));
  }
  std::vector<std::string> events = run.Read("{$I N1}\r\n");
  std::vector<std::string> starts;
  std::vector<std::string> refused;
  for (const std::string& event : events) {
    if (event.starts_with("start ")) starts.push_back(event);
    if (event.starts_with("refused ")) refused.push_back(event);
  }
  // Stops the test on a mismatch, so that back() below is not called on an empty list.
  ASSERT_EQ(starts.size(), kMaxIncludeDepth);
  EXPECT_EQ(starts.back(), std::string("start ").append(name(kMaxIncludeDepth)).append(".PAS"));
  EXPECT_EQ(
      refused,
      std::vector<std::string>{
          std::string("refused ").append(name(kMaxIncludeDepth + 1)).append(".PAS: too deep")});
  EXPECT_EQ(events.back(), "input ended");
  // One line from the main file and one from every include opened: with kMaxIncludeDepth files
  // open inside the main file, that makes kMaxIncludeDepth + 1.
  EXPECT_EQ(run.stream->LinesRead(), static_cast<int64_t>(kMaxIncludeDepth + 1));
}

TEST(SourceStreamTest, IncludeFilesAreLookedForBesideTheirFileThenHereThenInTheFolders) {
  StreamRun run;
  // One folder is written with a trailing slash and one without; the paths checked at the end have
  // a single slash either way.
  run.search.folders = {"inc1", "inc2/"};
  // Each name tests one step of the search order. B lies beside its file and here, C lies here and
  // in a folder, D lies in both folders, and E lies in the second folder alone.
  run.files.AddFile("SUB/A.PAS", "{$I B}\r\n{$I C}\r\n{$I D}\r\n{$I E}");
  run.files.AddFile("SUB/B.PAS", "beside");  // beside the file that names it
  run.files.AddFile("B.PAS", "here");
  run.files.AddFile("C.PAS", "here");
  run.files.AddFile("INC1/C.PAS", "first folder");
  run.files.AddFile("INC1/D.PAS", "first folder");
  run.files.AddFile("INC2/D.PAS", "second folder");
  run.files.AddFile("INC2/E.PAS", "second folder");
  EXPECT_EQ(run.Read("{$I sub/a}"),
            (std::vector<std::string>{
                "main MAIN.PAS", "1 MAIN.PAS: {$I sub/a}", "start SUB/A.PAS", "2 SUB/A.PAS: {$I B}",
                "start B.PAS",   "3 B.PAS: beside",        "end B.PAS",       "4 SUB/A.PAS: {$I C}",
                "start C.PAS",   "5 C.PAS: here",          "end C.PAS",       "6 SUB/A.PAS: {$I D}",
                "start D.PAS",   "7 D.PAS: first folder",  "end D.PAS",       "8 SUB/A.PAS: {$I E}",
                "start E.PAS",   "9 E.PAS: second folder", "end E.PAS",       "end SUB/A.PAS",
                "input ended"}));
  // Each path as written, in the folder it was found in.
  EXPECT_EQ(run.paths, (std::vector<std::string>{"sub/a.PAS", "sub/B.PAS", "C.PAS", "inc1/D.PAS",
                                                 "inc2/E.PAS"}));
}

TEST(SourceStreamTest, FreePascalNamesAreTriedWithTheirExtensionsInTurn) {
  StreamRun run;
  run.search.free_pascal_names = true;
  run.search.folders = {"inc"};
  run.files.AddFile("X.PAS", "x.pas here");
  run.files.AddFile("INC/X.INC", "x.inc in the folder");
  run.files.AddFile("Y", "y as written");
  run.files.AddFile("Y.INC", "never");
  run.files.AddFile("Z.TXT", "z.txt");
  // The extension outranks the place: x is taken from X.INC in the folder although X.PAS lies
  // here. For y the bare name comes before the one with an extension. A name not found is shown
  // without an extension, as "W", unlike in the classic search.
  EXPECT_EQ(run.Read("{$I x}\r\n{$I y}\r\n{$I z.txt}\r\n{$I w}"),
            (std::vector<std::string>{
                "main MAIN.PAS", "1 MAIN.PAS: {$I x}", "start X.INC",
                "2 X.INC: x.inc in the folder", "end X.INC", "3 MAIN.PAS: {$I y}", "start Y",
                "4 Y: y as written", "end Y", "5 MAIN.PAS: {$I z.txt}", "start Z.TXT",
                "6 Z.TXT: z.txt", "end Z.TXT", "7 MAIN.PAS: {$I w}", "missing W", "input ended"}));
}

TEST(SourceStreamTest, AMissingIncludeFileIsToldAndTheNextLineFollows) {
  StreamRun run;
  EXPECT_EQ(run.Read("{$I nope}\r\nnext\r\n"),
            (std::vector<std::string>{"main MAIN.PAS", "1 MAIN.PAS: {$I nope}", "missing NOPE.PAS",
                                      "2 MAIN.PAS: next", "input ended"}));
}

// An include that the listing is written to would be read while it grows: the run stops
// there, whether the old listing is there or the new one is still being made.
TEST(SourceStreamTest, AnIncludeThatIsTheListingStopsTheRun) {
  for (bool listing_there : {true, false}) {
    StreamRun run;
    if (listing_there) run.files.AddFile("OUT.LST", "old listing\r\n");
    // The sink is held until the end of the loop body, so the listing is still open for writing
    // while the stream meets its name.
    std::unique_ptr<ByteSink> listing = run.files.CreateListing("out.lst").sink;
    try {
      run.Read("first\r\n{$I out.lst}\r\nnever\r\n");
      // Reached only if Read returns normally, which would mean that the run was not stopped.
      ADD_FAILURE() << "the listing was read as an include file";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, kExitFault);
    }
    // The events are taken from the log because Read was left by the exception. They end with
    // "output", which is told before the throw; neither "never" nor "input ended" follows.
    EXPECT_EQ(run.log.events,
              (std::vector<std::string>{"main MAIN.PAS", "1 MAIN.PAS: first",
                                        "2 MAIN.PAS: {$I out.lst}", "output OUT.LST"}))
        << listing_there;
  }
}

TEST(SourceStreamTest, AListenerThatWantsNoLinesIsToldOnlyOfTheFiles) {
  class FilesOnly final : public SourceListener {
   public:
    // Asked once, in AddListener. Answering false keeps this listener off the list for lines while
    // the file events still reach it.
    bool ListensToLines() const override { return false; }
    void LineRead(const SourceLine&) override { ADD_FAILURE() << "told of a line"; }
    void IncludeStarted(const SourceFile& file) override { started += file.named; }
    std::string started;
  } files_only;
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", "{$I A}\r\nx\r\n");
  files.AddFile("A.PAS", "a\r\n");
  UpperTable upper;
  SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
  stream.AddListener(files_only);
  SourceLine line;
  while (stream.NextLine(line)) {
  }
  EXPECT_EQ(files_only.started, "A.PAS");
  // Lines are counted whether or not anyone listens to them: two from the main file and one from
  // A.PAS.
  EXPECT_EQ(stream.LinesRead(), 3);
}

TEST(SourceStreamTest, AMainFileThatCannotBeOpenedIsAFailure) {
  MemoryFileSystem files;
  UpperTable upper;
  // The constructor itself opens the file and throws, so no stream and no event ever comes about.
  EXPECT_THROW(SourceStream(SourceStreamContext{files, upper, true}, "GONE.PAS"), IoFailure);
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// Each line as "text|life|what the tokenizer reads", read one step at a time or, where the
// reading can, many lines at once.
std::vector<std::string> ReadWithConditions(MemoryFileSystem& files, bool many) {
  UpperTable upper;
  // Made anew for each reading, so that nothing one reading defines can carry over into the next
  // and hide a difference.
  ConditionalState state;
  SourceStream stream(SourceStreamContext{files, upper, true, IncludeSearch{{}, true}, &state,
                                          TokenRules::kObjectPascalNested},
                      "MAIN.PAS");
  std::vector<std::string> lines;
  auto note = [&lines](std::string_view text, Life life, std::string_view scan) {
    // Indexed by the numeric value of Life, so the letters must keep the enum's order: a for live,
    // i for skipped, u for live perhaps.
    const char* lives[] = {"a", "i", "u"};
    lines.push_back(std::string(text) + "|" + lives[static_cast<int>(life)] + "|" +
                    std::string(scan));
  };
  std::string text;
  // The leading 0 lets line k run from ends[k - 1] to ends[k] for the first line too.
  std::vector<size_t> ends{0};
  SourceLine line;
  for (;;) {
    const size_t first = ends.size();
    // Without limits on size or count, a batch ends where the stream itself must stop. At 0 the
    // loop falls through to a single Step, which starts the main file, switches files, and gives
    // skipped lines and lines taken back from a batch.
    if (many && stream.ReadLines(text, ends, SIZE_MAX, SIZE_MAX) > 0) {
      for (size_t k = first; k < ends.size(); ++k) {
        const std::string_view read(text.data() + ends[k - 1], ends[k] - ends[k - 1]);
        // The text stands for the tokenizer's bytes as well: a line with blanked parts is not kept
        // in a batch but comes through Step.
        note(read, stream.BatchLife(), read);
      }
      continue;
    }
    const SourceStep step = stream.Step(line);
    if (step == SourceStep::kEnd) break;
    if (step == SourceStep::kLine) note(line.text, line.life, line.scan);
  }
  return lines;
}

TEST(SourceStreamConditionsTest, LinesReadManyAtOnceAreReadAsOneAtATime) {
  MemoryFileSystem files;
  // The "{$ifdef X}" inside a nested comment is no directive, so b stays live. LINUX counts as
  // defined and WINDOWS does not. The condition on declared(t) cannot be decided, so the lines
  // under it are live perhaps, and "$u" has a dollar sign without a directive, which must not
  // change that.
  files.AddFile("MAIN.PAS",
                "a\n{ c\n {$ifdef X} }\nb\n{$ifdef WINDOWS}\nw\n{$endif}\n"
                "c {$ifdef FOO} d {$endif}\ne\n{$ifdef LINUX}{$I inc}{$endif}\n"
                "{$ifdef WINDOWS}{$I win}{$endif}\nf\n{$if declared(t)}\nu\n$u\nv\n{$endif}");
  files.AddFile("INC.INC", "{$ifndef LINUX}\ng\n{$endif}\nh");
  // There to be found if the directive in the skipped WINDOWS part were followed by mistake.
  files.AddFile("WIN.INC", "never");
  const std::vector<std::string> one = ReadWithConditions(files, false);
  EXPECT_EQ(one, ReadWithConditions(files, true));
  EXPECT_EQ(one, (std::vector<std::string>{
                     "a|a|a",
                     "{ c|a|{ c",
                     " {$ifdef X} }|a| {$ifdef X} }",
                     "b|a|b",
                     "{$ifdef WINDOWS}|a|{$ifdef WINDOWS}",
                     "w|i|",
                     "{$endif}|a|{$endif}",
                     "c {$ifdef FOO} d {$endif}|a|c {$ifdef FOO}   {$endif}",
                     "e|a|e",
                     "{$ifdef LINUX}{$I inc}{$endif}|a|{$ifdef LINUX}{$I inc}{$endif}",
                     "{$ifndef LINUX}|a|{$ifndef LINUX}",
                     "g|i|",
                     "{$endif}|a|{$endif}",
                     "h|a|h",
                     "{$ifdef WINDOWS}{$I win}{$endif}|a|{$ifdef WINDOWS}        {$endif}",
                     "f|a|f",
                     "{$if declared(t)}|a|{$if declared(t)}",
                     "u|u|u",
                     "$u|u|$u",
                     "v|u|v",
                     "{$endif}|a|{$endif}"}));
}

}  // namespace
}  // namespace quillmark
