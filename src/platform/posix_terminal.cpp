#include "platform/posix_terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// terminfo's header defines macros named after every capability; keep them out of the rest.
#include <term.h>
#undef clear_screen
#undef lines

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/fd_streams.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

constexpr int kEscape = 27;
/// How long the rest of a key's escape sequence may take to arrive after its first byte.
constexpr int kSequenceWaitMs = 100;

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// tputs hands each byte to a plain function, so the bytes are collected through this
// pointer while one call runs.
std::string* tputs_target = nullptr;

int CollectByte(int byte) {
  tputs_target->push_back(static_cast<char>(byte));
  return byte;
}

std::string Padded(const std::string& capability) {
  std::string bytes;
  if (capability.empty()) return bytes;
  tputs_target = &bytes;
  tputs(capability.c_str(), 1, CollectByte);
  tputs_target = nullptr;
  return bytes;
}

// What a signal handler needs to put the terminal back. A handler can only reach static
// storage, and it must not allocate, so the bytes are copied here beforehand.
struct SignalRestore {
  char leave_bytes[256];
  size_t leave_size;
  char enter_bytes[256];
  size_t enter_size;
  struct termios saved;
  struct termios raw;
  bool have_termios;
};
SignalRestore signal_restore;
volatile sig_atomic_t restore_armed = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[std::size(kEndingSignals)];
struct sigaction previous_stop_action;
struct sigaction previous_continue_action;

void WriteQuietly(const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void PutTerminalBack() {
  if (!restore_armed) return;
  WriteQuietly(signal_restore.leave_bytes, signal_restore.leave_size);
  if (signal_restore.have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &signal_restore.saved);
}

void OnEndingSignal(int signal_number) {
  int saved_errno = errno;
  PutTerminalBack();
  restore_armed = 0;
  // The default action then ends the process with this signal, as the parent expects.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  errno = saved_errno;
}

void OnStop(int) {
  int saved_errno = errno;
  PutTerminalBack();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (restore_armed) {
    if (signal_restore.have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &signal_restore.raw);
    WriteQuietly(signal_restore.enter_bytes, signal_restore.enter_size);
    struct sigaction stop = {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
  }
  errno = saved_errno;
}

void CopyBytes(const std::string& bytes, char* target, size_t capacity, size_t& size) {
  size = std::min(bytes.size(), capacity);
  std::memcpy(target, bytes.data(), size);
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, previous);
  // A signal the parent chose to ignore stays ignored.
  if (previous->sa_handler == SIG_IGN) sigaction(signal_number, previous, nullptr);
}

bool IsCsiFinal(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<Entry> entries) {
  for (Entry& entry : entries) {
    if (!entry.sequence.empty()) entries_.push_back(std::move(entry));
  }
}

KeyDecoder::Match KeyDecoder::Find(std::string_view bytes, int& second_code) const {
  bool prefix = false;
  for (const Entry& entry : entries_) {
    if (entry.sequence == bytes) {
      second_code = entry.second_code;
      return Match::kKey;
    }
    if (entry.sequence.size() > bytes.size() &&
        std::string_view(entry.sequence).starts_with(bytes)) {
      prefix = true;
    }
  }
  return prefix ? Match::kPrefix : Match::kNone;
}

KeyDecoder KeyDecoder::FromTerminfo() {
  struct Named {
    const char* capability;
    int second_code;
  };
  static constexpr Named kTerminfoKeys[] = {
      {"kpp", 73},  {"knp", 81},   {"kcuu1", 72}, {"kcud1", 80}, {"khome", 71},
      {"kend", 79}, {"kcub1", 75}, {"kcuf1", 77}, {"kich1", 82}, {"kdch1", 83},
      {"kf1", 59},  {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},
      {"kf6", 64},  {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},
  };
  std::vector<Entry> entries;
  for (const Named& key : kTerminfoKeys)
    entries.push_back({Capability(key.capability), key.second_code});
  // The forms most terminals send with and without keypad-transmit mode.
  static constexpr std::pair<const char*, int> kCommonKeys[] = {
      {"\x1b[5~", 73}, {"\x1b[6~", 81}, {"\x1b[A", 72},  {"\x1bOA", 72},  {"\x1b[B", 80},
      {"\x1bOB", 80},  {"\x1b[D", 75},  {"\x1bOD", 75},  {"\x1b[C", 77},  {"\x1bOC", 77},
      {"\x1b[H", 71},  {"\x1bOH", 71},  {"\x1b[1~", 71}, {"\x1b[7~", 71}, {"\x1b[F", 79},
      {"\x1bOF", 79},  {"\x1b[4~", 79}, {"\x1b[8~", 79}, {"\x1b[2~", 82}, {"\x1b[3~", 83},
  };
  for (const auto& [sequence, code] : kCommonKeys) entries.push_back({sequence, code});
  return KeyDecoder(std::move(entries));
}

PosixTerminal::PosixTerminal() = default;

PosixTerminal::~PosixTerminal() { End(); }

bool PosixTerminal::IsScreen() {
  if (probed_) return screen_;
  probed_ = true;
  if (isatty(STDOUT_FILENO) != 1) return screen_;
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) return screen_;
  clear_ = Capability("clear");
  cup_ = Capability("cup");
  bold_ = Capability("bold");
  sgr0_ = Capability("sgr0");
  smkx_ = Capability("smkx");
  rmkx_ = Capability("rmkx");
  screen_ = !clear_.empty() && !cup_.empty();
  return screen_;
}

