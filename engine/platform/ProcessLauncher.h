#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orx::platform {

// Splits a parameter text into arguments without a shell: blanks separate arguments, double
// quotes group text with blanks into one argument (the quotes themselves are dropped, "" gives an
// empty argument), and \" stands for a literal quote. Every other character, backslashes included,
// is taken as it is; nothing is expanded or substituted.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Starts a program or opens a document, never through a shell.
// - A program (an executable file given by path, or a name found on PATH) is started with
//   posix_spawnp and the arguments of SplitParameters.
// - Any other existing file or directory is handed to xdg-open, which opens it with the
//   desktop's default application; the parameters are not used then.
// Relative paths are taken relative to workingDirectory when one is given; the started process
// runs there (else in the current directory), in a session of its own, with default signal
// handling and only the standard streams inherited. The child is reaped in the background.
// True when the process was started; false for a missing program or document, a missing working
// directory or a failed start. Thread-safe.
bool StartApplication(const std::string& application, const std::string& parameters,
                      const std::string& workingDirectory);

// Runs a program (a path, or a name found on PATH) with the given arguments, no shell, and waits
// for it. Its exit status, or -1 when it could not be started or did not exit normally.
// Thread-safe.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

// Starts a program (a path, or a name found on PATH) with the given arguments, no shell, in a
// session of its own, and returns at once; the child is reaped in the background. Its pid, or 0
// with the reason ("No such file or directory") in error. Thread-safe.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 std::string& error);

// Runs a program as RunAndWait does, collecting its standard output and error (both into one
// text, at most 64 KiB kept) in output. Its exit status, or -1 with the reason in output when it
// could not be started. Thread-safe.
int RunAndCapture(const std::string& program, const std::vector<std::string>& arguments,
                  std::string& output);

}  // namespace orx::platform
