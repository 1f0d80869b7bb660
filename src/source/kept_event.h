#pragma once

#include <cstdint>
#include <string_view>

#include "source/source_listener.h"

namespace quillmark {

/// What a listener of the source stream is told apart from the lines, kept to be told
/// later in the same order: by a thread of the listing's own, or once the scan has gone as
/// far.
enum class KeptEvent : uint8_t {
  kMainFileStarted,
  kIncludeStarted,
  kIncludeEnded,
  kIncludeMissing,
  kIncludeRefused,
  kIncludeIsOutput,
  kInputEnded,
};

/// A listener that keeps every event but the lines in one way, to tell it later with
/// TellKept: each of those events comes to Keep.
class EventKeeper : public SourceListener {
 public:
  void MainFileStarted(const SourceFile& file) final {
    Keep(KeptEvent::kMainFileStarted, &file, {}, {});
  }
  void IncludeStarted(const SourceFile& file) final {
    Keep(KeptEvent::kIncludeStarted, &file, {}, {});
  }
  void IncludeEnded(const SourceFile& file) final { Keep(KeptEvent::kIncludeEnded, &file, {}, {}); }
  void IncludeMissing(std::string_view name) final {
    Keep(KeptEvent::kIncludeMissing, nullptr, name, {});
  }
  void IncludeRefused(std::string_view name, IncludeRefusal why) final {
    Keep(KeptEvent::kIncludeRefused, nullptr, name, why);
  }
  void IncludeIsOutput(std::string_view name) final {
    Keep(KeptEvent::kIncludeIsOutput, nullptr, name, {});
  }
  void InputEnded() final { Keep(KeptEvent::kInputEnded, nullptr, {}, {}); }

 protected:
  /// `file`: the file that starts or ends; `name` and `why`: the file a directive names.
  virtual void Keep(KeptEvent event, const SourceFile* file, std::string_view name,
                    IncludeRefusal why) = 0;
};

/// Tells `listener` of a kept event: `file` is the file that starts or ends, `name` and
/// `why` tell of the file a directive names.
void TellKept(SourceListener& listener, KeptEvent event, const SourceFile* file,
              std::string_view name, IncludeRefusal why);

}  // namespace quillmark