void PosixTerminal::Begin() {
  if (begun_ || !IsScreen()) return;
  begun_ = true;
  decoder_ = KeyDecoder::FromTerminfo();
  if (int lines = tigetnum("lines"); lines > 0) rows_ = lines;
  MeasureRows();

  SignalRestore& restore = signal_restore;
  restore.have_termios = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &restore.saved) == 0;
  if (restore.have_termios) {
    restore.raw = restore.saved;
    // One key at a time, no echo; Enter arrives as code 13. Ctrl-C still interrupts.
    restore.raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    restore.raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    restore.raw.c_cc[VMIN] = 1;
    restore.raw.c_cc[VTIME] = 0;
  }
  CopyBytes(Padded(rmkx_) + Padded(sgr0_), restore.leave_bytes, sizeof restore.leave_bytes,
            restore.leave_size);
  CopyBytes(Padded(smkx_), restore.enter_bytes, sizeof restore.enter_bytes, restore.enter_size);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    Install(kEndingSignals[i], OnEndingSignal, &previous_actions[i]);
  }
  Install(SIGTSTP, OnStop, &previous_stop_action);
  Install(SIGCONT, OnContinue, &previous_continue_action);
  restore_armed = 1;

  if (restore.have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &restore.raw);
  Emit(smkx_);
}

void PosixTerminal::End() {
  if (!begun_) return;
  begun_ = false;
  // Never throws: the terminal's modes must come back even when the screen went away.
  std::string bytes = output_ + Padded(rmkx_) + Padded(sgr0_);
  output_.clear();
  WriteQuietly(bytes.data(), bytes.size());
  restore_armed = 0;
  if (signal_restore.have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &signal_restore.saved);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
  }
  sigaction(SIGTSTP, &previous_stop_action, nullptr);
  sigaction(SIGCONT, &previous_continue_action, nullptr);
}

void PosixTerminal::MeasureRows() {
  struct winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) rows_ = size.ws_row;
}

int PosixTerminal::Rows() {
  Begin();
  // Asked again each time: the window may have been resized since.
  MeasureRows();
  return rows_;
}

void PosixTerminal::Emit(const std::string& capability) { output_ += Padded(capability); }

void PosixTerminal::FlushOutput() {
  if (output_.empty()) return;
  std::string bytes;
  bytes.swap(output_);
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size(), "standard output");
}

void PosixTerminal::ClearScreen() {
  Begin();
  Emit(clear_);
}

void PosixTerminal::MoveCursor(int column, int row) {
  Begin();
  // A screen of fewer than 25 rows still shows the bottom-row texts, on its last row.
  row = std::clamp(row, 1, std::max(rows_, 1));
  if (const char* move = tiparm(cup_.c_str(), row - 1, std::max(column, 1) - 1)) Emit(move);
}

void PosixTerminal::SetHighIntensity(bool high) {
  Begin();
  Emit(high ? bold_ : sgr0_);
}

void PosixTerminal::Write(std::string_view text) {
  Begin();
  output_ += text;
}

void PosixTerminal::EndLine() {
  Begin();
  output_ += "\r\n";
}

int PosixTerminal::ReadByte(int timeout_ms) {
  if (input_ended_) return -1;
  for (;;) {
    if (timeout_ms >= 0) {
      struct pollfd wait = {STDIN_FILENO, POLLIN, 0};
      int ready = poll(&wait, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return -1;
    }
    unsigned char byte = 0;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    // The end of the input, or a terminal that went away: no key can come any more.
    input_ended_ = true;
    return -1;
  }
}

int PosixTerminal::ReadKey() {
  Begin();
  FlushOutput();
  if (!pending_keys_.empty()) {
    int key = pending_keys_.front();
    pending_keys_.pop_front();
    return key;
  }
  int first = ReadByte(-1);
  if (first < 0) return kEndOfInput;
  int second_code = 0;
  if (first != kEscape &&
      (!decoder_ || decoder_->Find(std::string(1, static_cast<char>(first)), second_code) !=
                        KeyDecoder::Match::kPrefix)) {
    return first;
  }
  return DecodeEscape(first);
}

int PosixTerminal::DecodeEscape(int first) {
  std::string bytes(1, static_cast<char>(first));
  int second_code = 0;
  KeyDecoder::Match match =
      decoder_ ? decoder_->Find(bytes, second_code) : KeyDecoder::Match::kNone;
  while (match == KeyDecoder::Match::kPrefix) {
    int next = ReadByte(kSequenceWaitMs);
    if (next < 0) break;
    bytes += static_cast<char>(next);
    match = decoder_->Find(bytes, second_code);
  }
  if (match == KeyDecoder::Match::kKey) {
    pending_keys_.push_back(second_code);
    return 0;
  }
  if (bytes.size() >= 2 && bytes[0] == kEscape && (bytes[1] == '[' || bytes[1] == 'O')) {
    // A key that sends an escape sequence nobody listed: take the rest of its sequence, so
    // that none of it is read as letters, and give it as an extended key.
    if (bytes[1] == '[') {
      while (bytes.size() == 2 || !IsCsiFinal(bytes.back())) {
        int next = ReadByte(kSequenceWaitMs);
        if (next < 0) break;
        bytes += static_cast<char>(next);
      }
    } else if (bytes.size() == 2) {
      ReadByte(kSequenceWaitMs);
    }
    pending_keys_.push_back(kUnknownKeyCode);
    return 0;
  }
  for (size_t i = 1; i < bytes.size(); ++i) {
    pending_keys_.push_back(static_cast<unsigned char>(bytes[i]));
  }
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace quillmark
