#pragma once

#include <memory>

#include "platform/byte_stream.h"

namespace quillmark {

/// Feeds the print spooler (lp, else lpr) on its standard input; nullptr when none starts.
/// Closing waits for the spooler; a spooler that fails or stops reading is a failure.
std::unique_ptr<ByteSink> MakeSpoolerSink();

}  // namespace quillmark
