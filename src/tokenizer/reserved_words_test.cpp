/*
 * Checks the words that ReservedWords gives for each dialect, from the plainest facts to an
 * outside source. The first two tests need no files: they pin the number of words, their spelling
 * and a sample of words that tell the dialects apart. The last test rebuilds dialect 5 from Free
 * Pascal's sources on the machine: it reads the sets of modes, then the keyword rows, keeps the
 * words whose modes meet those of objfpc, and adds a written-out list of Delphi's words. Without
 * those sources it is skipped, and dialect 5 then rests on the first two tests alone.
 */
#include "tokenizer/reserved_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quillmark {
namespace {

TEST(ReservedWordsTest, EachDialectHasItsWords) {
  struct DialectCase {
    int dialect;
    // Exact, so adding or removing a reserved word means changing the number here too.
    size_t count;
  };
  for (const DialectCase& c : {DialectCase{1, 44}, DialectCase{2, 53}, DialectCase{3, 44},
                               DialectCase{4, 48}, DialectCase{5, 69}}) {
    SCOPED_TRACE(c.dialect);
    std::vector<std::string_view> words = ReservedWords(Dialect(c.dialect));
    // A wrong count ends the whole test, so the dialects after the failing one go unchecked in
    // that run.
    ASSERT_EQ(words.size(), c.count);
    // The set drops repeats, so it is as large as the list only when no word occurs twice.
    std::set<std::string_view> distinct(words.begin(), words.end());
    EXPECT_EQ(distinct.size(), words.size()) << "a word stands twice";
    for (std::string_view word : words) {
      EXPECT_FALSE(word.empty());
      // 14 letters is the length of the longest words, such as IMPLEMENTATION and RESOURCESTRING.
      EXPECT_LE(word.size(), 14u) << word;
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char ch) {
        return ch >= 'A' && ch <= 'Z';
      })) << word;
    }
  }
}

