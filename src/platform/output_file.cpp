/*
 * Collects output in one buffer while the other may still be on its way to the sink. Flush posts
 * the filled buffer as a task, switches to the other and waits until that one is free again. Close
 * sends the rest, then posts the sink's close behind it, so the sink sees writes in order and the
 * close last.
 */
#include "platform/output_file.h"

#include <algorithm>
#include <cstring>

namespace quillmark {

int FormatDecimal(int64_t value, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Two digits a step from the end of a scratch field, then moved to the front.
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  // The negation is done unsigned because the smallest int64_t has no positive counterpart; its
  // magnitude, 2^63, fits a uint64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // For 12345 the loop stores "45" and "23" and leaves 1 for the single-digit case below; 0 skips
  // the loop and gives "0".
  for (; magnitude >= 100; magnitude /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * magnitude, 2);
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  int length = 0;
  if (value < 0) out[length++] = '-';
  const auto count = static_cast<int>(end - at);
  std::memcpy(out + length, at, static_cast<size_t>(count));
  return length + count;
}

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

OutputFile::~OutputFile() {
  // No task may still write from the buffers or to the sink; a failure is the run's to report.
  try {
    // Text still in the current buffer is not written here; only Flush or Close hands it on.
    output_.WaitFor(std::max(written_by_[0], written_by_[1]));
  } catch (...) {
  }
}

void OutputFile::WriteSlow(std::string_view text) {
  while (!text.empty()) {
    // A buffer that is exactly full is sent only when more text follows, or by Flush or Close.
    if (used_ == kCapacity) Flush();
    size_t part = std::min(text.size(), kCapacity - used_);
    text.copy(buffer_ + used_, part);
    used_ += part;
    text.remove_prefix(part);
  }
}

void OutputFile::Spaces(int64_t count) {
  // A count of zero or less writes nothing; Number relies on this when the value is wider than its
  // field.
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
  // A non-negative int64_t has at most 19 digits, so neither number nor padding can exceed the 20
  // bytes checked for here. Number(5, 4) gives count 1 and pad 3.
  if (value >= 0 && width <= kFastWidth && kCapacity - used_ >= kFastWidth) {
    char* field = buffer_ + used_;
    uint64_t magnitude = static_cast<uint64_t>(value);
    char digits[kFastWidth];
    int count = 0;
    do {
      digits[kFastWidth - 1 - count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    int pad = width > count ? width - count : 0;
    std::memset(field, ' ', static_cast<size_t>(pad));
    std::memcpy(field + pad, digits + kFastWidth - count, static_cast<size_t>(count));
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
  used_ = 0;
  ByteSink* sink = sink_.get();
  // The task takes copies of the pointer and the size, since used_ and buffer_ change before it
  // may have run.
  written_by_[filling_] = output_.Post([sink, data, count] { sink->Write(data, count); });
  filling_ ^= 1;
  // The other buffer may still be in use by its last task; filling it sooner would alter bytes not
  // yet written.
  output_.WaitFor(written_by_[filling_]);
  buffer_ = buffers_[filling_].get();
}

void OutputFile::Close() {
  if (closed_) return;
  // Set before the flush, so that a Close that failed is not attempted again by a second call.
  closed_ = true;
  Flush();
  ByteSink* sink = sink_.get();
  // Waiting makes a failed write or close surface here, in the caller, and not on the writing
  // thread.
  output_.WaitFor(output_.Post([sink] { sink->Close(); }));
}

}  // namespace quillmark
