#pragma once

#include <cstdint>

#include "listing/listing_pages.h"
#include "platform/console.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// Ends the scan on the console: the statistics and the padding of the last listing page
/// (when the source was listed), or "Symbol Table Overflow". Returns false on the overflow,
/// which stops the report. `scan_start_free`: what the budget had left before the scan.
bool ReportRunStatistics(Console& console, ListingPages& pages, const SymbolTable& symbols,
                         int64_t lines_read, int64_t scan_start_free, bool list_on);

/// Writes every identifier in sorted order, each with its line numbers in 8-column fields.
/// When the table keeps marks, a line where the name is declared shows "*" before its
/// number, and the names that occur only where they are declared follow the entries.
void PrintCrossReference(ListingPages& pages, const SymbolTable& symbols, int line_width);

}  // namespace quillmark
