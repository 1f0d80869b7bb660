#include "base/upper_table.h"

namespace quillmark {
namespace {

struct CasePair {
  unsigned char lower, upper;
};

// The national letters of the old code page, used until the locale is known.
constexpr CasePair kBuiltInPairs[] = {
    {129, 154}, {130, 69}, {131, 65}, {132, 142}, {133, 65},  {134, 143}, {135, 128}, {136, 69},
    {137, 69},  {138, 69}, {139, 73}, {140, 73},  {141, 73},  {145, 146}, {147, 79},  {148, 153},
    {149, 79},  {150, 85}, {151, 85}, {152, 89},  {155, 157}, {159, 158}, {166, 167}, {169, 170},
};

}  // namespace

UpperTable::UpperTable() {
  for (int c = 0; c < 256; ++c) map_[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) map_[c] = static_cast<unsigned char>(c - 32);
  for (const CasePair& pair : kBuiltInPairs) map_[pair.lower] = pair.upper;
}

UpperTable::UpperTable(const LocaleFacts& facts) : utf8_upper_(facts.utf8_upper) {
  for (int c = 0; c < 256; ++c) map_[c] = static_cast<unsigned char>(c);
  // The country's rule for a code, as the locale gives it.
  auto country_upcase = [&facts](int c) -> int {
    if (c >= 128) return facts.upper_high[c - 128];
    if (c >= 'a' && c <= 'z') return c - 32;
    return c;
  };
  for (int c = 255; c >= 32; --c) {
    int upper = country_upcase(c);
    if (upper != c) map_[c] = static_cast<unsigned char>(upper);
  }
}

std::string UpperTable::UpperStr(std::string_view text) const {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(map_[static_cast<unsigned char>(c)]);
  return result;
}

}  // namespace quillmark
