#include "platform/signal_cleanup.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace quillmark {
namespace {

// The signals whose default action ends the process, other than SIGKILL and SIGSTOP, which
// cannot be caught, and SIGPIPE, which the run ignores; the real-time ones are added at run
// time (SIGRTMIN is not a constant).
constexpr int kFixedEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A signal handler can reach only static storage and must not allocate, so what it undoes
// is copied here beforehand. Only this file touches it.
struct CleanupSlots {
  volatile sig_atomic_t removal_armed;
  int folder_fd;
  char name[256];
  volatile sig_atomic_t kill_armed;
  pid_t pid;
  volatile sig_atomic_t holding;      // EndingSignalsHeld lives
  volatile sig_atomic_t held_signal;  // the first signal that came meanwhile, or 0
  bool installed;
  sigset_t ending;  // every ending signal
  struct sigaction previous[NSIG];
};
CleanupSlots slots;

/// A fault of the program: the signal came from the processor, and the instruction that
/// raised it would only raise it again if the handler returned.
bool IsFault(int signal_number, const siginfo_t* info) {
  bool fault_kind = signal_number == SIGSEGV || signal_number == SIGBUS ||
                    signal_number == SIGFPE || signal_number == SIGILL ||
                    signal_number == SIGTRAP || signal_number == SIGSYS;
  return fault_kind && info != nullptr && info->si_code > 0;
}

void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  int saved_errno = errno;
  if (slots.holding && !IsFault(signal_number, info)) {
    if (slots.held_signal == 0) slots.held_signal = signal_number;
    errno = saved_errno;
    return;
  }
  if (slots.kill_armed) kill(-slots.pid, SIGKILL);
  if (slots.removal_armed) unlinkat(slots.folder_fd, slots.name, 0);
  slots.kill_armed = 0;
  slots.removal_armed = 0;
  // The signal is blocked while this runs; raised again, it comes to the action in force
  // before (the terminal's restore, or the default end) as soon as this returns.
  sigaction(signal_number, &slots.previous[signal_number], nullptr);
  raise(signal_number);
  errno = saved_errno;
}

void Install() {
  if (slots.installed) return;
  slots.installed = true;
  sigemptyset(&slots.ending);
  for (int signal_number : kFixedEndingSignals) sigaddset(&slots.ending, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&slots.ending, signal_number);
  }
  struct sigaction action = {};
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  // Every ending signal waits while one is handled, so the undoing runs once.
  action.sa_mask = slots.ending;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&slots.ending, signal_number) != 1) continue;
    sigaction(signal_number, &action, &slots.previous[signal_number]);
    if (slots.previous[signal_number].sa_handler == SIG_IGN) {
      sigaction(signal_number, &slots.previous[signal_number], nullptr);
    }
  }
}

void UninstallWhenIdle() {
  if (slots.removal_armed || slots.kill_armed || slots.holding || !slots.installed) return;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&slots.ending, signal_number) == 1) {
      sigaction(signal_number, &slots.previous[signal_number], nullptr);
    }
  }
  slots.installed = false;
}

}  // namespace

void SignalCleanup::ArmRemoval(int folder_fd, const char* name) {
  slots.removal_armed = 0;
  slots.folder_fd = folder_fd;
  strncpy(slots.name, name, sizeof slots.name - 1);
  slots.name[sizeof slots.name - 1] = '\0';
  Install();
  slots.removal_armed = 1;
}

void SignalCleanup::DisarmRemoval() {
  slots.removal_armed = 0;
  UninstallWhenIdle();
}

void SignalCleanup::ArmKill(int pid) {
  slots.kill_armed = 0;
  slots.pid = pid;
  Install();
  slots.kill_armed = 1;
}

void SignalCleanup::DisarmKill() {
  slots.kill_armed = 0;
  UninstallWhenIdle();
}

SignalCleanup::EndingSignalsHeld::EndingSignalsHeld() {
  Install();
  slots.held_signal = 0;
  slots.holding = 1;
}

SignalCleanup::EndingSignalsHeld::~EndingSignalsHeld() {
  slots.holding = 0;
  int held = slots.held_signal;
  slots.held_signal = 0;
  // What is armed now is undone by the signal that waited.
  if (held != 0) raise(held);
  UninstallWhenIdle();
}

}  // namespace quillmark
