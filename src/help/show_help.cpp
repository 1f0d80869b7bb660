#include "help/show_help.h"

namespace quillmark {

void ShowHelp(HelpServices& services) { services.console.WriteLine("Help is not available yet."); }

}  // namespace quillmark
