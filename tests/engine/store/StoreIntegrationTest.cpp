// Channels of every file destination, driven through the public C++ interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include <orxloglib2/OrxLogLib.h>

#include "KlfTestReader.h"
#include "support/MarkupCheck.h"
#include "support/OutputFormats.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 3;
constexpr int kMessagesPerThread = 60;
const char* const kModules[] = {"App", "<b>Mod & \"co\"</b>", "Net]]>--"};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string MessageId(int thread, int i) {
  return "t" + std::to_string(thread) + "m" + std::to_string(i) + ".";
}

// Every log file below root, oldest first, after checking it lies in the day/run layout.
std::vector<std::string> RunFiles(const fs::path& root, const std::string& extension) {
  const std::regex layout("LOG_\\d{4}_\\d{2}_\\d{2}/RUN\\d{14}/\\d{14}\\." + extension);
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    EXPECT_TRUE(std::regex_match(relative, layout)) << relative;
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class StoreIntegrationTest : public testing::Test {
 protected:
  void TearDown() override { GetOrxLogLib().Deinitialize(); }

  bool Initialize(const std::string& channelKeys) {
    std::string config = "[LoggingApplication]\nApplicationName = <Store & \"Test\">\n" +
                         std::string("[StdLog]\nLogDirectory = ") + (m_dir / "StdLog") + "\n";
    for (const OutputFormat& format : kOutputFormats) {
      config += std::string("[") + format.destination +
                "]\nLogDestination = " + format.destination +
                "\nLogDirectory = " + (m_dir / format.destination) + "\n" + channelKeys;
    }
    const std::string path = m_dir.Write("store.kcf", config);
    return GetOrxLogLib().Initialize("StoreTest", path.c_str());
  }

  TempDir m_dir;
};

// Several threads log to a channel of every file destination while the files switch; after
// de-initialisation every message is in the files once, in well-formed documents.
TEST_F(StoreIntegrationTest, EveryDestinationWritesEveryMessageOnce) {
  ASSERT_TRUE(Initialize("LogMaxFileSizeKB = 4\nLogMaxFiles = 0\nLogWritePeriod = 1\n"));
  std::vector<OrxOutputLogChannel*> channels;
  for (const OutputFormat& format : kOutputFormats) {
    channels.push_back(GetOrxLogLib().OpenLogChannel(format.destination));
    ASSERT_NE(channels.back(), nullptr) << GetOrxLogLib().GetLastErrorDescription();
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&channels, t] {
      for (int i = 0; i < kMessagesPerThread; ++i) {
        for (OrxOutputLogChannel* channel : channels) {
          OrxLogMsg message = channel->CreateLogMsg(kModules[i % 3], "<case>", LEVEL_WARNING);
          message << MessageId(t, i).c_str() << " a<b & \"c\" ]]> " << i;
          message.AddParam("thread", t);
          message.Send();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(GetOrxLogLib().Deinitialize());

  std::map<std::string, std::string> expectedModule;  // message id to module
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kMessagesPerThread; ++i) expectedModule[MessageId(t, i)] = kModules[i % 3];
  }
  for (const OutputFormat& format : kOutputFormats) {
    SCOPED_TRACE(format.destination);
    const std::vector<std::string> files = RunFiles(m_dir / format.destination, format.extension);
    ASSERT_FALSE(files.empty());
    std::string all;
    for (const std::string& file : files) all += ReadFile(file);
    if (std::string_view(format.destination) == "XLS") {  // files are made, nothing written
      EXPECT_TRUE(all.empty());
      continue;
    }
    EXPECT_GT(files.size(), 2u) << "the files should have switched";
    for (const auto& [id, module] : expectedModule) {
      std::size_t count = 0;
      for (std::size_t pos = all.find(id); pos != std::string::npos; pos = all.find(id, pos + 1))
        ++count;
      EXPECT_EQ(count, 1u) << id;
    }
    if (*format.markup != '\0') {
      EXPECT_EQ(CheckMarkup(format.markup, files), "");
    }
  }
}

// A KLF reader names modules from the header lists and from announcements in file order; every
// record of the run must resolve to the module its message was sent with.
TEST_F(StoreIntegrationTest, KlfRecordsResolveToTheirModulesThroughAnnouncements) {
  ASSERT_TRUE(Initialize("LogMaxFileSizeKB = 1\nLogMaxFiles = 0\nLogWritePeriod = 1\n"));
  OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("KLF");
  ASSERT_NE(channel, nullptr);
  for (int i = 0; i < 40; ++i) {
    const std::string module = "M" + std::to_string(i % 7);
    OrxLogMsg message = channel->CreateLogMsg(module.c_str(), "C", LEVEL_INFO);
    message << ("id" + std::to_string(i) + " " + module).c_str();
  }
  ASSERT_TRUE(GetOrxLogLib().Deinitialize());

  std::vector<std::string> modules;
  int checked = 0;
  for (const std::string& path : RunFiles(m_dir / "KLF", "klf")) {
    const KlfTestFile file = ReadKlfTestFile(path);
    ASSERT_TRUE(file.valid) << path;
    std::string names = file.header.at("Modules");
    for (std::size_t tab = names.find('\t'); tab != std::string::npos; tab = names.find('\t')) {
      if (std::find(modules.begin(), modules.end(), names.substr(0, tab)) == modules.end()) {
        modules.push_back(names.substr(0, tab));
      }
      names.erase(0, tab + 1);
    }
    for (const KlfTestRecord& record : file.records) {
      if (record.moduleIndex == 0 && record.caseIndex == 0) {
        const std::string name = record.text.substr(8, record.text.find("' (") - 8);
        if (std::find(modules.begin(), modules.end(), name) == modules.end())
          modules.push_back(name);
        continue;
      }
      if (!record.text.starts_with("id")) continue;
      ASSERT_LT(record.moduleIndex, modules.size()) << record.text;
      EXPECT_TRUE(record.text.ends_with(" " + modules[record.moduleIndex])) << record.text;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 40);
}

}  // namespace
