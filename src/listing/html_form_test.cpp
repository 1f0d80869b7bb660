/*
 * Checks the exact text that HtmlForm writes, by driving it over an output held in memory and
 * comparing what came out. A source line goes through BeginLine, which is given the whole line and
 * its marks, then through one or more Source calls that write byte ranges of it, then EndLine.
 * FormRun keeps the form, its output and how far the text has been read, so that each check sees
 * just the text since the previous Take. Several tests first write an empty text and drop the
 * result, because the first thing written opens a page and that markup would otherwise precede the
 * text compared.
 */
#include "listing/html_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_doubles.h"

namespace quillmark {
namespace {

/// A form writing to a string, and the text written since the last look.
struct FormRun {
  explicit FormRun(HtmlTargets targets = {true, true, true}) : form(output.file, targets, {}) {}
  std::string Take() {
    std::string text = output.Text().substr(seen);
    seen = output.Text().size();
    return text;
  }
  // Must stay above `form`: members are initialised in the order of their declaration, and the
  // form is built on `output.file`.
  StringOutput output;
  HtmlForm form;
  size_t seen = 0;
};

TEST(HtmlFormTest, PagesAreBlocksOfLinesWithHeaderAndFooter) {
  FormRun run;
  run.form.Header(1, "Main file: a.pas", 3, "DATE");
  run.form.Text("x");
  run.form.EndLine();
  run.form.Footer(1, 2, "PAGE 1");
  // This text opens page 2, but no footer follows, so the expected text ends inside the page with
  // its elements still open.
  run.form.Text("after");
  EXPECT_EQ(run.Take(),
            "<div class=\"page\" id=\"p.1\"><pre>\n"
            "<span class=\"hd\">Main file: a.pas   Printed: DATE</span>\n\n\n"
            "x\n\n\n<span class=\"ft\">  PAGE 1</span>\n</pre></div>\n"
            // Text after a footer opens the next page.
            "<div class=\"page\" id=\"p.2\"><pre>\nafter");
}

TEST(HtmlFormTest, MarksAreClosedAtABreakAndOpenedAgainAfterIt) {
  FormRun run;
  run.form.Text("");
  run.Take();
  const std::string line = "if Total<0 then {done}";
  const std::string names = "TOTAL";
  // The first two numbers of a mark are a range of bytes in the line, its end excluded: 3 to 8 is
  // "Total". A name's mark goes on with a start and a length in `names`, 0 and 5 for "TOTAL", from
  // which the link's target is taken; the text shown comes from the line.
  const TextMark marks[] = {{0, 2, MarkStyle::kReserved},
                            {3, 8, MarkStyle::kName, 0, 5},
                            {9, 10, MarkStyle::kNumber},
                            {11, 15, MarkStyle::kReserved},
                            {16, 22, MarkStyle::kComment}};
  run.form.BeginLine(12, true, line, LineMarks{marks, names});
  // The range stops after "Tot", while the mark runs on to 8. EndLine has to find the link closed,
  // and the next Source opens it again with the same target, so that both halves lead to TOTAL.
  run.form.Source(0, 6);  // a break inside the identifier
  run.form.EndLine();
  // Five blanks are as wide as the number field "  12 ", so the rest of the line stands under its
  // beginning.
  run.form.Spaces(5);
  run.form.Source(6, 22);
  run.form.EndLine();
  EXPECT_EQ(run.Take(),
            "<u id=12>  12 </u><b>if</b> <a href=#TOTAL>Tot</a>\n"
            "     <a href=#TOTAL>al</a>&lt;<em>0</em> <b>then</b> <i>{done}</i>\n");
}

TEST(HtmlFormTest, ANameOrNumberWrittenWithAnAmpersandIsEscaped) {
  // Dialect 5: &lt, &amp and &not are names, &17 a number; raw, a browser shows <, & and ¬.
  FormRun run;
  run.form.Text("");
  run.Take();
  const std::string line = "&lt := &amp + &notify + &17;";
  // The names are held without their ampersands, while the marks in the line include them: bytes 0
  // to 3 are "&lt", and the name is the 2 characters "LT" from 0. The link therefore goes to LT
  // and the ampersand shows only in its text.
  const std::string names = "LTAMPNOTIFY";
  const TextMark marks[] = {{0, 3, MarkStyle::kName, 0, 2},
                            {7, 11, MarkStyle::kDeclaration, 2, 3},
                            {14, 21, MarkStyle::kName, 5, 6},
                            {24, 27, MarkStyle::kNumber}};
  // A cut at 9 falls inside "&amp", which covers bytes 7 to 11. No line end comes between the two
  // Source calls, so the link must not be closed and opened again: both cuts expect the same text.
  // With the cut at the line's size the second call gets an empty range and must add nothing.
  for (size_t cut : {line.size(), size_t{9}}) {
    // Whole, and in two pieces as a break cuts it.
    run.form.BeginLine(5, false, line, LineMarks{marks, names});
    run.form.Source(0, cut);
    run.form.Source(cut, line.size());
    run.form.EndLine();
    EXPECT_EQ(run.Take(),
              "<u id=5></u><a href=#LT>&amp;lt</a> := <a class=d href=#AMP>&amp;amp</a> + "
              "<a href=#NOTIFY>&amp;notify</a> + <em>&amp;17</em>;\n")
        << cut;
  }
}

// The screen breaks a line that print breaks inside a word at a blank or a token's end near
// before it: what lies between is written for print before the break and for the screen
// after it.
TEST(HtmlFormTest, TheScreenBreaksALineAtABlankOrATokensEndNearTheBreak) {
  struct Case {
    const char* label;
    std::string line;
    std::vector<TextMark> marks;
    size_t cut;  // where print breaks the line
    std::string expected;
  };
  // What lies between the two break places is written twice, once in each of these classes, so
  // that print and screen can each show one copy.
  const std::string kPrintOnly = "<span class=pb>";
  const std::string kScreenOnly = "<span class=sb>";
  // In the first case print breaks at 7 and the blank ends at 5, so the 2 bytes "To" are written
  // for both sides. In "a Total", cut at 5, the move would take 3 of the 5 bytes, more than half,
  // and the break stays. In the long name the nearest blank lies 20 bytes back, which is too far.
  // The UTF-8 case moves 4 bytes that show as 3 characters.
  const Case cases[] = {
      {"a name cut after a blank",
       "x := Total",
       {{0, 1, MarkStyle::kName, 0, 1}, {5, 10, MarkStyle::kName, 1, 5}},
       7,
       "<a href=#X>x</a> := " + kPrintOnly + "<a href=#TOTAL>To</a></span>\n   " + kScreenOnly +
           "<a href=#TOTAL>To</a></span><a href=#TOTAL>tal</a>\n"},
      {"a name cut after a token",
       "Area(Corner)",
       {},
       7,
       "Area(" + kPrintOnly + "Co</span>\n   " + kScreenOnly + "Co</span>rner)\n"},
      {"a comment cut in a word",
       "{ a long comment }",
       {{0, 18, MarkStyle::kComment}},
       13,
       "<i>{ a long </i>" + kPrintOnly + "<i>comm</i></span>\n   " + kScreenOnly +
           "<i>comm</i></span><i>ent }</i>\n"},
      {"a break at a blank stays", "x := Total", {}, 5, "x := \n   Total\n"},
      {"a break between tokens stays", "Area(Corner)", {}, 4, "Area\n   (Corner)\n"},
      {"no blank near enough",
       "x LongLongLongLongLongName",
       {},
       22,
       "x LongLongLongLongLong\n   Name\n"},
      {"no more than half the line moves", "a Total", {}, 5, "a Tot\n   al\n"},
      {"a word of UTF-8",
       "\xC3\xA9t\xC3\xA9 gr\xC3\xB6\xC3\x9F"
       "er",
       {},
       10,
       "\xC3\xA9t\xC3\xA9 " + kPrintOnly + "gr\xC3\xB6</span>\n   " + kScreenOnly +
           "gr\xC3\xB6</span>\xC3\x9F"
           "er\n"},
  };
  for (const Case& c : cases) {
    FormRun run;
    run.form.Text("");
    run.Take();
    const std::string names = "XTOTAL";
    run.form.BeginLine(1, false, c.line, LineMarks{c.marks, names});
    // SourceToBreak is given where print breaks and writes the print copy before the line's end.
    // ContinueLine writes the screen copy, so it has to come after the indent and before the
    // Source call that goes on from the cut.
    run.form.SourceToBreak(0, c.cut);
    run.form.EndLine();
    run.form.Spaces(3);
    run.form.ContinueLine();
    run.form.Source(c.cut, c.line.size());
    run.form.EndLine();
    EXPECT_EQ(run.Take(), "<u id=1></u>" + c.expected) << c.label;
  }
}

TEST(HtmlFormTest, EachLineHasItsNumberAsItsAnchorAlsoWhereTheDigitsGrowOrTheNumbersJump) {
  struct Case {
    int64_t number;
    bool field;
    std::string_view expected;
  };
  // One form takes all these numbers in turn, so each case also tests the step from the number
  // before it: 9 to 10 adds a digit, 11 to 999 jumps, 10001 to 7 goes back. The field pads the
  // number to four columns and adds a blank, and longer numbers widen it. Without the field the
  // element is empty but still carries the id.
  const Case cases[] = {
      {9, true, "<u id=9>   9 </u>"},
      {10, true, "<u id=10>  10 </u>"},
      {11, false, "<u id=11></u>"},
      {999, true, "<u id=999> 999 </u>"},
      {1000, true, "<u id=1000>1000 </u>"},
      {9999, true, "<u id=9999>9999 </u>"},
      {10000, true, "<u id=10000>10000 </u>"},
      {10001, false, "<u id=10001></u>"},
      {7, true, "<u id=7>   7 </u>"},
      {99999999, true, "<u id=99999999>99999999 </u>"},
      {100000000, true, "<u id=100000000>100000000 </u>"},
      {100000001, false, "<u id=100000001></u>"},
      {1, true, "<u id=1>   1 </u>"},
      {2, false, "<u id=2></u>"},
      {1234567890123, true, "<u id=1234567890123>1234567890123 </u>"},
  };
  FormRun run;
  run.form.Text("");
  run.Take();
  for (const Case& c : cases) {
    run.form.BeginLine(c.number, c.field, "x", LineMarks{});
    EXPECT_EQ(run.Take(), c.expected) << c.number;
    // The line's end is taken and dropped here, so that the next comparison starts at the next
    // line's number.
    run.form.EndLine();
    run.Take();
  }
  // Every carry of the digits counted up, from one line to the next.
  for (int64_t number = 1; number <= 120000; ++number) {
    // Odd numbers are written without their field and even ones with it, so a number has to be
    // right also after a line that did not show its digits: 9999 has no field, 10000 has one.
    run.form.BeginLine(number, number % 2 == 0, "x", LineMarks{});
    const std::string digits = std::to_string(number);
    // The length is compared with 4 before the subtraction, as an unsigned 4 - 5 would wrap to a
    // huge count of blanks.
    const std::string field =
        number % 2 == 0 ? std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits + " "
                        : "";
    // ASSERT ends the test at the first wrong number; EXPECT could report a failure for each of
    // the 120000 lines.
    ASSERT_EQ(run.Take(), "<u id=" + digits + ">" + field + "</u>");
    run.form.EndLine();
    run.Take();
  }
}

TEST(HtmlFormTest, LinksOnlyWhereTheirTargetsAreWritten) {
  FormRun run(HtmlTargets{false, false, false});
  const std::string line = "Total {$I a.inc}";
  const std::string names = "TOTAL";
  const TextMark marks[] = {{0, 5, MarkStyle::kDeclaration, 0, 5}, {6, 16, MarkStyle::kComment}};
  run.form.BeginLine(3, false, line, LineMarks{marks, names});
  run.form.Source(0, line.size());
  run.form.EndLine();
  const TextMark file[] = {{23, 28, MarkStyle::kFileLink, 2}};
  // Number 0 stands for a line without a number: its field shows dashes and has no id.
  run.form.BeginLine(0, true, "Start of include file: A.INC", LineMarks{file, {}});
  run.form.Source(0, 28);
  run.form.EndLine();
  // The field is 8 columns wide and the star counts as one of them: six blanks and "*7", then six
  // blanks and "12".
  run.form.LineField(7, true);
  run.form.LineField(12, false);
  run.form.MapFileName(2, "a.inc", 4);
  std::string text = run.Take();
  EXPECT_TRUE(
      text.ends_with("<u id=3></u><span class=d>Total</span> <i>{$I a.inc}</i>\n"
                     "<u>---- </u>Start of include file: A.INC\n"
                     "      <span class=d>*7</span>      12<a class=f id=f.2>a.inc</a>"))
      << text;
}

TEST(HtmlFormTest, TheCrossReferenceLinksToLinesAndTheIndexToItsLetters) {
  FormRun run;
  // The section is begun before its header, so the page which that header opens is the one the
  // navigation links to. It is the first page here, and so "Listing" and "Cross reference" both
  // lead to p.1.
  run.form.BeginSection(Section::kCrossReference);
  run.form.Header(1, "Cross reference", 1, "D");
  // The first entry with a letter becomes that letter's target in the index: A leads to AREA and
  // not to AXIS. Letters without an entry, such as B and C, stay plain text.
  run.form.EntryName("AREA");
  run.form.EndLine();
  run.form.LineField(14, true);
  run.form.LineField(120, false);
  run.form.EndLine();
  run.form.EntryName("AXIS");
  run.form.EndLine();
  run.form.EntryName("_TEMP");
  run.form.EndLine();
  run.form.EntryName("GR\xC3\x9CN");
  run.form.EndLine();
  run.form.SectionTitle(Section::kUnused, "Names declared and never used:");
  run.form.EndLine();
  // A reference must spell its fragment just as EntryName spelled the id, also for bytes outside
  // ASCII, or the link would lead nowhere.
  run.form.NameReference("AXIS");
  run.form.NameReference("GR\xC3\x9CN");
  run.form.Footer(1, 0, "PAGE 1");
  run.form.EndDocument();
  std::string text = run.Take();
  EXPECT_NE(text.find("<dfn id=AREA>AREA</dfn>\n"
                      "     <a class=d href=#14>*14</a>     <a href=#120>120</a>\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<dfn id=_TEMP>_TEMP</dfn>\n<dfn id=GR.C3.9CN>GR\xC3\x9CN</dfn>\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<span class=\"t\" id=\"s.unused\">Names declared and never used:</span>"
                      "\n<a href=#AXIS>AXIS</a><a href=#GR.C3.9CN>GR\xC3\x9CN</a>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<nav><a href=\"#p.1\">Listing</a> <a href=\"#p.1\">Cross reference</a> "
                      "<a href=\"#AREA\">A</a> B C"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Y Z <a href=\"#_TEMP\">_</a> <a href=\"#s.unused\">Never used</a> "
                      "Quillmark</nav>\n</body>\n</html>\n"),
            std::string::npos)
      << text;
}

TEST(HtmlFormTest, ALineFieldOfTheCrossReferenceHoldsNumbersOfEveryLength) {
  // These numbers lie on both sides of the places where a digit is added, up to the largest 32-bit
  // value. The field holds 8 columns, so 12345678 fits exactly, but declared it takes 9 with its
  // star and gets no blanks.
  const uint32_t lines[] = {0,        1,        9,        10,        99,        100,        999,
                            1000,     9999,     10000,    99999,     100000,    1000000,    9999999,
                            10000000, 12345678, 99999999, 100000000, 123456789, 4294967295u};
  for (bool with_lines : {false, true}) {
    // Only the first target changes: it decides whether a line number is a link or plain digits.
    // The blanks stay outside the element either way.
    FormRun run(HtmlTargets{with_lines, true, true});
    run.form.Text("");
    run.Take();
    for (uint32_t line : lines) {
      for (bool declared : {false, true}) {
        run.form.LineField(line, declared);
        const std::string digits = std::to_string(line);
        const size_t used = digits.size() + (declared ? 1 : 0);
        const std::string blanks(used < 8 ? 8 - used : 0, ' ');
        std::string expected;
        if (with_lines) {
          expected = blanks + (declared ? "<a class=d href=#" : "<a href=#") + digits +
                     (declared ? ">*" : ">") + digits + "</a>";
        } else {
          expected = blanks + (declared ? "<span class=d>*" + digits + "</span>" : digits);
        }
        EXPECT_EQ(run.Take(), expected) << line << (declared ? " declared" : "");
      }
    }
  }
}

TEST(HtmlFormTest, ALineThatIsNoUtf8ShowsCodePage437AndAUtf8LineIsNeverCut) {
  FormRun run;
  run.form.Text("");
  run.Take();
  // The literal is split before "e" because a hexadecimal escape takes in every hexadecimal digit
  // after it: written together, \xE1e would be one escape. The bytes 81 and E1 are ü and ß in code
  // page 437.
  run.form.BeginLine(1, false,
                     "Gr\x81\xE1"
                     "e",
                     LineMarks{});
  run.form.Source(0, 3);
  run.form.EndLine();
  run.form.Source(3, 5);
  run.form.EndLine();
  // A break between the two bytes of a character: the character stays before the break.
  run.form.BeginLine(2, false,
                     "Gr\xC3\xBC\xC3\x9F"
                     "e",
                     LineMarks{});
  // Byte 3 is the second byte of ü. This call writes on to byte 4, and the next, though told to
  // start at 3, must leave out that byte, or it would appear again as a stray character.
  run.form.Source(0, 3);
  run.form.EndLine();
  run.form.Source(3, 7);
  run.form.EndLine();
  EXPECT_EQ(run.Take(),
            "<u id=1></u>Gr\u00fc\n\u00dfe\n"
            "<u id=2></u>Gr\u00fc\n\u00dfe\n");
}

TEST(HtmlFormTest, ALineThatIsNoUtf8ShowsTheCodePageOfTheOtherBytes) {
  StringOutput output;
  HtmlForm form(output.file, HtmlTargets{}, HtmlPageSize{}, TextEncoding::kCp1252);
  // Running text follows the chosen code page as source lines do: E9 alone is no whole UTF-8
  // character and shows as é, its Windows-1252 character.
  form.Text("Caf\xE9");
  form.BeginLine(1, false, "cr\xE8me", LineMarks{});
  form.Source(0, 5);
  form.EndLine();
  EXPECT_TRUE(output.Text().ends_with("Caf\u00e9<u id=1></u>cr\u00e8me\n")) << output.Text();
  EXPECT_EQ(form.OtherBytes(), TextEncoding::kCp1252);
}

TEST(HtmlFormTest, APrintedPageFillsTheSheetsHeightAndPressesItsCharactersToItsWidth) {
  struct Case {
    HtmlPageSize size;
    std::string font;     // the print font, in mm
    std::string squeeze;  // how the characters are pressed together; empty: not at all
  };
  // The expected fonts follow from two limits. Font times page_length + 6 lines comes to about
  // 222.5 mm: 3.371 x 66, and 1.080 x 206. Font times columns times squeeze may reach about 302
  // mm: 3.371 x 128 is 431, hence 0.7003, while 3.371 x 80 is 270 and needs none. With 7 lines the
  // height would allow nearly 32 mm, so the width and the least squeeze of 0.5 set the font: 302 /
  // 64 is 4.721.
  const Case cases[] = {
      // The defaults: 66 lines of 128 columns take the sheet's height and 70 % of the width.
      {{60, 116, 12}, "3.371", "0.7003"},
      // 80 columns fit the sheet's width at the height's font.
      {{60, 74, 6}, "3.371", ""},
      // A short page takes a larger font, its characters pressed to half their width at most.
      {{1, 116, 12}, "4.721", "0.5000"},
      {{200, 116, 12}, "1.080", ""},
  };
  for (const Case& c : cases) {
    StringOutput output;
    HtmlForm form(output.file, HtmlTargets{}, c.size);
    form.BeginDocument("x");
    const std::string& text = output.Text();
    EXPECT_NE(text.find("@media print { pre { font-size: " + c.font + "mm; } }"), std::string::npos)
        << c.size.page_length << " " << text;
    const size_t squeezed = text.find("transform: scaleX(");
    if (c.squeeze.empty()) {
      EXPECT_EQ(squeezed, std::string::npos) << c.size.page_length;
    } else {
      // 25 characters are the 18 of "transform: scaleX(", six of the number and the closing
      // bracket.
      EXPECT_EQ(text.substr(squeezed, 25), "transform: scaleX(" + c.squeeze + ")")
          << c.size.page_length;
    }
  }
}

TEST(HtmlFormTest, TheDocumentHasItsHeadItsStyleAndTheNamesAfterAFullTable) {
  FormRun run;
  run.form.BeginDocument("Main file: <a>.pas");
  run.form.Text("x");
  // No footer was written, so NameTargets has to close the open page itself before its section.
  // EndDocument comes last, since its navigation links to that section only once it exists.
  run.form.NameTargets({"ALPHA", "GR\xC3\x9CN"});
  run.form.EndDocument();
  std::string text = run.Take();
  EXPECT_TRUE(text.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n")) << text;
  EXPECT_NE(text.find("<title>Main file: &lt;a&gt;.pas</title>"), std::string::npos);
  EXPECT_NE(text.find("@media print { pre { font-size: "), std::string::npos);
  EXPECT_NE(text.find("x</pre></div>\n<section class=\"names\" id=\"s.names\">"),
            std::string::npos);
  EXPECT_NE(text.find("<a id=\"ALPHA\">ALPHA</a>\n<a id=\"GR.C3.9CN\">GR\xC3\x9CN</a>"),
            std::string::npos);
  EXPECT_NE(text.find("<a href=\"#s.names\">Names</a>"), std::string::npos);
}

}  // namespace
}  // namespace quillmark
