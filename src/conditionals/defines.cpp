/*
 * Keeps the table of conditional names that a reading of Pascal source starts from and changes,
 * and answers questions about compiler modes. A table is filled either from the fixed list here or
 * from the text an installed compiler prints; both ways go through the same Define call that later
 * changes use. Writes and lookups alike pass the name through Key, so case never matters. The mode
 * functions are separate from the table and share one constant list.
 */
#include "conditionals/defines.h"

#include <algorithm>
#include <array>

namespace quillmark {
namespace {

// Subtracting 32 takes 'a' (97) to 'A' (65). Bytes outside a to z pass unchanged, and the result
// does not depend on the locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// What Free Pascal 3.2.2 defines when it compiles for x86_64-linux, as "fpc -va" lists it.
constexpr std::string_view kTargetNames[] = {
    "LINUX",
    "UNIX",
    "HASUNIX",
    "FPC_HAS_WINLIKERESOURCES",
    "CONSOLE",
    "FPC",
    "VER3",
    "VER3_2",
    "VER3_2_2",
    "FPC_HAS_OPERATOR_ENUMERATOR",
    "FPC_HAS_CONSTREF",
    "FPC_STATICRIPFIXED",
    "FPC_VARIANTCOPY_FIXED",
    "FPC_DYNARRAYCOPY_FIXED",
    "FPC_HAS_MEMBAR",
    "FPC_SETBASE_USED",
    "FPC_HAS_FEATURE_SUPPORT",
    "CPUATHLON64",
    "FPUSSE64",
    "FPC_ABI_DEFAULT",
    "CPUX86_64",
    "CPUAMD64",
    "CPU64",
    "CPUX64",
    "CPUINT64",
    "FPC_HAS_INTERNAL_ABS_LONG",
    "FPC_HAS_INTERNAL_ABS_INT64",
    "FPC_HAS_UNICODESTRING",
    "FPC_RTTI_PACKSET1",
    "FPC_HAS_CPSTRING",
    "FPC_HAS_RIP_RELATIVE",
    "FPC_HAS_CEXTENDED",
    "FPC_HAS_RESSTRINITS",
    "FPC_HAS_INTERNAL_ROX",
    "FPC_HAS_INTERNAL_SAR",
    "INTERNAL_BACKTRACE",
    "STR_CONCAT_PROCS",
    "REGCALL",
    "ENDIAN_LITTLE",
    "FPC_LITTLE_ENDIAN",
    "CPUX86_HAS_CMOV",
    "CPUX86_HAS_SSEUNIT",
    "CPUX86_HAS_SSE2",
    "FPC_HAS_TYPE_SINGLE",
    "FPC_HAS_TYPE_DOUBLE",
    "FPC_HAS_TYPE_EXTENDED",
    "FPC_HAS_INTERNAL_BSF",
    "FPC_HAS_INTERNAL_BSR",
    "FPC_LINK_STATIC",
    "FPC_HAS_INDIRECT_ENTRY_INFORMATION",
    "FPC_WIDESTRING_EQUAL_UNICODESTRING",
    "FPC_HAS_FEATURE_HEAP",
    "FPC_HAS_FEATURE_INITFINAL",
    "FPC_HAS_FEATURE_RTTI",
    "FPC_HAS_FEATURE_CLASSES",
    "FPC_HAS_FEATURE_EXCEPTIONS",
    "FPC_HAS_FEATURE_EXITCODE",
    "FPC_HAS_FEATURE_ANSISTRINGS",
    "FPC_HAS_FEATURE_WIDESTRINGS",
    "FPC_HAS_FEATURE_TEXTIO",
    "FPC_HAS_FEATURE_CONSOLEIO",
    "FPC_HAS_FEATURE_FILEIO",
    "FPC_HAS_FEATURE_RANDOM",
    "FPC_HAS_FEATURE_VARIANTS",
    "FPC_HAS_FEATURE_OBJECTS",
    "FPC_HAS_FEATURE_DYNARRAYS",
    "FPC_HAS_FEATURE_THREADING",
    "FPC_HAS_FEATURE_COMMANDARGS",
    "FPC_HAS_FEATURE_PROCESSES",
    "FPC_HAS_FEATURE_STACKCHECK",
    "FPC_HAS_FEATURE_DYNLIBS",
    "FPC_HAS_FEATURE_SOFTFPU",
    "FPC_HAS_FEATURE_OBJECTIVEC1",
    "FPC_HAS_FEATURE_RESOURCES",
    "FPC_HAS_FEATURE_UNICODESTRINGS",
};

struct ModeFacts {
  std::string_view mode;
  std::string_view define;
  bool nests;
};

// Names here must be upper case, since FindMode upper-cases only its argument. Keep the array size
// equal to the number of rows: a spare row would have an empty mode and so match an empty name.
constexpr std::array<ModeFacts, 9> kModes = {{
    {"FPC", "", true},
    {"OBJFPC", "FPC_OBJFPC", true},
    {"DELPHI", "FPC_DELPHI", false},
    {"DELPHIUNICODE", "FPC_DELPHI", false},
    {"TP", "FPC_TP", false},
    {"MACPAS", "FPC_MACPAS", false},
    {"ISO", "FPC_ISO", false},
    {"EXTENDEDPASCAL", "FPC_EXTENDEDPASCAL", false},
    {"GPC", "FPC_GPC", false},
}};

// Compares the whole name, so a mere prefix finds nothing; null means an unknown or empty mode.
const ModeFacts* FindMode(std::string_view mode) {
  std::string upper;
  for (char c : mode) upper += UpperAscii(c);
  for (const ModeFacts& facts : kModes) {
    if (facts.mode == upper) return &facts;
  }
  return nullptr;
}

}  // namespace

Defines Defines::FreePascalTarget() {
  Defines defines;
  for (std::string_view name : kTargetNames) defines.Define(name);
  // Unlike the names above, these carry values, so Value returns a string for them and null for
  // LINUX.
  defines.Define("FPC_VERSION", "3");
  defines.Define("FPC_RELEASE", "2");
  defines.Define("FPC_PATCH", "2");
  // Version 3.2.2 as one number: 3 * 10000 + 2 * 100 + 2.
  defines.Define("FPC_FULLVERSION", "30202");
  defines.Define("FPC_STACKALIGNMENT", "16");
  return defines;
}

// Lines are applied in order, so the last word on a name wins. Only a "defined" line counts as a
// listing; text with none gives nullopt, even if it sets values.
std::optional<Defines> Defines::FromCompilerOutput(std::string_view output) {
  Defines defines;
  bool listed = false;
  while (!output.empty()) {
    // A last line without a newline makes find return npos, which min turns into the rest of the
    // text.
    const size_t end = std::min(output.find('\n'), output.size());
    std::string_view line = output.substr(0, end);
    output.remove_prefix(std::min(end + 1, output.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t at = line.find("Macro ");
    if (at == std::string_view::npos) continue;
    // Drops any prefix such as a timestamp along with the 6 characters of "Macro ": "[0.000] Macro
    // defined: LINUX" leaves "defined: LINUX", and cutting 9 more leaves "LINUX".
    line.remove_prefix(at + 6);
    if (line.starts_with("defined: ")) {
      defines.Define(line.substr(9));
      listed = true;
    } else if (line.starts_with("undefined: ")) {
      defines.Undefine(line.substr(11));
    } else if (const size_t set = line.find(" set to "); set != std::string_view::npos) {
      defines.Define(line.substr(0, set), std::string(line.substr(set + 8)));
    }
  }
  if (!listed) return std::nullopt;
  for (std::string_view name : kTargetNames) {
    if (name.starts_with("FPC_HAS_FEATURE_")) defines.Define(name);
  }
  return defines;
}

std::string Defines::Key(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) key += UpperAscii(c);
  return key;
}

// Replaces the whole entry, so defining a name again without a value drops its old one.
void Defines::Define(std::string_view name, std::optional<std::string> value) {
  entries_[Key(name)] = Entry{Known::kYes, std::move(value)};
}

void Defines::Undefine(std::string_view name) { entries_[Key(name)] = Entry{Known::kNo, {}}; }

void Defines::MakeUncertain(std::string_view name) {
  entries_[Key(name)] = Entry{Known::kMaybe, {}};
}

// A name never seen and one explicitly undefined both give kNo.
Known Defines::IsDefined(std::string_view name) const {
  auto found = entries_.find(Key(name));
  return found == entries_.end() ? Known::kNo : found->second.known;
}

// The pointer leads into the table: changing the same name later may alter or destroy the string.
const std::string* Defines::Value(std::string_view name) const {
  auto found = entries_.find(Key(name));
  if (found == entries_.end() || found->second.known != Known::kYes || !found->second.value) {
    return nullptr;
  }
  return &*found->second.value;
}

std::vector<std::string> Defines::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) {
    if (entry.known == Known::kYes) names.push_back(name);
  }
  // The hash map has no fixed order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string_view ModeDefine(std::string_view mode) {
  const ModeFacts* facts = FindMode(mode);
  return facts != nullptr ? facts->define : std::string_view{};
}

// An unknown or empty mode counts as nesting, like FPC.
bool ModeNestsComments(std::string_view mode) {
  const ModeFacts* facts = FindMode(mode);
  return facts == nullptr || facts->nests;
}

}  // namespace quillmark
