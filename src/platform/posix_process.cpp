/*
 * Reads the locale, arguments, environment, program path, usable processors and time from the
 * system, and prepares the standard descriptors and SIGPIPE. Some calls change the whole process:
 * ReadLocaleFacts sets the locale that later character functions follow, and GuardStandardStreams
 * must run before other files are opened, or one of them could take a closed standard number.
 */
#include "platform/posix_process.h"

#include <ctype.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <string>
#include <string_view>

#include "base/visible_text.h"
#include "platform/local_time.h"

extern char** environ;

namespace quillmark {
namespace {

// Follows the locale in force when it is called, not the one in force when the pointer to it was
// stored.
char32_t UpperUtf8Character(char32_t c) {
  return static_cast<char32_t>(towupper(static_cast<wint_t>(c)));
}

}  // namespace

LocaleFacts ReadLocaleFacts() {
  setlocale(LC_ALL, "");
  LocaleFacts facts;
  if (const char* date = nl_langinfo(D_FMT); date != nullptr && *date != '\0') {
    facts.date_format = date;
  }
  if (const char* time_format = nl_langinfo(T_FMT);
      time_format != nullptr && *time_format != '\0') {
    facts.time_format = time_format;
  }
  if (const char* codeset = nl_langinfo(CODESET); codeset != nullptr) {
    facts.utf8 = std::string_view(codeset) == "UTF-8";
  }
  // In a multi-byte locale the bytes of a character are never changed.
  bool single_byte = MB_CUR_MAX == 1;
  // Byte c is kept at index c - 128: in an ISO 8859-1 locale 233 becomes 201, stored at index 105.
  // A result outside a byte leaves c unchanged.
  for (int c = 128; c < 256; ++c) {
    int upper = single_byte ? toupper(c) : c;
    facts.upper_high[c - 128] = static_cast<unsigned char>(upper >= 0 && upper < 256 ? upper : c);
  }
  if (const char* codeset = nl_langinfo(CODESET);
      !single_byte && codeset != nullptr && std::string_view(codeset) == "UTF-8") {
    facts.utf8_upper = &UpperUtf8Character;
  }
  return facts;
}

ProcessInfo ReadProcessInfo(int argc, char** argv) {
  ProcessInfo info;
  for (int i = 1; i < argc; ++i) info.arguments.emplace_back(argv[i]);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    info.environment.emplace_back(*entry);
  }
  char path[PATH_MAX];
  // readlink adds no ending zero, so the path is taken by its length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    info.program_path.assign(path, static_cast<size_t>(length));
  } else if (argc > 0) {
    std::string program = argv[0];
    if (!program.starts_with('/')) {
      char* cwd = getcwd(nullptr, 0);
      if (cwd != nullptr) {
        program = std::string(cwd) + "/" + program;
        free(cwd);
      }
    }
    info.program_path = program;
  }
  // The processors this process may use (taskset narrows them), not all the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    info.cores = CPU_COUNT(&allowed);
  } else if (long online = sysconf(_SC_NPROCESSORS_ONLN); online > 0) {
    info.cores = static_cast<int>(online);
  }
  return info;
}

bool GuardStandardStreams() {
  bool stdout_closed = false;
  // Going upward, the lower numbers are already taken, so open normally returns fd itself; closing
  // it then would free the slot again.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    if (fd == STDOUT_FILENO) stdout_closed = true;
    // Read-only, so that a listing sent to a closed standard output fails to be written
    // instead of vanishing as a success; the slot still keeps later files off these numbers.
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
  return stdout_closed;
}

void WriteFailureLine(std::string_view message) {
  if (message.empty()) return;
  // The message names a file, whose name may hold control characters.
  std::string line = VisibleText(message);
  line += '\n';
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

// A write to a pipe without a reader then fails with EPIPE instead of ending the process.
void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

DateTimeRecord PosixClock::Now() {
  time_t now = time(nullptr);
  // Replaces the clock only when the whole value is a number not below zero: "86400" gives the
  // second day of 1970 in UTC, while "12x" and "-1" leave the current time.
  if (const char* epoch = getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    long long value = strtoll(epoch, &end, 10);
    if (end != nullptr && *end == '\0' && value >= 0) now = static_cast<time_t>(value);
  }
  return LocalDateTime(now);
}

// Only differences between two results mean anything; 2 s and 345678901 ns give 2345.
int64_t PosixClock::SteadyMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace quillmark
