#pragma once

#include <memory>

#include "platform/byte_stream.h"

namespace quillmark {

/// Feeds the print spooler (lp, else lpr) on its standard input; nullptr when none starts.
/// Closing waits for the spooler; a spooler that fails or stops reading is a failure.
/// Dropped unclosed (a failed run), the sink stops the spooler before its input ends, so
/// that no partial job is printed, and sets `*cancelled`; so does a signal that ends the run.
std::unique_ptr<ByteSink> MakeSpoolerSink(bool* cancelled = nullptr);

}  // namespace quillmark
