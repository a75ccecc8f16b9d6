// Channels of every file destination, driven through the public C++ interface.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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
        // Files switch only once the clock has left the second of the full file's name: the
        // run spans a few seconds.
        if (i > 0 && i % (kMessagesPerThread / 3) == 0) {
          const auto now = std::chrono::system_clock::now();
          std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now));
        }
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
    EXPECT_GE(files.size(), 2u) << "the files should have switched";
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

// What a KLF reader makes of a channel's run: the module names it learns from the header lists
// and from the announcements in file order (refusing a name it already has), and for every
// record a test sent (text starting "id") the text and the name its module index resolves to:
// "" for 65535 when no list reaches it, "?" for an index the reader cannot name. Every announcement
// must keep its form and announce the index the reader gives the name.
struct ResolvedRecord {
  std::string text;
  std::string module;
};

// The name and the index an announcement record gives, or nothing when it lacks the form.
std::optional<std::pair<std::string, std::string>> ParseAnnouncement(const std::string& text) {
  const std::string prefix = "Module '";
  const std::size_t nameEnd = text.rfind("' (");
  if (!text.starts_with(prefix) || nameEnd == std::string::npos) return std::nullopt;
  const std::size_t numberEnd = text.find(')', nameEnd);
  if (numberEnd == std::string::npos) return std::nullopt;
  const std::string number = text.substr(nameEnd + 3, numberEnd - nameEnd - 3);
  const std::string ending = text.substr(numberEnd);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      (ending != ") not registered explicitely." && ending != ") registered online.")) {
    return std::nullopt;
  }
  return std::make_pair(text.substr(prefix.size(), nameEnd - prefix.size()), number);
}

std::vector<ResolvedRecord> ResolveKlfRun(const fs::path& root) {
  std::vector<std::string> modules;
  std::map<std::string, std::size_t> indexOf;
  const auto learn = [&](const std::string& name) {
    if (indexOf.emplace(name, modules.size()).second) modules.push_back(name);
    return indexOf.at(name);
  };
  std::vector<ResolvedRecord> resolved;
  for (const std::string& path : RunFiles(root, "klf")) {
    const KlfTestFile file = ReadKlfTestFile(path);
    EXPECT_TRUE(file.valid) << path;
    std::string names = file.header.at("Modules");
    EXPECT_LE(std::count(names.begin(), names.end(), '\t'), 65535) << path;
    for (std::size_t tab = names.find('\t'); tab != std::string::npos; tab = names.find('\t')) {
      learn(names.substr(0, tab));
      names.erase(0, tab + 1);
    }
    for (const KlfTestRecord& record : file.records) {
      if (record.moduleIndex == 0 && record.caseIndex == 0) {
        const auto announced = ParseAnnouncement(record.text);
        if (!announced) {
          ADD_FAILURE() << "malformed announcement of " << record.text.size() << " bytes";
          continue;
        }
        const std::size_t index = learn(announced->first);
        EXPECT_EQ(std::to_string(index), announced->second);
        EXPECT_LT(index, 65535u) << "65535 means not in the list";
        continue;
      }
      if (!record.text.starts_with("id")) continue;
      // As a reader that takes the lists at their word: 65535 is "not in the list" only
      // when the lists do not reach that far.
      const std::string module = record.moduleIndex < modules.size() ? modules[record.moduleIndex]
                                 : record.moduleIndex == 65535       ? ""
                                                                     : "?";
      resolved.push_back({record.text, module});
    }
  }
  return resolved;
}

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

  const std::vector<ResolvedRecord> records = ResolveKlfRun(m_dir / "KLF");
  EXPECT_EQ(records.size(), 40u);
  for (const ResolvedRecord& record : records) {
    EXPECT_TRUE(record.text.ends_with(" " + record.module)) << record.text;
  }
}

// Threads that meet new names at the same moment: whichever thread numbers a name, no record
// carrying the number may reach the file before the name's announcement.
TEST_F(StoreIntegrationTest, NamesNewToSeveralThreadsAreAnnouncedBeforeTheirRecords) {
  ASSERT_TRUE(Initialize("LogMaxFileSizeKB = 100000\nLogWritePeriod = 0\n"));
  OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("KLF");
  ASSERT_NE(channel, nullptr);
  constexpr int kNames = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([channel, t] {
      for (int i = 0; i < kNames; ++i) {
        const std::string module = "N" + std::to_string(i);
        const std::string text = "id" + MessageId(t, i) + " " + module;
        channel->QuickLog(module.c_str(), "C", text.c_str(), LEVEL_INFO);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(GetOrxLogLib().Deinitialize());

  const std::vector<ResolvedRecord> records = ResolveKlfRun(m_dir / "KLF");
  EXPECT_EQ(records.size(), 4u * kNames);
  int wrong = 0;
  for (const ResolvedRecord& record : records) wrong += !record.text.ends_with(" " + record.module);
  EXPECT_EQ(wrong, 0);
}

// Index 65535 means "not in the list": a channel numbers names up to 65534, and records of
// names beyond that stay unnamed instead of taking another name, also in files whose header
// lists every name of the run.
TEST_F(StoreIntegrationTest, NamesBeyondTheIndexRangeAreWrittenUnnamed) {
  ASSERT_TRUE(Initialize("LogMaxFileSizeKB = 1500\nLogMaxFiles = 0\nLogWritePeriod = 1\n"));
  OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("KLF");
  ASSERT_NE(channel, nullptr);
  constexpr int kNames = 70000;
  for (int i = 0; i < kNames; ++i) {
    const std::string module = "M" + std::to_string(i);
    channel->QuickLog(module.c_str(), "C", ("id " + module).c_str(), LEVEL_INFO);
  }
  ASSERT_TRUE(GetOrxLogLib().Deinitialize());

  const std::vector<ResolvedRecord> records = ResolveKlfRun(m_dir / "KLF");
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kNames));
  // "LOG" holds index 0, so the first 65534 names of the run are numbered.
  for (int i = 0; i < kNames; ++i) {
    const std::string expected = i < 65534 ? "M" + std::to_string(i) : "";
    if (records[i].module != expected) {
      ADD_FAILURE() << records[i].text << " resolved to '" << records[i].module << "'";
      break;
    }
  }
}

// A name far longer than a record's text: it is cut where it enters, so its announcement keeps
// its form and later names keep their indices.
TEST_F(StoreIntegrationTest, OverlongNamesAreCutSoAnnouncementsKeepTheirForm) {
  ASSERT_TRUE(Initialize("LogMaxFileSizeKB = 100000\nLogWritePeriod = 1\n"));
  OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("KLF");
  ASSERT_NE(channel, nullptr);
  const std::string longName(70000, 'x');
  for (const std::string& module : {std::string("Before"), longName, std::string("After")}) {
    OrxLogMsg message = channel->CreateLogMsg(module.c_str(), "C", LEVEL_INFO);
    EXPECT_EQ(std::string(message.GetModule()), module.substr(0, 1024));
    message << "id";
  }
  ASSERT_TRUE(GetOrxLogLib().Deinitialize());

  const std::vector<ResolvedRecord> records = ResolveKlfRun(m_dir / "KLF");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].module, "Before");
  EXPECT_EQ(records[1].module, longName.substr(0, 1024));
  EXPECT_EQ(records[2].module, "After");
}

}  // namespace
