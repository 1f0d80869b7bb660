/*
 * Reports a fault, then ends the run by unwinding.
 */
#include "platform/program_exit.h"

namespace quillmark {

void Fatal(Console& console, std::string_view message) {
  console.Error(message);
  throw ProgramExit{kExitFault};
}

}  // namespace quillmark
