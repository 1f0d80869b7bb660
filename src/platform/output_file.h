#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace quillmark {

/// The listing file: a buffered print file. Line ends are CR LF; bytes pass unchanged.
class OutputFile {
 public:
  explicit OutputFile(std::unique_ptr<ByteSink> sink);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view text) {
    if (text.size() > kCapacity - used_) {
      WriteSlow(text);
      return;
    }
    text.copy(buffer_.get() + used_, text.size());
    used_ += text.size();
  }
  void Put(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
  }
  void Spaces(int64_t count);
  void EndLine() { Write("\r\n"); }
  /// Writes `value` in decimal, right-aligned in `width` columns (a longer number takes its width).
  void Number(int64_t value, int width = 0);

  void Flush();
  /// Flushes and closes the sink; failures throw IoFailure.
  void Close();

 private:
  static constexpr size_t kCapacity = 256 * 1024;
  void WriteSlow(std::string_view text);

  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool closed_ = false;
};

/// Writes `value` in decimal into `out` (at least 20 bytes); returns the number of characters.
int FormatDecimal(int64_t value, char* out);

}  // namespace quillmark
