#pragma once

#include <cstdint>
#include <string_view>

#include "listing/line_number_field.h"
#include "listing/listing_form.h"
#include "platform/output_file.h"

namespace quillmark {

/// The print form of the listing: the bytes a printer takes, CR LF line ends and a form feed
/// after each page. The page and line geometry writes through a form; this one is the
/// listing file itself, each call a write of the file.
class PrintForm {
 public:
  explicit PrintForm(OutputFile& out) : out_(out) {}

  OutputFile& Out() { return out_; }

  // Any text of a page: listed lines, headers, the report.
  void Text(std::string_view text) { out_.Write(text); }
  void Spaces(int64_t count) { out_.Spaces(count); }
  /// `value` right-aligned in `width` columns.
  void Number(int64_t value, int width) { out_.Number(value, width); }
  void EndLine() { out_.EndLine(); }
  /// The part of the listing that begins with the next page.
  void BeginSection(Section) {}
  /// A title that begins a part of the listing within a page.
  void SectionTitle(Section, std::string_view text) { out_.Write(text); }

  /// A page's header: the title, `gap` spaces, "Printed: " and the date, two empty lines.
  void Header(int64_t /*page*/, std::string_view title, int64_t gap, std::string_view date) {
    out_.Write(title);
    out_.Spaces(gap);
    out_.Write("Printed: ");
    out_.Write(date);
    out_.EndLine();
    out_.EndLine();
    out_.EndLine();
  }
  /// A page's footer: two empty lines, `gap` spaces and the text, then the form feed.
  void Footer(int64_t /*page*/, int64_t gap, std::string_view text) {
    out_.EndLine();
    out_.EndLine();
    out_.Spaces(gap);
    out_.Write(text);
    out_.EndLine();
    out_.Put('\f');
  }

  /// Begins a listed line: its number field ("---- " for a message line) when `field`.
  void BeginLine(int64_t number, bool field, std::string_view text, const LineMarks& /*marks*/,
                 LineMark mark = LineMark::kNone) {
    line_ = text;
    if (!field) return;
    if (number == 0) {
      out_.Write("---- ");
    } else if (mark == LineMark::kNone) {
      out_.Write(number_field_.For(number));
    } else {
      const std::string_view number_field = number_field_.For(number);
      out_.Write(number_field.substr(0, number_field.size() - 1));
      out_.Put(LineMarkCharacter(mark));
    }
  }
  /// True when the line begun may hold a tab: the print form does not look.
  bool MayHoldTab() const { return true; }
  /// Bytes [begin, end) of the line begun.
  void Source(size_t begin, size_t end) {
    out_.Write(std::string_view(line_.data() + begin, end - begin));
  }
  /// Bytes [begin, end) of the line begun, after which the line breaks to go on.
  void SourceToBreak(size_t begin, size_t end) { Source(begin, end); }
  /// After the break and the indent of a line that goes on.
  void ContinueLine() {}

  /// A name of the cross-reference, on its line.
  void EntryName(std::string_view name) { out_.Write(name); }
  /// A line number in its 8-column field, with "*" right before its digits where the name
  /// is declared.
  void LineField(uint32_t line, bool declared) {
    if (!declared) {
      out_.NumberField8(line);
      return;
    }
    char digits[24];
    int length = FormatDecimal(line, digits);
    out_.Spaces(8 - 1 - length);
    out_.Put('*');
    out_.Write(std::string_view(digits, static_cast<size_t>(length)));
  }
  /// A name that refers to its entry of the cross-reference.
  void NameReference(std::string_view name) { out_.Write(name); }
  /// The name of file `index` in the map of files; its lines begin at `first_line` (0: none).
  void MapFileName(size_t /*index*/, std::string_view name, int64_t /*first_line*/) {
    out_.Write(name);
  }

 private:
  OutputFile& out_;
  std::string_view line_;
  LineNumberField number_field_;
};

}  // namespace quillmark
