// A C program logs into a stream through the C interface and the NATS destination plugin.
#include <gtest/gtest.h>

#include "NatsFromC.h"
#include "NatsServer.h"
#include "engine/shipping/RsyslogProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

TEST(NatsFromCTest, MessagesReachTheStreamWithTheirParameters) {
  if (NatsServer::Program().empty()) GTEST_SKIP() << "nats-server is not installed";
  TempDir dir;
  ScopedEnvironment environment;
  environment.Set("ORXLOG_PLUGIN_DIR", ORX_TEST_PLUGIN_DIR);
  NatsServer server(dir / "store", RsyslogProcess::FreePort());
  ASSERT_TRUE(server.Start());
  // The stream has to exist before anything is logged: JetStream stores only what is published on
  // the subjects of an existing stream, so NatsSubject below has to match c.logs.
  ASSERT_TRUE(server.AddStream("CLOGS", "c.logs"));
  const std::string config =
      dir.Write("c.kcf", "[StdLog]\nLogDirectory = " + dir / "StdLog" +
                             "\n[Ship]\nLogDestination = NATS\nLogWritePeriod = 1\nNatsServers = " +
                             server.Url() + "\nNatsSubject = c.logs\nNatsStream = CLOGS\n");
  constexpr int kCount = 12;
  ASSERT_EQ(LogThroughC(config.c_str(), kCount), 0);

  // Read without waiting, since LogThroughC has de-initialised the library before it returned.
  const auto messages = server.Messages("CLOGS");
  ASSERT_EQ(messages.size(), std::size_t{kCount});
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(messages[i].data);
    const std::string& json = messages[i].data;
    // Matched as one run of text, so the order of the members and the lack of spaces count too.
    // The integer parameter arrives as a string: message 3 has to contain "text":"c message
    // 3","params":{"n":"3"}.
    EXPECT_NE(json.find("\"level\":4,\"levels\":\"--E-\",\"module\":\"C\",\"case\":\"Num\","
                        "\"text\":\"c message " +
                        std::to_string(i) + "\",\"params\":{\"n\":\"" + std::to_string(i) + "\"}"),
              std::string::npos);
    EXPECT_NE(json.find("\"application\":\"CNats\",\"channel\":\"Ship\""), std::string::npos);
  }
}
