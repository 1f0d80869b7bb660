#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "platform/output_identities.h"

namespace quillmark {

/// Opens the listing at `path` on disk. A regular file, new or existing, is written as a new
/// file in the same folder that takes the destination's place only when the sink is closed;
/// a sink dropped unclosed (a failed run) removes it and leaves the destination as it was,
/// and so does a signal that ends the process. The destination keeps its permission bits;
/// a symbolic link is replaced at the file it names. Devices and FIFOs are written directly.
/// An existing file that may not be written is refused; one in a folder where no new file
/// can be made is written in place. nullptr when it cannot be opened. The files written
/// are added to `outputs`. `on_replaced` runs once the listing has taken the destination's
/// place.
std::unique_ptr<ByteSink> OpenListingFile(const std::string& path, OutputIdentities& outputs,
                                          std::function<void()> on_replaced);

}  // namespace quillmark
