/*
 * Exercises the server manager's core without its window, running real processes inside a
 * temporary directory. The systemd controller is checked against a shell script that logs its
 * arguments, while the pidfile controller, the reader and the monitor work with the real server
 * binary. The fixture's environment variables steer settings and socket into that directory, so
 * controller and reader meet at the same address without being introduced. Starting and stopping
 * take effect some time after the call returns, so the tests poll with WaitFor before relying on
 * the new state.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/SettingsStore.h"
#include "engine/serverlink/ServerRegistration.h"
#include "server_manager/core/ConfigFileSetting.h"
#include "server_manager/core/LogServerReader.h"
#include "server_manager/core/PidfileServiceController.h"
#include "server_manager/core/ServerMonitor.h"
#include "server_manager/core/SystemdServiceController.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

// Polls condition every 20 ms for at most 10 s.
template <typename Condition>
bool WaitFor(Condition condition) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look, since the condition may have become true during the final sleep.
  return condition();
}

// A systemctl stand-in: records its arguments, answers is-active from the file "state" and fails
// a start with a message of its own.
std::string FakeSystemctl(const TempDir& dir) {
  // The script matches its whole argument line, so options in front of the verb do not matter. A
  // stop falls through to the last branch and succeeds without touching "state"; a test that wants
  // the state to change must rewrite that file itself. The newline in "active\n" is harmless
  // because the shell's $(...) strips it.
  const std::string path = dir.Write(
      "systemctl",
      "#!/bin/sh\n"
      "echo \"$@\" >> '" +
          dir / "calls" +
          "'\n"
          "case \"$*\" in\n"
          "  *is-active*) [ \"$(cat '" +
          dir / "state" +
          "')\" = active ];;\n"
          "  *start*) echo 'Failed to start orxlogserver.service: Access denied' >&2; exit 4;;\n"
          "  *) exit 0;;\n"
          "esac\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(SystemdServiceControllerTest, RequestsPassSystemctlsOwnErrorText) {
  TempDir dir;
  dir.Write("state", "inactive\n");
  SystemdServiceController controller(FakeSystemctl(dir));
  std::string error;
  EXPECT_FALSE(controller.StartService(error));
  // The script's stderr without its newline, followed by the exit status 4 it ended with.
  EXPECT_EQ(error, "Failed to start orxlogserver.service: Access denied (exit status 4)");
  EXPECT_TRUE(controller.StopService(error));
  // Comparing the whole log also shows that neither request asked for the state on its way.
  EXPECT_EQ(dir.Read("calls"),
            "--no-block start orxlogserver.service\n"
            "--no-block stop orxlogserver.service\n");

  // Here no process ever ran, so the error is the system's text alone, with no exit status.
  SystemdServiceController missing(dir / "no-systemctl");
  EXPECT_FALSE(missing.StartService(error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(SystemdServiceControllerTest, StateIsAskedAgainAfterARequest) {
  TempDir dir;
  dir.Write("state", "active\n");
  SystemdServiceController controller(FakeSystemctl(dir));
  EXPECT_TRUE(controller.IsServiceRunning());
  // The state changes before the request, so an answer remembered from the first query would still
  // say running and fail the check below.
  dir.Write("state", "inactive\n");
  std::string error;
  controller.StopService(error);
  EXPECT_FALSE(controller.IsServiceRunning());
  EXPECT_NE(dir.Read("calls").find("is-active --quiet orxlogserver.service"), std::string::npos);
}

// A directory with the socket, the pidfile and the machine settings of one test.
class ServerManagerCoreTest : public ::testing::Test {
 protected:
  ServerManagerCoreTest() {
    m_environment.Set("ORX_MACHINE_SETTINGS_DIR", m_dir / "etc");
    m_environment.Set("ORXLOGSERVER_ADDRESS", "unix:" + Socket());
  }
  std::string Socket() const { return m_dir / "run/socket"; }
  // Each call makes a separate controller, but all of them share one pidfile, so a server started
  // through one can be seen and stopped through another.
  PidfileServiceController Controller(const std::string& program = ORX_TEST_SERVER) const {
    return PidfileServiceController(program, m_dir / "run/orxlogserver.pid",
                                    {"--persistent", "--address", Socket()});
  }
  LogServerReader Reader() const { return LogServerReader(ServerAddress::Default()); }

  // Declared before the environment, so the directory exists when the constructor builds paths
  // from it and is removed last.
  TempDir m_dir;
  ScopedEnvironment m_environment;
};

TEST_F(ServerManagerCoreTest, PidfileControllerStartsAndStopsTheServer) {
  PidfileServiceController controller = Controller();
  EXPECT_FALSE(controller.IsServiceRunning());
  std::string error;
  ASSERT_TRUE(controller.StartService(error)) << error;
  EXPECT_TRUE(controller.IsServiceRunning());
  EXPECT_FALSE(controller.StartService(error));
  EXPECT_NE(error.find("is already running (pid "), std::string::npos) << error;
  LogServerReader reader = Reader();
  // StartService can return before the server listens on its socket, hence the repeated attempts.
  ASSERT_TRUE(WaitFor([&] { return reader.Connect(); }));
  EXPECT_EQ(reader.GetVersionInfoStr(), "2.6.10.0");

  ASSERT_TRUE(controller.StopService(error)) << error;
  EXPECT_TRUE(WaitFor([&] { return !controller.IsServiceRunning(); }));
  // An empty optional means the server gave no answer, which is how the reader shows a lost
  // connection.
  EXPECT_TRUE(WaitFor([&] { return !reader.IsInitialized().has_value(); }));
  EXPECT_FALSE(controller.StopService(error));
  EXPECT_EQ(error, std::string(ORX_TEST_SERVER) + " is not running");
}

TEST_F(ServerManagerCoreTest, PidfileControllerFailuresAndStalePidfiles) {
  std::string error;
  EXPECT_FALSE(Controller(m_dir / "no-server").StartService(error));
  EXPECT_EQ(error, "cannot start " + m_dir / "no-server" + ": No such file or directory");

  // This very process, recorded with another start time, is not the server.
  PidfileServiceController controller = Controller();
  ::mkdir((m_dir / "run").c_str(), 0750);
  // The pidfile holds "<pid> <start time>". The pid is alive here but the start time 1 does not
  // match, as after a pid was reused. If StopService went by the pid alone, it would signal the
  // test itself.
  m_dir.Write("run/orxlogserver.pid", std::to_string(::getpid()) + " 1\n");
  EXPECT_FALSE(controller.IsServiceRunning());
  EXPECT_FALSE(controller.StopService(error));
  m_dir.Write("run/orxlogserver.pid", "garbage\n");
  EXPECT_FALSE(controller.IsServiceRunning());
}

TEST_F(ServerManagerCoreTest, ReaderUsesReadOnlyMembersAndNeverStartsAServer) {
  // A registered server would be started on demand by a logging client, but not by the reader.
  ASSERT_TRUE(orx::platform::WriteSetting(orx::platform::SettingsScope::LocalMachine,
                                          orx::serverlink::kSettingsKey,
                                          orx::serverlink::kLocalServer, ORX_TEST_SERVER));
  LogServerReader reader = Reader();
  EXPECT_FALSE(reader.Connect());
  EXPECT_FALSE(reader.IsInitialized().has_value());
  // Leaves time for a server wrongly launched by the first Connect to come up, in which case the
  // second one would succeed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(reader.Connect());

  PidfileServiceController controller = Controller();
  std::string error;
  ASSERT_TRUE(controller.StartService(error)) << error;
  ASSERT_TRUE(WaitFor([&] { return reader.Connect(); }));
  // False is an answer: the server is reachable but not initialised. Without a connection the
  // optional would be empty, as above.
  EXPECT_EQ(reader.IsInitialized(), false);
  EXPECT_EQ(reader.ModifyIndexLogChannelList(), 0);
  EXPECT_EQ(reader.GetLogChannelName(0), "");
  EXPECT_EQ(reader.GetLogChannelName(-1), "");
  EXPECT_EQ(reader.LogChannelGetCurrentLogFile("StdLog"), "");
  EXPECT_NE(reader.GetStateMsgListStr()->find("   OrxLogServer started...\r\n"), std::string::npos);
  EXPECT_EQ(reader.ModifyIndexStateMsgList(), 1);
  // The one entry is the reader's own connection, listed without a client name because it never
  // initialises as a logging client.
  EXPECT_EQ(reader.GetClientList(),
            std::vector<std::string>{"Connection (pid " + std::to_string(::getpid()) + ", uid " +
                                     std::to_string(::getuid()) + ")"});
  controller.StopService(error);
  EXPECT_TRUE(WaitFor([&] { return !controller.IsServiceRunning(); }));
}

// The monitor reads the server on its own thread: a server that stops answering (SIGSTOP)
// leaves Snapshot and the controller's answers prompt, shows as stalled, and is read again once
// it answers.
TEST_F(ServerManagerCoreTest, MonitorReadsOffTheCallersThreadAndNoticesAStoppedServer) {
  ServerMonitor monitor(std::make_unique<PidfileServiceController>(Controller()),
                        ServerAddress::Default());
  EXPECT_FALSE(monitor.IsServiceRunning());
  std::string error;
  ASSERT_TRUE(monitor.StartService(error)) << error;
  monitor.Refresh();
  // Both conditions are tested on one snapshot, so they describe the same reading.
  ASSERT_TRUE(WaitFor([&] {
    const ServerSnapshot snapshot = monitor.Snapshot();
    return snapshot.connected && snapshot.report.find("OrxLogServer started") != std::string::npos;
  }));
  EXPECT_EQ(monitor.Snapshot().version, "2.6.10.0");
  EXPECT_TRUE(monitor.Snapshot().running);

  // std::stoi stops at the blank after the pid, so the start time behind it is ignored.
  const pid_t pid = std::stoi(m_dir.Read("run/orxlogserver.pid"));
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  EXPECT_TRUE(WaitFor([&] { return monitor.StalledFor(std::chrono::milliseconds(300)); }));
  const ServerSnapshot held = monitor.Snapshot();  // answers while a request waits
  EXPECT_TRUE(held.running);
  EXPECT_TRUE(monitor.IsServiceRunning());
  bool jobRan = false;
  std::mutex jobMutex;
  // The job runs on the monitor's thread, so the flag it shares with this one needs the mutex. It
  // is posted while the server is held and has to wait its turn.
  monitor.Post([&](LogServerReader&) {
    std::lock_guard lock(jobMutex);
    jobRan = true;
  });
  // The server must be resumed before StopService, because a stopped process does not act on
  // SIGTERM until it continues.
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard lock(jobMutex);
    return jobRan && !monitor.StalledFor(std::chrono::milliseconds(300));
  }));
  ASSERT_TRUE(monitor.StopService(error)) << error;
  EXPECT_TRUE(WaitFor([&] { return !monitor.Snapshot().running; }));
}

TEST_F(ServerManagerCoreTest, ConfigFileSettingIsReadAndWrittenOrExplained) {
  EXPECT_EQ(ReadCurrentConfigFile(), "");
  std::string error;
  ASSERT_TRUE(WriteCurrentConfigFile("/srv/log server.kcf", error)) << error;
  EXPECT_EQ(ReadCurrentConfigFile(), "/srv/log server.kcf");

  // A settings root below a plain file cannot be created, not even by root.
  m_dir.Write("file", "");
  // The new root also hides the value written above, so the final read is empty: nothing was
  // stored here, and the old path is not remembered.
  m_environment.Set("ORX_MACHINE_SETTINGS_DIR", m_dir / "file/etc");
  EXPECT_FALSE(WriteCurrentConfigFile("/other.kcf", error));
  EXPECT_EQ(error, "The configuration file could not be recorded in " + m_dir / "file/etc" +
                       "/Kelvo Software/Kelvo Logging 2.conf. Only a user who may change the "
                       "machine's settings (usually root) can choose the server's configuration "
                       "file.");
  EXPECT_EQ(ReadCurrentConfigFile(), "");
}

}  // namespace
