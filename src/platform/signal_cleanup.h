#pragma once

#include <signal.h>

namespace quillmark {

/// What a signal that ends the process must undo first: a half-written listing file is
/// removed and a print spooler is stopped, so that neither a partial file nor a partial
/// print job is left. Every signal whose default action ends the process and that can be
/// caught counts (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXFSZ, SIGXCPU, SIGUSR1, SIGALRM, the
/// real-time signals, SIGSEGV, SIGABRT, ...). The process then ends by the signal as it would
/// have, so its exit status names it. A signal that the parent set to be ignored stays
/// ignored.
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

  /// Keeps those signals waiting while it lives, on every thread, so that none comes between
  /// making a file and arming its removal, or while a finished listing is copied into its
  /// place. A signal that came meanwhile ends the process when this ends. A fault of the
  /// program itself (SIGSEGV, SIGBUS, ... from the processor) does not wait.
  class EndingSignalsHeld {
   public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  };
};

}  // namespace quillmark
