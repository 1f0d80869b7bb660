#include "xref/report.h"

#include <string>

#include "xref/scanner.h"

namespace quillmark {

bool ReportRunStatistics(Console& console, ListingPages& pages, const SymbolTable& symbols,
                         int64_t lines_read, int64_t scan_start_free, bool list_on) {
  if (!list_on) {
    // End the open line of progress dots, then leave an empty line.
    if (lines_read % 50 != 0) console.Write("\n");
    console.Write("\n");
  }
  int64_t free_now = symbols.Free();
  if (free_now <= Scanner::kMemoryReserve) {
    console.Error("Symbol Table Overflow");
    return false;
  }
  console.WriteLine(std::to_string(lines_read) + " lines read from input file.");
  console.WriteLine(std::to_string(symbols.IdentifierCount()) + " identifiers processed.");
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
  for (uint32_t id : symbols.SortedIdentifiers()) {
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
