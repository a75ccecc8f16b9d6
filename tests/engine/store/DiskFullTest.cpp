// A channel whose file cannot grow for a while, driven through the public C++ interface in a
// child process (the file-size limit and its signal belong to the whole process).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "KlfTestReader.h"
#include "engine/logging/CCMessageHandlerLogging.h"
#include "engine/logging/CCModuleLogging.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChannel = "Disk";

// What makes the channel's file unwritable, and how it becomes writable again.
struct Blocker {
  const char* name;
  void (*block)(const std::string& file);
  void (*unblock)(const std::string& file);
};

rlimit g_previousLimit{};

// The file may not grow beyond its size: writes fail with EFBIG (SIGXFSZ is ignored).
void LimitFileSize(const std::string& file) {
  getrlimit(RLIMIT_FSIZE, &g_previousLimit);
  rlimit full = g_previousLimit;
  full.rlim_cur = fs::file_size(file);
  setrlimit(RLIMIT_FSIZE, &full);
}

void RestoreFileSize(const std::string&) {
  setrlimit(RLIMIT_FSIZE, &g_previousLimit);
}

void MakeReadOnly(const std::string& file) {
  chmod(fs::path(file).parent_path().c_str(), 0500);
  chmod(file.c_str(), 0400);
}

void MakeWritable(const std::string& file) {
  chmod(fs::path(file).parent_path().c_str(), 0700);
  chmod(file.c_str(), 0600);
}

constexpr Blocker kBlockers[] = {
    {"FileSizeLimit", &LimitFileSize, &RestoreFileSize},
    {"ReadOnlyDirectoryAndFile", &MakeReadOnly, &MakeWritable},
};

struct StrategyCase {
  const char* name;
  const char* keys;
  bool blocksSenders;
  std::vector<std::string> expected;  // what the file holds in the end
};

const StrategyCase kStrategies[] = {
    {"Nothing",
     "UseStrategyNothing = true\n",
     false,
     {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12"}},
    {"BlockSend",
     "UseStrategyBlockSend = true\n",
     true,
     {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12"}},
    // Five wait while the output fails; each of m9 to m12 pushes the oldest out.
    {"DelOldMsg",
     "UseStrategyDelOldMsg = true\n",
     false,
     {"m1", "m2", "m3", "Number of deleted logmessages: 4.", "m8", "m9", "m10", "m11", "m12"}},
};

void Send(OrxOutputLogChannel& channel, int first, int last) {
  for (int i = first; i <= last; ++i) {
    channel.QuickLog("M", "C", ("m" + std::to_string(i)).c_str(), LEVEL_INFO);
  }
}

// Lets the channel's thread write what is pending now, and waits until it has tried.
void Write() {
  std::promise<void> done;
  if (CCModuleLogging::FindByName(kChannel)->LoggingHandler().RequestWrite(
          [&done] { done.set_value(); })) {
    done.get_future().wait();
  }
}

// Runs in the child. Three messages are written; then the file cannot grow while nine more are
// sent and two writes fail; then it can, and the next write takes what the strategy kept.
[[noreturn]] void FillThenFree(const std::string& config, const Blocker& blocker,
                               const StrategyCase& strategy) {
  signal(SIGXFSZ, SIG_IGN);
  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("DiskFullTest", config.c_str())) _exit(2);
  OrxOutputLogChannel* channel = library.OpenLogChannel(kChannel);
  if (channel == nullptr) _exit(3);
  Send(*channel, 1, 3);
  Write();
  const std::string file = channel->GetCurrentLogFile();
  blocker.block(file);
  Send(*channel, 4, 8);  // fills the buffer of five
  Write();
  std::thread late([channel] { Send(*channel, 9, 12); });
  if (!strategy.blocksSenders) late.join();
  Write();
  blocker.unblock(file);
  Write();  // also lets a blocked sender go on
  if (late.joinable()) late.join();
  Write();
  library.Deinitialize();
  _exit(0);
}

// Whether the test's user is stopped by permissions (root is not).
bool PermissionsStopWrites(const TempDir& dir) {
  const std::string probe = dir.Write("probe", "");
  chmod(probe.c_str(), 0400);
  const int fd = open(probe.c_str(), O_WRONLY | O_APPEND);
  if (fd >= 0) close(fd);
  fs::remove(probe);
  return fd < 0;
}

class DiskFullTest : public testing::TestWithParam<std::tuple<Blocker, StrategyCase>> {
 protected:
  TempDir m_dir;
};

TEST_P(DiskFullTest, KeepsWhatTheStrategyKeepsAndWritesItOnceWhenSpaceReturns) {
  const auto& [blocker, strategy] = GetParam();
  if (blocker.block == &MakeReadOnly && !PermissionsStopWrites(m_dir)) {
    GTEST_SKIP() << "permissions do not stop this user's writes (root); the file-size limit "
                    "and the store tests' blocked directory cover the failure path";
  }
  const std::string config = m_dir.Write(
      "disk.kcf", std::string("[StdLog]\nLogDirectory = ") + (m_dir / "std") +
                      "\n[Disk]\nLogDestination = KLF\nLogDirectory = " + (m_dir / "disk") +
                      "\nLogFileUseSubDirectory = false\nLogWritePeriod = 3600\n"
                      "LogWriteBufferSize = 5\nPreRegisteredModules = M\n"
                      "PreRegisteredCases = C\n" +
                      strategy.keys);
  EXPECT_EXIT(FillThenFree(config, blocker, strategy), testing::ExitedWithCode(0), "");

  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(m_dir / "disk")) {
    const KlfTestFile file = ReadKlfTestFile(entry.path().string());
    EXPECT_TRUE(file.valid) << entry.path();
    for (const KlfTestRecord& record : file.records) texts.push_back(record.text);
  }
  EXPECT_EQ(texts, strategy.expected);
}

INSTANTIATE_TEST_SUITE_P(Blockers, DiskFullTest,
                         testing::Combine(testing::ValuesIn(kBlockers),
                                          testing::ValuesIn(kStrategies)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
