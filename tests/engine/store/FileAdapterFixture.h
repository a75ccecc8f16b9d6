#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CCIndexedStrStreamList.h"
#include "engine/config/CCRegionSet.h"
#include "engine/logging/CCLogObject.h"
#include "engine/logging/PendingLogMsg.h"
#include "engine/store/CCLogAdapterFile.h"
#include "support/OutputFormats.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

// A file adapter of format Base whose clock a test can set and whose system-log reports it can
// read.
template <class Base>
class ProbeAdapter : public Base {
 public:
  using Base::Base;
  using typename Base::ReportKind;

  struct ReportLine {
    ReportKind kind;
    std::string text;
  };

  CCTime Now() const override { return m_clock ? CCTime(*m_clock) : Base::Now(); }
  void Report(ReportKind kind, const std::string& text) override {
    m_reports.push_back({kind, text});
  }

  // Sets the clock at seconds since 1970 (nothing: the system clock). Unless held, a set clock
  // moves on by one second whenever a file is created, as if each file took a second to fill;
  // a held clock shows what happens when files fill within one second.
  void SetClock(std::optional<std::int64_t> seconds, bool held = false) {
    m_clock = seconds;
    m_clockHeld = held;
  }
  void SetFileNames(const std::string& previousPath, bool keepPrevious) override {
    Base::SetFileNames(previousPath, keepPrevious);
    if (m_clock && !m_clockHeld) ++*m_clock;
  }
  const std::vector<ReportLine>& Reports() const { return m_reports; }

 private:
  std::optional<std::int64_t> m_clock;
  bool m_clockHeld = false;
  std::vector<ReportLine> m_reports;
};

// One channel "Test" writing into a temporary directory of the test's own, in UTC, with the
// engine's fixed names registered as a channel registers them. Adapters and messages are made
// here directly: the store is linked without any channel machinery (no logging or timer module).
class FileAdapterFixture : public testing::Test {
 public:
  static constexpr const char* kChannel = "Test";
  static constexpr std::int64_t kStart = 1331129109;  // 07.03.2012 14:05:09 UTC

  FileAdapterFixture() {
    for (const char* name : {"LOG"}) m_moduleNames.Append(CCStrStream(name));
    for (const char* name : {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS"}) {
      m_caseNames.Append(CCStrStream(name));
    }
    Set("LogDirectory", m_dir.Path());
    m_regions.SetValue("LoggingApplication", "ApplicationName", "App");
    m_regions.SetValue("LoggingApplication", "ComputerName", "host");
  }

  template <class Format>
  std::unique_ptr<ProbeAdapter<Format>> Make(const char* channel = kChannel) {
    return std::make_unique<ProbeAdapter<Format>>(
        CCLogAdapterArgs{channel, m_moduleNames, m_caseNames, "", m_regions});
  }

  // An adapter of Format whose clock stands at kStart.
  template <class Format>
  static std::unique_ptr<CCLogAdapterFile> MakeAtStart(FileAdapterFixture& fixture) {
    auto adapter = fixture.Make<Format>();
    adapter->SetClock(kStart);
    return adapter;
  }
  using Maker = std::unique_ptr<CCLogAdapterFile> (*)(FileAdapterFixture&);

  // Sets a key of a channel's section.
  void SetFor(const char* channel, const char* key, const std::string& value) {
    m_regions.SetValue(channel, key, value.c_str());
  }

 protected:
  void Set(const char* key, const std::string& value) {
    m_regions.SetValue(kChannel, key, value.c_str());
  }

  // A sent message as the channel hands it to its adapter.
  static PendingLogMsg Message(const std::string& text, const char* module = "LOG",
                               const char* logCase = "UNREG MOD", std::int16_t level = 1,
                               std::int64_t time = kStart) {
    PendingLogMsg message(*new CCLogObject(CCLogModules(), module, logCase, level));
    message.Message().AppendText(text.c_str());
    message.Message().SetTime(time);
    message.Message().Cancel();  // done, as after Send
    return message;
  }

  // Hands a sent message to the adapter's pending list.
  static void Queue(CCLogAdapter& adapter, const PendingLogMsg& message) {
    adapter.Pending().PushBack(message.Message());
  }

  // Hands the messages to the adapter's pending list and lets the adapter write them.
  void WriteBatch(CCLogAdapterFile& adapter, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) Queue(adapter, Message(text));
    adapter.WritePending();
  }

  // Files below dir whose names end with extension, as sorted full paths.
  static std::vector<std::string> FilesIn(const std::string& dir, const std::string& extension) {
    std::vector<std::string> files;
    if (!std::filesystem::exists(dir)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == "." + extension) {
        files.push_back(entry.path().string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  ScopedTimeZone m_zone{"UTC"};
  TempDir m_dir;
  CCRegionSet m_regions;
  CCIndexedStrStreamList m_moduleNames;
  CCIndexedStrStreamList m_caseNames;
};

// One file format of a parameterised test: its row of the output formats and how to make its
// adapter.
struct FormatCase {
  const char* name;  // the "LogDestination" value
  FileAdapterFixture::Maker make;

  const OutputFormat& Format() const { return OutputFormatOf(name); }
  static std::string Name(const testing::TestParamInfo<FormatCase>& info) {
    return info.param.name;
  }
};
