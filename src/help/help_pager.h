#pragma once

#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "help/help_file.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace quillmark {

/// Shows the loaded help lines page by page on the screen and follows the paging keys:
/// PgDn, cursor down or right, or N the next page; PgUp, cursor up or left, or P the page
/// before; Esc or Q leaves; other keys change nothing. On a screen with too few rows for a
/// page above the prompt, the page is shown in parts that fit, and the paging keys go from
/// part to part.
class HelpPager {
 public:
  HelpPager(const HelpLines& lines, Terminal& terminal, const UpperTable& upper);

  /// Draws pages and handles keys until the user leaves. The last page and the prompt
  /// stay on the screen.
  void Run();

 private:
  void DrawPage();
  void ShowHelpPrompt();
  enum class PagingKey { kNext, kPrevious, kLeave };
  /// What the next key that the paging loop acts on asks for.
  PagingKey ReadPagingKey();
  void PreviousPage();
  void NextPage();
  /// The first line of the page that holds line `index`.
  int PageStart(int index) const;
  /// True when the drawing began inside a page, with a part after the first.
  bool DrawnFromWithinAPage() const;

  const HelpLines& lines_;
  Terminal& terminal_;
  const UpperTable& upper_;
  int line_index_ = 1;
  int end_index_;
  int back_start_ = 1;
  int draw_start_ = 1;  // the line the screen shown begins with
  int text_rows_ = 24;  // the rows above the prompt when it was drawn
};

/// The missing-file message on the bottom row, then a wait for Enter.
void ShowMissingHelp(std::string_view help_file_name, Terminal& terminal);

/// The help text for output that is not a screen: every line once, without the intensity
/// codes, a page break as one empty line between pages.
void WritePlainHelp(const HelpLines& lines, Console& console);

/// The text of the missing-file message; without a screen nothing waits for Enter, so the
/// message does not ask for it.
std::string MissingHelpMessage(std::string_view help_file_name, bool awaits_enter);

}  // namespace quillmark
