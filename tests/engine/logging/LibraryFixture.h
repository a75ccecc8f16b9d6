#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <orxloglib2/OrxLogLib.h>

#include "engine/logging/RecordingLogAdapter.h"
#include "support/TempDir.h"

// A fresh library run per test: a configuration file in a temporary directory of the test's
// own, channels that write into recording adapters, and de-initialisation at the end.
class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingLogAdapter::RegisterDestination();
    RecordingLogAdapter::ResetAll();
    m_configPath = (m_dir / "test.kcf").string();
    // Channels left at the built-in relative log directory write below the test's own folder.
    m_previousDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
  }

  void TearDown() override {
    Lib().Deinitialize();
    std::filesystem::current_path(m_previousDir);
  }

  static OrxLogLib& Lib() { return GetOrxLogLib(); }

  // A channel section that records what it writes; writes happen at close unless the period
  // says otherwise.
  static std::string Channel(const std::string& name, const std::string& extraLines = "",
                             const std::string& writePeriod = "3600") {
    return "[" + name + "]\nLogDestination = RECORD\nLogWritePeriod = " + writePeriod + "\n" +
           extraLines + "\n";
  }

  void WriteConfig(const std::string& text) {
    std::ofstream(m_configPath, std::ios::trunc) << text;
  }

  bool Init(const std::string& config) {
    WriteConfig(config);
    return Lib().Initialize("LoggingTests", m_configPath.c_str());
  }

  static RecordingSink& Sink(const std::string& channel) {
    return RecordingLogAdapter::Sink(channel);
  }

  // Texts a channel wrote that are not the engine's own notices.
  static std::vector<std::string> AppTexts(const std::string& channel) {
    std::vector<std::string> texts;
    for (const RecordedMessage& message : Sink(channel).Messages()) {
      if (message.module != "LOG") texts.push_back(message.text);
    }
    return texts;
  }

  // Polls a condition for at most a few seconds (configuration changes travel through the
  // configuration thread and the channel's thread).
  static bool Eventually(const std::function<bool()>& condition, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  TempDir m_temp;
  std::filesystem::path m_dir = m_temp.Path();
  std::filesystem::path m_previousDir;
  std::string m_configPath;
};
