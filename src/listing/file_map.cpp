/*
 * Prints the table in two passes: the first formats the dates to find the widest, the second
 * writes the rows with blanks reckoned from that width. Each line ended on the form is also
 * counted on the pages, so the two calls stay paired.
 */
#include "listing/file_map.h"

#include <algorithm>
#include <string>

#include "base/path_names.h"
#include "national/date_time_text.h"

namespace quillmark {

template <class Form>
void PrintFileMap(BasicListingPages<Form>& pages, const std::vector<FileRead>& files,
                  const CountryInfo& country) {
  Form& out = pages.form();
  // Comes before the new page because the HTML form assigns the pending section to the next page
  // it opens.
  out.BeginSection(Section::kFileMap);
  pages.NewPage(pages.current_header);
  std::vector<std::string> dates;
  size_t date_width = 4;  // "Date"
  for (const FileRead& entry : files) {
    dates.push_back(entry.file->modified ? FormatDateTime(*entry.file->modified, country) : "");
    date_width = std::max(date_width, dates.back().size());
  }
  const auto date_field = static_cast<int64_t>(date_width);
  out.Text("   First    Last   Lines  Date");
  out.Spaces(date_field - 4);
  out.Text("  File and folder");
  out.EndLine();
  pages.CountPageLine();
  for (size_t i = 0; i < files.size(); ++i) {
    const FileRead& entry = files[i];
    if (entry.line_count == 0) {
      out.Text("       -       -");
    } else {
      out.Number(entry.first_line, 8);
      out.Number(entry.last_line, 8);
    }
    out.Number(entry.line_count, 8);
    out.Spaces(2);
    out.Text(dates[i]);
    // With a date width of 17, a file without a date at depth 1 gets 17 - 0 + 2 + 2 = 21 blanks.
    out.Spaces(date_field - static_cast<int64_t>(dates[i].size()) + 2 + 2 * entry.file->depth);
    // In HTML, `i` becomes the anchor that file links lead to.
    out.MapFileName(i, entry.file->found_name, entry.first_line);
    out.Spaces(2);
    // The folder as the file was looked up: as typed, relative to the current folder.
    std::string_view folder = FolderPart(entry.file->path);
    out.Text(folder.empty() ? "." : folder);
    out.EndLine();
    pages.CountPageLine();
  }
  pages.PadPage();
  // Ends the line that the last CountPageLine began, as the report does.
  out.EndLine();
}

template void PrintFileMap(ListingPages&, const std::vector<FileRead>&, const CountryInfo&);
template void PrintFileMap(HtmlListingPages&, const std::vector<FileRead>&, const CountryInfo&);

}  // namespace quillmark
