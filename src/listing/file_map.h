#pragma once

#include <vector>

#include "listing/listing_pages.h"
#include "national/country_info.h"
#include "source/files_read.h"

namespace quillmark {

/// The map of the files read, on pages of its own under the current header: a line for each
/// file in the order it was opened, with its first and last listing line, its own line count
/// (a line number of the listing minus the lines of the files it includes before that line
/// is the line in the file), its date, its name on disk (indented by its depth of inclusion)
/// and its folder.
template <class Form>
void PrintFileMap(BasicListingPages<Form>& pages, const std::vector<FileRead>& files,
                  const CountryInfo& country);

extern template void PrintFileMap(ListingPages&, const std::vector<FileRead>&, const CountryInfo&);
extern template void PrintFileMap(HtmlListingPages&, const std::vector<FileRead>&,
                                  const CountryInfo&);

}  // namespace quillmark
