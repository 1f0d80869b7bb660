/*
 * Picks one of four endings from two facts, whether the help file exists and whether the terminal
 * is a screen. Only the screen branches read keys; the others write to the console and return.
 */
#include "help/show_help.h"

#include <string>

#include "help/help_file.h"
#include "help/help_pager.h"

#ifndef QUILLMARK_DATA_DIR
#define QUILLMARK_DATA_DIR "/usr/local/share/quillmark"
#endif

namespace quillmark {

void ShowHelp(HelpServices& services) {
  // The banner must reach the screen before the first page is drawn over it.
  services.console.Flush();
  std::string name = FormHelpFileName(
      services.files, HelpPlaces{services.program_path, services.help_dir, QUILLMARK_DATA_DIR});
  bool screen = services.terminal.IsScreen();
  // Forming the name does not promise that the file exists.
  if (!services.files.FileExists(name)) {
    if (screen) {
      ShowMissingHelp(name, services.terminal);
    } else {
      services.console.WriteLine(MissingHelpMessage(name, false));
    }
    return;
  }
  HelpLines lines = LoadHelp(services.files, name, services.console);
  if (screen) {
    // The pager keeps a reference to `lines`, which must outlive the run.
    HelpPager(lines, services.terminal, services.upper).Run();
  } else {
    WritePlainHelp(lines, services.console);
  }
}

}  // namespace quillmark
