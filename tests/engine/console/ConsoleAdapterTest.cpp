// The CONSOLE destination, seen from outside: a program's output on a pseudo-terminal and on a
// pipe, on the stream the configuration names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/TempDir.h"

namespace {

struct WriterRun {
  std::string output;  // what the program wrote to the chosen stream
  int status = -1;
};

// Runs the writer with the configuration; its stream `fd` goes to a pseudo-terminal or a pipe,
// the other standard stream to /dev/null. noColor sets NO_COLOR=1. With flood > 0 the writer
// first sends that many messages, and its pipe is read only once it has sent everything: the
// full pipe holds the channel's write, so that its buffering strategy has to act.
WriterRun RunWriter(const std::string& config, int fd, bool terminal, bool noColor, int flood = 0) {
  int reader = -1;
  int pipeEnds[2] = {-1, -1};
  int sentEnds[2] = {-1, -1};
  if (flood > 0 && pipe(sentEnds) != 0) return {};
  pid_t child = -1;
  if (terminal) {
    child = forkpty(&reader, nullptr, nullptr, nullptr);
  } else {
    if (pipe(pipeEnds) != 0) return {};
    child = fork();
    reader = pipeEnds[0];
  }
  if (child == 0) {
    if (!terminal) dup2(pipeEnds[1], fd);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, fd == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
    if (noColor) {
      setenv("NO_COLOR", "1", 1);
    } else {
      unsetenv("NO_COLOR");
    }
    const std::string count = std::to_string(flood);
    if (flood > 0) {
      dup2(sentEnds[1], 3);
      execl(ORX_CONSOLE_WRITER, ORX_CONSOLE_WRITER, config.c_str(), count.c_str(), nullptr);
    } else {
      execl(ORX_CONSOLE_WRITER, ORX_CONSOLE_WRITER, config.c_str(), nullptr);
    }
    _exit(127);
  }
  if (!terminal) close(pipeEnds[1]);
  if (flood > 0) {
    close(sentEnds[1]);
    char sent = 0;
    while (read(sentEnds[0], &sent, 1) < 0 && errno == EINTR) {
    }
    close(sentEnds[0]);
  }
  WriterRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(reader, buffer, sizeof(buffer));
    if (got > 0) {
      run.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of the pipe, or EIO once the terminal's last writer is gone
    }
  }
  close(reader);
  waitpid(child, &run.status, 0);
  return run;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

class ConsoleAdapterTest : public testing::Test {
 protected:
  std::string Config(const std::string& keys) {
    return m_dir.Write("con.kcf",
                       "[StdLog]\nLogDestination = NOTHING\nLogDirectory = " + (m_dir / "std") +
                           "\n[Con]\nLogDestination = CONSOLE\n" + keys);
  }
  TempDir m_dir;
};

struct Case {
  const char* name;
  const char* keys;
  int fd;
  bool terminal;
  bool noColor;
  bool coloured;
};

class ConsoleStreamTest : public ConsoleAdapterTest, public testing::WithParamInterface<Case> {};

// Every message reaches the chosen stream in order, as one compact line with its parameters;
// colours appear only on a terminal without NO_COLOR, and a terminal never receives the control
// characters of a logged text.
TEST_P(ConsoleStreamTest, CompactLinesOnTheChosenStream) {
  const Case& c = GetParam();
  const WriterRun run = RunWriter(Config(c.keys), c.fd, c.terminal, c.noColor);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  const std::string out = WithoutCarriageReturns(run.output);
  const std::string info = c.coloured ? "\x1b[32mINFO\x1b[0m" : "INFO";
  const std::string warning = c.coloured ? "\x1b[33mWARNING\x1b[0m" : "WARNING";
  const std::string error = c.coloured ? "\x1b[1;31mERROR\x1b[0m" : "ERROR";
  const std::string alarm = c.coloured ? "\x1b[1;97;41mALARM\x1b[0m" : "ALARM";
  const std::string lines[] = {
      info + "    Shop/Order  order placed {amount=12.5, who=ann}\n",
      warning + " Shop/Stock  stock low\n",
      error + "   Net/Down  link down\n",
      alarm + "   Net/Fire  fire\n",
  };
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << out;
    at = found + line.size();
  }
  EXPECT_EQ(out.find("not registered"), std::string::npos) << out;
  if (c.terminal) {
    EXPECT_NE(out.find("Evil\\x1b[2J/Title  title \\x1b]0;pwned\\x07 set\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("\x1b]0"), std::string::npos);
  } else {
    EXPECT_NE(out.find("Evil\x1b[2J/Title  title \x1b]0;pwned\x07 set\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleStreamTest,
    testing::Values(
        Case{"TerminalStderr", "", STDERR_FILENO, true, false, true},
        Case{"TerminalStdout", "ConsoleStream = STDOUT\n", STDOUT_FILENO, true, false, true},
        Case{"TerminalNoColor", "", STDERR_FILENO, true, true, false},
        Case{"PipeStdout", "ConsoleStream = STDOUT\n", STDOUT_FILENO, false, false, false},
        Case{"PipeStderr", "", STDERR_FILENO, false, false, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The TEXT layout is the message part of the built-in TXT template, with its level letters.
TEST_F(ConsoleAdapterTest, TextLayoutIsTheTemplateBody) {
  const WriterRun run = RunWriter(Config("ConsoleLayout = TEXT\n"), STDERR_FILENO, false, false);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  EXPECT_NE(run.output.find("I---\t"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\tShop\tOrder\torder placed\n" + std::string(80, '=') +
                            "\nLogMsg-Parameter(s): amount=12.5, who=ann\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("---A\t"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
}

// The channel's buffering strategy applies as to files: with room for two messages and writes
// only at the end, the oldest are dropped and a note counts them.
TEST_F(ConsoleAdapterTest, DroppedMessagesAreCountedByANote) {
  const WriterRun run = RunWriter(
      Config("LogWriteBufferSize = 2\nUseStrategyDelOldMsg = true\nLogWritePeriod = 3600\n"),
      STDERR_FILENO, false, false, 100000);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  EXPECT_NE(run.output.find("LOG/DELETED LOGMSGS  Number of deleted logmessages: "),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("order placed"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("title \x1b]0;pwned\x07 set\n"), std::string::npos) << run.output;
}

// A reader that goes away costs the writer its output, never its life.
TEST_F(ConsoleAdapterTest, ClosedPipeDoesNotEndTheProgram) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDERR_FILENO);
    const std::string config = Config("");
    execl(ORX_CONSOLE_WRITER, ORX_CONSOLE_WRITER, config.c_str(), nullptr);
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
