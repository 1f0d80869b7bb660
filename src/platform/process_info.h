#pragma once

#include <string>
#include <vector>

namespace quillmark {

/// What the process was started with, in the order the system gave it.
struct ProcessInfo {
  std::vector<std::string> arguments;    ///< without the program name
  std::vector<std::string> environment;  ///< NAME=value strings
  std::string program_path;              ///< full path of the running executable
  int cores = 1;                         ///< processors the process may run on
};

}  // namespace quillmark
