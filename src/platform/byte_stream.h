#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillmark {

/// Where a text file's bytes come from: a disk file, a device, or memory in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `size` bytes; returns 0 at the end. A failure throws IoFailure.
  virtual size_t Read(char* buffer, size_t size) = 0;
  /// The bytes it holds, where they are known before it is read: a disk file's size.
  virtual std::optional<uint64_t> Size() const { return std::nullopt; }
};

/// Where output bytes go: a disk file, the print spooler, standard output, or memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all `size` bytes. A failure throws IoFailure.
  virtual void Write(const char* data, size_t size) = 0;
  /// Finishes the output (closes the file, waits for the spooler). A failure throws IoFailure.
  virtual void Close() = 0;
};

}  // namespace quillmark
