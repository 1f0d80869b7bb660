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

/// Tells `listener` of a kept event: `file` is the file that starts or ends, `name` and
/// `why` tell of the file a directive names.
void TellKept(SourceListener& listener, KeptEvent event, const SourceFile* file,
              std::string_view name, IncludeRefusal why);

}  // namespace quillmark
