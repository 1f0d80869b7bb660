/*
 * Feeds small Pascal sources through the tokenizer into the finder and compares the names it marks
 * as declared with expected lists. A sink passes the tokens of a line on and keeps that line's
 * words, so a word's place in the sink's list is also its number in the finder. The helper runs
 * the lines in order through one finder, closing each line before it reads the answers, and
 * returns text entries that the table-driven tests compare whole. Two tables share one case type:
 * the first expects a name and a line, the second the kind as well. The last tests cover many
 * frames ended by one token, the numbering of words driven by hand, and the keyword lookup.
 */
#include "declarations/declaration_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declarations/token_feed.h"
#include "tokenizer/reserved_words.h"
#include "tokenizer/tokenizer.h"
#include "tokenizer/tokenizer_test_support.h"

namespace quillmark {
namespace {

/// Hands every token of a line to the finder and keeps the line's identifiers.
struct FinderSink {
  // A name is confirmed by the token after it, such as the "," and ":" in "A, B: Integer", so the
  // identifiers alone would not be enough for the finder.
  static constexpr bool kEveryToken = true;
  // The same buffer is handed out on every call, so a name that has to last beyond its token must
  // be copied, as Identifier does into names.
  char* NameRoom() { return room; }
  // Reserved words have to come through here too, because the finder numbers them along with the
  // names: in "var A: Integer" the word A is number 1, not 0. Adding exactly one entry per call
  // keeps names[i] and the finder's word i the same word.
  bool Identifier(const Token& token) {
    FeedToken(finder, keywords, token, line);
    names.emplace_back(token.name);
    return true;
  }
  // Feeds the finder but adds nothing to names, since symbols and values get no word number. In
  // "label 10, Done;" the 10 takes no number, so Done is word 1, straight after the reserved word.
  void OtherToken(const Token& token) { FeedToken(finder, keywords, token, line); }

