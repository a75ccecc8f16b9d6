/*
 * Writes small log files into a temporary directory and checks how a store opens, follows,
 * discards and exports them. Most tests drive the reading themselves: a file is opened or
 * appended, PollFiles reads what is there, and the view port then shows the entries; a next file
 * is appended once the current one is read. One test leaves the reading to the store's threads and
 * waits for the listener instead. The export tests also change the working directory, which the
 * whole process shares, and put it back through a scope object. The last tests cover the numbering
 * of library channels and a store that empties itself after each batch.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <thread>

#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCExtendedLogLibrary.h"
#include "viewer/core/CCLogAdapterFileEx.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogWatcherFile.h"

namespace {

using ::testing::ElementsAre;

// Makes a directory the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
 public:
  // The initializer saves the old directory before the body changes it; the other way round, the
  // destructor would restore the wrong one.
  explicit ScopedWorkingDirectory(const std::string& directory)
      : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  // The previous directory must still exist here: current_path throws when it cannot change, and
  // an exception leaving a destructor ends the program.
  ~ScopedWorkingDirectory() { std::filesystem::current_path(m_previous); }
  // A copy would restore the directory a second time, at the end of its own lifetime.
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path m_previous;
};

class StoreTest : public StoreFixture {
 protected:
  // A file of one record with the text, in dir (created as needed).
  std::string WriteLog(const std::string& directory, const std::string& name,
                       const std::string& text) {
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/" + name;
    // The temporary stream is closed at the end of this statement, so the record is in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << KlfBuilder().Record(1, 1, 1, 3, text).bytes;
    return path;
  }
};

TEST_F(StoreTest, AppendsTheNextFileOfARunOnceTheLastOneIsRead) {
  const std::string run = m_dir / "Chan/LOG_2024_03_01/RUN20240301100000";
  const std::string first = WriteLog(run, "20240301100000.klf", "one");
  WriteLog(run, "20240301100500.klf", "two");
  // A later run of the same day. Its text must not turn up in the view, because AppendNextLog
  // stays within the run of the open file.
  WriteLog(m_dir / "Chan/LOG_2024_03_01/RUN20240301110000", "20240301110000.klf", "other run");
  // This later day has a run directory but no log file in it. While it exists, FindLatestLog
  // returns an empty string and does not fall back to 1 March.
  std::filesystem::create_directories(m_dir / "Chan/LOG_2024_03_02/RUN20240302000000");

  EXPECT_FALSE(m_store.AppendNextLog());  // nothing open
  ASSERT_TRUE(m_store.OpenLogFile(first.c_str()));
  EXPECT_FALSE(m_store.AppendNextLog());  // not read yet: the file still has unread data
  m_store.PollFiles();
  EXPECT_TRUE(m_store.AppendNextLog());
  m_store.PollFiles();
  EXPECT_FALSE(m_store.AppendNextLog());  // the last file of its run
  EXPECT_THAT(Texts(), ElementsAre("one", "two"));
  // The newest day holds no run: there is no latest file, whatever earlier days hold.
  EXPECT_EQ(CCLogStore::FindLatestLog(m_dir / "Chan"), "");
  // The run goes before its day, since remove deletes a directory only when it is empty. After
  // both are gone, the later of the two runs of 1 March holds the latest file.
  std::filesystem::remove(m_dir / "Chan/LOG_2024_03_02/RUN20240302000000");
  std::filesystem::remove(m_dir / "Chan/LOG_2024_03_02");
  EXPECT_EQ(CCLogStore::FindLatestLog(m_dir / "Chan"),
            m_dir / "Chan/LOG_2024_03_01/RUN20240301110000/20240301110000.klf");
}

// A printer's store: the entries it handed on are forgotten, the reader goes on from where it
// was, names stay, and a file listed by the caller is appended without a listing.
TEST_F(StoreTest, DiscardedEntriesLeaveOnlyWhatFollows) {
  const std::string run = m_dir / "Chan/LOG_2024_03_01/RUN20240301100000";
  const std::string first = WriteLog(run, "20240301100000.klf", "one");
  const std::string second = WriteLog(run, "20240301100500.klf", "two");
  ASSERT_TRUE(m_store.OpenLogFile(first.c_str()));
  m_store.PollFiles();
  EXPECT_THAT(Texts(), ElementsAre("one"));
  m_store.DiscardEntries();
  EXPECT_EQ(m_store.GetEntryCount(), 0u);
  EXPECT_EQ(View().GetCount(), 0);
  // Grows the file that was already read. The next poll must bring just this record, without
  // "one", and still resolve module 1 and case 3 to "App" and "Start", names read before the
  // entries were discarded.
  std::ofstream(first, std::ios::binary | std::ios::app)
      << KlfBuilder::RecordBytes(1, 2, 1, 3, "appended");
  m_store.PollFiles();
  EXPECT_THAT(Shown(), ElementsAre(ShownEntry{1, 2, "App", "Start", "appended"}));
  m_store.DiscardEntries();
  ASSERT_TRUE(m_store.AppendLogFile(second));
  // The same path is refused the second time, so its record shows up once below.
  EXPECT_FALSE(m_store.AppendLogFile(second));
  m_store.PollFiles();
  EXPECT_THAT(Texts(), ElementsAre("two"));
}

// The run's listing is kept from file to file: every file still comes in order, and a file added
// once the run was read is found by listing again.
TEST_F(StoreTest, FollowsARunOfManyFilesInOrder) {
  const std::string run = m_dir / "Chan/LOG_2024_03_01/RUN20240301100000";
  // Turns a number into a file name by minutes and seconds: 0 gives 20240301100000.klf, 299 gives
  // 20240301100459.klf. The padding with zeros makes the order of names the order of numbers; this
  // holds up to 3599, the last second of the hour.
  const auto name = [](int i) {
    char text[32];
    std::snprintf(text, sizeof text, "2024030110%02d%02d.klf", i / 60, i % 60);
    return std::string(text);
  };
  constexpr int kFiles = 300;
  std::vector<std::string> expected;
  for (int i = 0; i < kFiles; ++i) {
    expected.push_back("entry " + std::to_string(i));
    WriteLog(run, name(i), expected.back());
  }
  ASSERT_TRUE(m_store.OpenLogFile((run + "/" + name(0)).c_str()));
  // Polling comes first in each round because AppendNextLog returns false while the current file
  // has unread data, which would end the loop at the first file.
  do m_store.PollFiles();
  while (m_store.AppendNextLog());
  EXPECT_EQ(m_store.Files().size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(Texts(), expected);
  expected.push_back("added later");
  // Number 300 becomes 20240301100500.klf, which sorts after every file read so far and so is the
  // next one of the run.
  WriteLog(run, name(kFiles), expected.back());
  ASSERT_TRUE(m_store.AppendNextLog());
  m_store.PollFiles();
  EXPECT_EQ(Texts(), expected);
}

TEST_F(StoreTest, NextFileOutsideARunIsTheNextLogFileOfTheDirectory) {
  const std::string first = WriteLog(m_dir / "flat", "20240301100000.klf", "a");
  // Has the right extension and sorts after both logs, but its name is not a time stamp, so it
  // must be skipped.
  WriteLog(m_dir / "flat", "notes.klf", "ignored");
  const std::string second = WriteLog(m_dir / "flat", "20240301120000.klf", "b");
  m_store.OpenLogFile(first.c_str());
  CCLogWatcherFile& reader = m_store.Files().front()->Reader();
  // The answer depends on the name passed in, not on the file the reader has open: the reader of
  // the first file also answers for the second, which has no successor and gives an empty string.
  EXPECT_EQ(reader.GetNextFileName(first), second);
  EXPECT_EQ(reader.GetNextFileName(second), "");
  m_store.PollFiles();
  ASSERT_TRUE(m_store.AppendNextLog());
  m_store.PollFiles();
  EXPECT_FALSE(m_store.AppendNextLog());
  EXPECT_THAT(Texts(), ElementsAre("a", "b"));
}

// A store with reader threads: entries written after opening arrive by themselves, and the
// listener hears of them.
TEST_F(StoreTest, ReaderThreadsDeliverNewEntries) {
  struct Listener : OrxInputLogChannelListener {
    void OnModuleAdded(int) override {}
    void OnCaseAdded(int) override {}
    void OnHeaderRead(int) override {}
    void OnEntriesAppended(int) override { ++appended; }
    // Counted on a reader thread and read by the test's thread, hence atomic.
    std::atomic<int> appended{0};
  } listener;
  // Declared after the listener, so the store is destroyed first and its pointer to the listener
  // stays valid for its whole life.
  CCLogStore store(3, &listener);
  const int view = store.CreateViewPort(nullptr);
  const std::string path = m_dir.Write("live.klf", KlfBuilder().Record(1, 1, 1, 3, "a").bytes);
  store.OpenLogFile(path.c_str());
  // One limit for both waits below: if entries do not arrive, the test fails after about ten
  // seconds instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The first entry must be announced before the second is written. Otherwise one read could take
  // in both, and the listener would hear of them once instead of the two times expected below.
  while (listener.appended.load() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Append(path, KlfBuilder::RecordBytes(1, 2, 1, 3, "b"));
  // The listener hears of the entries after the view port holds them.
  while ((store.GetViewPort(view)->GetCount() < 2 || listener.appended.load() < 2) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(store.GetViewPort(view)->GetCount(), 2);
  EXPECT_EQ(listener.appended.load(), 2);
  EXPECT_STREQ(store.GetViewPort(view)->GetEntry(1).GetText(), "b");
  store.Close();
}

// An export goes only where it was pointed: into a directory that does not exist it fails and
// creates nothing; a relative name is written, and shown in the file, as its absolute path.
TEST_F(StoreTest, ExportNeedsAnExistingDirectoryAndShowsItsAbsolutePath) {
  const TempDir workingDirectory;
  // Declared after the temporary directory, so it is destroyed first and the process has left that
  // directory before its TempDir object goes.
  const ScopedWorkingDirectory inWorkingDirectory(workingDirectory.Path());
  // Asked from the system after the change of directory, because the path can differ from the one
  // TempDir gives when a symbolic link lies on the way.
  const std::string absolute = std::filesystem::current_path().string();
  const CCExportConfiguration configuration{.channelName = "Chan",
                                            .computerName = "host",
                                            .applicationName = "app",
                                            .directory = ".",
                                            .templateTXT = {},
                                            .templateHTML = {},
                                            .templateXML = {}};
  struct Case {
    std::string name;
    std::string shown;
  };
  for (const Case& c : {Case{"out.txt", "File: " + absolute + "/out.txt"},
                        Case{"out.html", "<p>File: " + absolute + "/out.html</p>"},
                        Case{"out.xml", "<!-- logfile: " + absolute + "/out.xml -->"}}) {
    const std::string missing = "missing/" + c.name;
    EXPECT_FALSE(CreateExportAdapter(missing, configuration)->OpenExportFile(missing)) << c.name;
    EXPECT_FALSE(std::filesystem::exists("missing")) << c.name;
    const std::unique_ptr<CCExportAdapter> adapter = CreateExportAdapter(c.name, configuration);
    // The file has to be open before anything is written; the && skips WriteAll when opening
    // fails.
    ASSERT_TRUE(adapter->OpenExportFile(c.name) && adapter->WriteAll()) << c.name;
    // The adapter is still alive here, so the path line must have reached the file by the time
    // WriteAll returns.
    std::ifstream file(c.name);
    const std::string written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(written.find(c.shown), std::string::npos) << written;
  }
  std::vector<std::string> created;
  for (const auto& item : std::filesystem::directory_iterator(absolute))
    created.push_back(item.path().filename().string());
  // A directory iterator gives names in no particular order.
  std::sort(created.begin(), created.end());
  EXPECT_THAT(created, ElementsAre("out.html", "out.txt", "out.xml"));
}

// Exporting creates the chosen file and nothing else: no channel directory in the working
// directory, no run directories beside the file.
TEST_F(StoreTest, ExportChoosesTheFormatByExtensionCreatesOnlyTheFileAndKlfReadsBack) {
  const TempDir workingDirectory;
  // Held in an optional so that the test can leave the directory early, before it checks that
  // nothing was created there.
  std::optional<ScopedWorkingDirectory> inWorkingDirectory(workingDirectory.Path());
  const std::string path = m_dir.Write("source.klf", KlfBuilder({"LOG", "A", "B"})
                                                         .Record(1, 100, 1, 3, "from A")
                                                         .Record(4, 101, 2, 2, "from B")
                                                         .Record(2, 102, 2, 3, "B again")
                                                         .bytes);
  m_store.OpenLogFile(path.c_str());
  m_store.PollFiles();
  // The mask 5 is 4 + 1 and lets through levels that share a bit with it: levels 1 and 4 pass,
  // level 2 ("B again") does not.
  View().SetLevelFilter(5, false);
  const CCExportConfiguration configuration{.channelName = "Chan",
                                            .computerName = "host",
                                            .applicationName = "app",
                                            .directory = m_dir.Path(),
                                            .templateTXT = {},
                                            .templateHTML = {},
                                            .templateXML = {}};
  struct Case {
    const char* name;
    const char* contains;
  };
  for (const Case& c : {Case{"out.HTM", "<"}, Case{"out.xml", "<?xml"}, Case{"out.log", "from B"},
                        Case{"out", "from A"}, Case{"out.klf", "[LOG-HEADER]"}}) {
    // Existing content that the export must replace, not append to.
    std::ofstream(m_dir / c.name) << "old content";
    std::unique_ptr<CCExportAdapter> adapter = CreateExportAdapter(m_dir / c.name, configuration);
    // Copies what the view port shows, not what the store holds, so the filtered entry stays out
    // of every format. The entries are collected before the file is opened and written.
    for (int position = 0; position < View().GetCount(); ++position) {
      OrxLogMsg entry = View().GetEntry(position);
      ASSERT_TRUE(adapter->AddEntry(entry));
    }
    ASSERT_TRUE(adapter->OpenExportFile(m_dir / c.name));
    ASSERT_TRUE(adapter->WriteAll());
    // Destroying the adapter before the file is read makes sure that it no longer holds the file
    // open.
    adapter.reset();
    const std::string written = m_dir.Read(c.name);
    EXPECT_NE(written.find(c.contains), std::string::npos) << c.name;
    EXPECT_EQ(written.find("old content"), std::string::npos) << c.name;
    EXPECT_EQ(written.find("B again"), std::string::npos) << c.name;
  }
  inWorkingDirectory.reset();
  EXPECT_TRUE(std::filesystem::is_empty(workingDirectory.Path()));
  std::vector<std::string> created;
  for (const auto& item : std::filesystem::directory_iterator(m_dir.Path()))
    created.push_back(item.path().filename().string());
  // Sorting goes by byte value, which puts "out.HTM" before "out.klf".
  std::sort(created.begin(), created.end());
  EXPECT_THAT(created,
              ElementsAre("out", "out.HTM", "out.klf", "out.log", "out.xml", "source.klf"));
  // Reads the exported log into a fresh store to show that names, indices and the channel name
  // survive the round trip.
  CCLogStore readBack(0, nullptr, false);
  const int view = readBack.CreateViewPort(nullptr);
  readBack.OpenLogFile((m_dir / "out.klf").c_str());
  readBack.PollFiles();
  EXPECT_EQ(readBack.Modules().IndexOf("A"), 1);
  EXPECT_EQ(readBack.Modules().IndexOf("B"), 2);
  // The engine's own cases keep their numbers 0, 1, 2; the entries' cases follow.
  EXPECT_EQ(readBack.Cases().IndexOf("DELETED LOGMSGS"), 2);
  EXPECT_EQ(readBack.Cases().IndexOf("Start"), 3);
  OrxViewPort& port = *readBack.GetViewPort(view);
  ASSERT_EQ(port.GetCount(), 2);
  EXPECT_STREQ(port.GetEntry(1).GetModule(), "B");
  EXPECT_STREQ(port.GetEntry(1).GetCase(), "DELETED LOGMSGS");
  EXPECT_STREQ(readBack.GetLogChannelName(), "Chan");
}

// Before Initialize no channel is given out and the result is -1. Afterwards numbers start at 0,
// and a deleted number is the next to be used again: with 0 and 1 taken, deleting 0 makes the next
// channel 0 while 1 keeps its number.
TEST(ExtendedLogLibraryTest, ChannelsByTheSmallestFreeNumberOnlyWhenInitialized) {
  CCExtendedLogLibrary library;
  EXPECT_EQ(library.CreateInputLogChannel(nullptr), -1);
  EXPECT_STREQ(library.GetLastErrorDescription(), "OrxLogLibRW not initialized properly");
  ASSERT_TRUE(library.Initialize(42, "app", nullptr));
  EXPECT_FALSE(library.Initialize(42, "app", ""));
  EXPECT_STREQ(library.GetLastErrorDescription(), "Library already initialized");
  // The refused second call leaves the code at 0; the return value and the description are what
  // tell of it.
  EXPECT_EQ(library.GetLastErrorCode(), 0);
  EXPECT_EQ(library.CreateInputLogChannel(nullptr), 0);
  EXPECT_EQ(library.CreateInputLogChannel(nullptr), 1);
  library.DeleteInputLogChannel(0);
  EXPECT_EQ(library.GetInputLogChannel(0), nullptr);
  EXPECT_EQ(library.CreateInputLogChannel(nullptr), 0);
  EXPECT_EQ(library.GetInputLogChannel(1)->GetId(), 1);
  library.Deinitialize();
  EXPECT_EQ(library.GetInputLogChannel(1), nullptr);
}

}  // namespace

namespace {

// A store that hands each batch on and lets it go as it comes, as a printer does.
class HandingOnStore : public CCLogStore {
 public:
  HandingOnStore() : CCLogStore(0, nullptr, false) {}
  // Closes while the vector and the override still exist. In the base class's destructor both
  // would be gone, and a virtual call would reach the base version.
  ~HandingOnStore() override { Close(); }

  // Measures the batch before discarding it, then copies the times until GetEntryRecord finds no
  // more entries. Since the store is emptied at the end, the next batch starts at index 0 again.
  void OnBatchAppended() override {
    largestBatch = std::max(largestBatch, GetEntryCount());
    CCLogEntryRecord record;
    for (std::uint32_t i = 0; GetEntryRecord(i, record); ++i) times.push_back(record.time);
    DiscardEntries();
  }

  std::uint32_t largestBatch = 0;
  std::vector<std::uint32_t> times;
};

TEST(BatchHandOverTest, EntriesLetGoPerBatchComeOnceAndInOrder) {
  TempDir dir;
  constexpr std::uint32_t kEntries = 40000;  // a few batches of the reader
  KlfBuilder klf;
  for (std::uint32_t i = 1; i <= kEntries; ++i) klf.Record(1, i, 1, 3, "x");
  const std::string path = dir.Write("20240301100000.klf", klf.bytes);
  HandingOnStore store;
  ASSERT_TRUE(store.OpenLogFile(path.c_str()));
  store.PollFiles();
  std::vector<std::uint32_t> expected(kEntries);
  std::iota(expected.begin(), expected.end(), 1u);
  // The times were written as 1 to 40000, so equality shows that no entry was lost, repeated or
  // moved between batches.
  EXPECT_EQ(store.times, expected);
  // Proves that the entries came in more than one batch; a single one would have held all 40000.
  EXPECT_LT(store.largestBatch, kEntries);
  EXPECT_EQ(store.GetEntryCount(), 0u);
  // Once everything is discarded, the reader must still go on from the end of what it read: one
  // more record makes 40001 times, not a second reading of the file.
  std::ofstream(path, std::ios::binary | std::ios::app) << KlfBuilder::RecordBytes(1, 1, 1, 3, "y");
  store.PollFiles();
  EXPECT_EQ(store.times.size(), kEntries + 1);
}

}  // namespace
