/*
 * Keeps a three-valued state for each letter A to Z and changes it as directives arrive. Apply
 * tries PUSH and POP first, then the long names, then the list of one-letter switches, and sets
 * single switches through Set; IsOn reads the state back. A switch set by an unsure directive
 * becomes kMaybe, since the directive may not have taken effect.
 */
#include "conditionals/compiler_switches.h"

#include <string>

namespace quillmark {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

/// The long names of the one-letter switches.
struct LongSwitch {
  std::string_view name;
  char letter;
};
constexpr LongSwitch kLongSwitches[] = {
    {"ASSERTIONS", 'C'},   {"BOOLEVAL", 'B'},        {"EXTENDEDSYNTAX", 'X'},
    {"IOCHECKS", 'I'},     {"LONGSTRINGS", 'H'},     {"OVERFLOWCHECKS", 'Q'},
    {"RANGECHECKS", 'R'},  {"STACKCHECKS", 'S'},     {"STACKFRAMES", 'W'},
    {"TYPEDADDRESS", 'T'}, {"VARSTRINGCHECKS", 'V'}, {"WRITEABLECONST", 'J'},
    {"TYPEINFO", 'M'},     {"IMPORTEDDATA", 'G'},    {"OPENSTRINGS", 'P'},
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

CompilerSwitches::CompilerSwitches() {
  // A letter given no default below, such as H, stays kMaybe until a directive sets it.
  on_.fill(Known::kMaybe);
  // The compiler's defaults for the switches it follows alike in every mode.
  for (char letter : {'B', 'C', 'M', 'Q', 'R', 'S', 'T', 'V', 'W', 'P'}) Set(letter, Known::kNo);
  for (char letter : {'I', 'J', 'G', 'X'}) Set(letter, Known::kYes);
}

Known CompilerSwitches::IsOn(char letter) const {
  letter = UpperAscii(letter);
  if (letter < 'A' || letter > 'Z') return Known::kMaybe;
  return on_[static_cast<size_t>(letter - 'A')];
}

void CompilerSwitches::Set(char letter, Known on) {
  letter = UpperAscii(letter);
  if (letter >= 'A' && letter <= 'Z') on_[static_cast<size_t>(letter - 'A')] = on;
}

bool CompilerSwitches::Apply(std::string_view name, std::string_view argument, bool sure) {
  if (name == "PUSH") {
    pushed_.push_back(on_);
    return true;
  }
  if (name == "POP") {
    // A POP with nothing pushed changes nothing but still counts as handled.
    if (!pushed_.empty()) {
      on_ = pushed_.back();
      pushed_.pop_back();
    }
    return true;
  }
  auto state = [sure](bool on) { return sure ? (on ? Known::kYes : Known::kNo) : Known::kMaybe; };
  for (const LongSwitch& long_switch : kLongSwitches) {
    if (name != long_switch.name) continue;
    std::string value;
    for (char c : Trim(argument)) value += UpperAscii(c);
    if (value == "ON" || value == "+") {
      Set(long_switch.letter, state(true));
    } else if (value == "OFF" || value == "-") {
      Set(long_switch.letter, state(false));
    } else {
      // A long name with any other argument leaves its switch unknown.
      Set(long_switch.letter, Known::kMaybe);
    }
    return true;
  }
  // "R+", or a list "R+,Q-,I-": the name is the first letter, the rest follows it.
  if (name.size() != 1) return false;
  // For "R-,Q+" the name is "R" and the argument "-,Q+": R is set from the sign, the comma is
  // dropped, Q becomes the letter and "+" is read on the next pass.
  std::string_view rest = argument;
  char letter = name[0];
  for (;;) {
    if (rest.empty() || (rest[0] != '+' && rest[0] != '-')) return false;
    Set(letter, state(rest[0] == '+'));
    rest.remove_prefix(1);
    rest = Trim(rest);
    if (rest.empty() || rest[0] != ',') return true;
    rest = Trim(rest.substr(1));
    if (rest.empty()) return true;
    letter = UpperAscii(rest[0]);
    rest.remove_prefix(1);
  }
}

}  // namespace quillmark
