/*
 * Turns typed text into the value of a table row, by the kind of that row. StoreValue writes the
 * row first and sets `given` from the outcome; text that does not fit goes to SettingsFatal with a
 * message whose ending Where builds. ParseNumber reads numbers for numeric rows and also serves
 * the environment settings. It reports failure through an empty optional, so its callers choose
 * what a bad number means.
 */
#include "settings/option_value.h"

#include "base/text.h"

namespace quillmark {
namespace {

/// The end of an error message: which option or which argument held the value.
std::string Where(const OptionEntry& row, const std::string& value, ValueSource source) {
  if (source == ValueSource::kOption) return " option: /" + row.name + ":" + value;
  return " parameter: " + value;
}

}  // namespace

void StoreValue(OptionEntry& row, const std::string& value, ValueSource source,
                SettingsContext& context) {
  switch (row.kind) {
    case OptionKind::kOnOff:
      // An option without a value switches on, so "/LIST" stores ON. An empty parameter gets no
      // such reading and fails the check below.
      row.text_value =
          value.empty() && source == ValueSource::kOption ? "ON" : context.upper.UpperStr(value);
      row.given = row.text_value == "ON" || row.text_value == "OFF";
      if (!row.given) SettingsFatal(context, "Illegal ON/OFF" + Where(row, value, source));
      return;
    case OptionKind::kNumeric: {
      row.text_value = value;
      std::optional<int32_t> number = ParseNumber(value);
      row.num_value = number.value_or(0);
      row.given = number.has_value();
      if (!number) SettingsFatal(context, "Illegal numeric" + Where(row, value, source));
      return;
    }
    case OptionKind::kText:
      row.text_value = value;
      row.given = true;
      return;
    case OptionKind::kUpperText:
      row.text_value = context.upper.UpperStr(value);
      row.typed_value = value;
      row.given = true;
      return;
    case OptionKind::kFileName: {
      // Until it is overwritten below, `text_value` holds the default extension, so it has to be
      // read first.
      std::string extension = value.find('.') == std::string::npos ? row.text_value : "";
      row.typed_value = value + extension;
      row.text_value = context.upper.UpperStr(value) + extension;
      // A name longer than a setting holds is refused: cut, it would name some other file.
      row.given = row.typed_value.size() <= kSettingTextCapacity &&
                  context.files.FileExists(row.typed_value);
      // Only a name typed without a dot gets these further tries, and the first file that exists
      // wins.
      if (!row.given && !extension.empty()) {
        // Where that is missing, the names of today's Pascal: as written, then with the
        // extensions Free Pascal tries for a main file.
        for (std::string_view other : {"", ".pp", ".pas", ".lpr"}) {
          std::string typed = value + std::string(other);
          if (typed.size() <= kSettingTextCapacity && context.files.FileExists(typed)) {
            row.typed_value = typed;
            row.text_value = context.upper.UpperStr(typed);
            row.given = true;
            break;
          }
        }
      }
      if (!row.given) SettingsFatal(context, "File not known," + Where(row, value, source));
      return;
    }
  }
  // Each case above returns, so only a kind outside the enumeration arrives here.
  SettingsFatal(context, "Illegal syntax, option: " + row.name);
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // 64 bits leave room for one digit beyond the 32-bit limits, so each limit can be tested after
  // the digit is added.
  uint64_t value = 0;
  if (at < text.size() && text[at] == '$') {
    ++at;
    if (at == text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
      char c = text[at];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else
        return std::nullopt;
      // "$400" runs through 4, 64 and 1024.
      value = value * 16 + static_cast<uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Hexadecimal digits are the bit pattern of the signed value.
    uint32_t bits = static_cast<uint32_t>(value);
    // Unsigned subtraction wraps by definition: "-$1" gives the bits FFFFFFFF, which read as -1,
    // the same as "$FFFFFFFF".
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // Blanks or a sign with no digit after them are no number.
  if (at == text.size()) return std::nullopt;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // The limit is the same with a minus sign, so "-2147483648" is refused and the negation below
    // cannot overflow.
    if (value > 0x7FFFFFFFu) return std::nullopt;
  }
  int32_t result = static_cast<int32_t>(value);
  return negative ? -result : result;
}

}  // namespace quillmark
