#pragma once

#include <memory>
#include <string>

#include "platform/byte_stream.h"

namespace quillmark {

/// Reads a file descriptor; the name is used in the message of a failed read.
std::unique_ptr<ByteSource> MakeFdSource(int fd, std::string name);
/// A source that is empty from the start (the NUL device).
std::unique_ptr<ByteSource> MakeEmptySource();
/// Writes a file descriptor and closes it at the end unless `owned` is false.
std::unique_ptr<ByteSink> MakeFdSink(int fd, std::string name, bool owned);
/// A sink that discards everything (the NUL device).
std::unique_ptr<ByteSink> MakeNullSink();

/// Throws the IoFailure of a failed system call: "<action> <name>: <the system's reason>".
[[noreturn]] void ThrowIoFailure(const char* action, const std::string& name, int error);

/// Writes all bytes to a descriptor; throws IoFailure naming `name` (quietly on a closed pipe).
void WriteAll(int fd, const char* data, size_t size, const std::string& name);

}  // namespace quillmark
