/*
 * Runs a program as a child process and collects its output through one pipe until the writers
 * have closed it, then reaps the child. Setup failures give nothing, while a program that ran
 * gives its text whatever its exit code, save for a silent 127.
 */
#include "platform/command_output.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmark {

std::optional<std::string> PosixCommandRunner::Output(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  int pipe_fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copies made by dup2 as
  // 1 and 2 stay open there.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its writing end, or the read loop below would never see the end of the
  // pipe.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child blocked on a full pipe could not exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that the PATH does not hold starts, as a child that fails to run it.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && output.empty()) return std::nullopt;
  return output;
}

}  // namespace quillmark
