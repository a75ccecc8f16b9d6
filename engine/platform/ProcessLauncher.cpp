#include "engine/platform/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace orx::platform {

std::vector<std::string> SplitParameters(std::string_view parameters) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const char c = parameters[i];
    if (c == '\\' && i + 1 < parameters.size() && parameters[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

namespace {

// What RunAndCapture keeps of a program's output; the rest is read and dropped.
constexpr std::size_t kMaxCapturedOutput = std::size_t{64} * 1024;

// Waits for the child on a detached thread so that no zombie is left behind. Should no thread be
// available, the child is reaped when this process ends.
void ReapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
}

// Starts program in a session of its own; the pid, or 0 with the errno in result when it could
// not be started. With outputFd, the child's standard output and error go there.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, int& result, int outputFd = -1) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t noSignals, allSignals;
  sigemptyset(&noSignals);
  sigfillset(&allSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &allSignals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : 0;
}

// The exit status of a child, or -1 when it did not exit normally.
int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& workingDirectory) {
  int result = 0;
  const pid_t pid = SpawnChild(program, arguments, workingDirectory, result);
  if (pid == 0) return false;
  ReapInBackground(pid);
  return true;
}

std::string Resolve(const std::string& path, const std::string& workingDirectory) {
  if (path.starts_with('/') || workingDirectory.empty()) return path;
  return workingDirectory + "/" + path;
}

// The document name goes to xdg-open as given: the opener runs in the working directory, where a
// relative name means what the caller meant.
bool OpenDocument(const std::string& document, const std::string& workingDirectory) {
  struct stat info {};
  if (stat(Resolve(document, workingDirectory).c_str(), &info) != 0) return false;
  // A name that begins with '-' would be read as an option.
  const std::string argument = document.starts_with('-') ? "./" + document : document;
  return Spawn("xdg-open", {argument}, workingDirectory);
}

}  // namespace

bool StartApplication(const std::string& application, const std::string& parameters,
                      const std::string& workingDirectory) {
  if (application.empty()) return false;
  if (application.find('/') == std::string::npos) {
    // A bare name is a program on PATH, else a document in the working directory.
    if (Spawn(application, SplitParameters(parameters), workingDirectory)) return true;
    return OpenDocument(application, workingDirectory);
  }
  // A path is started as given, since the child resolves it from the working directory too.
  const std::string path = Resolve(application, workingDirectory);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) {
    return Spawn(application, SplitParameters(parameters), workingDirectory);
  }
  return OpenDocument(application, workingDirectory);
}

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  int result = 0;
  const pid_t pid = SpawnChild(program, arguments, "", result);
  return pid == 0 ? -1 : WaitForExit(pid);
}

int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 std::string& error) {
  int result = 0;
  const pid_t pid = SpawnChild(program, arguments, "", result);
  if (pid == 0) {
    error = std::strerror(result);
    return 0;
  }
  ReapInBackground(pid);
  return pid;
}

int RunAndCapture(const std::string& program, const std::vector<std::string>& arguments,
                  std::string& output) {
  output.clear();
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  int result = 0;
  const pid_t pid = SpawnChild(program, arguments, "", result, pipeFds[1]);
  close(pipeFds[1]);
  if (pid == 0) output = std::strerror(result);
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof(buffer))) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (output.size() < kMaxCapturedOutput) output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  return pid == 0 ? -1 : WaitForExit(pid);
}

}  // namespace orx::platform
