/*
 * Drives OutputFile into sinks that record or fail, and checks the bytes, the sizes of the writes
 * and the number of closes. OutputFile owns its sink, so results go to variables declared outside
 * it, which must outlive it. Large outputs are used to cross buffer ends, and both ways of
 * writing, on the caller's thread and behind it, are compared.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_exit.h"

namespace quillmark {
namespace {

// `writes` keeps the size of each write, which shows where the output was split; `bytes` alone
// would not.
struct SinkRecord {
  std::string bytes;
  std::vector<size_t> writes;
  int closes = 0;
};

class RecordingSink final : public ByteSink {
 public:
  explicit RecordingSink(SinkRecord& record) : record_(record) {}
  void Write(const char* data, size_t size) override {
    record_.bytes.append(data, size);
    record_.writes.push_back(size);
  }
  void Close() override { ++record_.closes; }

 private:
  SinkRecord& record_;
};

TEST(OutputFileTest, NumbersAreRightAlignedInTheirField) {
  SinkRecord record;
  {
    OutputFile out(std::make_unique<RecordingSink>(record));
    out.Number(5, 4);
    out.Put('|');
    out.Number(12345, 4);  // a longer number takes its full width
    out.Put('|');
    out.Number(-7, 3);
    out.Put('|');
    out.Number(42);
    out.Put('|');
    // The smallest value has 20 characters, so width 22 leaves two blanks. Being negative and
    // wider than 20 columns, it takes the general path of Number.
    out.Number(std::numeric_limits<int64_t>::min(), 22);
    out.Put('|');
    out.Number(std::numeric_limits<int64_t>::max(), 8);
    out.Close();
  }
  EXPECT_EQ(record.bytes, "   5|12345| -7|42|  -9223372036854775808|9223372036854775807");
}

TEST(OutputFileTest, EightColumnFieldMatchesTheGeneralNumber) {
  SinkRecord fast;
  SinkRecord general;
  {
    OutputFile fast_out(std::make_unique<RecordingSink>(fast));
    OutputFile general_out(std::make_unique<RecordingSink>(general));
    // One byte first, so that fields also straddle the end of the buffer.
    fast_out.Put('x');
    general_out.Put('x');
    const uint32_t values[] = {0,         7,         10,          99,         100,
                               1234,      99999,     1000000,     12345678,   99999999,
                               100000000, 123456789, 4000000000u, 4294967295u};
    // The rounds produce about 587,000 bytes, enough to fill the 262,144-byte buffer twice.
    for (int round = 0; round < 5000; ++round) {
      for (uint32_t value : values) {
        // The added 0 to 2 moves values over their limits: 99999999 becomes 100000000, too long
        // for the eight-digit path, and 4294967295 wraps to 0.
        fast_out.NumberField8(value + static_cast<uint32_t>(round % 3));
        general_out.Number(value + static_cast<uint32_t>(round % 3), 8);
      }
    }
    fast_out.Close();
    general_out.Close();
  }
  // The 33 characters are the leading byte and four fields of eight. This pins the layout itself,
  // since the next check would pass if both forms were wrong alike.
  EXPECT_EQ(fast.bytes.substr(0, 33), "x       0       7      10      99");
  EXPECT_TRUE(fast.bytes == general.bytes);
}

TEST(OutputFileTest, LineEndsAreCrLfAndOtherBytesPassUnchanged) {
  SinkRecord record;
  OutputFile out(std::make_unique<RecordingSink>(record));
  out.Write("first");
  out.EndLine();
  // The length is given because the text holds a zero byte, where a plain literal would end.
  out.Write(std::string_view("\x1b@\0\x0f", 4));
  out.Put('\f');
  out.Put('\x1a');
  out.Spaces(3);
  // A negative count must add nothing: only the three blanks before it appear in the result.
  out.Spaces(-2);
  out.Write("\n");
  out.EndLine();
  out.Close();
  EXPECT_EQ(record.bytes, std::string("first\r\n\x1b@\0\x0f\f\x1a   \n\r\n", 19));
}

TEST(OutputFileTest, BuffersUntilFlushAndClosesOnce) {
  SinkRecord record;
  OutputFile out(std::make_unique<RecordingSink>(record));
  out.Write("abc");
  out.Put('d');
  EXPECT_TRUE(record.writes.empty());
  out.Flush();
  EXPECT_EQ(record.bytes, "abcd");
  // Nothing is buffered now, so this flush must not reach the sink as an empty write.
  out.Flush();
  EXPECT_EQ(record.writes.size(), 1u);
  out.Write("e");
  out.Close();
  out.Close();
  EXPECT_EQ(record.bytes, "abcde");
  EXPECT_EQ(record.closes, 1);
}

/// Writes 20,000 numbered lines and two long runs into `out`; returns what it wrote.
std::string WriteLargeOutput(OutputFile& out) {
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string piece = "line " + std::to_string(i);
    out.Write(piece);
    out.Number(i, 8);
    out.Spaces(i % 50);
    out.EndLine();
    // The expected text is built without OutputFile: the number is padded to 8 columns by hand, so
    // 123 gets five blanks.
    std::string number = std::to_string(i);
    expected += piece + std::string(8 - number.size(), ' ') + number +
                std::string(static_cast<size_t>(i % 50), ' ') + "\r\n";
  }
  // Longer than two whole buffers, so a single Write has to be split; the 300,000 blanks below do
  // the same to Spaces.
  std::string big(700000, 'w');
  out.Write(big);
  expected += big;
  out.Spaces(300000);
  expected += std::string(300000, ' ');
  out.Close();
  return expected;
}

TEST(OutputFileTest, LargeOutputArrivesWholeAndInOrder) {
  SinkRecord record;
  OutputFile out(std::make_unique<RecordingSink>(record));
  std::string expected = WriteLargeOutput(out);
  EXPECT_EQ(record.bytes.size(), expected.size());
  EXPECT_TRUE(record.bytes == expected);
  EXPECT_GT(record.writes.size(), 1u);
  EXPECT_EQ(record.closes, 1);

  // Written behind on a thread of its own: the same bytes in the same writes.
  SinkRecord behind;
  {
    // Declared before the file so that it is destroyed after it: the file's destructor still waits
    // on this output.
    WriteBehind output(true);
    OutputFile behind_out(std::make_unique<RecordingSink>(behind), output);
    WriteLargeOutput(behind_out);
  }
  EXPECT_TRUE(behind.bytes == record.bytes);
  // Buffers are cut by how much is written, not by when the sink takes it, so the sizes must agree
  // exactly.
  EXPECT_EQ(behind.writes, record.writes);
  EXPECT_EQ(behind.closes, 1);
}

/// Fails at its first write; counts the closes.
class FailingSink final : public ByteSink {
 public:
  explicit FailingSink(int& closes) : closes_(closes) {}
  void Write(const char*, size_t) override { throw IoFailure{"Cannot write out.lst: full"}; }
  void Close() override { ++closes_; }

 private:
  int& closes_;
};

TEST(OutputFileTest, WriteFailureReachesTheCaller) {
  for (bool own_thread : {false, true}) {
    int closes = 0;
    WriteBehind output(own_thread);
    OutputFile out(std::make_unique<FailingSink>(closes), output);
    // Only fills the buffer; the sink is first called when Close flushes, so the failure is
    // expected there in both modes.
    out.Write("text");
    try {
      out.Close();
      FAIL() << "no failure";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.message, "Cannot write out.lst: full");
    }
    // Close posts the sink's own close after the last write, and a failed write must keep it from
    // running.
    EXPECT_EQ(closes, 0) << "a listing that failed was finished";
  }
}

}  // namespace
}  // namespace quillmark
