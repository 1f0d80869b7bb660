#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/locale_facts.h"

namespace quillmark {

/// The one case map of the run: every comparison of names, option words, keys and file
/// names goes through it. Built once at start-up, read-only afterwards.
class UpperTable {
 public:
  /// The built-in table: ASCII letters and the national letters of the old code page.
  UpperTable();
  /// The table for the locale's conventions (InitCountryInfo).
  explicit UpperTable(const LocaleFacts& facts);

  unsigned char UpCaseChar(unsigned char c) const { return map_[c]; }
  std::string UpperStr(std::string_view text) const;
  const std::array<unsigned char, 256>& Map() const { return map_; }
  /// The locale's mapping of UTF-8 characters, or none.
  Utf8UpperCase Utf8Upper() const { return utf8_upper_; }

 private:
  std::array<unsigned char, 256> map_;
  Utf8UpperCase utf8_upper_ = nullptr;
};

}  // namespace quillmark
