#pragma once

#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "platform/staged_listing.h"

namespace quillmark {

/// The print spooler this system has: the path of lp on PATH, else of lpr; "" when neither
/// is there.
std::string FindSpooler();

/// Hands the complete listing to the spooler at `program` (see FindSpooler) on its standard
/// input, and waits for it; a spooler that cannot start or fails is a failure. Nothing is
/// handed over before the listing is complete, so a run killed on the way prints nothing.
std::unique_ptr<StagedDelivery> MakeSpoolerDelivery(std::string program, bool* cancelled);

/// Feeds the print spooler (lp, else lpr) on its standard input while the listing is
/// written, where no file can be made to build it in first; nullptr when none starts.
/// Closing waits for the spooler; a spooler that fails or stops reading is a failure.
/// Dropped unclosed (a failed run), the sink stops the spooler before its input ends, so
/// that no partial job is printed, and sets `*cancelled`; so does a signal that ends the run.
std::unique_ptr<ByteSink> MakeSpoolerSink(bool* cancelled = nullptr);

}  // namespace quillmark
