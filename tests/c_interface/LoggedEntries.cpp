/*
 * Collects the .klf files below a directory, has a child process print them as JSON lines and
 * turns each line into a LoggedEntry. ReadUserEntries sorts the files and hands them to RunReader
 * in a single call, then ParseObject flattens each output line into a map from which the entry is
 * built. Problems are reported to the running test with ADD_FAILURE while the code carries on with
 * an empty or shorter result, so callers get no error value.
 */
#include "c_interface/LoggedEntries.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// environment.
extern char** environ;

namespace {

// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes carry 5 and 6 bits: 0xE9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // The code comes from four hex digits, so it is at most 0xFFFF and three bytes are enough:
    // 0x20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The members of one JSON object of strings, integers and objects of strings (members of those
// as "outer.inner"), values as their decoded text; false when the line is not such an object.
bool ParseObject(const std::string& line, std::map<std::string, std::string>& members) {
  // The one read position, shared by the lambdas below and moved only forward.
  std::size_t at = 0;
  // Steps past the character even when it is the wrong one; that does no harm, since every
  // mismatch makes the whole parse return false.
  const auto expect = [&](char c) { return at < line.size() && line[at++] == c; };
  const auto string = [&](std::string& out) {
    if (!expect('"')) return false;
    while (at < line.size() && line[at] != '"') {
      const char c = line[at++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= line.size()) return false;
      const char escaped = line[at++];
      static const std::map<char, char> kSimple{{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                {'n', '\n'}, {'t', '\t'},  {'r', '\r'},
                                                {'b', '\b'}, {'f', '\f'}};
      if (const auto simple = kSimple.find(escaped); simple != kSimple.end()) {
        out += simple->second;
      } else if (escaped == 'u' && at + 4 <= line.size()) {
        AppendUtf8(out, static_cast<unsigned>(std::stoul(line.substr(at, 4), nullptr, 16)));
        at += 4;
      } else {
        return false;
      }
    }
    return expect('"');
  };
  // The members of an object of strings, the opening brace read.
  const auto inner = [&](const std::string& outer) {
    // An empty object has to be caught here because the loop below demands at least one member.
    if (at < line.size() && line[at] == '}') return expect('}');
    // In the loop condition, ++at is there to step over the comma; its comparison is true whenever
    // it is reached.
    do {
      std::string key;
      std::string value;
      if (!string(key) || !expect(':') || !string(value)) return false;
      members[outer + "." + key] = value;
    } while (at < line.size() && line[at] == ',' && ++at > 0);
    return expect('}');
  };
  if (!expect('{')) return false;
  do {
    std::string key;
    std::string value;
    if (!string(key) || !expect(':')) return false;
    if (at < line.size() && line[at] == '{') {
      ++at;
      if (!inner(key)) return false;
      // In a do-while loop, continue jumps to the condition, so the comma after the nested object
      // is still consumed.
      continue;
    }
    if (at < line.size() && line[at] == '"') {
      if (!string(value)) return false;
    } else {
      // Numbers stay text. Anything else, such as true or null, leaves the value empty and fails
      // the line.
      while (at < line.size() &&
             (std::isdigit(static_cast<unsigned char>(line[at])) != 0 || line[at] == '-')) {
        value += line[at++];
      }
      if (value.empty()) return false;
    }
    members[key] = value;
  } while (at < line.size() && line[at] == ',' && ++at > 0);
  return expect('}') && at == line.size();
}

// Runs orxlogcat --format jsonl on the files; its output, or "" with the calling test failed.
std::string RunReader(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> arguments{ORXLOGCAT_PATH, "--format", "jsonl"};
  for (const auto& file : files) arguments.push_back(file.string());
  // The pointers refer into the strings of arguments, which must not change or go away before the
  // spawn. The list ends with a null pointer, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe(pipe) != 0) {
    ADD_FAILURE() << "no pipe for orxlogcat";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string output;
  char buffer[65536];
  // Reads to the end before waiting for the child, which would block on a full pipe if nobody read
  // it. The end is reached only because the parent has closed its own write end.
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  ::close(pipe[0]);
  // Checked after both pipe ends are closed, so this return leaks no descriptor; there is no child
  // to wait for.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot run " << ORXLOGCAT_PATH;
    return {};
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "orxlogcat did not read every file completely (status " << status << ")";
    return {};
  }
  return output;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const LoggedEntry& entry) {
  return out << "{" << entry.level << ", " << entry.module << ", " << entry.logCase << ", \""
             << entry.text << "\", \"" << entry.params << "\"}";
}

std::vector<LoggedEntry> ReadUserEntries(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(directory)) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
      if (item.path().extension() == ".klf") files.push_back(item.path());
    }
  }
  // A missing directory or one without logs gives an empty result and starts no process.
  if (files.empty()) return {};
  // Directory iteration has no defined order, and the tests compare sequences.
  std::sort(files.begin(), files.end());
  std::istringstream lines(RunReader(files));
  std::vector<LoggedEntry> entries;
  for (std::string line; std::getline(lines, line);) {
    std::map<std::string, std::string> members;
    if (!ParseObject(line, members)) {
      ADD_FAILURE() << "not an entry: " << line;
      continue;
    }
    if (members["module"] == "LOG") continue;
    std::string params;
    // The map iterates in key order, which sorts the parameters; cutting the 7 characters of the
    // prefix turns "params.n" into "n".
    for (const auto& [key, value] : members) {
      if (!key.starts_with("params.")) continue;
      params += (params.empty() ? "" : ", ") + key.substr(7) + "=" + value;
    }
    // A member the line lacks reads as an empty string, and so as level 0.
    entries.push_back({std::atoi(members["level"].c_str()), members["module"], members["case"],
                       members["text"], params});
  }
  return entries;
}
