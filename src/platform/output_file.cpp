/*
 * Collects the listing in two buffers and hands each one, when full or flushed, to a WriteBehind
 * as a task. The other buffer is filled meanwhile, and written_by_ tells Flush which task must
 * finish before a buffer is used again.
 */
#include "platform/output_file.h"

#include <algorithm>
#include <cstring>

namespace quillmark {

// own_output_ is declared before output_, so it exists when the reference is bound to it.
OutputFile::OutputFile(std::unique_ptr<ByteSink> sink)
    : own_output_(std::make_unique<WriteBehind>(false)),
      output_(*own_output_),
      sink_(std::move(sink)),
      buffers_{std::unique_ptr<char[]>(new char[kCapacity]),
               std::unique_ptr<char[]>(new char[kCapacity])},
      buffer_(buffers_[0].get()) {}

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, WriteBehind& output)
    : output_(output),
      sink_(std::move(sink)),
      buffers_{std::unique_ptr<char[]>(new char[kCapacity]),
               std::unique_ptr<char[]>(new char[kCapacity])},
      buffer_(buffers_[0].get()) {}

// Bytes still in the buffer are not flushed here, so a complete listing needs Close first.
OutputFile::~OutputFile() {
  // No task may still write from the buffers or to the sink; a failure is the run's to report.
  try {
    output_.WaitFor(std::max(written_by_[0], written_by_[1]));
  } catch (...) {
  }
}

// Fills each buffer to its last byte: 700,000 bytes into an empty one go out as two of 262,144,
// with 175,712 left waiting.
void OutputFile::WriteSlow(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kCapacity) Flush();
    size_t part = std::min(text.size(), kCapacity - used_);
    text.copy(buffer_ + used_, part);
    used_ += part;
    text.remove_prefix(part);
  }
}

// A count of zero or less writes nothing; Number relies on this when the digits exceed the width.
void OutputFile::Spaces(int64_t count) {
  while (count > 0) {
    if (used_ == kCapacity) Flush();
    size_t part = std::min(static_cast<size_t>(count), kCapacity - used_);
    std::memset(buffer_ + used_, ' ', part);
    used_ += part;
    count -= static_cast<int64_t>(part);
  }
}

void OutputFile::Number(int64_t value, int width) {
  // The common case, a line number in its field, is formatted straight into the buffer.
  constexpr int kFastWidth = 20;
  // A non-negative int64_t has at most 19 digits, so 20 free bytes hold any field taken here. For
  // 42 in width 8, count is 2 and pad is 6.
  if (value >= 0 && width <= kFastWidth && kCapacity - used_ >= kFastWidth) {
    char* field = buffer_ + used_;
    char digits[kFastWidth];
    const char* begin = DecimalDigitsBefore(digits + kFastWidth, static_cast<uint64_t>(value));
    const auto count = static_cast<int>(digits + kFastWidth - begin);
    int pad = width > count ? width - count : 0;
    std::memset(field, ' ', static_cast<size_t>(pad));
    std::memcpy(field + pad, begin, static_cast<size_t>(count));
    used_ += static_cast<size_t>(pad + count);
    return;
  }
  char text[24];
  int length = FormatDecimal(value, text);
  Spaces(width - length);
  Write(std::string_view(text, static_cast<size_t>(length)));
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  const char* data = buffer_;
  size_t count = used_;
  // Cleared before the post, so a failure thrown there does not leave the same bytes to be handed
  // over again.
  used_ = 0;
  ByteSink* sink = sink_.get();
  written_by_[filling_] = output_.Post([sink, data, count] { sink->Write(data, count); });
  filling_ ^= 1;
  // The buffer about to be filled may still be in use by its last task.
  output_.WaitFor(written_by_[filling_]);
  buffer_ = buffers_[filling_].get();
}

void OutputFile::Close() {
  if (closed_) return;
  // Set before anything can throw, so a Close that failed is not tried again.
  closed_ = true;
  Flush();
  ByteSink* sink = sink_.get();
  output_.WaitFor(output_.Post([sink] { sink->Close(); }));
}

}  // namespace quillmark
