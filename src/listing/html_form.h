#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/html_text.h"
#include "listing/line_number_field.h"
#include "listing/listing_form.h"
#include "platform/output_file.h"

namespace quillmark {

/// What the HTML document holds for its links to lead to; a link is written only where its
/// target is.
struct HtmlTargets {
  bool lines = false;    ///< the source is listed: each numbered line has an anchor
  bool entries = false;  ///< the cross-reference is written: each name has an anchor
  bool files = false;    ///< the map of files is written: each file has an anchor
};

/// The pages' geometry, so that each page prints on a sheet of its own.
struct HtmlPageSize {
  int page_length = 60;
  int line_width = 116;
  int left_margin = 12;
};

/// Which pages of an HTML document are opened: its page count, and whether the last is open.
struct HtmlPageState {
  bool page_open = false;
  int64_t pages = 0;
  bool operator==(const HtmlPageState&) const = default;
  /// A page is opened where something is written and none is open: true when this opens one.
  bool Open() {
    if (page_open) return false;
    page_open = true;
    ++pages;
    return true;
  }
};

/// The HTML form of the listing: one document with the same pages as the print form, each
/// a block of preformatted lines with its header and footer, a sheet of its own in print.
/// Identifiers link to their entries, line numbers to their lines, file names to their
/// lines and include lines to the map of files; reserved words, comments, strings and
/// numbers have quiet styles, declarations stand out. Text is escaped; a line that is not
/// valid UTF-8 shows its bytes from 128 up as the characters of `other_bytes`' code page.
class HtmlForm {
 public:
  HtmlForm(OutputFile& out, HtmlTargets targets, HtmlPageSize size,
           TextEncoding other_bytes = TextEncoding::kCp437);

  OutputFile& Out() { return out_; }
  HtmlTargets Targets() const { return targets_; }
  HtmlPageSize Size() const { return size_; }
  TextEncoding OtherBytes() const { return other_bytes_; }
  /// Between two source lines: the pages opened, to go on from in another form.
  HtmlPageState PageState() const { return page_; }
  void SetPageState(HtmlPageState state) { page_ = state; }
  /// After the entries that `later` wrote, which follow this form's: the letters' first names
  /// that this form has not met are those `later` met.
  void TakeLetters(const HtmlForm& later) {
    for (size_t i = 0; i < letters_.size(); ++i) {
      if (letters_[i].empty()) letters_[i] = later.letters_[i];
    }
  }

  /// The document's head, with its style sheet, and the start of its body.
  void BeginDocument(std::string_view title);
  /// Closes the last page and writes the index of links and the document's end.
  void EndDocument();

  void Text(std::string_view text);
  void Spaces(int64_t count);
  void Number(int64_t value, int width);
  void EndLine() {
    // The common case, on an open page with no mark open, without a call.
    if (page_.page_open && !mark_open_) {
      out_.Put('\n');
      return;
    }
    EndLineSlow();
  }
  void BeginSection(Section section);
  /// A title that the index leads to: the list of unused names.
  void SectionTitle(Section section, std::string_view text);
  void Header(int64_t page, std::string_view title, int64_t gap, std::string_view date);
  void Footer(int64_t page, int64_t gap, std::string_view text);

  void BeginLine(int64_t number, bool field, std::string_view text, const LineMarks& marks,
                 LineMark mark = LineMark::kNone);
  void Source(size_t begin, size_t end) {
    if (ascii_ && !mark_open_ && SourceInPlace(begin, end)) return;
    SourcePieces(begin, end);
  }
  /// Source after which the line breaks to go on. Where the break would cut a word and a
  /// blank or the end of a token stands a little before it, the screen breaks there instead:
  /// what lies between is written twice, before the break for print alone and after it for
  /// the screen alone, so that the printed pages stay as they are.
  void SourceToBreak(size_t begin, size_t end);
  /// After the break and the indent of a line that goes on: the part moved past the break
  /// for the screen.
  void ContinueLine();
  /// False when the line begun holds no tab: a line with nothing to escape holds no control
  /// code.
  bool MayHoldTab() const { return !plain_; }

  void EntryName(std::string_view name);
  void LineField(uint32_t line, bool declared);
  void NameReference(std::string_view name);
  void MapFileName(size_t index, std::string_view name, int64_t first_line);

  /// Where the cross-reference is not written (the symbol table ran full), every name the
  /// listing links to, so that each link has its target. Not printed.
  void NameTargets(const std::vector<std::string_view>& names);

