// The entry point: the platform services, one run, and the exit code.
#include <new>
#include <string>

#include "base/upper_table.h"
#include "driver/run.h"
#include "platform/command_output.h"
#include "platform/posix_console.h"
#include "platform/posix_file_system.h"
#include "platform/posix_process.h"
#include "platform/posix_terminal.h"
#include "platform/program_exit.h"

int main(int argc, char** argv) {
  using namespace quillmark;
  bool stdout_closed = GuardStandardStreams();
  IgnoreBrokenPipes();
  LocaleFacts locale = ReadLocaleFacts();
  UpperTable upper(locale);
  ProcessInfo process = ReadProcessInfo(argc, argv);
  PosixFileSystem files(upper);
  PosixClock clock;
  int code = kExitComplete;
  {
    PosixConsole console(stdout_closed);
    // Declared after the console, so it is put back first and the console's last text
    // follows the restored terminal.
    PosixTerminal terminal;
    // The failure's own line comes after the console's pending text, so the order holds.
    std::string failure_message;
    try {
      PosixCommandRunner commands;
      RunServices services{files, console, clock, process, upper, locale, &terminal, &commands};
      code = RunQuillmark(services);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    } catch (const IoFailure& failure) {
      failure_message = failure.message;
      code = failure.code;
    } catch (const std::bad_alloc&) {
      failure_message = "Out of memory";
      code = kExitIoError;
    }
    try {
      console.Flush();
    } catch (const IoFailure& failure) {
      if (failure_message.empty()) failure_message = failure.message;
      if (code == kExitComplete) code = failure.code;
    }
    WriteFailureLine(failure_message);
    if (files.PrintJobCancelled()) {
      WriteFailureLine("Print job cancelled: nothing of the listing was printed");
    }
  }
  return code;
}
