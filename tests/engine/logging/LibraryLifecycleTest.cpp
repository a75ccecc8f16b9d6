#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <future>
#include <iterator>
#include <memory>

#include "engine/logging/CCModuleLogging.h"
#include "engine/logging/LibraryFixture.h"
#include "engine/runtime/CCModuleConfiguration.h"
#include "engine/runtime/CCModuleMap.h"
#include "engine/runtime/CCMsgConfigReload.h"

namespace {

using LibraryLifecycleTest = LibraryFixture;

std::string LastError() {
  return std::to_string(GetOrxLogLib().GetLastErrorCode()) + " " +
         GetOrxLogLib().GetLastErrorDescription();
}

TEST_F(LibraryLifecycleTest, InitializeReportsMissingAndUnreadableFiles) {
  EXPECT_FALSE(Lib().Initialize("App", ""));
  EXPECT_EQ(LastError(), "-1000 Initialization of OrxLogLib failed: No config file specified.");
  EXPECT_FALSE(Lib().Initialize("App", nullptr));
  std::string missing = (m_dir / "missing.kcf").string();
  EXPECT_FALSE(Lib().Initialize("App", missing.c_str()));
  EXPECT_EQ(LastError(), "-1001 Cannot open config file: '" + missing + "'");
  EXPECT_FALSE(Lib().IsInitialized());
  EXPECT_EQ(Lib().OpenLogChannel("StdLog"), nullptr);
  EXPECT_EQ(LastError(), "-1009 OrxLogLib is not initialized.");

  ASSERT_TRUE(Init(Channel("StdLog")));
  EXPECT_TRUE(Lib().IsInitialized());
  EXPECT_EQ(LastError(), "0 ");
  EXPECT_EQ(Lib().GetConfigFile(), m_configPath);
  EXPECT_TRUE(Lib().IsLogChannelOpen("StdLog"));
  // A second initialisation changes nothing.
  EXPECT_TRUE(Lib().Initialize("App", missing.c_str()));
  EXPECT_EQ(Lib().GetConfigFile(), m_configPath);
}

TEST_F(LibraryLifecycleTest, OpenCloseAndReopenKeepOneChannelObject) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(Lib().OpenLogChannel("Ch"), channel);
  EXPECT_EQ(Lib().GetLogChannel("Ch"), channel);
  channel->QuickLog("M", "C", "before close", LEVEL_INFO);
  EXPECT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_FALSE(Lib().IsLogChannelOpen("Ch"));
  EXPECT_EQ(Lib().GetLogChannel("Ch"), nullptr);
  EXPECT_EQ(Lib().OpenLogChannel("Ch"), channel);
  EXPECT_TRUE(channel->IsOpen());
  channel->QuickLog("M", "C", "after reopen", LEVEL_INFO);
  EXPECT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(AppTexts("Ch"), (std::vector<std::string>{"before close", "after reopen"}));
  // Names keep their numbers across closing and reopening: M was announced once.
  int announcements = 0;
  for (const std::string& text : Sink("Ch").Texts()) {
    if (text == "Module 'M' (1) not registered explicitely.") ++announcements;
  }
  EXPECT_EQ(announcements, 1);
  EXPECT_TRUE(Lib().CloseLogChannel("NoSuchChannel"));
}

TEST_F(LibraryLifecycleTest, StandardChannelClosesOnlyWithTheLibrary) {
  ASSERT_TRUE(Init(Channel("StdLog")));
  EXPECT_FALSE(Lib().CloseLogChannel("StdLog"));
  EXPECT_EQ(LastError(),
            "-1200 Logchannel 'StdLog' cannot be closed explicitely. "
            "(Use 'OrxLogLib::Deinitialize()')");
  QuickLog("M", "C", "through QuickLog");
  EXPECT_TRUE(Lib().Deinitialize());
  EXPECT_FALSE(Lib().IsInitialized());
  EXPECT_EQ(AppTexts("StdLog"), std::vector<std::string>{"through QuickLog"});
  EXPECT_TRUE(Lib().Deinitialize());
}

struct OpenFailure {
  const char* name;
  const char* section;
  const char* error;
};

