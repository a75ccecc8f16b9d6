#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "support/TempDir.h"

// A library run with one channel "Ship" of the given destination and keys, and the numbered
// messages the shipping tests send through it: every level, names and values that need escaping,
// and two named parameters.
class ShippingChannelTest : public testing::Test {
 protected:
  static constexpr const char* kApplication = "Ship Test";

  void TearDown() override { GetOrxLogLib().Deinitialize(); }

  // The channel, or null with the library's error text in m_error.
  OrxOutputLogChannel* Open(const std::string& destination, const std::string& keys) {
    const std::string config =
        std::string("[LoggingApplication]\nApplicationName = ") + kApplication +
        "\nComputerName = ship host\n[StdLog]\nLogDirectory = " + m_dir / "StdLog" +
        "\n[Ship]\nLogDestination = " + destination + "\nLogWritePeriod = 1\n" + keys;
    const std::string path = m_dir.Write("ship.kcf", config);
    if (!GetOrxLogLib().Initialize("ShipTest", path.c_str())) {
      m_error = GetOrxLogLib().GetLastErrorDescription();
      return nullptr;
    }
    OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("Ship");
    if (channel == nullptr) m_error = GetOrxLogLib().GetLastErrorDescription();
    return channel;
  }

  struct Expected {
    std::string module, logCase, text, who;
    short level;
    int severity;
  };

  static Expected Numbered(int i) {
    static const std::pair<short, int> kLevels[] = {{1, 6}, {2, 4}, {4, 3}, {8, 2}, {6, 3}};
    const auto& [level, severity] = kLevels[i % 5];
    return Expected{i % 2 == 0 ? "Db" : "Net]\"x\\",
                    "Case ] \"q\"",
                    "message " + std::to_string(i) + " \"quoted\" ] \\",
                    "bob \"b\" [x]\\",
                    level,
                    severity};
  }

  static void LogNumbered(OrxOutputLogChannel& channel, int i) {
    const Expected expected = Numbered(i);
    OrxLogMsg message = channel.CreateLogMsg(expected.module.c_str(), expected.logCase.c_str(),
                                             static_cast<OrxLogLevel>(expected.level));
    message << expected.text;
    message.AddParam("seq", i);
    message.AddParam("who", expected.who.c_str());
    ASSERT_TRUE(message.Send());
  }

  TempDir m_dir;
  std::string m_error;
};