TEST(ReservedWordsTest, DialectsDifferInTheirWords) {
  // Compares exactly, so the word must be given in upper case: "unit" would be found in no
  // dialect.
  auto has = [](int dialect, std::string_view word) {
    std::vector<std::string_view> words = ReservedWords(Dialect(dialect));
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  EXPECT_TRUE(has(4, "UNIT") && has(4, "USES") && has(4, "IMPLEMENTATION"));
  // Joined by "or", so a single one of these words being reserved fails the line.
  EXPECT_FALSE(has(1, "UNIT") || has(1, "USES") || has(3, "UNIT"));
  EXPECT_TRUE(has(1, "EXOR") && has(2, "CONTINUELOOP") && has(3, "OVERLAY"));
  EXPECT_FALSE(has(4, "OVERLAY") || has(2, "FILE") || has(2, "NIL"));
  // Today's Pascal reserves its class words; its modifiers are names.
  EXPECT_TRUE(has(5, "CLASS") && has(5, "PROPERTY") && has(5, "OUT") && has(5, "OPERATOR"));
  EXPECT_FALSE(has(5, "PRIVATE") || has(5, "OVERRIDE") || has(5, "READ") || has(5, "INDEX") ||
               has(5, "NAME") || has(5, "DEFAULT") || has(5, "ABSOLUTE") || has(5, "FORWARD"));
  // Runs over the dialect range itself, so a dialect added to it is checked here, while the table
  // of counts above needs a row of its own.
  for (int dialect = Dialect::kFirst; dialect <= Dialect::kLast; ++dialect) {
    EXPECT_TRUE(has(dialect, "BEGIN") && has(dialect, "WITH")) << dialect;
  }
}

// Free Pascal's keyword table, compiler/tokens.pas, marks in which modes each word is
// reserved; dialect 5 holds the words its objfpc mode reserves and Delphi's reserved words.
constexpr const char* kFreePascalCompiler = "/usr/share/fpcsrc/3.2.2/compiler/";

// A file that can't be opened gives an empty string, not an error; the test below takes that as
// the sign to skip.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The mode names of a Pascal set such as "[m_fpc,m_objfpc]".
std::set<std::string> ModeNames(const std::string& set) {
  std::set<std::string> names;
  // Brackets, commas and line breaks match nothing and fall away. An empty text gives an empty
  // set, which the row loop relies on when a row has no bracketed part.
  std::regex name("m_[a-z0-9_]+");
  for (auto it = std::sregex_iterator(set.begin(), set.end(), name); it != std::sregex_iterator();
       ++it) {
    names.insert(it->str());
  }
  return names;
}

/// The set that `constant = [...]` gives in a source, also over several lines.
std::set<std::string> ConstantSet(const std::string& source, const std::string& constant) {
  std::smatch found;
  // "[^\\]]*" also matches line breaks, which lets the set span lines. The constant's name goes
  // into the pattern as it is, so it must hold no regex operators. When nothing matches, the check
  // fails but the function goes on and returns an empty set.
  EXPECT_TRUE(std::regex_search(source, found, std::regex(constant + "\\s*=\\s*(\\[[^\\]]*\\])")))
      << constant;
  return ModeNames(found[1].str());
}

TEST(ReservedWordsTest, DialectFiveHoldsFreePascalsObjfpcWordsAndDelphisWords) {
  std::string compiler = kFreePascalCompiler;
  std::string tokens = ReadWhole(compiler + "tokens.pas");
  if (tokens.empty()) {
    GTEST_SKIP() << "no Free Pascal sources at " << compiler << " (package fpc-source-3.2.2)";
  }
  std::set<std::string> all_modes =
      ConstantSet(ReadWhole(compiler + "globtype.pas"), "alllanguagemodes");
  std::set<std::string> objfpc =
      ConstantSet(ReadWhole(compiler + "globals.pas"), "objfpcmodeswitches");
  // An empty set of either kind would silently drop words further down, so the test stops here
  // instead.
  ASSERT_TRUE(all_modes.contains("m_objfpc") && objfpc.contains("m_objfpc"));

  // Rows such as (str:'CLASS' ;special:false;keyword:[m_class];op:NOTOKEN), where the modes
  // may also be "alllanguagemodes" or "alllanguagemodes-[m_iso]".
  std::regex row(
      "\\(str:'([A-Z_]+)'\\s*;special:false;keyword:(alllanguagemodes)?([-+]?)(\\[[^\\]]*\\])?;");
  std::set<std::string> free_pascal;
  size_t rows = 0;
  // Counts every row matched, also those whose word is then left out.
  for (auto it = std::sregex_iterator(tokens.begin(), tokens.end(), row);
       it != std::sregex_iterator(); ++it, ++rows) {
    const std::smatch& m = *it;
    // "alllanguagemodes-[m_iso]" starts from all modes and loses m_iso; "[m_class]" starts from
    // none and gains m_class.
    std::set<std::string> modes = m[2].matched ? all_modes : std::set<std::string>{};
    for (const std::string& mode : ModeNames(m[4].str())) {
      if (m[3].str() == "-") {
        modes.erase(mode);
      } else {
        modes.insert(mode);
      }
    }
    // One shared mode is enough: a "[m_class]" row counts if objfpc's switches include m_class.
    if (std::any_of(modes.begin(), modes.end(),
                    [&](const std::string& mode) { return objfpc.contains(mode); })) {
      free_pascal.insert(m[1].str());
    }
  }
  // Catches a table whose layout no longer fits the pattern, before the comparison fails with a
  // less telling message.
  ASSERT_GT(rows, 200u) << "the keyword table was not read";

  const std::set<std::string> delphi = {"AND",
                                        "ARRAY",
                                        "AS",
                                        "ASM",
                                        "BEGIN",
                                        "CASE",
                                        "CLASS",
                                        "CONST",
                                        "CONSTRUCTOR",
                                        "DESTRUCTOR",
                                        "DISPINTERFACE",
                                        "DIV",
                                        "DO",
                                        "DOWNTO",
                                        "ELSE",
                                        "END",
                                        "EXCEPT",
                                        "EXPORTS",
                                        "FILE",
                                        "FINALIZATION",
                                        "FINALLY",
                                        "FOR",
                                        "FUNCTION",
                                        "GOTO",
                                        "IF",
                                        "IMPLEMENTATION",
                                        "IN",
                                        "INHERITED",
                                        "INITIALIZATION",
                                        "INLINE",
                                        "INTERFACE",
                                        "IS",
                                        "LABEL",
                                        "LIBRARY",
                                        "MOD",
                                        "NIL",
                                        "NOT",
                                        "OBJECT",
                                        "OF",
                                        "OR",
                                        "OUT",
                                        "PACKED",
                                        "PROCEDURE",
                                        "PROGRAM",
                                        "PROPERTY",
                                        "RAISE",
                                        "RECORD",
                                        "REPEAT",
                                        "RESOURCESTRING",
                                        "SET",
                                        "SHL",
                                        "SHR",
                                        "STRING",
                                        "THEN",
                                        "THREADVAR",
                                        "TO",
                                        "TRY",
                                        "TYPE",
                                        "UNIT",
                                        "UNTIL",
                                        "USES",
                                        "VAR",
                                        "WHILE",
                                        "WITH",
                                        "XOR"};
  // With 67 words from Free Pascal, 65 from Delphi and 69 in the union, 63 are common to both and
  // Delphi adds just two.
  std::set<std::string> expected = free_pascal;
  expected.insert(delphi.begin(), delphi.end());
  std::vector<std::string_view> words = ReservedWords(Dialect::ObjectPascal());
  // Fails on a missing word as well as on an extra one; repeats vanish in the set and are left to
  // the first test.
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()), expected);
  EXPECT_EQ(free_pascal.size(), 67u);
}

}  // namespace
}  // namespace quillmark