class ChannelOpenFailure : public LibraryFixture,
                           public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ChannelOpenFailure, LeavesTheReasonAsLastError) {
  ASSERT_TRUE(Init(Channel("StdLog") + GetParam().section));
  EXPECT_EQ(Lib().OpenLogChannel(GetParam().name), nullptr);
  EXPECT_EQ(LastError(), GetParam().error);
  EXPECT_FALSE(Lib().IsLogChannelOpen(GetParam().name));
  EXPECT_EQ(Lib().GetLogChannel(GetParam().name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelOpenFailure,
    ::testing::Values(
        OpenFailure{"Absent", "",
                    "-1101 Config file does not contain a section for logchannel 'Absent'"},
        OpenFailure{"Lower", "[Lower]\nLogDestination = file\n",
                    "-1102 Cannot open logchannel 'Lower': Unknown LogDestination 'file'"}));

TEST_F(LibraryLifecycleTest, OutputThatCannotOpenFailsTheChannelUntilItCan) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch")));
  Sink("Ch").SetOpenFailure("disk on fire");
  EXPECT_EQ(Lib().OpenLogChannel("Ch"), nullptr);
  EXPECT_EQ(LastError(), "-1102 Cannot open logchannel 'Ch': disk on fire");
  Sink("Ch").SetOpenFailure("");
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(Sink("Ch").OpenCount(), 2);
}

// Runs a forced configuration reload and waits until every subscribed channel has applied it,
// as a change of the file would on the configuration thread.
void ReloadEverywhere() {
  auto* configuration =
      dynamic_cast<CCModuleConfiguration*>(CCModuleMap::Instance().Find("StdConfig"));
  ASSERT_NE(configuration, nullptr);
  // Shared with the releasing thread, which may still be inside set_value when the wait ends.
  auto applied = std::make_shared<std::promise<void>>();
  std::future<void> done = applied->get_future();
  std::shared_ptr<void> completion(nullptr, [applied](void*) { applied->set_value(); });
  (new CCMsgConfigReload(configuration, true, std::move(completion)))->Send();
  done.wait();
}

// A channel whose first open fails stays a valid, closed channel: a configuration reload on
// another channel's thread, here one run while the output opens, has made it a forward target
// (under AddressSanitizer a deleted target is caught when the forwarding channel uses it). It
// takes messages again once it opens.
TEST_F(LibraryLifecycleTest, FailedFirstOpenLeavesAValidForwardTarget) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A", "ForwardTo = B") + Channel("B")));
  OrxOutputLogChannel* a = Lib().OpenLogChannel("A");
  ASSERT_NE(a, nullptr);
  Sink("B").SetOpenFailure("not now");
  Sink("B").SetOnOpen([] {
    ReloadEverywhere();
    EXPECT_FALSE(CCModuleLogging::FindByName("A")->ForwardTargets().Empty()) << "B is A's target";
  });
  EXPECT_EQ(Lib().OpenLogChannel("B"), nullptr);
  Sink("B").SetOnOpen(nullptr);
  OrxLogMsg message = a->CreateLogMsg("M", "C", LEVEL_INFO);
  EXPECT_FALSE(message.WillBeLoggedTo("B"));
  message.Send();
  Sink("B").SetOpenFailure("");
  ASSERT_NE(Lib().OpenLogChannel("B"), nullptr);
  a->QuickLog("M", "C", "A and B", LEVEL_INFO);
  Lib().Deinitialize();
  EXPECT_EQ(AppTexts("B"), std::vector<std::string>{"A and B"});
}

TEST_F(LibraryLifecycleTest, BuiltInStandardChannelNeedsNoSectionInTheFile) {
  ASSERT_TRUE(Init("[StdLog]\nLogDestination = RECORD\n[Other]\nLogDestination = RECORD\n"));
  QuickLog("M", "C", "kept");
  Lib().Deinitialize();
  EXPECT_EQ(AppTexts("StdLog"), std::vector<std::string>{"kept"});
}

TEST_F(LibraryLifecycleTest, SettingsComeFromTheSettingsStore) {
  std::filesystem::create_directories(m_dir / "Org");
  std::ofstream(m_dir / "Org" / "App.conf") << "[Group/Sub]\nName=Value\n";
  setenv("ORX_USER_SETTINGS_DIR", m_dir.c_str(), 1);
  setenv("ORX_MACHINE_SETTINGS_DIR", (m_dir / "none").c_str(), 1);
  EXPECT_STREQ(Lib().GetRegistrySettingCurrentUser("Software\\Org\\App\\Group\\Sub", "Name"),
               "Value");
  EXPECT_STREQ(Lib().GetRegistrySettingCurrentUser("Software\\Org\\App\\Group\\Sub", "Nope"), "");
  EXPECT_EQ(Lib().GetRegistrySettingCurrentUser("Software\\Org\\App\\Missing", "Name"), nullptr);
  EXPECT_EQ(Lib().GetRegistrySettingLocalMachine("Software\\Org\\App\\Group\\Sub", "Name"),
            nullptr);
  EXPECT_STREQ(Lib().DebugCommand("anything"), "");
}

