#include "platform/signal_cleanup.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iterator>

namespace quillmark {
namespace {

// A signal handler can reach only static storage and must not allocate, so what it undoes
// is copied here beforehand. Only this file touches it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
struct CleanupSlots {
  volatile sig_atomic_t removal_armed;
  int folder_fd;
  char name[256];
  volatile sig_atomic_t kill_armed;
  pid_t pid;
  bool installed;
  struct sigaction previous[std::size(kEndingSignals)];
};
CleanupSlots slots;

void RestorePrevious() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &slots.previous[i], nullptr);
  }
  slots.installed = false;
}

void OnEndingSignal(int signal_number) {
  int saved_errno = errno;
  if (slots.kill_armed) kill(-slots.pid, SIGKILL);
  if (slots.removal_armed) unlinkat(slots.folder_fd, slots.name, 0);
  slots.kill_armed = 0;
  slots.removal_armed = 0;
  // The signal is blocked while this runs; raised again, it comes to the action in force
  // before (the terminal's restore, or the default end) as soon as this returns.
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal_number) sigaction(signal_number, &slots.previous[i], nullptr);
  }
  raise(signal_number);
  errno = saved_errno;
}

void Install() {
  if (slots.installed) return;
  slots.installed = true;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    // Every ending signal waits while one is handled, so the undoing runs once.
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    sigaction(kEndingSignals[i], &action, &slots.previous[i]);
    if (slots.previous[i].sa_handler == SIG_IGN)
      sigaction(kEndingSignals[i], &slots.previous[i], nullptr);
  }
}

void UninstallWhenIdle() {
  if (!slots.removal_armed && !slots.kill_armed && slots.installed) RestorePrevious();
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
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kEndingSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalCleanup::EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace quillmark
