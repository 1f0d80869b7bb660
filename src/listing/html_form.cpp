#include "listing/html_form.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "base/utf8.h"
#include "listing/utf8_columns.h"

namespace quillmark {
namespace {

// The sheet the pages print on: A4, 8 mm margins.
constexpr double kSheetWidthMm = 210.0 - 16.0;
constexpr double kSheetHeightMm = 297.0 - 16.0;
constexpr double kLineHeight = 1.2;       // in font sizes
constexpr double kCharacterWidth = 0.61;  // a monospaced character's advance, a bit over
constexpr double kRoom = 0.95;            // what the pages may fill of the sheet
// How far before a break that would cut a word the screen may break instead.
constexpr size_t kScreenBreakReach = 16;
// The narrowest that characters are pressed together to let a page fill the sheet's height:
// compressed print, as a printer has it.
constexpr double kMostCompressed = 0.5;

constexpr std::string_view kStyle = R"(
body { margin: 0; padding: 3em 1em 1em; background: #e4e4e4; color: #111; }
nav { position: fixed; top: 0; left: 0; right: 0; padding: .5em 1em; background: #2f3a45;
  color: #9aa; font: 14px/1.4 sans-serif; }
nav a { color: #fff; }
[id] { scroll-margin-top: 3em; }
.page { background: #fff; width: max-content; margin: 0 auto 1.5em; padding: 1.2em 2em;
  box-shadow: 0 1px 4px #999; }
pre { margin: 0; font-family: "DejaVu Sans Mono", "Liberation Mono", monospace;
  font-size: 13px; line-height: 1.2; }
pre a { color: inherit; text-decoration: none; }
pre a[href]:hover { text-decoration: underline; }
pre a.f[href] { color: #1a5fb4; text-decoration: underline; }
:target:not(.page) { background: #fd6; }
.hd, .ft, u { color: #888; text-decoration: none; }
b { font-weight: normal; color: #6a6a9a; }
i { color: #6f8f6f; }
q { color: #9a5a2a; }
q::before, q::after { content: none; }
em { font-style: normal; color: #8a4a8a; }
@media not print { .pb { display: none; } }
@media print { .sb { display: none; } }
.z { border-left: 2px solid #d22; margin-right: -2px; }
.d { font-weight: bold; color: #000; background: #eef4ff; }
dfn, .t { font-style: normal; font-weight: bold; }
.names { max-width: 60em; margin: 0 auto; font: 14px/1.5 sans-serif; }
@media print {
  body { padding: 0; background: none; }
  nav, .names { display: none; }
  .page { margin: 0; padding: 0; box-shadow: none; width: auto; overflow: hidden;
    break-inside: avoid; }
  .page + .page { break-before: page; }
  .d { background: none; }
  :target { background: none; }
  pre a.f[href] { color: inherit; text-decoration: none; }
}
)";

/// Writes `text` at `to`; returns the end. The size is known where it is called, so the copy
/// is made in place.
template <size_t kSize>
char* Append(char* to, const char (&text)[kSize]) {
  std::memcpy(to, text, kSize - 1);
  return to + kSize - 1;
}

char* Append(char* to, std::string_view text) {
  CopyShort(to, text.data(), text.size());
  return to + text.size();
}

/// Writes the decimal digits of `value` at `to`; returns the end.
char* AppendDigits(char* to, uint64_t value) {
  return to + FormatDecimal(static_cast<int64_t>(value), to);
}

/// Line numbers of the cross-reference below this are made in a word of eight digits.
constexpr int64_t kCountedLimit = 100000000;

/// The decimal digits of `value` (below 10^8) as text in a little-endian word, the first
/// digit lowest, with zeros before the number; computed in the word, each step halving the
/// digits of every part at once. Kept beside DecimalDigitsBefore for the cross-reference, which
/// writes each number twice: one word is copied, without a loop of digit pairs.
uint64_t EightDigits(uint32_t value) {
  // Two parts of four digits, then four of two, then eight of one.
  uint64_t parts = value / 10000 | static_cast<uint64_t>(value % 10000) << 32;
  const uint64_t hundreds = ((parts * 5243) >> 19) & 0x0000007F0000007Fu;
  parts = hundreds | (parts - hundreds * 100) << 16;
  const uint64_t tens = ((parts * 103) >> 10) & 0x000F000F000F000Fu;
  return (tens | (parts - tens * 10) << 8) + 0x3030303030303030u;
}

/// The id of a page.
void WritePageId(OutputFile& out, int64_t page) {
  out.Write("p.");
  out.Number(page);
}

}  // namespace

void HtmlForm::BeginDocument(std::string_view title) {
  out_.Write(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>");
  // The title holds text alone, no elements.
  AnyText(title.empty() ? std::string_view("Listing") : title, false);
  out_.Write("</title>\n<style>");
  out_.Write(kStyle);
  // Each page on a sheet of its own, filling its height: the font is as large as the page's
  // lines let it be, and where its columns are then wider than the sheet, the characters are
  // pressed together as in compressed print, down to half their width; a page that would
  // need more takes a smaller font.
  const double lines = std::max(size_.page_length, 1) + 6;
  const double columns = std::max(size_.line_width + std::max(size_.left_margin, 0), 20);
  const double font_for_height = kRoom * kSheetHeightMm / (kLineHeight * lines);
  const double font_for_width = kRoom * kSheetWidthMm / (kCharacterWidth * columns);
  const double font_mm = std::min(font_for_height, font_for_width / kMostCompressed);
  const double squeeze = std::min(1.0, font_for_width / font_mm);
  char print[200];
  int length = std::snprintf(print, sizeof print,
                             "@page { size: 210mm 297mm; margin: 8mm; }\n"
                             "@media print { pre { font-size: %.3fmm; } }\n",
                             font_mm);
  out_.Write(std::string_view(print, static_cast<size_t>(length)));
  if (squeeze < 1.0) {
    length = std::snprintf(print, sizeof print,
                           "@media print { pre { transform: scaleX(%.4f); "
                           "transform-origin: 0 0; } }\n",
                           squeeze);
    out_.Write(std::string_view(print, static_cast<size_t>(length)));
  }
  if (size_.left_margin > 0) {
    // The printer's left margin, before every line.
    length = std::snprintf(print, sizeof print, "pre { padding-left: %dch; }\n", size_.left_margin);
    out_.Write(std::string_view(print, static_cast<size_t>(length)));
  }
  out_.Write("</style>\n</head>\n<body>\n");
}

void HtmlForm::EndDocument() {
  if (page_.page_open) {
    CloseMark();
    out_.Write("</pre></div>\n");
    page_.page_open = false;
  }
  if (page_.pages == 0) {
    out_.Write(
        "<p class=\"names\">Neither the listing nor the cross-reference nor the map of files "
        "was asked for.</p>\n");
  }
  out_.Write("<nav>");
  if (targets_.lines && page_.pages > 0) out_.Write("<a href=\"#p.1\">Listing</a> ");
  auto section = [&](Section which, std::string_view label) {
    int64_t page = section_pages_[static_cast<size_t>(which)];
    if (page == 0) return;
    out_.Write("<a href=\"#");
    WritePageId(out_, page);
    out_.Write("\">");
    out_.Write(label);
    out_.Write("</a> ");
  };
  section(Section::kCrossReference, "Cross reference");
  if (section_pages_[static_cast<size_t>(Section::kCrossReference)] != 0) {
    // The letter index: each letter that begins a name leads to its first entry.
    for (size_t i = 0; i < letters_.size(); ++i) {
      const char letter = i < 26 ? static_cast<char>('A' + i) : '_';
      if (letters_[i].empty()) {
        out_.Put(letter);
      } else {
        out_.Write("<a href=\"#");
        WriteNameId(out_, letters_[i]);
        out_.Write("\">");
        out_.Put(letter);
        out_.Write("</a>");
      }
      out_.Put(' ');
    }
  }
  if (unused_written_) out_.Write("<a href=\"#s.unused\">Never used</a> ");
  section(Section::kFileMap, "Files");
  if (names_written_) out_.Write("<a href=\"#s.names\">Names</a> ");
  out_.Write("Quillmark</nav>\n</body>\n</html>\n");
}

void HtmlForm::OpenPage() {
  if (!page_.Open()) return;
  if (section_pending_) {
    section_pages_[static_cast<size_t>(pending_section_)] = page_.pages;
    section_pending_ = false;
  }
  out_.Write("<div class=\"page\" id=\"");
  WritePageId(out_, page_.pages);
  // The line break right after <pre> is dropped by the parser; the lines begin after it.
  out_.Write("\"><pre>\n");
}

void HtmlForm::AnyText(std::string_view text, bool in_markup) {
  WriteHtmlText(out_, text, IsAscii(text) || IsValidUtf8(text) ? TextEncoding::kUtf8 : other_bytes_,
                in_markup);
}

void HtmlForm::Text(std::string_view text) {
  OpenPage();
  AnyText(text);
}

void HtmlForm::Spaces(int64_t count) {
  if (count <= 0) return;
  OpenPage();
  out_.Spaces(count);
}

void HtmlForm::Number(int64_t value, int width) {
  OpenPage();
  out_.Number(value, width);
}

void HtmlForm::EndLineSlow() {
  OpenPage();
  // A mark never spans a line end: a wrapped piece is marked again after the break.
  CloseMark();
  out_.Put('\n');
}

void HtmlForm::BeginSection(Section section) {
  section_pending_ = true;
  pending_section_ = section;
}

void HtmlForm::SectionTitle(Section section, std::string_view text) {
  OpenPage();
  if (section == Section::kUnused) {
    unused_written_ = true;
    out_.Write("<span class=\"t\" id=\"s.unused\">");
  } else {
    out_.Write("<span class=\"t\">");
  }
  AnyText(text);
  out_.Write("</span>");
}

void HtmlForm::Header(int64_t, std::string_view title, int64_t gap, std::string_view date) {
  OpenPage();
  out_.Write("<span class=\"hd\">");
  AnyText(title);
  out_.Spaces(gap);
  out_.Write("Printed: ");
  AnyText(date);
  out_.Write("</span>\n\n\n");
}

void HtmlForm::Footer(int64_t, int64_t gap, std::string_view text) {
  OpenPage();
  CloseMark();
  out_.Write("\n\n<span class=\"ft\">");
  out_.Spaces(gap);
  AnyText(text);
  out_.Write("</span>\n</pre></div>\n");
  page_.page_open = false;
}

void HtmlForm::BeginLine(int64_t number, bool field, std::string_view text, const LineMarks& marks,
                         LineMark mark) {
  OpenPage();
  line_ = text;
  // Most lines need nothing escaped: their pieces are written as they are.
  plain_ = IsPlainHtml(text);
  ascii_ = plain_ || IsAscii(text);
  encoding_ = ascii_ || IsValidUtf8(text) ? TextEncoding::kUtf8 : other_bytes_;
  // Field by field: the caller has just stored them a word at a time, and a wider load of
  // what is still on its way to memory waits.
  marks_.marks = marks.marks;
  marks_.names = marks.names;
  mark_ = 0;
  written_ = 0;
  line_start_ = 0;
  moved_ = Moved{};
  if (number == 0) {
    if (field) out_.Write("<u>---- </u>");
    return;
  }
  // The line's anchor, on its number field or on an empty element where it has none. Lines
  // come one after the other: the field's digits are counted up, not divided out.
  const std::string_view number_field = number_field_.For(number);
  const size_t first_digit = number_field.find_first_not_of(' ');
  const std::string_view digits =
      number_field.substr(first_digit, number_field.size() - 1 - first_digit);
  char* start = out_.Room(64);
  char* at = Append(start, "<u id=");
  at = Append(at, digits);
  *at++ = '>';
  if (field) {
    at = Append(at, number_field);
    if (mark != LineMark::kNone) at[-1] = LineMarkCharacter(mark);
  }
  at = Append(at, "</u>");
  out_.Commit(static_cast<size_t>(at - start));
}

HtmlForm::ReadyTags HtmlForm::MakeTags(HtmlTargets targets) {
  ReadyTags tags{};
  auto set = [&](MarkStyle style, bool linked, std::string_view open, std::string_view close,
                 bool raw) {
    ReadyTag& tag = tags[static_cast<size_t>(style) * 2 + (linked ? 1 : 0)];
    std::memcpy(tag.open, open.data(), open.size());
    std::memcpy(tag.close, close.data(), close.size());
    tag.open_size = static_cast<uint8_t>(open.size());
    tag.close_size = static_cast<uint8_t>(close.size());
    tag.raw = raw;
    return &tag;
  };
  for (bool linked : {false, true}) {
    // An identifier links to its entry where the cross-reference is written.
    const bool name_link = linked && targets.entries;
    if (name_link) {
      set(MarkStyle::kName, linked, "<a href=#", "</a>", true)->named = true;
      set(MarkStyle::kDeclaration, linked, "<a class=d href=#", "</a>", true)->named = true;
    } else {
      set(MarkStyle::kName, linked, "", "", true);
      set(MarkStyle::kDeclaration, linked, "<span class=d>", "</span>", true);
    }
    set(MarkStyle::kReserved, linked, "<b>", "</b>", true);
    set(MarkStyle::kComment, linked, "<i>", "</i>", false);
    set(MarkStyle::kString, linked, "<q>", "</q>", false);
    set(MarkStyle::kNumber, linked, "<em>", "</em>", true);
    // Skipped code is grey, as the number fields are.
    set(MarkStyle::kSkipped, linked, "<u>", "</u>", false);
    // A file link's `link` is the file's number, not a place among the names.
    if (targets.files) {
      set(MarkStyle::kFileLink, linked, "<a href=#f.", "</a>", false)->numbered = true;
    } else {
      set(MarkStyle::kFileLink, linked, "", "", false);
    }
  }
  return tags;
}

HtmlForm::HtmlForm(OutputFile& out, HtmlTargets targets, HtmlPageSize size,
                   TextEncoding other_bytes)
    : out_(out),
      targets_(targets),
      size_(size),
      other_bytes_(other_bytes),
      tags_(MakeTags(targets)) {}

char* HtmlForm::OpenTag(char* to, const TextMark& mark) {
  const ReadyTag& tag = TagOf(mark);
  raw_ = ascii_ && RawMark(tag, mark);
  close_ = std::string_view(tag.close, tag.close_size);
  std::memcpy(to, tag.open, sizeof tag.open);
  to += tag.open_size;
  if (tag.named) {
    to = Append(to, std::string_view(marks_.names.data() + mark.link, mark.link_length));
    *to++ = '>';
  } else if (tag.numbered) {
    to = AppendDigits(to, mark.link);
    *to++ = '>';
  }
  return to;
}

void HtmlForm::OpenMark(const TextMark& mark) {
  mark_open_ = true;
  if (!ascii_ && mark.link_length > 0 && targets_.entries &&
      (mark.style == MarkStyle::kName || mark.style == MarkStyle::kDeclaration)) {
    // A name that is no ASCII goes into its link's fragment escaped.
    raw_ = false;
    out_.Write(mark.style == MarkStyle::kName ? "<a href=#" : "<a class=d href=#");
    WriteNameId(out_, marks_.names.substr(mark.link, mark.link_length));
    out_.Put('>');
    close_ = "</a>";
    return;
  }
  char* start = out_.Room(kTagRoom + mark.link_length);
  out_.Commit(static_cast<size_t>(OpenTag(start, mark) - start));
}

void HtmlForm::CloseMark() {
  if (!mark_open_) return;
  out_.Write(close_);
  mark_open_ = false;
  raw_ = false;
}

void HtmlForm::SourcePieces(size_t begin, size_t end) {
  if (encoding_ == TextEncoding::kUtf8) {
    // A character that a break cut (one column a byte) is written whole before the break.
    begin = std::max(begin, written_);
    while (end < line_.size() && IsUtf8Continuation(static_cast<unsigned char>(line_[end]))) ++end;
    if (begin >= end) return;
    written_ = end;
  }
  const std::span<const TextMark> marks = marks_.marks;
  size_t at = begin;
  while (at < end) {
    while (mark_ < marks.size() && marks[mark_].end <= at) {
      CloseMark();
      ++mark_;
    }
    size_t stop = end;
    if (mark_ < marks.size()) {
      const TextMark& mark = marks[mark_];
      if (mark.begin <= at) {
        if (!mark_open_) OpenMark(mark);
        stop = std::min<size_t>(end, mark.end);
      } else {
        stop = std::min<size_t>(end, mark.begin);
      }
    }
    const std::string_view piece(line_.data() + at, stop - at);
    // A line that needs no escaping is written as it is.
    if (plain_ || (mark_open_ && raw_)) {
      out_.Write(piece);
    } else {
      WriteHtmlText(out_, piece, encoding_);
    }
    at = stop;
  }
  // A mark that ends here ends before the blanks of a tab that may follow.
  if (mark_open_ && mark_ < marks.size() && marks[mark_].end <= at) {
    CloseMark();
    ++mark_;
  }
}

bool HtmlForm::SourceInPlace(size_t begin, size_t end) {
  // The common case, a line of ASCII whose marks the piece holds whole: the piece, with their
  // tags, built in one room of the listing file.
  const std::span<const TextMark> marks = marks_.marks;
  const size_t per_byte = plain_ ? 1 : kMostPerAsciiByte;
  // Short pieces are copied sixteen bytes at a time, which may write that much past them.
  size_t room = (end - begin) * per_byte + 16;
  size_t last = mark_;
  for (; last < marks.size() && marks[last].begin < end; ++last) {
    room += kTagRoom + marks[last].link_length;
  }
  // Marks come in order, none overlapping another: the first and the last tell.
  if (last > mark_ && (marks[mark_].begin < begin || marks[last - 1].end > end)) return false;
  if (room > OutputFile::kMaxRoom) return false;
  char* start = out_.Room(room);
  char* to = start;
  const char* line = line_.data();
  const char* line_end = line + line_.size();
  auto text = [&](size_t from, size_t until, bool raw) {
    const char* piece = line + from;
    const size_t size = until - from;
    if (!plain_ && !raw) return AppendHtmlAscii(to, std::string_view(piece, size));
    // Sixteen bytes a step, the last step ending where the piece ends; a short piece is read
    // as sixteen bytes where the line has them.
    if (size >= 16) {
      for (size_t i = 0; i + 16 < size; i += 16) std::memcpy(to + i, piece + i, 16);
      std::memcpy(to + size - 16, piece + size - 16, 16);
    } else if (line_end - piece >= 16) {
      std::memcpy(to, piece, 16);
    } else {
      CopyShort(to, piece, size);
    }
    return to + size;
  };
  size_t at = begin;
  for (; mark_ < last; ++mark_) {
    const TextMark& mark = marks[mark_];
    to = text(at, mark.begin, false);
    const ReadyTag& tag = TagOf(mark);
    std::memcpy(to, tag.open, sizeof tag.open);
    to += tag.open_size;
    if (tag.named) {
      to = Append(to, std::string_view(marks_.names.data() + mark.link, mark.link_length));
      *to++ = '>';
    } else if (tag.numbered) {
      to = AppendDigits(to, mark.link);
      *to++ = '>';
    }
    to = text(mark.begin, mark.end, RawMark(tag, mark));
    std::memcpy(to, tag.close, sizeof tag.close);
    to += tag.close_size;
    at = mark.end;
  }
  to = text(at, end, false);
  out_.Commit(static_cast<size_t>(to - start));
  return true;
}

size_t HtmlForm::ScreenBreak(size_t begin, size_t end) const {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(line_[at]); };
  // Letters, digits, "_" and the bytes of UTF-8 characters make words.
  const auto in_word = [&](size_t at) {
    const unsigned char c = byte(at);
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
           ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  };
  // A break cuts nothing next to a blank, nor between a word and what is none.
  const auto cuts_nothing = [&](size_t at) {
    return byte(at - 1) == ' ' || byte(at) == ' ' || in_word(at - 1) != in_word(at);
  };
  if (end >= line_.size() || cuts_nothing(end)) return end;
  // Near the break: a few columns, and never more than half of the physical line.
  const size_t reach = std::min(kScreenBreakReach, (end - line_start_) / 2);
  for (size_t at = end - 1; at > begin && at + reach >= end; --at) {
    if (cuts_nothing(at)) return at;
  }
  return end;
}

void HtmlForm::SourceToBreak(size_t begin, size_t end) {
  const size_t cut = ScreenBreak(begin, end);
  line_start_ = end;
  if (cut == end) {
    Source(begin, end);
    return;
  }
  Source(begin, cut);
  // The marks open and close within each copy, so that the copies nest in their elements.
  CloseMark();
  moved_ = Moved{cut, end, mark_, written_};
  out_.Write("<span class=pb>");
  Source(cut, end);
  CloseMark();
  out_.Write("</span>");
}

void HtmlForm::ContinueLine() {
  if (moved_.begin == moved_.end) return;
  mark_ = moved_.mark;
  written_ = moved_.written;
  out_.Write("<span class=sb>");
  Source(moved_.begin, moved_.end);
  CloseMark();
  out_.Write("</span>");
  moved_ = Moved{};
}

void HtmlForm::NamedElement(std::string_view open, std::string_view name, std::string_view close) {
  if (!IsPlainName(name)) {
    out_.Write(open);
    WriteNameId(out_, name);
    out_.Put('>');
    AnyText(name);
    out_.Write(close);
    return;
  }
  // Most names are their own id and text: built in place.
  char* start = out_.Room(open.size() + 2 * name.size() + 1 + close.size());
  char* at = Append(start, open);
  at = Append(at, name);
  *at++ = '>';
  at = Append(at, name);
  at = Append(at, close);
  out_.Commit(static_cast<size_t>(at - start));
}

void HtmlForm::EntryName(std::string_view name) {
  OpenPage();
  NamedElement("<dfn id=", name, "</dfn>");
  const auto first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
  size_t letter = first >= 'A' && first <= 'Z' ? first - 'A' : first == '_' ? 26 : letters_.size();
  if (letter < letters_.size() && letters_[letter].empty()) letters_[letter] = name;
}

void HtmlForm::LineField(uint32_t line, bool declared) {
  OpenPage();
  char* start = out_.Room(64);
  char* at = start;
  // The number's digits as one word, written where they go, a word at a time.
  uint64_t digits = 0;
  size_t length = 0;
  char slow[24];
  const bool in_word = std::endian::native == std::endian::little && line < kCountedLimit;
  if (in_word) {
    const uint64_t text = EightDigits(line);
    // The zeros before the number, the lowest bytes that are zero as digits; 0 keeps its last.
    const uint64_t values = (text - 0x3030303030303030u) | uint64_t{1} << 56;
    const auto leading = static_cast<unsigned>(__builtin_ctzll(values)) / 8;
    digits = text >> (8 * leading);
    length = 8 - leading;
  } else {
    length = static_cast<size_t>(AppendDigits(slow, line) - slow);
  }
  auto number = [&](char* to) {
    if (in_word) {
      std::memcpy(to, &digits, 8);
    } else {
      std::memcpy(to, slow, length);
    }
    return to + length;
  };
  // The field's blanks: eight written, as many kept as the number leaves.
  std::memcpy(at, "        ", 8);
  const size_t used = length + (declared ? 1 : 0);
  if (used < 8) at += 8 - used;
  if (targets_.lines) {
    at = declared ? Append(at, "<a class=d href=#") : Append(at, "<a href=#");
    at = number(at);
    at = declared ? Append(at, ">*") : Append(at, ">");
    at = number(at);
    at = Append(at, "</a>");
  } else if (declared) {
    at = Append(at, "<span class=d>*");
    at = number(at);
    at = Append(at, "</span>");
  } else {
    at = number(at);
  }
  out_.Commit(static_cast<size_t>(at - start));
}

void HtmlForm::NameReference(std::string_view name) {
  OpenPage();
  if (!targets_.entries) {
    AnyText(name);
    return;
  }
  NamedElement("<a href=#", name, "</a>");
}

void HtmlForm::MapFileName(size_t index, std::string_view name, int64_t first_line) {
  OpenPage();
  out_.Write("<a class=f id=f.");
  out_.Number(static_cast<int64_t>(index));
  if (targets_.lines && first_line > 0) {
    out_.Write(" href=#");
    out_.Number(first_line);
  }
  out_.Put('>');
  AnyText(name);
  out_.Write("</a>");
}

void HtmlForm::NameTargets(const std::vector<std::string_view>& names) {
  if (page_.page_open) {
    CloseMark();
    out_.Write("</pre></div>\n");
    page_.page_open = false;
  }
  names_written_ = true;
  out_.Write(
      "<section class=\"names\" id=\"s.names\">\n<p>Symbol Table Overflow: the cross-reference "
      "is not written. The names read before the table ran full:</p>\n<p>");
  for (std::string_view name : names) {
    out_.Write("<a id=\"");
    WriteNameId(out_, name);
    out_.Write("\">");
    AnyText(name);
    out_.Write("</a>\n");
  }
  out_.Write("</p>\n</section>\n");
}

}  // namespace quillmark