  // The sink owns neither the finder nor the keyword table, so both must outlive it. The order of
  // the members from here down matters as well: Declarations fills them by position in a braced
  // list.
  DeclarationFinder& finder;
  const KeywordTable& keywords;
  // Has to be set to the current line before that line is scanned, because FeedToken receives it
  // with every token.
  std::string_view line;
  // Holds one line's words at a time. It is emptied whenever the finder starts a line, otherwise
  // the indexes of the two would drift apart from the second line on.
  std::vector<std::string> names;
  char room[kNameRoom];
};

/// The declared identifiers of a source as "NAME line", or with `kinds` as "NAME line kind",
/// in the order they stand.
std::vector<std::string> Declarations(std::string_view source, int dialect, bool kinds = false) {
  // The keyword table, the finder and the tokenizer's rules must all come from the same dialect
  // number. With mixed dialects a word could be reserved for one of them and an ordinary name for
  // another.
  KeywordTable keywords{Dialect(dialect)};
  DeclarationFinder finder(keywords);
  UpperTable upper;
  Tokenizer tokenizer(upper, Dialect(dialect).Rules());
  // The three empty braces stand for line, names and room; the first two are set afresh for each
  // source line in the loop below.
  FinderSink sink{finder, keywords, {}, {}, {}};
  std::vector<std::string> declared;
  int number = 0;
  for (const std::string& text : CutLines(source)) {
    // Counted before the line is scanned, so the first line of a source is 1, as the expected
    // entries have it.
    ++number;
    PaddedLine line(text);
    sink.line = line.View();
    sink.names.clear();
    // Sets the finder's word numbers back to 0 in step with the cleared list of names. It has to
    // come before the scan, which adds the words.
    finder.StartLine();
    tokenizer.ScanLine(line.View(), sink);
    finder.EndLine();
    // The loop below uses one index for both lists, which is only right while they are equally
    // long. A mismatch means that some token gave a word to one side and not to the other.
    EXPECT_EQ(finder.Words(), sink.names.size());
    for (size_t i = 0; i < sink.names.size(); ++i) {
      // Reserved words and names that are merely used have the kind kNone and leave no entry. That
      // is how a case proves that something is not declared: its name is absent from the expected
      // list.
      if (!finder.Declared(i)) continue;
      // The line number tells repeated declarations of a name apart: a forward heading and its
      // later body give "LATER 1" and "LATER 2". The spelling is the tokenizer's, in capitals, so
      // "Later" in a source is expected as "LATER".
      std::string entry = sink.names[i] + " " + std::to_string(number);
      // Adds a third part, so "DEMO 1" becomes "DEMO 1 program". The expected lists must use the
      // same spelling as KindName.
      if (kinds) entry.append(" ").append(KindName(finder.Kind(i)));
      declared.push_back(entry);
    }
  }
  return declared;
}

// A row for either table. The form of the declared entries depends on the fixture the row is given
// to: "A 2" for DeclarationKindTest, "A 4 variable" for DeclarationKindsTest.
struct DeclarationCase {
  // Becomes the last part of the test's name, so it must be unique within its table and made of
  // letters, digits and underscores, as GoogleTest demands. The two tables may share a label, as
  // they do with EnumerationMembers, because their suites are separate.
  const char* label;
  // Decides which words are reserved, and so what a source means: "process Worker(N: Integer);"
  // declares WORKER and N in dialect 2 but nothing in dialect 4.
  int dialect;
  std::string source;
  // Entries in the order the names stand in the source, including several from one line. An empty
  // list states that the source declares nothing.
  std::vector<std::string> declared;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DeclarationCase. Without it a failing case would be printed as the raw bytes of the struct
// instead of its label.
void PrintTo(const DeclarationCase& c, std::ostream* os) { *os << c.label; }

// Separate from DeclarationKindsTest, whose name differs by one letter, because a TEST_P runs for
// every row given to its fixture. A row with kinds in its expected entries would fail here.
class DeclarationKindTest : public testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationKindTest, MarksTheLinesWhereNamesAreDeclared) {
  const DeclarationCase& c = GetParam();
  EXPECT_EQ(Declarations(c.source, c.dialect), c.declared);
}

// One source for each kind of declaration, and the places that declare nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeclarationKindTest,
    testing::Values(
        DeclarationCase{"ProgramName",
                        4,
                        "program Demo(Input, Output);\n"
                        "begin\n"
                        "  Demo\n"
                        "end.\n",
                        {"DEMO 1"}},
        DeclarationCase{"UnitNameAndHeadingsOfBothParts",
                        4,
                        "unit Shapes;\n"
                        "interface\n"
                        "function Area(W, H: Integer): Integer;\n"
                        "implementation\n"
                        "function Area(W, H: Integer): Integer;\n"
                        "begin\n"
                        "  Area := W * H\n"
                        "end;\n"
                        "end.\n",
                        {"SHAPES 1", "AREA 3", "W 3", "H 3", "AREA 5", "W 5", "H 5"}},
        DeclarationCase{"Labels",
                        4,
                        "label 10, Done;\n"
                        "begin\n"
                        "  goto Done;\n"
                        "  Done: Halt\n"
                        "end.\n",
                        {"DONE 1"}},
        DeclarationCase{"Constants",
                        4,
                        "const\n"
                        "  Max = 10;\n"
                        "  Name: string = 'x';\n"
                        "  Table: array[1..2] of Integer = (1, Max);\n"
                        "  Origin: TPoint = (X: 0; Y: Max);\n",
                        {"MAX 2", "NAME 3", "TABLE 4", "ORIGIN 5"}},
        DeclarationCase{"Types",
                        4,
                        "type\n"
                        "  Count = Integer;\n"
                        "  PNode = ^TNode;\n"
                        "  TNode = record\n"
                        "    Next: PNode;\n"
                        "    Value, Weight: Count\n"
                        "  end;\n"
                        "  TList = array[1..10] of record Item: PNode end;\n",
                        {"COUNT 2", "PNODE 3", "TNODE 4", "NEXT 5", "VALUE 6", "WEIGHT 6",
                         "TLIST 8", "ITEM 8"}},
        DeclarationCase{"Variables",
                        4,
                        "var\n"
                        "  A, B: Integer;\n"
                        "  C: Real absolute A;\n"
                        "  P: ^Integer;\n",
                        {"A 2", "B 2", "C 3", "P 4"}},
        DeclarationCase{
            "VariantRecordFields",
            4,
            "type\n"
            "  Shape = record\n"
            "    Kind: Integer;\n"
            "    case Tag: Boolean of\n"
            "      True: (Radius: Real);\n"
            "      False: (Width, Height: Real;\n"
            "        case Integer of 0: (Corner: Real))\n"
            "  end;\n",
            {"SHAPE 2", "KIND 3", "TAG 4", "RADIUS 5", "WIDTH 6", "HEIGHT 6", "CORNER 7"}},
        DeclarationCase{"EnumerationMembers",
                        4,
                        "type\n"
                        "  Color = (Red, Green, Blue);\n"
                        "  Colors = set of (Cyan, Magenta);\n"
                        "  Range = (Low - 1)..High;\n"
                        "var\n"
                        "  Paint: (Matt, Gloss);\n",
                        {"COLOR 2", "RED 2", "GREEN 2", "BLUE 2", "COLORS 3", "CYAN 3", "MAGENTA 3",
                         "RANGE 4", "PAINT 6", "MATT 6", "GLOSS 6"}},
        DeclarationCase{
            "HeadingsAndParameters",
            4,
            "procedure Swap(var A, B: Integer; var Buf; Count: Word);\n"
            "function Max(X, Y: Real): Real;\n"
            "procedure Beep;\n",
            {"SWAP 1", "A 1", "B 1", "BUF 1", "COUNT 1", "MAX 2", "X 2", "Y 2", "BEEP 3"}},
        DeclarationCase{"ForwardHeadingAndItsBody",
                        4,
                        "procedure Later(N: Integer); forward;\n"
                        "procedure Later;\n"
                        "begin\n"
                        "  Later(N)\n"
                        "end;\n",
                        {"LATER 1", "N 1", "LATER 2"}},
        DeclarationCase{"NestedRoutinesAndLocals",
                        4,
                        "procedure Outer(N: Integer);\n"
                        "var\n"
                        "  I: Integer;\n"
                        "  procedure Inner(K: Integer);\n"
                        "  begin\n"
                        "    I := K\n"
                        "  end;\n"
                        "begin\n"
                        "  Inner(N)\n"
                        "end;\n",
                        {"OUTER 1", "N 1", "I 3", "INNER 4", "K 4"}},
        DeclarationCase{"ProceduralTypesAndParameters",
                        4,
                        "type\n"
                        "  TProc = procedure(X: Integer);\n"
                        "  TFunc = function(V: Real): Real;\n"
                        "procedure Apply(function F(V: Real): Real; P: TProc);\n",
                        {"TPROC 2", "X 2", "TFUNC 3", "V 3", "APPLY 4", "F 4", "V 4", "P 4"}},
        DeclarationCase{"NamesThatAreOnlyUsed",
                        4,
                        "uses Crt, Dos;\n"
                        "var\n"
                        "  R: TRec;\n"
                        "begin\n"
                        "  with R do X := 1;\n"
                        "  for I := 1 to 10 do Write(I);\n"
                        "  case I of Low: Done end\n"
                        "end.\n",
                        {"R 3"}},
        DeclarationCase{"NamesSplitOverLines",
                        4,
                        "var\n"
                        "  First,\n"
                        "  Second\n"
                        "    : Integer;\n",
                        {"FIRST 2", "SECOND 3"}},
        DeclarationCase{"CommentsAndStringsHoldNoNames",
                        4,
                        "var { A, B: Integer; }\n"
                        "  C (* D: Real *): Char;\n"
                        "  S: string = 'E: Real;';\n",
                        {"C 2", "S 3"}},
        // A begin left open between conditional directives: the next heading still counts.
        DeclarationCase{"HeadingAfterUnbalancedBlocks",
                        4,
                        "procedure A;\n"
                        "begin\n"
                        "{$IFDEF X} if X then begin {$ELSE} if Y then begin {$ENDIF}\n"
                        "  end;\n"
                        "end;\n"
                        "procedure B(K: Integer);\n",
                        {"A 1", "B 6", "K 6"}},
        // Today's Object Pascal (dialect 5).
        DeclarationCase{"ThreadVariablesAndResourceStrings",
                        5,
                        "threadvar\n"
                        "  Counter: Integer;\n"
                        "resourcestring\n"
                        "  Greeting = 'Hello';\n",
                        {"COUNTER 2", "GREETING 4"}},
        DeclarationCase{"ClassFieldsMethodsAndProperties",
                        5,
                        "type\n"
                        "  TShape = class(TObject)\n"
                        "  private\n"
                        "    FWidth: Integer;\n"
                        "  public\n"
                        "    constructor Create(AWidth: Integer);\n"
                        "    function Area: Integer; virtual;\n"
                        "    property Width: Integer read FWidth write FWidth;\n"
                        "    property Cells[Index: Integer]: Integer read GetCell; default;\n"
                        "  end;\n",
                        {"TSHAPE 2", "FWIDTH 4", "CREATE 6", "AWIDTH 6", "AREA 7", "WIDTH 8",
                         "CELLS 9", "INDEX 9"}},
        DeclarationCase{"MethodImplementationHeading",
                        5,
                        "function TShape.Area(Scale: Integer): Integer;\n"
                        "begin\n"
                        "  Result := FWidth * Scale\n"
                        "end;\n",
                        {"AREA 1", "SCALE 1"}},
        DeclarationCase{"GenericTypeParameters",
                        5,
                        "type\n"
                        "  TList<T> = class\n"
                        "    Items: array of T;\n"
                        "  end;\n"
                        "  generic TStack<TItem> = record\n"
                        "    Top: TItem;\n"
                        "  end;\n",
                        {"TLIST 2", "T 2", "ITEMS 3", "TSTACK 5", "TITEM 5", "TOP 6"}},
        DeclarationCase{"ObjectAndRecordWithMethods",
                        5,
                        "type\n"
                        "  TPoint = object\n"
                        "    X, Y: Integer;\n"
                        "    procedure Move(DX, DY: Integer);\n"
                        "  end;\n"
                        "  TSize = record\n"
                        "    W, H: Integer;\n"
                        "    function Area: Integer;\n"
                        "  end;\n",
                        {"TPOINT 2", "X 3", "Y 3", "MOVE 4", "DX 4", "DY 4", "TSIZE 6", "W 7",
                         "H 7", "AREA 8"}},
        DeclarationCase{"InlineVariables",
                        5,
                        "begin\n"
                        "  var Total: Integer := 0;\n"
                        "  for var I := 1 to 10 do Total := Total + I;\n"
                        "end.\n",
                        {"TOTAL 2", "I 3"}},
        DeclarationCase{"EscapedReservedWordAsAName",
                        5,
                        "var\n"
                        "  &begin: Integer;\n"
                        "begin\n"
                        "  &begin := 1\n"
                        "end.\n",
                        {"BEGIN 2"}},
        // A word that the dialect does not reserve is a name like any other.
        DeclarationCase{"UnitIsANameInDialect1", 1, "unit Foo;\n", {}},
        DeclarationCase{"ProgramIsANameInDialect2", 2, "program P;\n", {}},
        DeclarationCase{
            "ProcessHeadingInDialect2", 2, "process Worker(N: Integer);\n", {"WORKER 1", "N 1"}},
        DeclarationCase{"ProcessIsANameInDialect4", 4, "process Worker(N: Integer);\n", {}}),
    [](const testing::TestParamInfo<DeclarationCase>& param) { return param.param.label; });

// The fixture for rows whose entries name the kind. It catches a name that is found in the right
// place but classed wrongly, such as a class's "var FWidth", which has to be a field and not a
// variable.
class DeclarationKindsTest : public testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationKindsTest, GivesEachDeclaredNameItsKind) {
  const DeclarationCase& c = GetParam();
  // The third argument turns the kinds on; without it the entries would lack their last part and
  // no row with a declared name could match.
  EXPECT_EQ(Declarations(c.source, c.dialect, true), c.declared);
}