 private:
  void OpenPage();
  /// `open`, the name's id, ">", the name, `close`: an entry or a link to one.
  void NamedElement(std::string_view open, std::string_view name, std::string_view close);
  void EndLineSlow();
  void OpenMark(const TextMark& mark);
  /// The tags of a kind of mark as ready bytes, copied in words of fixed size.
  struct ReadyTag {
    char open[24];
    char close[8];
    uint8_t open_size;
    uint8_t close_size;
    bool named;     // the mark's name and ">" follow `open`
    bool numbered;  // the file's number and ">" follow `open`
    bool raw;       // the mark's bytes need no escaping in a line of ASCII
  };
  /// The tags of each style, unlinked and linked: the targets decide which tags a mark has.
  using ReadyTags = std::array<ReadyTag, 16>;
  static ReadyTags MakeTags(HtmlTargets targets);
  const ReadyTag& TagOf(const TextMark& mark) const {
    return tags_[static_cast<size_t>(mark.style) * 2 + (mark.link_length > 0 ? 1 : 0)];
  }
  /// True when the bytes of `mark`, in a line of ASCII, need no escaping: a word or a number,
  /// but not one written with "&" before it, as "&lt" (dialect 5), which a browser would
  /// take for a character reference.
  bool RawMark(const ReadyTag& tag, const TextMark& mark) const {
    return tag.raw && line_[mark.begin] != '&';
  }
  /// Writes the tag that opens `mark` at `to`, keeps the one that closes it; returns the end.
  char* OpenTag(char* to, const TextMark& mark);
  /// The most that a mark's tags take, beside its link's name, with the words that copying
  /// them in fixed sizes writes past their ends.
  static constexpr size_t kTagRoom = 64;
  /// Source for a line of ASCII in one room of the listing file, when the piece holds its
  /// marks whole; false when it does not.
  bool SourceInPlace(size_t begin, size_t end);
  /// Source piece by piece, a mark's tags written as they open and close.
  void SourcePieces(size_t begin, size_t end);
  void CloseMark();
  /// Where the screen breaks a line that breaks at `end`, after `begin`: `end`, or a place
  /// near before it that cuts no word.
  size_t ScreenBreak(size_t begin, size_t end) const;
  /// Text that may not be UTF-8: shown in the other bytes' code page then. `in_markup`: as
  /// WriteHtmlText.
  void AnyText(std::string_view text, bool in_markup = true);

  OutputFile& out_;
  HtmlTargets targets_;
  HtmlPageSize size_;
  TextEncoding other_bytes_;  // how a text that is not UTF-8 shows
  ReadyTags tags_;
  LineNumberField number_field_;  // of the line listed last, counted up for the next
  HtmlPageState page_;
  // The listed line being written.
  std::string_view line_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool ascii_ = true;
  bool plain_ = true;  // the line needs nothing escaped
  LineMarks marks_;
  size_t mark_ = 0;        // the first mark that does not end before what is written
  size_t written_ = 0;     // the bytes of the line written, in a UTF-8 line
  size_t line_start_ = 0;  // the first byte of the line's text on the physical line
  // The bytes that the screen shows after the break, and where the marks and the writing
  // stood before them.
  struct Moved {
    size_t begin = 0;
    size_t end = 0;
    size_t mark = 0;
    size_t written = 0;
  };
  Moved moved_;
  std::string_view close_;  // what ends the open mark; empty when none is open
  bool mark_open_ = false;
  bool raw_ = false;  // the open mark's bytes need no escaping
  // What the index leads to.
  bool section_pending_ = false;
  Section pending_section_ = Section::kCrossReference;
  std::array<int64_t, 3> section_pages_{};  // 0: not written
  bool unused_written_ = false;
  bool names_written_ = false;
  std::array<std::string, 27> letters_;  // the first name of each letter A to Z and "_"
};

/// HtmlForm for the layout of a source listing alone: it writes nothing and opens its pages
/// where HtmlForm opens them, so that a listing laid out through it stands where one written
/// through HtmlForm stands.
class HtmlLayoutForm {
 public:
  HtmlLayoutForm(OutputFile&, HtmlTargets, HtmlPageSize, TextEncoding = TextEncoding::kCp437) {}

  HtmlPageState PageState() const { return state_; }
  void SetPageState(HtmlPageState state) { state_ = state; }

  void Spaces(int64_t count) {
    if (count > 0) OpenPage();
  }
  void EndLine() { OpenPage(); }
  void Header(int64_t, std::string_view, int64_t, std::string_view) { OpenPage(); }
  void Footer(int64_t, int64_t, std::string_view) {
    OpenPage();
    state_.page_open = false;
  }
  void BeginLine(int64_t, bool, std::string_view, const LineMarks&, LineMark = LineMark::kNone) {
    OpenPage();
  }
  /// The layout does not look: a tab is searched for as the print form searches.
  bool MayHoldTab() const { return true; }
  void Source(size_t, size_t) {}
  void SourceToBreak(size_t, size_t) {}
  void ContinueLine() {}

 private:
  void OpenPage() { state_.Open(); }

  HtmlPageState state_;
};

}  // namespace quillmark
