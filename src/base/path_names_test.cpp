/*
 * Runs one table of paths through the functions of path_names.h, so that a row shows how the
 * answers for the same path differ. The rows cover both separators, several dots in a name, a dot
 * in a folder only, a trailing separator, the root and the empty path.
 */
#include "base/path_names.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

struct PathCase {
  std::string_view path;
  std::string_view file_name;
  std::string_view base_name;
  std::string_view without_extension;
  std::string_view bare_name;
  std::string_view folder;
};

TEST(PathNamesTest, SplitAtEitherSeparatorAndTheRightDot) {
  const PathCase cases[] = {
      {"prog.pas", "prog.pas", "prog", "prog", "prog", ""},
      {"lib\\defs.inc", "defs.inc", "defs", "lib\\defs", "defs", "lib"},
      {"/opt/bin/xr.v2.exe", "xr.v2.exe", "xr", "/opt/bin/xr.v2", "xr.v2", "/opt/bin"},
      {"/home/u/.local/bin/quillmark", "quillmark", "quillmark", "/home/u/.local/bin/quillmark",
       "quillmark", "/home/u/.local/bin"},
      {"C:\\TOOLS\\XR.HLP", "XR.HLP", "XR", "C:\\TOOLS\\XR", "XR", "C:\\TOOLS"},
      {"/usr/local/bin/quillmark.HLP", "quillmark.HLP", "quillmark", "/usr/local/bin/quillmark",
       "quillmark", "/usr/local/bin"},
      {"LIB.OLD/DEFS", "DEFS", "DEFS", "LIB.OLD/DEFS", "DEFS", "LIB.OLD"},
      {"dir/", "", "", "dir/", "", "dir"},
      {"/prog.pas", "prog.pas", "prog", "/prog", "prog", "/"},
      {"", "", "", "", "", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FileNamePart(c.path), c.file_name) << c.path;
    // The expected start follows from the expected name: "lib\defs.inc" has 12 characters and
    // "defs.inc" 8, so the name starts at 4. For "dir/" the name is empty and the start is the
    // path's size.
    EXPECT_EQ(FileNameStart(c.path), c.path.size() - c.file_name.size()) << c.path;
    EXPECT_EQ(BaseName(c.path), c.base_name) << c.path;
    EXPECT_EQ(WithoutExtension(c.path), c.without_extension) << c.path;
    EXPECT_EQ(BareName(c.path), c.bare_name) << c.path;
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
  }
}

}  // namespace
}  // namespace quillmark
