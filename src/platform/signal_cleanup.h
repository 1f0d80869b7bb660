#pragma once

#include <signal.h>

namespace quillmark {

/// What a signal that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ) must undo
/// first: a half-written listing file is removed and a print spooler is stopped, so that
/// neither a partial file nor a partial print job is left. The process then ends by the
/// signal as it would have. A signal that the parent set to be ignored stays ignored.
///
/// A run has at most one listing, so there is one slot of each kind.
class SignalCleanup {
 public:
  /// Removes `name` in the folder open as `folder_fd` when such a signal comes.
  static void ArmRemoval(int folder_fd, const char* name);
  static void DisarmRemoval();
  /// Kills the process group that `pid` leads when such a signal comes.
  static void ArmKill(int pid);
  static void DisarmKill();

  /// Keeps those signals waiting while it lives, so that none comes between making a file
  /// and arming its removal.
  class EndingSignalsHeld {
   public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

   private:
    sigset_t previous_;
  };
};

}  // namespace quillmark
