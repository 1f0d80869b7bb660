/*
 * Checks that TextReader cuts text into the same lines whatever sizes the source delivers it in.
 * ChunkSource feeds a string in pieces of a chosen size, and two helpers collect the lines, one by
 * ReadLine alone and one by ReadLines with ReadLine as its fallback. The table of small cases runs
 * through both helpers, so the two ways of reading are held to one set of expected lines. Later
 * tests aim at the moving and growing of the buffer, and at AtEnd.
 */
#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// Has to equal kBlockSize in text_reader.cpp, which is private there. With another value the edge
// tests would no longer put a CR on the last byte of a block.
constexpr size_t kBlock = 256 * 1024;

/// Delivers its data at most `chunk` bytes per read (0: as much as is asked for).
class ChunkSource final : public ByteSource {
 public:
  ChunkSource(std::string data, size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  size_t Read(char* buffer, size_t size) override {
    // Once all data is delivered this is 0, which the reader takes as the end of the source.
    size_t count = std::min(size, data_.size() - at_);
    if (chunk_ != 0) count = std::min(count, chunk_);
    std::memcpy(buffer, data_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string data_;
  size_t chunk_;
  size_t at_ = 0;
};

std::vector<std::string> ReadAll(std::string data, size_t chunk) {
  TextReader reader(std::make_unique<ChunkSource>(std::move(data), chunk));
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  // Reading on after the end must give an empty line and do no harm.
  EXPECT_EQ(reader.ReadLine(), "");
  return lines;
}

/// ReadAll through ReadLines, `most` lines a call, and ReadLine where ReadLines reads none;
/// a batch ends with the first line that holds the watched byte, and tells it.
std::vector<std::string> ReadInBatches(std::string data, size_t chunk, size_t most,
                                       std::vector<bool>* holds = nullptr) {
  TextReader reader(std::make_unique<ChunkSource>(std::move(data), chunk), '$');
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    std::string text;
    std::vector<size_t> ends;
    // AtEnd has just made sure of an unread byte, which ReadLines needs since it never fills the
    // buffer itself. The goal of SIZE_MAX leaves only `most`, a watched byte, a code 26 or the end
    // of the block to stop a batch.
    const size_t count = reader.ReadLines(text, ends, SIZE_MAX, most);
    EXPECT_EQ(ends.size(), count);
    // `ends` holds running sizes of `text`: "one" and "two" give 3 and 6, so the second line is
    // the 3 bytes from 3 on. `start` takes the old end before `k` moves on.
    for (size_t k = 0, start = 0; k < count; start = ends[k++]) {
      lines.push_back(text.substr(start, ends[k] - start));
      const bool last = k + 1 == count;
      // ReadLines stops after a line with the watched byte, so a line before the last of a batch
      // can't hold one.
      EXPECT_EQ(lines.back().find('$') != std::string::npos, last && reader.LineHoldsWatched());
      if (holds != nullptr) holds->push_back(last && reader.LineHoldsWatched());
    }
    if (count > 0) {
      EXPECT_EQ(reader.LastLine(), lines.back());
      continue;
    }
    // A count of 0 means the next line isn't whole in the block; ReadLine reads further, so the
    // loop always advances.
    lines.emplace_back(reader.ReadLine());
    if (holds != nullptr) holds->push_back(reader.LineHoldsWatched());
  }
  return lines;
}

TEST(TextReaderTest, NotesTheWatchedByteOfEachLineAlone) {
  // Lines short and long, the byte at either end of a sixteen-byte step, and just beyond a
  // line's end, also across the blocks the source gives.
  std::string pad(20, '-');
  // In the fourth line the LF and the next line's '$' fall in the same sixteen-byte step, so the
  // '$' must be masked off. The 16 'y' fill one step exactly, and the '$' after them is left to
  // the bytewise loop.
  std::string data = "a$\nb\n" + pad + "$\r\n" + pad + "\n$" + pad + "\r" + std::string(15, 'x') +
                     "\n$\n" + std::string(16, 'y') + "$";
  const std::vector<bool> expected = {true, false, true, false, true, false, true, true};
  for (size_t chunk : {0, 1, 7, 16}) {
    TextReader reader(std::make_unique<ChunkSource>(data, chunk), '$');
    std::vector<bool> holds;
    while (!reader.AtEnd()) {
      reader.ReadLine();
      holds.push_back(reader.LineHoldsWatched());
    }
    EXPECT_EQ(holds, expected) << "chunk " << chunk;
    // A read at the end must clear the flag, which the last line had left true.
    reader.ReadLine();
    EXPECT_FALSE(reader.LineHoldsWatched());
    std::vector<bool> in_batches;
    ReadInBatches(data, chunk, SIZE_MAX, &in_batches);
    EXPECT_EQ(in_batches, expected) << "chunk " << chunk;
  }
}

struct LineCase {
  const char* label;
  std::string data;
  std::vector<std::string> lines;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the label.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class LineRulesTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineRulesTest, SplitsTheSameInAnyChunking) {
  const LineCase& c = GetParam();
  // Pieces of 1 byte part every CR from its LF, so the pair must be joined across reads.
  for (size_t chunk : {0, 1, 2, 3, 5}) {
    EXPECT_EQ(ReadAll(c.data, chunk), c.lines) << "chunk " << chunk;
    for (size_t most : {1, 2, 100}) {
      EXPECT_EQ(ReadInBatches(c.data, chunk, most), c.lines)
          << "chunk " << chunk << " most " << most;
    }
  }
}

using Lines = std::vector<std::string>;

// The literals with \x1a are split because a hex escape would swallow a following 'c' or 'a' as
// further digits. The case with a NUL gives its length, 5, as the string would otherwise end at
// that NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRulesTest,
    testing::Values(LineCase{"LineFeeds", "one\ntwo\n", Lines{"one", "two"}},
                    LineCase{"CrLf", "one\r\ntwo\r\n", Lines{"one", "two"}},
                    LineCase{"LoneCr", "one\rtwo\r", Lines{"one", "two"}},
                    LineCase{"MixedEnds", "a\r\nb\nc\rd", Lines{"a", "b", "c", "d"}},
                    LineCase{"EmptyLines", "\n\r\n\r\rx\n", Lines{"", "", "", "", "x"}},
                    LineCase{"LfThenCrIsTwoEnds", "a\n\rb", Lines{"a", "", "b"}},
                    LineCase{"CrCrLf", "a\r\r\nb", Lines{"a", "", "b"}},
                    LineCase{"LastLineWithoutEnd", "first\nlast", Lines{"first", "last"}},
                    LineCase{"SingleLineWithoutEnd", "X", Lines{"X"}},
                    LineCase{"EmptyFile", "", Lines{}},
                    LineCase{"EndCodeMidLine",
                             "ab\x1a"
                             "cd\nef\n",
                             Lines{"ab"}},
                    LineCase{"EndCodeAtLineStart", "ab\n\x1a\ncd\n", Lines{"ab"}},
                    LineCase{"EndCodeFirst",
                             "\x1a"
                             "abc\n",
                             Lines{}},
                    LineCase{"EndCodeAfterCr", "ab\r\x1a", Lines{"ab"}},
                    LineCase{"OtherControlCodesKept", std::string("\t\f\0x\n", 5),
                             Lines{std::string("\t\f\0x", 4)}}),
    [](const testing::TestParamInfo<LineCase>& param_info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so labels have no
      // spaces.
      return std::string(param_info.param.label);
    });

TEST(TextReaderTest, CrAtBlockEdgeJoinsLfOfNextRead) {
  // The first read ends exactly on the CR; its LF comes with the next read.
  std::string filler(kBlock - 4, 'x');
  // 3 bytes of "ab" with its LF and kBlock - 4 of filler put the CR at index kBlock - 1.
  std::string data = "ab\n" + filler + "\r\nz";
  ASSERT_EQ(data[kBlock - 1], '\r');
  EXPECT_EQ(ReadAll(data, 0), (Lines{"ab", filler, "z"}));
  EXPECT_EQ(ReadAll(data, kBlock), (Lines{"ab", filler, "z"}));
  // A CR that ends a whole first block.
  std::string full(kBlock - 1, 'y');
  // Here the line starts at the front of a full buffer, so there is no room to gain by moving it:
  // the buffer must grow before the LF can be looked for.
  EXPECT_EQ(ReadAll(full + "\r\n\r\n", 0), (Lines{full, ""}));
}

TEST(TextReaderTest, LongLinesStayWholeAcrossBlocks) {
  // Longer than two blocks (524288 bytes), so the buffer doubles twice while the line is kept. The
  // marked first and last bytes show up a line cut or shifted at either end.
  std::string long_line(600000, 'q');
  long_line[0] = 'A';
  long_line[599999] = 'Z';
  std::string data = "before\r\n" + long_line + "\r\nafter\n" + long_line;
  for (size_t chunk : {0, 4096, 100000}) {
    EXPECT_EQ(ReadAll(data, chunk), (Lines{"before", long_line, "after", long_line}))
        << "chunk " << chunk;
  }
}

TEST(TextReaderTest, ManyLinesOverSeveralBlocks) {
  // Lines of varying length with the three kinds of line end, over about six blocks.
  std::string data;
  Lines expected;
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 60000; ++i) {
    // 37 lengths and 3 line ends share no factor, so every length meets every end. No line is
    // empty, so a lone CR is never followed by an LF that would join it.
    std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), '.');
    expected.push_back(line);
    data += line + ends[i % 3];
  }
  ASSERT_GT(data.size(), 5 * kBlock);
  EXPECT_EQ(ReadAll(data, 0), expected);
  EXPECT_EQ(ReadAll(data, 7777), expected);
}

TEST(TextReaderTest, AtEndBeforeAndAfterTheLastLine) {
  // At one byte a read, the code 26 is met while "b" is being read, and that line must still be
  // returned.
  TextReader reader(std::make_unique<ChunkSource>("a\r\nb\x1a", 1));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "b");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());

  // Here the end comes from the source's first read giving nothing, not from a code 26.
  TextReader empty(std::make_unique<ChunkSource>("", 0));
  EXPECT_TRUE(empty.AtEnd());
  EXPECT_EQ(empty.ReadLine(), "");
}

}  // namespace
}  // namespace quillmark
