#pragma once

#include <sys/types.h>
#include <memory>
#include <string>

#include "platform/byte_stream.h"

namespace quillmark {

/// A new file without a name for a listing built aside, open for reading and writing, in
/// `temp_folder` (the user's TMPDIR) or else in /tmp: the system removes it when it is
/// closed, also when the process is killed. Its folder goes to `folder`. -1 (errno set)
/// when none can be made.
int MakeStageFile(const std::string& temp_folder, std::string& folder);

/// Copies all of the file open as `from`, from its start, to `to` at its offset (at its end
/// when it appends). No ending signal comes meanwhile. Failures throw IoFailure naming
/// `to_name`.
void CopyWholeFile(int from, int to, const std::string& to_name);

/// Puts the complete listing open as `from` into the file open for writing as `to`, in
/// place of what it held: the room is taken first, so that a full disk leaves the old text
/// as it was, then the bytes are written over it and the rest cut. No ending signal comes
/// meanwhile. Failures throw IoFailure naming `to_name`.
void CopyIntoPlace(int from, int to, const std::string& to_name);

/// Where a listing built aside goes once it is complete.
class StagedDelivery {
 public:
  virtual ~StagedDelivery() = default;
  /// Takes the complete listing, open as `complete` at its start. Failures throw IoFailure.
  virtual void Deliver(int complete) = 0;
  /// The run ended before the listing was complete: nothing was delivered.
  virtual void Dropped() {}
};

/// Copies the complete listing to the descriptor `to` (not closed), which `name` names.
std::unique_ptr<StagedDelivery> MakeCopyDelivery(int to, std::string name);

/// The listing built in `file` (see MakeStageFile), which `name`
/// names in messages, and handed to `delivery` only when it is closed: a run that fails or
/// is stopped delivers nothing, and leaves nothing behind.
std::unique_ptr<ByteSink> MakeStagedSink(int file, std::string name,
                                         std::unique_ptr<StagedDelivery> delivery);

}  // namespace quillmark
