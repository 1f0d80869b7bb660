#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "national/country_info.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"

namespace quillmark {

/// What the reader needs from the run.
struct SourceReaderContext {
  FileSystem& files;
  Console& console;
  const UpperTable& upper;
  const CountryInfo& country;
  ListingPages& pages;
  ListingLines& lines;
  bool include_on = false;
  bool list_on = true;
};

/// Turns the main file, and the include files its lines name, into one stream of upper-cased
/// characters. A blank announces every line and every switch between files; 26 ends the input.
/// Each line taken is counted and listed (or shown as a progress dot).
class SourceReader {
 public:
  static constexpr unsigned char kEndOfInput = 26;

  SourceReader(SourceReaderContext context, std::unique_ptr<TextReader> main_file);
  /// Writes the progress dots still held, also when a failure ends the run.
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  /// Advances CurrentChar by one character, taking new lines and switching files as needed.
  void NextChar() {
    if (line_pos_ < line_.size()) {
      current_char_ = upper_map_[static_cast<unsigned char>(line_[line_pos_++])];
      return;
    }
    NextLine();
  }
  unsigned char CurrentChar() const { return current_char_; }
  /// The characters after the current one on the current line, as read (not upper-cased),
  /// so that a scanner can step over runs of them at once: Consume(n + 1) steps over the
  /// current character and n of these.
  std::string_view LineRest() const { return line_.substr(line_pos_); }
  /// The current character as read followed by the rest of its line; empty when the current
  /// character is the blank that announces a line or the end of the input. Like every line
  /// of a TextReader, it is followed by TextReader::kLinePadding readable bytes.
  std::string_view LineFromCurrent() const {
    return line_pos_ > 0 ? line_.substr(line_pos_ - 1) : std::string_view();
  }
  /// Consumes the current character and the `count` - 1 after it on its line: the same as
  /// `count` calls of NextChar.
  void Consume(size_t count) {
    if (count == 0) return;
    line_pos_ += count - 1;
    NextChar();
  }
  const std::array<unsigned char, 256>& UpperMap() const { return upper_map_; }
  /// Lines taken so far from all files; the number of the current line.
  int64_t LinesRead() const { return lines_read_; }
  /// Writes the progress dots held for the lines taken since the last full line of dots:
  /// they go to the console a line of 50 at a time, and before any other console text.
  void FlushProgress();

 private:
  void NextLine();
  void TakeLine(TextReader& file);
  void OpenInclude();
  void EndInclude();

  SourceReaderContext context_;
  const std::array<unsigned char, 256>& upper_map_;
  std::unique_ptr<TextReader> main_file_;
  std::unique_ptr<TextReader> include_file_;
  std::string include_name_;
  std::string_view line_;
  size_t line_pos_ = 0;
  int64_t lines_read_ = 0;
  int64_t dots_held_ = 0;  // progress dots not yet written
  unsigned char current_char_ = ' ';
};

}  // namespace quillmark