TEST_F(LibraryLifecycleTest, RunApplicationReportsWhetherTheProgramStarted) {
  EXPECT_TRUE(Lib().RunApplication("true", "", m_dir.c_str()));
  EXPECT_FALSE(Lib().RunApplication("no-such-program-here", "", ""));
}

// ThreadSanitizer cannot follow a child of a threaded process that starts threads of its own.
#if defined(__SANITIZE_THREAD__)
constexpr bool kChildMayStartThreads = false;
#else
constexpr bool kChildMayStartThreads = true;
#endif

// Runs child in a forked process and returns its exit status: the child's result, or -1 when it
// did not end by itself within a few seconds (it is then killed).
int ExitStatusOfForked(const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) _exit(child());
  int status = 0;
  for (int waited = 0; waited < 1000; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A child forked after Initialize starts with the library not initialised: sends are refused
// without queueing anything, it may Initialize afresh and write through its own channels, and
// it ends cleanly. The parent's run goes on.
TEST_F(LibraryLifecycleTest, ForkedChildStartsUninitialisedAndMayInitializeAgain) {
  if (!kChildMayStartThreads) GTEST_SKIP() << "the sanitizer cannot follow threads of a child";
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", "", "0")));
  ASSERT_NE(Lib().OpenLogChannel("Ch"), nullptr);
  QuickLog("M", "C", "before fork", LEVEL_INFO, "Ch");
  // The recording double's locks are the test's, not the library's: fork only once the channel's
  // thread has written and let go of them.
  for (int waited = 0; waited < 500 && AppTexts("Ch").empty(); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string config = m_configPath;
  const int status = ExitStatusOfForked([&config] {
    OrxLogLib& lib = GetOrxLogLib();
    if (lib.IsInitialized() || lib.GetLogChannel("Ch") != nullptr) return 1;
    OrxLogMsg refused("M", "C", LEVEL_INFO, "Ch");
    if (!refused.IsNullLogMsg()) return 2;
    RecordingLogAdapter::ResetAll();
    if (!lib.Initialize("Child", config.c_str()) || lib.OpenLogChannel("Ch") == nullptr) return 3;
    QuickLog("M", "C", "in child", LEVEL_INFO, "Ch");
    lib.Deinitialize();
    return AppTexts("Ch") == std::vector<std::string>{"in child"} ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
  QuickLog("M", "C", "after fork", LEVEL_INFO, "Ch");
  Lib().Deinitialize();
  EXPECT_EQ(AppTexts("Ch"), (std::vector<std::string>{"before fork", "after fork"}));
}

// Messages logged while the process exits, from an atexit handler and from a static destructor
// (after the thread's own thread-local objects are gone), are written by the library's end.
TEST_F(LibraryLifecycleTest, LoggingWhileTheProcessExitsIsWritten) {
  if (!kChildMayStartThreads) GTEST_SKIP() << "the sanitizer cannot follow threads of a child";
  const std::filesystem::path logDir = m_dir / "exit";
  WriteConfig("[Exit]\nLogDestination = TXT\nLogWritePeriod = 3600\nLogDirectory = " +
              logDir.string() + "\n");
  const std::string config = m_configPath;
  const int status = ExitStatusOfForked([&config]() -> int {
    // Longer than a short string's inline room: a name cache that kept it on the heap would
    // hand freed memory to the late look-ups.
    static const char* const kModule = "ModuleWithAFairlyLongName";
    if (!GetOrxLogLib().Initialize("Exit", config.c_str())) return 1;
    if (GetOrxLogLib().OpenLogChannel("Exit") == nullptr) return 2;
    QuickLog(kModule, "Case", "while running", LEVEL_INFO, "Exit");
    // Found now, so the thread's name cache remembers it for the late look-ups.
    QuickLog(kModule, "Case", "while running again", LEVEL_INFO, "Exit");
    struct LogsWhenDestroyed {
      ~LogsWhenDestroyed() {
        QuickLog(kModule, "Case", "from a static destructor", LEVEL_INFO, "Exit");
      }
    };
    static LogsWhenDestroyed late;
    std::atexit([] { QuickLog(kModule, "Case", "from an atexit handler", LEVEL_INFO, "Exit"); });
    std::exit(0);
  });
  ASSERT_EQ(status, 0);
  std::string written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(logDir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    written.append(std::istreambuf_iterator<char>(file), {});
  }
  for (const char* text : {"while running", "from a static destructor", "from an atexit handler"}) {
    EXPECT_NE(written.find(text), std::string::npos) << text;
  }
}

}  // namespace
