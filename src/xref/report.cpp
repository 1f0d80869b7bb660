#include "xref/report.h"

#include <string>
#include <vector>

namespace quillmark {

bool ReportRunStatistics(Console& console, ListingPages& pages, const SymbolTable& symbols,
                         int64_t lines_read, int64_t scan_start_free, bool list_on) {
  if (symbols.Overflowed()) {
    console.Error("Symbol Table Overflow");
    return false;
  }
  console.WriteLine(std::to_string(lines_read) + " lines read from input file.");
  console.WriteLine(std::to_string(symbols.IdentifierCount()) + " identifiers processed.");
  int64_t free_now = symbols.Free();
  console.WriteLine(std::to_string(scan_start_free - free_now) + " bytes used, " +
                    std::to_string(free_now) + " free.");
  if (list_on) pages.PadPage();
  return true;
}

void PrintCrossReference(ListingPages& pages, const SymbolTable& symbols, int line_width) {
  OutputFile& out = pages.Out();
  pages.NewPage(pages.current_header);
  // A page too narrow for one 9-column number still gets one number a line.
  int numbers_per_line = line_width / 9;
  if (numbers_per_line < 1) numbers_per_line = 1;
  const std::vector<uint32_t> ids = symbols.SortedIdentifiers();
  // Sorted order is random in memory: fetch the entries a few names ahead, and their first
  // reference blocks once the entries are at hand.
  constexpr size_t kLinesAhead = 8;
  constexpr size_t kNameAhead = 2 * kLinesAhead;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (k + kNameAhead < ids.size()) symbols.PrefetchName(ids[k + kNameAhead]);
    if (k + kLinesAhead < ids.size()) symbols.PrefetchLines(ids[k + kLinesAhead]);
    const uint32_t id = ids[k];
    out.Write(symbols.Name(id));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line;
    // Numbers still to go on the current line of numbers; a new line comes first.
    int room = 0;
    while (cursor.Next(line)) {
      if (room == 0) {
        out.EndLine();
        pages.CountPageLine();
        room = numbers_per_line;
      }
      out.NumberField8(line);
      --room;
    }
    out.EndLine();
    pages.CountPageLine();
  }
  pages.PadPage();
  // Ends the line that the last CountPageLine began, so the page has its full body.
  out.EndLine();
}

}  // namespace quillmark
