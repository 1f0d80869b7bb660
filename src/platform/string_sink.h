#pragma once

#include <memory>
#include <string>

#include "platform/byte_stream.h"

namespace quillmark {

/// A sink that appends every byte to a string, for listings kept in memory.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::shared_ptr<std::string> target) : target_(std::move(target)) {}
  void Write(const char* data, size_t size) override { target_->append(data, size); }
  void Close() override {}

 private:
  std::shared_ptr<std::string> target_;
};

}  // namespace quillmark
