/*
 * Checks the search for a mode directive, first in texts held whole and then in files read in
 * blocks, where the directive may be split between two reads or come after the end-of-file mark.
 */
#include "source/mode_directive.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file_system.h"

namespace quillmark {
namespace {

TEST(ModeDirectiveTest, FindsFreePascalsModeDirectiveAlone) {
  struct Case {
    std::string text;
    bool holds;
  };
  // The last case splits the directive at the search's 64-byte chunk: after 63 blanks the "{" is
  // the first chunk's last byte and the "$" the first byte beyond it.
  const Case cases[] = {
      {"{$mode objfpc}{$H+}", true},
      {"unit u;\r\n{$MODE DELPHI}\r\ninterface", true},
      {"(*$Mode TP*)", true},
      {"x := $FF; {$MODE}", true},
      {"{$modeswitch advancedrecords}", false},
      {"{$M 16384,0,655360}", false},
      {"{ $mode objfpc }", false},
      {"mode := $mode;", false},
      {"", false},
      {"{$mod", false},
      {std::string(100, '$') + "{$mode fpc}", true},
      {std::string(63, ' ') + "{$mode fpc}", true},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsModeDirective(c.text), c.holds) << c.text;
}

TEST(ModeDirectiveTest, AFileIsReadUpToItsDirectiveAcrossItsBlocks) {
  MemoryFileSystem files;
  constexpr size_t kBlock = size_t{1} << 20;
  // The directive across the first block's end, and beyond a code 26 (no part of the text).
  for (size_t before : {kBlock - 3, kBlock - 1, kBlock, kBlock + 5}) {
    // With kBlock - 3 bytes before it, the first block ends in "{$M" and the rest comes with the
    // next.
    files.AddFile("A.PAS", std::string(before, 'x') + "{$MODE OBJFPC}");
    EXPECT_TRUE(FileHoldsModeDirective(files, "A.PAS")) << before;
  }
  files.AddFile("B.PAS", std::string(10, 'x') + '\x1a' + "{$MODE OBJFPC}");
  EXPECT_FALSE(FileHoldsModeDirective(files, "B.PAS"));
  files.AddFile("C.PAS", std::string(3 * kBlock, 'x'));
  EXPECT_FALSE(FileHoldsModeDirective(files, "C.PAS"));
}

}  // namespace
}  // namespace quillmark
