/*
 * Makes a child process log and then crash in various ways, and reads the channel's files in the
 * parent to see which messages reached the disk. The parent writes the configuration first,
 * EXPECT_EXIT runs SendThenFault in the child and checks how it ended, and SentTexts then collects
 * the records. The last test stays in one process and checks that Initialize replaces the signal
 * and terminate handlers and that Deinitialize puts the earlier ones back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "engine/store/KlfTestReader.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMessages = 500;
// Must differ from the codes 2 to 5 with which SendThenFault reports its own failures.
constexpr int kApplicationExit = 42;

// The page allows no access, so the write raises SIGSEGV. The volatile access keeps the compiler
// from removing the store.
void WriteToProtectedPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

// The new file is empty, so the mapping has an address but no data behind it, and reading it
// raises SIGBUS instead of SIGSEGV. The open descriptor keeps the file usable after unlink, and no
// name is left behind.
void ReadBeyondTheEndOfAMappedFile() {
  char path[] = "/tmp/orxcrash.XXXXXX";
  const int fd = mkstemp(path);
  unlink(path);
  void* map = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  static_cast<void>(*static_cast<volatile char*>(map));
}

void RaiseFloatingPointError() {
  raise(SIGFPE);
}

void ExecuteAnIllegalInstruction() {
  // On x86 this is an invalid instruction that raises SIGILL, the signal the "Ill" case expects.
  __builtin_trap();
}

void Abort() {
  std::abort();
}

void Terminate() {
  // The default terminate handler calls abort, so the process is expected to die of SIGABRT.
  std::terminate();
}

// The texts of the records in a channel's files that the application sent.
std::vector<std::string> SentTexts(const std::string& dir) {
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const KlfTestFile file = ReadKlfTestFile(entry.path().string());
    for (const KlfTestRecord& record : file.records) {
      if (record.moduleIndex != 0) texts.push_back(record.text);
    }
  }
  return texts;
}

void ApplicationHandler(int) {
  // _exit may be called in a signal handler, whereas exit would run atexit handlers and static
  // destructors there.
  _exit(kApplicationExit);
}

struct CrashCase {
  const char* name;
  void (*fault)();
  int signal;             // the signal the process dies of
  bool onSenderThread;    // the fault happens on a thread other than the main one
  bool flushOn;           // [StdConfig] CrashFlush
  bool applicationAbort;  // the application handles SIGABRT itself (and exits)
};

class CrashFlushTest : public testing::TestWithParam<CrashCase> {
 protected:
  std::string WriteConfig(bool flushOn) const {
    const std::string path = m_dir / "crash.kcf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed on.
    std::ofstream(path) << "[StdConfig]\nCrashFlush = " << (flushOn ? "true" : "false")
                        << "\n[StdLog]\nLogDirectory = " << (m_dir / "std")
                        << "\n[Crash]\nLogDestination = KLF\nLogDirectory = " << (m_dir / "crash")
                        << "\nLogFileUseSubDirectory = false\nLogWritePeriod = 3600\n"
                           "PreRegisteredModules = Main\nPreRegisteredCases = Step\n";
    return path;
  }

  // The child leaves by a signal or _exit, so no destructor of its copy runs and the files stay
  // for the parent.
  TempDir m_dir;
};

// Runs in the child: numbered messages, each handed over (Send returned) before the fault. The
// channel's periodic write runs once as it starts; the numbered messages follow once it has
// written a first message, so that only the flush can write them.
[[noreturn]] void SendThenFault(const std::string& config, const std::string& dir,
                                const CrashCase& test) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // the default action runs, without leaving a core behind
  // A known previous disposition, whatever the test runner or a sanitizer installed.
  for (int signal : kFatalSignals) ::signal(signal, SIG_DFL);
  // Comes after the reset loop, which would undo it, and before Initialize, so that the library
  // finds this handler as the previous one.
  if (test.applicationAbort) ::signal(SIGABRT, &ApplicationHandler);
  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("CrashTest", config.c_str())) _exit(2);
  OrxOutputLogChannel* channel = library.OpenLogChannel("Crash");
  if (channel == nullptr) _exit(3);
  channel->QuickLog("Main", "Step", "ready", LEVEL_INFO);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits until "ready" can be read back from the files. From then on the next periodic write is
  // 3600 away, so the numbered messages stay pending until the fault.
  while (SentTexts(dir).empty()) {
    if (std::chrono::steady_clock::now() > deadline) _exit(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < kMessages; ++i) {
    channel->QuickLog("Main", "Step", std::to_string(i).c_str(), LEVEL_INFO);
  }
  if (test.onSenderThread) {
    // The fault ends the whole process, so join is not expected to return.
    std::thread(test.fault).join();
  } else {
    test.fault();
  }
  // Reached only if the fault did not end the process; code 4 matches neither expectation in the
  // test.
  _exit(4);
}

TEST_P(CrashFlushTest, EveryMessageSentBeforeTheFaultIsWritten) {
  const CrashCase& test = GetParam();
  const std::string config = WriteConfig(test.flushOn);
  const std::string dir = m_dir / "crash";
  if (test.applicationAbort) {
    // Exit code 42 shows that the application's SIGABRT handler still ran after the library's.
    EXPECT_EXIT(SendThenFault(config, dir, test), testing::ExitedWithCode(kApplicationExit), "");
  } else {
    EXPECT_EXIT(SendThenFault(config, dir, test), testing::KilledBySignal(test.signal), "");
  }
  // "ready" is on disk in either case. With the flush on, 501 texts are expected in sending order;
  // with it off, only this one.
  std::vector<std::string> expected = {"ready"};
  if (test.flushOn) {
    for (int i = 0; i < kMessages; ++i) expected.push_back(std::to_string(i));
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    // A file whose writing was cut off by the crash must still be well formed.
    EXPECT_TRUE(ReadKlfTestFile(entry.path().string()).valid) << entry.path();
  }
  EXPECT_EQ(SentTexts(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashFlushTest,
    testing::Values(
        CrashCase{"Segv", &WriteToProtectedPage, SIGSEGV, false, true, false},
        CrashCase{"Abort", &Abort, SIGABRT, false, true, false},
        CrashCase{"Bus", &ReadBeyondTheEndOfAMappedFile, SIGBUS, false, true, false},
        CrashCase{"Fpe", &RaiseFloatingPointError, SIGFPE, false, true, false},
        CrashCase{"Ill", &ExecuteAnIllegalInstruction, SIGILL, false, true, false},
        CrashCase{"Terminate", &Terminate, SIGABRT, false, true, false},
        CrashCase{"SegvOnSenderThread", &WriteToProtectedPage, SIGSEGV, true, true, false},
        CrashCase{"ApplicationHandlerRunsAfterTheFlush", &Abort, SIGABRT, false, true, true},
        CrashCase{"SwitchedOff", &WriteToProtectedPage, SIGSEGV, false, false, false}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// The handlers are there only while the library runs, and what was there before comes back.
TEST(CrashFlushInstallation, LastsAsLongAsTheRunAndRestoresThePreviousHandlers) {
  TempDir dir;
  const std::string config = dir / "run.kcf";
  std::ofstream(config) << "[StdLog]\nLogDirectory = " << (dir / "std") << "\n";
  struct sigaction application {};
  application.sa_handler = &ApplicationHandler;
  // Keeps the dispositions found at the start, which the last loop puts back for the tests that
  // follow.
  struct sigaction saved[std::size(kFatalSignals)];
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &application, &saved[i]);
  }
  const std::terminate_handler previousTerminate = std::get_terminate();
  const auto current = [](int signal) {
    struct sigaction action {};
    // With a null new action, sigaction only reports the current one.
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
  };

  // The configuration does not mention CrashFlush, so this also checks that it is on by default.
  ASSERT_TRUE(GetOrxLogLib().Initialize("CrashTest", config.c_str()));
  for (int signal : kFatalSignals) EXPECT_NE(current(signal), &ApplicationHandler) << signal;
  EXPECT_NE(std::get_terminate(), previousTerminate);
  GetOrxLogLib().Deinitialize();
  for (int signal : kFatalSignals) EXPECT_EQ(current(signal), &ApplicationHandler) << signal;
  EXPECT_EQ(std::get_terminate(), previousTerminate);

  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &saved[i], nullptr);
  }
}

}  // namespace
