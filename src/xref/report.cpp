#include "xref/report.h"

#include <algorithm>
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

namespace {

/// A line number in its 8-column field, a declaring line with "*" right before its digits.
void MarkedField(OutputFile& out, uint32_t line, bool declared) {
  if (!declared) {
    out.NumberField8(line);
    return;
  }
  char digits[24];
  int length = FormatDecimal(line, digits);
  out.Spaces(8 - 1 - length);
  out.Put('*');
  out.Write(std::string_view(digits, static_cast<size_t>(length)));
}

/// The entries of the cross-reference; with marks, also the identifiers that occur only
/// where they are declared, in their order.
template <bool kMarks>
std::vector<uint32_t> PrintEntries(ListingPages& pages, const SymbolTable& symbols,
                                   const std::vector<uint32_t>& ids, int numbers_per_line) {
  OutputFile& out = pages.Out();
  std::vector<uint32_t> unused;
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
    bool declared = false;
    // Numbers still to go on the current line of numbers; a new line comes first.
    int room = 0;
    while (kMarks ? cursor.Next(line, declared) : cursor.Next(line)) {
      if (room == 0) {
        out.EndLine();
        pages.CountPageLine();
        room = numbers_per_line;
      }
      if constexpr (kMarks) {
        MarkedField(out, line, declared);
      } else {
        out.NumberField8(line);
      }
      --room;
    }
    out.EndLine();
    pages.CountPageLine();
    if (kMarks && !symbols.Used(id)) unused.push_back(id);
  }
  return unused;
}

/// After the entries: the names that occur only where they are declared, each with the
/// first line that declares it, the numbers in one column.
void PrintUnused(ListingPages& pages, const SymbolTable& symbols,
                 const std::vector<uint32_t>& unused, int line_width) {
  OutputFile& out = pages.Out();
  out.EndLine();
  pages.CountPageLine();
  if (unused.empty()) {
    out.Write("Names declared and never used: none");
    out.EndLine();
    pages.CountPageLine();
    return;
  }
  out.Write("Names declared and never used:");
  out.EndLine();
  pages.CountPageLine();
  size_t column = 0;
  for (uint32_t id : unused) column = std::max(column, symbols.Name(id).size());
  column = std::min(column, static_cast<size_t>(std::max(line_width - 8, 0)));
  for (uint32_t id : unused) {
    std::string_view name = symbols.Name(id);
    out.Write(name);
    out.Spaces(static_cast<int64_t>(column) - static_cast<int64_t>(name.size()));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line = 0;
    bool declared;
    cursor.Next(line, declared);
    out.NumberField8(line);
    out.EndLine();
    pages.CountPageLine();
  }
}

}  // namespace

void PrintCrossReference(ListingPages& pages, const SymbolTable& symbols, int line_width) {
  pages.NewPage(pages.current_header);
  // A page too narrow for one 9-column number still gets one number a line.
  int numbers_per_line = line_width / 9;
  if (numbers_per_line < 1) numbers_per_line = 1;
  const std::vector<uint32_t> ids = symbols.SortedIdentifiers();
  if (symbols.Marks()) {
    PrintUnused(pages, symbols, PrintEntries<true>(pages, symbols, ids, numbers_per_line),
                line_width);
  } else {
    PrintEntries<false>(pages, symbols, ids, numbers_per_line);
  }
  pages.PadPage();
  // Ends the line that the last CountPageLine began, so the page has its full body.
  pages.Out().EndLine();
}

}  // namespace quillmark
