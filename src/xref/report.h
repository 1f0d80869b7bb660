#pragma once

#include <cstdint>

#include "listing/listing_pages.h"
#include "platform/console.h"
#include "platform/run_threads.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// Ends the scan on the console: the statistics and the padding of the last listing page
/// (when the source was listed), or "Symbol Table Overflow". Returns false on the overflow,
/// which stops the report. `scan_start_free`: what the budget had left before the scan.
template <class Form>
bool ReportRunStatistics(Console& console, BasicListingPages<Form>& pages,
                         const SymbolTable& symbols, int64_t lines_read, int64_t scan_start_free,
                         bool list_on);

/// Writes every identifier in sorted order, each with its line numbers in 8-column fields.
/// When the table keeps marks, a line where the name is declared shows "*" before its
/// number, and the names that occur only where they are declared follow the entries. From
/// three threads on, a report of 16384 names or more is formatted in pieces side by side, in
/// either form, each piece starting on the page and line where the pieces before it end (in HTML
/// also after the pages they open), and the pieces are written in order.
template <class Form>
void PrintCrossReference(BasicListingPages<Form>& pages, const SymbolTable& symbols, int line_width,
                         RunThreads& threads);

/// Where the report is not written, the names that the HTML listing links to, as its links'
/// targets.
void WriteNameTargets(HtmlForm& form, const SymbolTable& symbols);

extern template bool ReportRunStatistics(Console&, ListingPages&, const SymbolTable&, int64_t,
                                         int64_t, bool);
extern template bool ReportRunStatistics(Console&, HtmlListingPages&, const SymbolTable&, int64_t,
                                         int64_t, bool);
extern template void PrintCrossReference(ListingPages&, const SymbolTable&, int, RunThreads&);
extern template void PrintCrossReference(HtmlListingPages&, const SymbolTable&, int, RunThreads&);

}  // namespace quillmark
