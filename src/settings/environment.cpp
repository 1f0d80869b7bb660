/*
 * Reads a run's settings from NAME=value strings that the caller hands in; the process's own
 * environment is not touched here. GetEnv upper-cases the wanted name and compares it with entries
 * cut to the setting capacity. The memory and thread settings go through PositiveVariable, which
 * compares uncut entries with a fixed key. In both searches the first matching entry decides.
 */
#include "settings/environment.h"

#include <algorithm>

#include "base/text.h"
#include "settings/option_table.h"
#include "settings/option_value.h"

namespace quillmark {

int EnvCount(const std::vector<std::string>& environment) {
  return static_cast<int>(environment.size());
}

std::string EnvString(const std::vector<std::string>& environment, int n) {
  if (n < 1 || n > EnvCount(environment)) return {};
  return CutTo(environment[static_cast<size_t>(n - 1)], kSettingTextCapacity);
}

std::string GetEnv(const std::vector<std::string>& environment, std::string_view name,
                   const UpperTable& upper) {
  if (name.empty()) return {};
  // The "=" belongs to the prefix, so QUILLMARK does not match "QUILLMARK_HOME=/home". Entries are
  // compared as they stand: one with a lower-case name is not found.
  std::string wanted = upper.UpperStr(name) + "=";
  for (int n = 1; n <= EnvCount(environment); ++n) {
    std::string entry = EnvString(environment, n);
    if (entry.starts_with(wanted)) return entry.substr(wanted.size());
  }
  return {};
}

namespace {

/// The positive number that the run's own variable NAME holds; nothing when it is not set
/// or empty, and nothing with its value in `*refused` when that is no positive number.
std::optional<int32_t> PositiveVariable(const std::vector<std::string>& environment,
                                        std::string_view key, std::string* refused) {
  for (const std::string& entry : environment) {
    if (!entry.starts_with(key)) continue;
    std::string_view text = std::string_view(entry).substr(key.size());
    // An empty value ends the search without a refusal, even if a later entry has the same key.
    if (text.empty()) return std::nullopt;
    std::optional<int32_t> value = ParseNumber(text);
    if (value && *value > 0) return value;
    if (refused) *refused = std::string(text);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int64_t MemoryBudget(const std::vector<std::string>& environment, std::string* refused) {
  std::optional<int32_t> value = PositiveVariable(environment, "QUILLMARK_MEMORY=", refused);
  return value ? *value : kDefaultMemoryBudget;
}

int ThreadCount(const std::vector<std::string>& environment, int cores, std::string* refused) {
  std::optional<int32_t> value = PositiveVariable(environment, "QUILLMARK_THREADS=", refused);
  // A set value overrides `cores`: 100000 gives 64. Otherwise 15 cores give 8, and 0 cores still
  // give 1.
  return value ? std::min(*value, kMaxThreads) : std::clamp(cores, 1, kDefaultThreadCap);
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != ' ') result += c;
  }
  return result;
}

}  // namespace quillmark
