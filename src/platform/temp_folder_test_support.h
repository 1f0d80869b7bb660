/*
 * Gives each test derived from the fixture its own folder under /tmp, with helpers that write and
 * read files there by name.
 */
#pragma once

// A fresh folder of real files for one test, removed after it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillmark {

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/quillmark-test-XXXXXX";
    // mkdtemp replaces the X's in `pattern` itself, so the string then holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test may have taken away write permission, without which the files inside could not be
    // removed.
    chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Content(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

}  // namespace quillmark
