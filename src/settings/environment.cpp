/*
 * Looks up settings in a list of NAME=value strings that is passed in, so nothing here reads the
 * process environment itself. GetEnv goes through EnvString and sees strings cut to the capacity,
 * while MemoryBudget and ThreadCount read them whole. These two pass over a value that is no
 * positive number and go on to the next string of that name before they fall back to a default.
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
  // Without this, the text sought would be "=" and a string such as "=x" would match.
  if (name.empty()) return {};
  // Only the name is upper-cased, so a lower-case entry is not found. The "=" keeps QUILLMARK from
  // matching QUILLMARK_HOME.
  std::string wanted = upper.UpperStr(name) + "=";
  for (int n = 1; n <= EnvCount(environment); ++n) {
    std::string entry = EnvString(environment, n);
    if (entry.starts_with(wanted)) return entry.substr(wanted.size());
  }
  return {};
}

int64_t MemoryBudget(const std::vector<std::string>& environment) {
  constexpr std::string_view kKey = "QUILLMARK_MEMORY=";
  for (const std::string& entry : environment) {
    if (!entry.starts_with(kKey)) continue;
    std::optional<int32_t> value = ParseNumber(std::string_view(entry).substr(kKey.size()));
    if (value && *value > 0) return *value;
  }
  return kDefaultMemoryBudget;
}

int ThreadCount(const std::vector<std::string>& environment, int cores) {
  constexpr std::string_view kKey = "QUILLMARK_THREADS=";
  for (const std::string& entry : environment) {
    if (!entry.starts_with(kKey)) continue;
    std::optional<int32_t> value = ParseNumber(std::string_view(entry).substr(kKey.size()));
    if (value && *value > 0) return std::min(*value, kMaxThreads);
  }
  // 15 cores give 8 threads, and 0 cores still give 1.
  return std::clamp(cores, 1, kDefaultThreadCap);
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