// Each kind, from each place that declares it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeclarationKindsTest,
    testing::Values(
        DeclarationCase{"ProgramAndLabels",
                        4,
                        "program Demo(Input, Output);\n"
                        "label 10, Done;\n",
                        {"DEMO 1 program", "DONE 2 label"}},
        DeclarationCase{"LibraryIsAProgram", 5, "library Tools;\n", {"TOOLS 1 program"}},
        DeclarationCase{
            "EveryPartOfAUnitsName", 5, "unit Shapes.Areas;\n", {"SHAPES 1 unit", "AREAS 1 unit"}},
        DeclarationCase{"SectionsOfADeclarationPart",
                        5,
                        "const Max = 10; Name: string = 'x';\n"
                        "resourcestring Greeting = 'Hello';\n"
                        "type Count = Integer;\n"
                        "var A, B: Count;\n"
                        "threadvar Counter: Integer;\n",
                        {"MAX 1 constant", "NAME 1 constant", "GREETING 2 constant", "COUNT 3 type",
                         "A 4 variable", "B 4 variable", "COUNTER 5 variable"}},
        DeclarationCase{"FieldsOfARecordAndItsVariants",
                        4,
                        "type Shape = record\n"
                        "  Kind: Integer;\n"
                        "  case Tag: Boolean of True: (Radius: Real)\n"
                        "end;\n"
                        "var R: record X, Y: Integer end;\n",
                        {"SHAPE 1 type", "KIND 2 field", "TAG 3 field", "RADIUS 3 field",
                         "R 5 variable", "X 5 field", "Y 5 field"}},
        DeclarationCase{"EnumerationMembers",
                        4,
                        "type Color = (Red, Green);\n"
                        "var Paint: (Matt, Gloss);\n",
                        {"COLOR 1 type", "RED 1 enum", "GREEN 1 enum", "PAINT 2 variable",
                         "MATT 2 enum", "GLOSS 2 enum"}},
        DeclarationCase{"RoutinesAndTheirParameters",
                        4,
                        "procedure Swap(var A, B: Integer);\n"
                        "function Apply(function F(V: Real): Real): Real;\n"
                        "type TProc = procedure(X: Integer);\n",
                        {"SWAP 1 routine", "A 1 parameter", "B 1 parameter", "APPLY 2 routine",
                         "F 2 routine", "V 2 parameter", "TPROC 3 type", "X 3 parameter"}},
        DeclarationCase{
            "MembersOfAClass",
            5,
            "type TShape = class(TObject)\n"
            "  const Sides = 4;\n"
            "  type TKind = Integer;\n"
            "  var FWidth: Integer;\n"
            "  class var Made: Integer;\n"
            "  constructor Create(AWidth: Integer);\n"
            "  property Cells[Index: Integer]: Integer read GetCell;\n"
            "end;\n",
            {"TSHAPE 1 type", "SIDES 2 constant", "TKIND 3 type", "FWIDTH 4 field", "MADE 5 field",
             "CREATE 6 routine", "AWIDTH 6 parameter", "CELLS 7 property", "INDEX 7 parameter"}},
        DeclarationCase{"AMethodsBodyHeading",
                        5,
                        "function TShape.Area(Scale: Integer): Integer;\n",
                        {"AREA 1 routine", "SCALE 1 parameter"}},
        DeclarationCase{
            "GenericParametersOfTypesAndRoutines",
            5,
            "type TList<T> = class end;\n"
            "  generic TStack<TItem> = record Top: TItem end;\n"
            "procedure Swap<V>(var A, B: V);\n",
            {"TLIST 1 type", "T 1 generic", "TSTACK 2 type", "TITEM 2 generic", "TOP 2 field",
             "SWAP 3 routine", "V 3 generic", "A 3 parameter", "B 3 parameter"}},
        DeclarationCase{"AnOperatorsParametersAndResult",
                        5,
                        "operator + (A, B: TVec) R: TVec;\n",
                        {"A 1 parameter", "B 1 parameter", "R 1 variable"}},
        DeclarationCase{"DeclaredAmongTheStatements",
                        5,
                        "begin\n"
                        "  var Total: Integer := 0;\n"
                        "  const Limit = 5;\n"
                        "  for var I := 1 to Limit do Total := Total + I;\n"
                        "end.\n",
                        {"TOTAL 2 variable", "LIMIT 3 constant", "I 4 variable"}}),
    [](const testing::TestParamInfo<DeclarationCase>& param) { return param.param.label; });

