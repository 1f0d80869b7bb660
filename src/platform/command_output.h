#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillmark {

/// Runs another program and gives what it wrote.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  /// Runs `arguments[0]`, looked for on the PATH, with the rest as its arguments, without a
  /// shell and without standard input; gives what it wrote to its standard output and
  /// standard error together, whatever its exit code. Nothing when it cannot be started.
  virtual std::optional<std::string> Output(const std::vector<std::string>& arguments) = 0;
};

/// CommandRunner over the operating system's processes.
class PosixCommandRunner final : public CommandRunner {
 public:
  std::optional<std::string> Output(const std::vector<std::string>& arguments) override;
};

}  // namespace quillmark
