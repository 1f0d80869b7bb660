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
};

TEST(PathNamesTest, SplitAtEitherSeparatorAndTheRightDot) {
  const PathCase cases[] = {
      {"prog.pas", "prog.pas", "prog", "prog", "prog"},
      {"lib\\defs.inc", "defs.inc", "defs", "lib\\defs", "defs"},
      {"/opt/bin/xr.v2.exe", "xr.v2.exe", "xr", "/opt/bin/xr.v2", "xr.v2"},
      {"/home/u/.local/bin/quillmark", "quillmark", "quillmark", "/home/u/.local/bin/quillmark",
       "quillmark"},
      {"C:\\TOOLS\\XR.HLP", "XR.HLP", "XR", "C:\\TOOLS\\XR", "XR"},
      {"/usr/local/bin/quillmark.HLP", "quillmark.HLP", "quillmark", "/usr/local/bin/quillmark",
       "quillmark"},
      {"LIB.OLD/DEFS", "DEFS", "DEFS", "LIB.OLD/DEFS", "DEFS"},
      {"dir/", "", "", "dir/", ""},
      {"", "", "", "", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FileNamePart(c.path), c.file_name) << c.path;
    EXPECT_EQ(FileNameStart(c.path), c.path.size() - c.file_name.size()) << c.path;
    EXPECT_EQ(BaseName(c.path), c.base_name) << c.path;
    EXPECT_EQ(WithoutExtension(c.path), c.without_extension) << c.path;
    EXPECT_EQ(BareName(c.path), c.bare_name) << c.path;
  }
}

}  // namespace
}  // namespace quillmark
