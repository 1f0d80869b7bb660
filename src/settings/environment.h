#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"

namespace quillmark {

/// The number of NAME=value strings of the environment.
int EnvCount(const std::vector<std::string>& environment);
/// The n-th string (1-based), cut to 255 characters; empty outside 1..EnvCount.
std::string EnvString(const std::vector<std::string>& environment, int n);
/// The value of the first string that begins with the upper-cased name followed by "=";
/// empty when there is none or the name is empty.
std::string GetEnv(const std::vector<std::string>& environment, std::string_view name,
                   const UpperTable& upper);
/// The symbol table's budget when QUILLMARK_MEMORY does not set one (bytes).
inline constexpr int64_t kDefaultMemoryBudget = int64_t{1} << 30;

/// The budget of the symbol table: QUILLMARK_MEMORY (bytes, a positive number) when set,
/// for tests of the stop; otherwise kDefaultMemoryBudget. A value that is no positive
/// number is not taken: it goes to `*refused` when that is given.
int64_t MemoryBudget(const std::vector<std::string>& environment, std::string* refused = nullptr);

/// Threads a run takes by default at most: the work a run can share stops paying beyond.
inline constexpr int kDefaultThreadCap = 8;
/// Threads a run takes at most, whatever it is asked for.
inline constexpr int kMaxThreads = 64;

/// The threads of a run: QUILLMARK_THREADS (a positive number, at most kMaxThreads) when
/// set, 1 being the run on one thread; otherwise the `cores` the process may use, at most
/// kDefaultThreadCap. A value that is no positive number is not taken: it goes to
/// `*refused` when that is given. An empty value is as none.
int ThreadCount(const std::vector<std::string>& environment, int cores,
                std::string* refused = nullptr);

/// The text without its spaces.
std::string RemoveBlanks(std::string_view text);

}  // namespace quillmark
