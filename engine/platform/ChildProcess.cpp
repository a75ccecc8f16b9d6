/*
 * Starts a program with posix_spawnp and collects its output and exit status. RunChildProcess
 * prepares the argument and environment arrays, points the child's output and error streams at one
 * pipe, and reads that pipe until it closes or time runs out. It then reaps the child, killing it
 * first after a timeout.
 */
#include "engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace orx::platform {

namespace {

std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An entry without '=' counts as a name in full, since find then returns npos.
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [overrideName, value] : overrides) replaced |= overrideName == name;
    if (!replaced) merged.push_back(text);
  }
  for (const auto& [name, value] : overrides)
    merged.push_back(std::string(name).append("=").append(value));
  return merged;
}

// The pointers lead into texts, which must outlive the result and stay unchanged. The final null
// ends the array, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads the child's output until it closes the pipe or the deadline passes.
bool ReadUntilClosed(int fd, int timeoutMs, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // The time left is worked out anew each turn, so neither steady output nor interrupts extend
    // the limit. A negative value must not reach poll, which would wait without end.
    if (left <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return true;
    // Output past the cap is read but dropped, so the child does not block on a full pipe. With
    // 1048000 bytes stored, a read of 4096 adds only 576.
    const std::size_t room = kMaxChildOutput - std::min(output.size(), kMaxChildOutput);
    output.append(buffer, std::min(static_cast<std::size_t>(count), room));
  }
}

}  // namespace

ChildResult RunChildProcess(const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            const std::string& workingDirectory, int timeoutMs) {
  ChildResult result;
  if (arguments.empty()) {
    result.output = "no program given";
    return result;
  }
  int pipeEnds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2 stay
  // open there.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    return result;
  }
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environmentTexts = MergedEnvironment(environment);
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  if (!workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  }
  pid_t pid = 0;
  const int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Without this close the parent would itself hold the write end, and read would never report the
  // end of the output.
  close(pipeEnds[1]);
  if (spawnError != 0) {
    close(pipeEnds[0]);
    result.output = std::string("cannot start ") + arguments[0] + ": " + std::strerror(spawnError);
    return result;
  }
  result.started = true;
  result.timedOut = !ReadUntilClosed(pipeEnds[0], timeoutMs, result.output);
  close(pipeEnds[0]);
  // The child is not yet reaped, so pid cannot have passed to another process.
  if (result.timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL, signal 9, gives 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace orx::platform
