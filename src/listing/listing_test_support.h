#pragma once

// Small listings and source readers over memory files, shared by the unit tests.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "listing/source_reader.h"
#include "national/country_info.h"
#include "platform/memory_file_system.h"
#include "platform/test_doubles.h"
#include "platform/text_reader.h"

namespace quillmark {

/// A listing written to a string.
struct ListingHarness {
  explicit ListingHarness(LineLayout layout = {}, int page_length = 60)
      : pages(output.file, page_length, layout.line_width), lines(pages, layout) {
    pages.current_header = "TITLE";
    pages.main_header = "TITLE";
    pages.printed_date = "DATE";
  }

  /// The listing so far cut at its CR LF line ends; a form feed stays at the start of the
  /// line that follows it.
  std::vector<std::string> Lines() {
    std::vector<std::string> result;
    const std::string& text = output.Text();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      result.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
  }

  StringOutput output;
  ListingPages pages;
  ListingLines lines;
};

/// A source reader over memory files; the main file is MAIN.PAS. Pages are long enough
/// for a small source to stay on one page.
struct ReaderHarness {
  explicit ReaderHarness(bool follow_includes = true, bool list_lines = true,
                         LineLayout layout = {}, int page_length = 1000)
      : include_on(follow_includes), list_on(list_lines), listing(layout, page_length) {}

  /// Makes the reader once the files are in place; the first NextChar is left to the caller.
  SourceReader& Open(std::string main_text) {
    files.AddFile("MAIN.PAS", std::move(main_text));
    reader = std::make_unique<SourceReader>(
        SourceReaderContext{files, console, upper, country, listing.pages, listing.lines,
                            include_on, list_on},
        std::make_unique<TextReader>(files.OpenRead("MAIN.PAS")));
    return *reader;
  }

  /// Every character delivered from the first NextChar up to and including the 26.
  std::string DeliverAll() {
    std::string delivered;
    do {
      reader->NextChar();
      delivered.push_back(static_cast<char>(reader->CurrentChar()));
    } while (reader->CurrentChar() != SourceReader::kEndOfInput);
    return delivered;
  }

  bool include_on;
  bool list_on;
  MemoryFileSystem files;
  RecordingConsole console;
  UpperTable upper;
  CountryInfo country;
  ListingHarness listing;
  std::unique_ptr<SourceReader> reader;
};

}  // namespace quillmark