// One token can end many frames at once: a "begin" after forty records left open ends them
// all and opens the statements, where an assignment declares nothing.
TEST(DeclarationFinderTest, ATokenThatEndsManyFramesIsStillTakenWhole) {
  std::string source = "type\n  T =";
  std::vector<std::string> declared = {"T 2"};
  // Runs 39 times, each time opening a record inside the type of the previous field and expecting
  // one more "A 2". With T that makes 40 expected entries.
  for (int depth = 1; depth < 40; ++depth) {
    source += " record A:";
    declared.push_back("A 2");
  }
  source += " record\nbegin\n  Total := 1\nend.\n";
  EXPECT_EQ(Declarations(source, 4), declared);
}

// Calls the finder directly, without a tokenizer, so that the numbering is tested apart from the
// feeding of tokens.
TEST(DeclarationFinderTest, WordsAreNumberedFromEachLinesStart) {
  KeywordTable keywords{Dialect(4)};
  DeclarationFinder finder(keywords);
  finder.StartLine();
  // Find takes the spelling in capitals together with the hash of that same spelling. The result
  // stands for "var", which opens a variable section and still counts as word 0.
  finder.Word(keywords.Find("VAR", HashName("VAR")));
  // kNone marks a word that is not reserved. The calls from here on amount to "name : type", and
  // the finder needs no spelling for either name.
  finder.Word(Keyword::kNone);
  finder.Symbol(':');
  finder.Word(Keyword::kNone);
  finder.EndLine();
  // Three words and one symbol were given, and the symbol takes no number. This is an ASSERT
  // because the checks below index the finder's list without a bounds check; a short list has to
  // stop the test here.
  ASSERT_EQ(finder.Words(), 3u);
  EXPECT_FALSE(finder.Declared(0));
  // Word 1 is declared because it stands in a variable section and the ":" after it confirms it.
  // Word 2 follows that ":" as the type, so it is only used.
  EXPECT_TRUE(finder.Declared(1));
  EXPECT_FALSE(finder.Declared(2));
  // Starting a line drops the words of the line before, so a caller has to read the kinds it wants
  // between EndLine and the next StartLine.
  finder.StartLine();
  EXPECT_EQ(finder.Words(), 0u);
}

// Find has three sorts of answer: a keyword of its own, kOther for a reserved word without one,
// and kNone for a plain name. The finder relies on the difference between the last two: between
// declarations it passes over kNone words, while kOther still reaches its state machine.
TEST(KeywordTableTest, KnowsOnlyTheDialectsReservedWords) {
  KeywordTable dialect4{Dialect(4)};
  KeywordTable dialect1{Dialect(1)};
  EXPECT_EQ(dialect4.Find("UNIT", HashName("UNIT")), Keyword::kUnit);
  // The same spelling is a plain name in dialect 1, which is why "unit Foo;" declares nothing in
  // the case UnitIsANameInDialect1.
  EXPECT_EQ(dialect1.Find("UNIT", HashName("UNIT")), Keyword::kNone);
  // Reserved, but not among the words that act within statements, so there the finder merely
  // remembers it as the previous token.
  EXPECT_EQ(dialect4.Find("WHILE", HashName("WHILE")), Keyword::kOther);
  EXPECT_EQ(dialect4.Find("TOTAL", HashName("TOTAL")), Keyword::kNone);
  EXPECT_FALSE(dialect4.OfDialect().Modern());
}

}  // namespace
}  // namespace quillmark
