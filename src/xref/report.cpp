#include "xref/report.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillmark {

template <class Form>
bool ReportRunStatistics(Console& console, BasicListingPages<Form>& pages,
                         const SymbolTable& symbols, int64_t lines_read, int64_t scan_start_free,
                         bool list_on) {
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

/// The entries of the cross-reference; with marks, also the identifiers that occur only
/// where they are declared, in their order.
template <bool kMarks, class Form>
std::vector<uint32_t> PrintEntries(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                                   const std::vector<uint32_t>& ids, int numbers_per_line) {
  Form& out = pages.form();
  std::vector<uint32_t> unused;
  // Sorted order is random in memory: fetch the entries a few names ahead, and their first
  // reference blocks once the entries are at hand.
  constexpr size_t kLinesAhead = 8;
  constexpr size_t kNameAhead = 2 * kLinesAhead;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (k + kNameAhead < ids.size()) symbols.PrefetchName(ids[k + kNameAhead]);
    if (k + kLinesAhead < ids.size()) symbols.PrefetchLines(ids[k + kLinesAhead]);
    const uint32_t id = ids[k];
    out.EntryName(symbols.Name(id));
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
      out.LineField(line, declared);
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
template <class Form>
void PrintUnused(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                 const std::vector<uint32_t>& unused, int line_width) {
  Form& out = pages.form();
  out.EndLine();
  pages.CountPageLine();
  if (unused.empty()) {
    out.SectionTitle(Section::kUnused, "Names declared and never used: none");
    out.EndLine();
    pages.CountPageLine();
    return;
  }
  out.SectionTitle(Section::kUnused, "Names declared and never used:");
  out.EndLine();
  pages.CountPageLine();
  size_t column = 0;
  for (uint32_t id : unused) column = std::max(column, symbols.Name(id).size());
  column = std::min(column, static_cast<size_t>(std::max(line_width - 8, 0)));
  for (uint32_t id : unused) {
    std::string_view name = symbols.Name(id);
    out.NameReference(name);
    out.Spaces(static_cast<int64_t>(column) - static_cast<int64_t>(name.size()));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line = 0;
    bool declared;
    cursor.Next(line, declared);
    out.LineField(line, false);
    out.EndLine();
    pages.CountPageLine();
  }
}

}  // namespace

template <class Form>
void PrintCrossReference(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                         int line_width) {
  pages.form().BeginSection(Section::kCrossReference);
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
  pages.form().EndLine();
}

void WriteNameTargets(HtmlForm& form, const SymbolTable& symbols) {
  std::vector<std::string_view> names;
  for (uint32_t id : symbols.SortedIdentifiers()) names.push_back(symbols.Name(id));
  form.NameTargets(names);
}

template bool ReportRunStatistics(Console&, ListingPages&, const SymbolTable&, int64_t, int64_t,
                                  bool);
template bool ReportRunStatistics(Console&, HtmlListingPages&, const SymbolTable&, int64_t, int64_t,
                                  bool);
template void PrintCrossReference(ListingPages&, const SymbolTable&, int);
template void PrintCrossReference(HtmlListingPages&, const SymbolTable&, int);

}  // namespace quillmark
