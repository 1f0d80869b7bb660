/*
 * Holds the built-in settings as constant rows and copies them into the tables that a run then
 * changes. Rows are reached by the row numbers of the header's enums, so their order matters, and
 * compile-time checks tie counts and names to those numbers. DefaultSettingsTables builds both
 * tables through MakeRows and leaves the dash arguments at their defaults. Each call returns its
 * own copy, so stored values do not reach the constants.
 */
#include "settings/option_table.h"

#include <iterator>
#include <string_view>

namespace quillmark {
namespace {

using namespace std::string_view_literals;

/// A row as built in.
struct BuiltInRow {
  OptionKind kind;
  std::string_view name;
  // Stays 0 in rows that are not numeric; numeric rows in turn leave `text_value` empty.
  int32_t num_value;
  std::string_view text_value;
};

// A new row needs an enumerator at the same position and a first letter that no other row has, or
// the checks below stop the build.
constexpr BuiltInRow kOptionRows[] = {
    {OptionKind::kNumeric, "PAGE"sv, 60, ""sv},
    {OptionKind::kNumeric, "SPACING"sv, 12, ""sv},
    {OptionKind::kNumeric, "WIDTH"sv, 128, ""sv},
    {OptionKind::kOnOff, "COMPRESS"sv, 0, "ON"sv},
    {OptionKind::kOnOff, "INCLUDE"sv, 0, "OFF"sv},
    {OptionKind::kOnOff, "NUMBERS"sv, 0, "ON"sv},
    {OptionKind::kOnOff, "LIST"sv, 0, "ON"sv},
    {OptionKind::kOnOff, "XREF"sv, 0, "ON"sv},
    {OptionKind::kNumeric, "VERSION"sv, 4, ""sv},
    {OptionKind::kText, "DEVICE"sv, 0, "EPSON"sv},
    {OptionKind::kOnOff, "MARKS"sv, 0, "OFF"sv},
    {OptionKind::kOnOff, "FILES"sv, 0, "OFF"sv},
    // Not given: by the dialect.
    {OptionKind::kText, "ENCODING"sv, 0, ""sv},
    // Its built-in value is that of the dialect: on in dialect 5, off in the older ones.
    {OptionKind::kOnOff, "ACTIVE"sv, 0, "OFF"sv},
};
// For a file name the text is the extension that StoreValue appends when the typed name has no
// dot: "PROG" becomes "PROG.PAS".
constexpr BuiltInRow kParameterRows[] = {
    {OptionKind::kFileName, "M"sv, 0, ".PAS"sv},
    {OptionKind::kUpperText, "O"sv, 0, "PRN"sv},
};

// Every row number names its row.
static_assert(std::size(kOptionRows) == kOptionCount);
static_assert(std::size(kParameterRows) == kParameterCount);
static_assert(kOptionRows[kPageRow].name == "PAGE" && kOptionRows[kSpacingRow].name == "SPACING" &&
              kOptionRows[kWidthRow].name == "WIDTH" &&
              kOptionRows[kCompressRow].name == "COMPRESS" &&
              kOptionRows[kIncludeRow].name == "INCLUDE" &&
              kOptionRows[kNumbersRow].name == "NUMBERS" && kOptionRows[kListRow].name == "LIST" &&
              kOptionRows[kXrefRow].name == "XREF" && kOptionRows[kVersionRow].name == "VERSION" &&
              kOptionRows[kDeviceRow].name == "DEVICE" && kOptionRows[kMarksRow].name == "MARKS" &&
              kOptionRows[kFilesRow].name == "FILES" &&
              kOptionRows[kEncodingRow].name == "ENCODING" &&
              kOptionRows[kActiveRow].name == "ACTIVE");

// Every option can be cut to its first letter: no two names begin alike.
constexpr bool FirstLettersDiffer() {
  // Each pair is compared once. With two names on one letter, FindOption would return -1 for that
  // letter alone; as it is, "P" gives row 1, PAGE.
  for (size_t i = 0; i < kOptionCount; ++i) {
    for (size_t j = i + 1; j < kOptionCount; ++j) {
      if (kOptionRows[i].name[0] == kOptionRows[j].name[0]) return false;
    }
  }
  return true;
}
static_assert(FirstLettersDiffer());
static_assert(kParameterRows[kMainFileRow].kind == OptionKind::kFileName &&
              kParameterRows[kListingRow].name == "O");

template <size_t kCount>
std::array<OptionEntry, kCount> MakeRows(const BuiltInRow (&rows)[kCount]) {
  std::array<OptionEntry, kCount> entries;
  for (size_t i = 0; i < kCount; ++i) {
    // `given` starts false, which keeps a default apart from a value that a settings source
    // stored.
    entries[i] = OptionEntry{rows[i].kind,
                             false,
                             std::string(rows[i].name),
                             rows[i].num_value,
                             std::string(rows[i].text_value),
                             std::string(rows[i].text_value)};
  }
  return entries;
}

}  // namespace

SettingsTables DefaultSettingsTables() {
  return SettingsTables{MakeRows(kOptionRows), MakeRows(kParameterRows), {}};
}

}  // namespace quillmark
