/*
 * Checks how the configuration module loads a file over built-in defaults, notices changes and
 * passes new settings to its subscribers. The fixture starts no threads: tests call CheckAndNotify
 * or run single timer passes, then drain the subscriber's queue and look at the values it
 * recorded. A manual clock stands in for real time, so reload periods can be counted in passes.
 * The last test starts all the threads and lets readers, reloads and subscriptions overlap.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ManualTimerClock.h"
#include "RecordingMessage.h"
#include "engine/runtime/CCModuleConfiguration.h"
#include "engine/runtime/CCModuleTimer.h"
#include "engine/runtime/CCMsgConfigReload.h"
#include "support/TempDir.h"

namespace {

// A subscriber whose handler records the "Value" of section [Sub] of each configuration it is
// handed, and the order of everything it executes.
class RecordingHandler : public CCMessageHandler {
 public:
  // The value starts as -1 and has -1 as its default, so a configuration without the entry leaves
  // a visible -1 in the log.
  bool Reconfigure(const CCRegionSet& regions, bool) override {
    int value = -1;
    regions.GetInt("Sub", "Value", value, -1);
    std::lock_guard guard(m_log.mutex);
    m_log.executed.push_back(value);
    return true;
  }
  // Tests hand the same log to their RecordingMessage objects, so configurations and ordinary
  // messages end up in one sequence.
  MessageLog m_log;
};

// Member order matters here: m_file is built from m_dir, and the configuration keeps using the
// timer, so it is declared after the timer and destroyed before it.
class ConfigurationTest : public ::testing::Test {
 protected:
  ConfigurationTest() {
    auto clock = std::make_unique<ManualTimerClock>();
    m_timer = std::make_unique<CCModuleTimer>(std::move(clock));
    m_configuration = std::make_unique<CCModuleConfiguration>(*m_timer);
  }

  // Writes the file with an old modification time, as if it had been there for a while.
  void WriteOld(const std::string& content) {
    // With a file dated 30 seconds back, a rewrite later in the same test gets a clearly different
    // modification time, however coarse the file system's timestamps are.
    m_dir.Write("app.kcf", content);
    std::filesystem::last_write_time(
        m_file, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30));
  }
  // The default Value is 0, which differs from the value in the files, so a test can tell which
  // source was used. The period is a parameter because the reload tests vary it.
  std::unique_ptr<CCRegionSet> BuiltIn(const char* reloadPeriod = "1") {
    auto regions = std::make_unique<CCRegionSet>();
    regions->SetValue("StdConfig", "ConfigReloadPeriod", reloadPeriod);
    regions->SetValue("StdConfig", "SourceType", "FILE");
    regions->SetValue("StdConfig", "SourceName", m_file.c_str(), "");
    regions->SetValue("Sub", "Value", "0");
    return regions;
  }
  RecordingHandler& Subscriber() {
    // The cast holds because m_subscriber is created with a RecordingHandler and keeps it.
    return static_cast<RecordingHandler&>(*m_subscriber.GetHandler());
  }
  // Executes what the subscriber was sent and returns the values it saw.
  std::vector<int> Delivered() {
    // The log is not cleared, so the result contains everything since the start of the test. An
    // expected list that has not grown means that nothing new arrived.
    Subscriber().DrainQueue();
    return Subscriber().m_log.Executed();
  }
  int CurrentValue() {
    int value = -1;
    m_configuration->Current()->GetInt("Sub", "Value", value, -1);
    return value;
  }

  TempDir m_dir;
  std::string m_file = m_dir / "app.kcf";
  std::unique_ptr<CCModuleTimer> m_timer;
  std::unique_ptr<CCModuleConfiguration> m_configuration;
  CCModule m_subscriber{"Subscriber", std::make_unique<RecordingHandler>()};
};

}  // namespace

TEST_F(ConfigurationTest, ConfigureReadsTheFileOverTheDefaults) {
  WriteOld("[Sub]\nValue = 5\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  EXPECT_EQ(m_configuration->GetErrorCode(), 0);
  EXPECT_TRUE(m_configuration->IsInitialized());
  EXPECT_EQ(CurrentValue(), 5);
  EXPECT_STREQ(m_configuration->GetName(), "StdConfig");
}

TEST_F(ConfigurationTest, UnreadableFileFailsWithItsErrorAndKeepsTheDefaults) {
  // No file has been written yet, so opening it fails, but the defaults passed in still take
  // effect and Value reads 0.
  ASSERT_FALSE(m_configuration->Configure(BuiltIn()));
  EXPECT_EQ(m_configuration->GetErrorCode(), -1001);
  EXPECT_EQ(std::string(m_configuration->GetErrorText()),
            "Cannot open config file: '" + m_file + "'");
  EXPECT_EQ(CurrentValue(), 0);
  // A later attempt with a readable file succeeds and clears the error.
  WriteOld("[Sub]\nValue = 6\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  EXPECT_EQ(m_configuration->GetErrorCode(), 0);
  EXPECT_STREQ(m_configuration->GetErrorText(), "");
  EXPECT_EQ(CurrentValue(), 6);
}

// The first check finds the file unchanged and only message 100 runs. After the rewrite, message
// 101 is queued before the check, yet the new configuration must overtake it, which gives 100, 2,
// 101. Otherwise queued work would still run with the old settings.
TEST_F(ConfigurationTest, ChangedFileReachesEverySubscriberAheadOfQueuedWork) {
  WriteOld("[Sub]\nValue = 1\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  m_configuration->Subscribe(&m_subscriber);
  (new RecordingMessage(&m_subscriber, MsgPriorityNormal, 100, Subscriber().m_log))->Send();

  m_configuration->CheckAndNotify(false);
  EXPECT_EQ(Delivered(), std::vector<int>{100}) << "unchanged file, no notification";

  m_dir.Write("app.kcf", "[Sub]\nValue = 2\n");
  (new RecordingMessage(&m_subscriber, MsgPriorityNormal, 101, Subscriber().m_log))->Send();
  m_configuration->CheckAndNotify(false);
  EXPECT_EQ(Delivered(), (std::vector<int>{100, 2, 101}));
  EXPECT_EQ(CurrentValue(), 2);
}

TEST_F(ConfigurationTest, ForceNotifiesWithoutAChangeAndSubscribersCountOnce) {
  WriteOld("[Sub]\nValue = 3\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  m_configuration->Subscribe(&m_subscriber);
  // A second subscription of the same module must not lead to a second delivery, so one forced
  // check gives a single 3.
  m_configuration->Subscribe(&m_subscriber);
  m_configuration->CheckAndNotify(true);
  EXPECT_EQ(Delivered(), std::vector<int>{3});
  m_configuration->Unsubscribe(&m_subscriber);
  m_configuration->CheckAndNotify(true);
  // The list still holds just the 3 from before, so nothing was delivered after Unsubscribe.
  EXPECT_EQ(Delivered(), std::vector<int>{3});
}

TEST_F(ConfigurationTest, VanishedFileLeavesTheConfigurationAndNotifiesNobody) {
  WriteOld("[Sub]\nValue = 4\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  m_configuration->Subscribe(&m_subscriber);
  std::filesystem::remove(m_file);
  // A missing file does not count as a change, so an ordinary check sends nothing and the loaded
  // values stay.
  m_configuration->CheckAndNotify(false);
  EXPECT_TRUE(Delivered().empty());
  // A forced check still notifies, and it delivers the last values that could be read.
  m_configuration->CheckAndNotify(true);
  EXPECT_EQ(Delivered(), std::vector<int>{4});
}

// Both notifications wait in the queue while the configuration moves from 7 to 8. If a message
// merely referred to the current configuration, the handler would see 8 twice.
TEST_F(ConfigurationTest, NotificationCarriesAPrivateCopy) {
  WriteOld("[Sub]\nValue = 7\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn()));
  m_configuration->Subscribe(&m_subscriber);
  m_configuration->CheckAndNotify(true);
  m_dir.Write("app.kcf", "[Sub]\nValue = 8\n");
  m_configuration->CheckAndNotify(false);
  EXPECT_EQ(Delivered(), (std::vector<int>{7, 8}));
}

// One row of the reload table: the period among the defaults, the period in the file, and how many
// checks each timer pass should send.
struct ReloadCase {
  const char* builtIn;
  const char* inFile;  // nullptr: the file does not set the key
  std::vector<size_t> checksPerPass;
};

class ReloadPeriodTest : public ConfigurationTest,
                         public ::testing::WithParamInterface<ReloadCase> {};

// The reload requests the timer sends land in the configuration handler's queue, which no
// thread empties here: its growth per pass counts the checks.
TEST_P(ReloadPeriodTest, TimerSendsChecksAtThePeriodInForce) {
  const ReloadCase& param = GetParam();
  WriteOld(param.inFile ? std::string("[StdConfig]\nConfigReloadPeriod = ") + param.inFile + "\n"
                        : std::string("[Sub]\nValue = 1\n"));
  ASSERT_TRUE(m_configuration->Configure(BuiltIn(param.builtIn)));
  std::vector<size_t> checks;
  size_t before = 0;
  for (size_t pass = 0; pass < param.checksPerPass.size(); ++pass) {
    // Runs one timer pass on this thread. The manual clock moves only when the timer pauses, so
    // the result does not depend on real time.
    m_timer->GetHandler()->ProcessNext();
    const size_t queued = m_configuration->GetHandler()->QueuedCount();
    // The queue only grows, so the difference from the previous count is what this pass added.
    checks.push_back(queued - before);
    before = queued;
  }
  EXPECT_EQ(checks, param.checksPerPass);
}

// A period in the file overrides the built-in one. Period 1 sends a check in every pass, and 3
// sends one in passes 1, 4 and 7. With -1 there are no checks at all, and 0 gives one check in the
// first pass and none after it.
INSTANTIATE_TEST_SUITE_P(Periods, ReloadPeriodTest,
                         ::testing::Values(ReloadCase{"1", nullptr, {1, 1, 1, 1}},
                                           ReloadCase{"1", "3", {1, 0, 0, 1, 0, 0, 1}},
                                           ReloadCase{"-1", nullptr, {0, 0, 0}},
                                           ReloadCase{"1", "-1", {0, 0, 0}},
                                           ReloadCase{"1", "0", {1, 0, 0}}));

TEST_F(ConfigurationTest, ShutdownCancelsThePeriodicCheck) {
  WriteOld("[Sub]\nValue = 1\n");
  ASSERT_TRUE(m_configuration->Configure(BuiltIn("1")));
  m_timer->GetHandler()->ProcessNext();
  // The shutdown is followed by one more timer pass before the count is read; by then no
  // registration may be left.
  m_configuration->GetHandler()->Shutdown();
  m_timer->GetHandler()->ProcessNext();
  EXPECT_EQ(m_timer->GetTimerHandler().RegisteredCount(), 0u);
}

// Readers copy the configuration on other threads while the configuration thread re-reads a
// file that keeps changing and subscribers come and go.
TEST(CCModuleConfiguration, ReadersAndReloadsRunConcurrently) {
  TempDir dir;
  const std::string file = dir.Write("app.kcf", "[Sub]\nValue = 0\n");
  // Each pause costs one real millisecond however far it moves the clock, so timed reloads come
  // quickly without the timer thread spinning.
  CCModuleTimer timer(
      std::make_unique<ManualTimerClock>(0, 1'000'000, std::chrono::milliseconds(1)));
  CCModuleConfiguration configuration(timer);
  auto regions = std::make_unique<CCRegionSet>();
  regions->SetValue("StdConfig", "ConfigReloadPeriod", "1");
  regions->SetValue("StdConfig", "SourceName", file.c_str());
  ASSERT_TRUE(configuration.Configure(std::move(regions)));
  // Declared after the configuration and before its thread starts, so the subscriber is ready when
  // the first notification arrives.
  CCModule subscriber("ConcurrentSubscriber", std::make_unique<RecordingHandler>());
  subscriber.GetHandler()->Start("subscriber");
  timer.GetHandler()->Start(timer.GetName());
  configuration.GetHandler()->Start(configuration.GetName());

  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      int value = -1;
      configuration.Current()->GetInt("Sub", "Value", value, -1);
      // A -1 would mean that the reader was given a configuration without the value.
      EXPECT_GE(value, 0);
    }
  });
  // Forces a check between each subscription and its removal, so the list of subscribers changes
  // while notifications are being sent. The loop ends after 200 rounds, or earlier once the writes
  // are over.
  std::thread subscribing([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      configuration.Subscribe(&subscriber);
      (new CCMsgConfigReload(&configuration, true))->Send();
      configuration.Unsubscribe(&subscriber);
    }
  });
  for (int i = 1; i <= 20; ++i) {
    dir.Write("app.kcf", "[Sub]\nValue = " + std::to_string(i) + "\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Must be set before the joins, because the reader has no other way out of its loop.
  done = true;
  reader.join();
  subscribing.join();
  // Ends all three threads before the last check, which then runs on this thread with nothing else
  // touching the configuration.
  configuration.GetHandler()->Shutdown();
  configuration.GetHandler()->Stop();
  timer.GetHandler()->Stop();
  subscriber.GetHandler()->Stop();
  // One last forced check after the writes: the current configuration holds the final value.
  configuration.CheckAndNotify(true);
  int value = -1;
  configuration.Current()->GetInt("Sub", "Value", value, -1);
  EXPECT_EQ(value, 20);
}
