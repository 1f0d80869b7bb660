#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/byte_stream.h"
#include "platform/write_behind.h"

namespace quillmark {

/// The listing file: a buffered print file. Line ends are CR LF; bytes pass unchanged.
/// A full buffer is handed to the output and the other one filled meanwhile; each reaches
/// the sink whole, in the order written.
class OutputFile {
 public:
  /// Writes each full buffer on the caller's thread.
  explicit OutputFile(std::unique_ptr<ByteSink> sink);
  /// Writes each full buffer as a task of `output`, which outlives this file.
  OutputFile(std::unique_ptr<ByteSink> sink, WriteBehind& output);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view text) {
    const size_t size = text.size();
    if (size > kCapacity - used_) {
      WriteSlow(text);
      return;
    }
    // Short pieces (the HTML form writes many) are copied in place.
    CopyShort(buffer_ + used_, text.data(), size);
    used_ += size;
  }
  void Put(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
  }
  /// Room for `size` bytes (at most kMaxRoom) at the end of what is written, to be filled
  /// and then kept with Commit: short pieces are built in place, without a call for each.
  char* Room(size_t size) {
    if (kCapacity - used_ < size) Flush();
    return buffer_ + used_;
  }
  /// Keeps the first `size` bytes of the room given last.
  void Commit(size_t size) { used_ += size; }
  static constexpr size_t kMaxRoom = 4096;

  void Spaces(int64_t count);
  void EndLine() { Write("\r\n"); }
  /// Writes `value` in decimal, right-aligned in `width` columns (a longer number takes its width).
  void Number(int64_t value, int width = 0);
  /// Number(value, 8), two digits a step: the cross-reference writes one for every reference.
  void NumberField8(uint32_t value) {
    if (value >= 100000000 || kCapacity - used_ < 8) {
      Number(value, 8);
      return;
    }
    char* field = buffer_ + used_;
    std::memset(field, ' ', 8);
    DecimalDigitsBefore(field + 8, value);
    used_ += 8;
  }

  /// The bytes written and not yet handed to the sink.
  size_t Buffered() const { return used_; }
  void Flush();
  /// Flushes and closes the sink; failures throw IoFailure.
  void Close();

 private:
  static constexpr size_t kCapacity = 256 * 1024;
  void WriteSlow(std::string_view text);

  std::unique_ptr<WriteBehind> own_output_;  // when the caller's thread writes
  WriteBehind& output_;
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffers_[2];
  WriteBehind::Ticket written_by_[2] = {0, 0};  // the task that writes each buffer out
  int filling_ = 0;
  char* buffer_;  // buffers_[filling_]
  size_t used_ = 0;
  bool closed_ = false;
};

}  // namespace quillmark
