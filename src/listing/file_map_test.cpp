/*
 * Prints a map of three files, one of them included and one empty, and compares whole lines, so
 * that a shifted column fails.
 */
#include "listing/file_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_test_support.h"

namespace quillmark {
namespace {

TEST(FileMapTest, ALineForEachFileUnderAHeadOfColumns) {
  ListingHarness listing(LineLayout{true, 80, 0}, 8);
  listing.pages.current_header = "MAP";
  auto file = [](std::string named, std::string found_name, std::optional<DateTimeRecord> modified,
                 int depth) {
    SourceFile source;
    // Copies the name before the next line moves it away; in the other order the path would be
    // lost.
    source.path = named;
    source.named = std::move(named);
    source.found_name = std::move(found_name);
    source.modified = modified;
    source.depth = depth;
    return source;
  };
  // The entries point to these objects, which must live until the map is printed.
  SourceFile main = file("SRC/PROG.PAS", "prog.pas", DateTimeRecord{1990, 1, 2, 3, 4, 6}, 0);
  SourceFile defs = file("SRC/DEFS.INC", "defs.inc", DateTimeRecord{1990, 1, 2, 3, 4, 8}, 1);
  SourceFile empty = file("NOTHING.INC", "nothing.inc", std::nullopt, 1);
  PrintFileMap(listing.pages, {{&main, 1, 20, 12}, {&defs, 5, 12, 8}, {&empty, 0, 0, 0}},
               CountryInfo{});
  listing.pages.NewPage("");
  std::vector<std::string> lines = listing.Lines();
  ASSERT_EQ(lines.size(), 3u + 8 + 3 + 1);  // header, body, footer, form feed
  EXPECT_EQ(lines[3], "   First    Last   Lines  Date               File and folder");
  EXPECT_EQ(lines[4], "       1      20      12  01/02/90 03:04:06  prog.pas  SRC");
  EXPECT_EQ(lines[5], "       5      12       8  01/02/90 03:04:08    defs.inc  SRC");
  // Without a date the field stays blank at its full width, so the name keeps its column, indented
  // by two for depth 1; a name without a folder shows ".".
  EXPECT_EQ(lines[6], "       -       -       0                       nothing.inc  .");
  EXPECT_EQ(lines[7], "");
}

}  // namespace
}  // namespace quillmark
