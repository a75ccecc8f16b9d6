/*
 * Exercises the file handling that the log adapters share: naming files by second, switching full
 * ones, pruning old files and runs, resolving the directory, and recovering from failed writes.
 * Tests set keys first, then build an adapter, set its clock and write batches, and judge the
 * result by the files on disk, the pending queue and the adapter's reports. The KLF adapter stands
 * for the others, as its records can be read back as texts. The last test runs all four formats
 * and compares whole file contents.
 */
#include "engine/store/CCLogAdapterFile.h"

#include <signal.h>
#include <sys/resource.h>

#include "FileAdapterFixture.h"
#include "KlfTestReader.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileKLF.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXML.h"
#include "support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using StoreTest = FileAdapterFixture;
using Probe = ProbeAdapter<CCLogAdapterFileKLF>;

// The texts of every record of the files, in file order.
std::vector<std::string> TextsOf(const std::vector<std::string>& files) {
  // An unreadable file is reported as a failure, but the loop goes on, so the caller's comparison
  // still shows what the other files held.
  std::vector<std::string> texts;
  for (const std::string& file : files) {
    const KlfTestFile klf = ReadKlfTestFile(file);
    EXPECT_TRUE(klf.valid) << file;
    for (const KlfTestRecord& record : klf.records) texts.push_back(record.text);
  }
  return texts;
}

// Each text starts with its number, so a lost, doubled or misplaced message shows up in a
// comparison. The length must be at least that of the prefix, for example 4 for "599:", because
// the unsigned subtraction would otherwise wrap to a huge count.
std::vector<std::string> Numbered(int count, std::size_t length) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = std::to_string(i) + ":";
    texts.push_back(text + std::string(length - text.size(), 'x'));
  }
  return texts;
}

std::string FileName(const std::string& path) {
  return fs::path(path).filename().string();
}

// One value of LogMaxFiles, as the text written to the configuration, and the number of files left
// after the batch. The case with "0" keeps all files.
struct RotationCase {
  const char* name;
  const char* maxFiles;
  std::size_t filesKept;
};

class RotationTest : public StoreTest, public testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, FullFilesSwitchAndTheNewestAreKept) {
  Set("LogMaxFileSizeKB", "1");
  Set("LogMaxFiles", GetParam().maxFiles);
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  // Three such records fill a file: the header and two records stay below 1024 bytes, and the
  // third passes it. So 34 records need twelve files, the last one holding a single record.
  const std::vector<std::string> texts = Numbered(34, 300);  // about 10 KB in one batch
  WriteBatch(*adapter, texts);
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  ASSERT_EQ(files.size(), GetParam().filesKept);
  // Each file ends with the record that took it to or past 1 KB; names count up by the second.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i + 1 < files.size()) {
      EXPECT_GE(fs::file_size(files[i]), 1024u);
    }
    // A file takes another record only while it is below 1024 bytes, so it can exceed the limit by
    // less than one record: 14 bytes, the 300 of the text and one more.
    EXPECT_LT(fs::file_size(files[i]), 1024u + 14 + 301) << files[i];
  }
  // The first name ends in second 09, and eleven switches of one second each lead to 20, also when
  // the older files have been deleted.
  EXPECT_EQ(FileName(files.back()), "201203071405" + std::to_string(9 + 11) + ".klf");
  const std::vector<std::string> written = TextsOf(files);
  ASSERT_FALSE(written.empty());
  // Comparing from the back matches what is left with the tail of texts, so one check serves for
  // three files, for one and for all.
  EXPECT_TRUE(std::equal(written.rbegin(), written.rend(), texts.rbegin()))
      << "the newest messages, in order";
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationTest,
                         testing::Values(RotationCase{"KeepThree", "3", 3},
                                         RotationCase{"KeepAll", "0", 12},
                                         RotationCase{"KeepOne", "1", 1}),
                         [](const testing::TestParamInfo<RotationCase>& info) {
                           return info.param.name;
                         });

// Files that fill within one second: a full file takes further messages until the clock leaves
// the second of its name, so every name is a true creation time and no file is emptied.
TEST_F(StoreTest, FilesFullWithinOneSecondWaitForTheClock) {
  // With a limit of 0 a file counts as full at once, so only the clock holds back the switch. The
  // file of second 09 takes a, b and c; at second 14 one new file opens and takes both d and e.
  Set("LogMaxFileSizeKB", "0");
  Set("LogMaxFiles", "0");
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart, true);
  WriteBatch(*adapter, {"a", "b"});
  WriteBatch(*adapter, {"c"});
  adapter->SetClock(kStart + 5, true);
  WriteBatch(*adapter, {"d", "e"});
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(FileName(files[0]), "20120307140509.klf");
  EXPECT_EQ(FileName(files[1]), "20120307140514.klf");
  EXPECT_EQ(TextsOf({files[0]}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(TextsOf({files[1]}), (std::vector<std::string>{"d", "e"}));
}

TEST_F(StoreTest, AnExistingFileIsNeverTakenOver) {
  // Without a run directory of its own the adapter writes next to files of earlier runs, so its
  // first choice of name, second 09, is already in use and it moves on to second 10.
  Set("LogFileUseSubDirectory", "false");
  const std::string earlier = m_dir.Write("20120307140509.klf", "an earlier run");
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"a"});
  EXPECT_EQ(adapter->CurrentOutput(), m_dir.Path() + "/20120307140510.klf");
  EXPECT_EQ(ReadFile(earlier), "an earlier run");
  EXPECT_EQ(TextsOf({adapter->CurrentOutput()}), std::vector<std::string>{"a"});
}

// Another process sharing the run directory takes the chosen name after the check that found it
// free and before this adapter creates it: the file stays the other's, the next second is taken.
TEST_F(StoreTest, ANameTakenAfterItsCheckGoesToTheOtherProcess) {
  // Stands in for the other process: once the base class has prepared the switch, it creates a
  // file under the very name the adapter is about to use.
  struct Racer : ProbeAdapter<CCLogAdapterFileKLF> {
    using ProbeAdapter::ProbeAdapter;
    void PrepareSwitch(const std::string& newPath) override {
      ProbeAdapter::PrepareSwitch(newPath);
      // Only the first switch is raced. Without this return the retry under the next name would
      // find that one taken as well.
      if (!taken.empty()) return;
      std::ofstream(newPath, std::ios::binary) << "another process";
      taken = newPath;
    }
    std::string taken;
  };
  Set("LogFileUseSubDirectory", "false");
  Set("LogMaxFileSizeKB", "0");
  Racer adapter(CCLogAdapterArgs{kChannel, m_moduleNames, m_caseNames, "", m_regions});
  adapter.SetClock(kStart);
  WriteBatch(adapter, {"a", "b"});
  ASSERT_EQ(adapter.taken, m_dir.Path() + "/20120307140510.klf");
  EXPECT_EQ(ReadFile(adapter.taken), "another process");
  EXPECT_EQ(adapter.CurrentOutput(), m_dir.Path() + "/20120307140511.klf");
  std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  // The rival's file is no KLF file, and TextsOf would report it as invalid. The check leaves open
  // which of the remaining files holds which text.
  std::erase(files, adapter.taken);
  EXPECT_EQ(TextsOf(files), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreTest, OldRunsArePrunedAtConstruction) {
  // Five runs over two days. Keeping two removes the three oldest, which include both runs of the
  // first day, so that day's directory must go as well.
  for (const char* run : {"LOG_2012_03_06/RUN20120306100000", "LOG_2012_03_06/RUN20120306110000",
                          "LOG_2012_03_07/RUN20120307090000", "LOG_2012_03_07/RUN20120307100000",
                          "LOG_2012_03_07/RUN20120307110000"}) {
    fs::create_directories(m_dir / run);
    m_dir.Write(std::string(run) + "/20120306100000.klf", "x");
  }
  Set("LogMaxOldRunsToSave", "2");
  // Nothing is opened or written afterwards, so the constructor alone must do the pruning.
  auto adapter = Make<CCLogAdapterFileKLF>();
  EXPECT_FALSE(fs::exists(m_dir / "LOG_2012_03_06"));
  EXPECT_FALSE(fs::exists(m_dir / "LOG_2012_03_07/RUN20120307090000"));
  EXPECT_TRUE(fs::exists(m_dir / "LOG_2012_03_07/RUN20120307100000/20120306100000.klf"));
  EXPECT_TRUE(fs::exists(m_dir / "LOG_2012_03_07/RUN20120307110000"));
}

struct DirectoryCase {
  const char* name;
  const char* channel;
  const char* configured;  // "" for the default
  const char* expected;    // below the temporary directory
};

class RootDirectoryTest : public StoreTest, public testing::WithParamInterface<DirectoryCase> {};

TEST_P(RootDirectoryTest, FilesGoBelowTheResolvedRoot) {
  // TEMP points at the test directory, so a root resolved through it lies below m_dir and can be
  // compared with a known path.
  ScopedEnvironment environment;
  environment.Set("TEMP", m_dir.Path());
  // The keys go into the region of the case's own channel, the one the adapter is made for.
  m_regions.SetValue(GetParam().channel, "LogDirectory", GetParam().configured);
  m_regions.SetValue(GetParam().channel, "LogFileUseSubDirectory", "false");
  auto adapter = Make<CCLogAdapterFileKLF>(GetParam().channel);
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"a"});
  EXPECT_EQ(adapter->CurrentOutput(), m_dir.Path() + GetParam().expected + "/20120307140509.klf");
}

// In the last case the variable is expanded, the backslashes become slashes and the trailing one
// is dropped, so the file name follows "/a/b" after a single slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootDirectoryTest,
    testing::Values(DirectoryCase{"DefaultPerChannel", "Test", "", "/Test"},
                    DirectoryCase{"DefaultStdLog", "StdLog", "", ""},
                    DirectoryCase{"VariableAndBackslashes", "Test", "%TEMP%\\a\\b\\", "/a/b"}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

class VanishedFileTest : public StoreTest, public testing::WithParamInterface<bool> {};

// The parameter is LogFileAutoSwitch. With it the replacement gets a new name; without it the same
// path is created again. Either way the new file must be readable from its header on and hold only
// the later messages, as "one" went with the removed file.
TEST_P(VanishedFileTest, IsReplacedWithAFreshHeader) {
  const bool autoSwitch = GetParam();
  Set("LogFileAutoSwitch", autoSwitch ? "true" : "false");
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"one"});
  const std::string first = adapter->CurrentOutput();
  ASSERT_TRUE(fs::remove(first));
  WriteBatch(*adapter, {"two", "three"});
  const std::string second = adapter->CurrentOutput();
  EXPECT_EQ(second == first, !autoSwitch);
  EXPECT_EQ(FilesIn(m_dir.Path(), "klf"), std::vector<std::string>{second});
  EXPECT_EQ(TextsOf({second}), (std::vector<std::string>{"two", "three"}));
}

INSTANTIATE_TEST_SUITE_P(AutoSwitch, VanishedFileTest, testing::Bool());

TEST_F(StoreTest, UnwritableDirectoryIsReportedAndRetriedWithoutLoss) {
  // A regular file in the middle of the path makes creating the directory fail even for a
  // privileged user, which taking away permissions would not.
  const std::string blocker = m_dir.Write("blocked", "a file where a directory should be");
  Set("LogDirectory", blocker + "/logs");
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  std::int16_t code = 0;
  std::string reason;
  EXPECT_FALSE(adapter->Open(code, reason));
  EXPECT_TRUE(reason.starts_with("Cannot create/open logfile \"" + blocker + "/logs/LOG_"))
      << reason;
  EXPECT_TRUE(reason.ends_with("/20120307140509.klf\"!")) << reason;

  WriteBatch(*adapter, {"1", "2"});
  // A lasting failure is reported again only after 60 seconds: the batch at 59 adds no report, the
  // attempt at 60 adds the second. The messages stay queued all the while.
  adapter->SetClock(kStart + 59);
  WriteBatch(*adapter, {"3"});
  ASSERT_EQ(adapter->Reports().size(), 1u);
  EXPECT_EQ(adapter->Reports()[0].kind, Probe::ReportKind::Error);
  EXPECT_TRUE(adapter->Reports()[0].text.starts_with("Cannot create or open logfile: \"" + blocker +
                                                     "/logs/"));
  adapter->SetClock(kStart + 60);
  adapter->WritePending();
  EXPECT_EQ(adapter->Reports().size(), 2u);

  // With the obstacle gone the next attempt succeeds without the clock being set forward, so the
  // 60 seconds limit the reports and not the retries. All three messages land in one file in their
  // order.
  fs::remove(blocker);
  adapter->WritePending();
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(TextsOf(files), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(adapter->Reports().size(), 3u);
  EXPECT_EQ(adapter->Reports()[2].kind, Probe::ReportKind::Information);
  EXPECT_EQ(adapter->Reports()[2].text, "Could now write logfile: \"" + files[0] + "\"!");
  // The recovery is announced once; a further successful batch adds no report.
  WriteBatch(*adapter, {"4"});
  EXPECT_EQ(adapter->Reports().size(), 3u);
}

// Lets this process write files up to a size (writes beyond fail with EFBIG instead of the
// default termination), for the lifetime of the object.
class ScopedFileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since a write past the limit would otherwise end
  // the process. Only the soft limit is lowered; the hard one stays, so the destructor can raise
  // the soft limit again without privileges. The limit holds for the whole process and for each
  // file it writes, so the object should live only as long as the write under test.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, so the signal is still ignored while the low limit is in force.
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    signal(SIGXFSZ, m_previousHandler);
  }

 private:
  rlimit m_previous{};
  sighandler_t m_previousHandler;
};

// A batch of several chunks that cannot be written goes back whole, in order.
TEST_F(StoreTest, FailedWritesAreRolledBackAndWrittenOnceLater) {
  auto adapter = Make<CCLogAdapterFileKLF>();
  WriteBatch(*adapter, {"a"});
  const std::string path = adapter->CurrentOutput();
  const auto size = fs::file_size(path);
  const std::vector<std::string> texts = Numbered(600, 30);
  {
    // A record here takes 45 bytes, 14 and the 30 of the text and one more, so with 40 to spare
    // not even the first fits. The system may still accept part of it, and the size check after
    // the block shows that such a remainder is cut off again. The block ends the limit before the
    // retry.
    ScopedFileSizeLimit limit(size + 40);
    WriteBatch(*adapter, texts);
  }
  EXPECT_EQ(fs::file_size(path), size);
  EXPECT_EQ(adapter->Pending().Count(), texts.size());
  ASSERT_EQ(adapter->Reports().size(), 1u);
  EXPECT_EQ(adapter->Reports()[0].text, "Cannot write logfile: \"" + path + "\"!");
  // The same 600 messages now go out behind "a", each once and in order, which a remainder of the
  // failed attempt or a wrongly returned chunk would disturb. The second report follows this
  // success.
  adapter->WritePending();
  std::vector<std::string> expected = {"a"};
  for (const std::string& text : texts) expected.push_back(text);
  EXPECT_EQ(TextsOf({path}), expected);
  EXPECT_EQ(adapter->Reports().size(), 2u);
}

class BatchEquivalenceTest : public StoreTest, public testing::WithParamInterface<FormatCase> {};

// Many messages in one batch (taken in chunks, the writer's buffer flushed and the file switched
// midway, the footer rewritten within and across flushes) give the same files as the same
// messages written one batch each.
TEST_P(BatchEquivalenceTest, OneBatchWritesWhatSingleBatchesWrite) {
  Set("LogFileUseSubDirectory", "false");
  Set("LogMaxFileSizeKB", "100");
  // The last name of each list is not registered and holds characters with a meaning in HTML and
  // XML, so escaping is compared too.
  const char* const modules[] = {"LOG", "Net", "<M&\"m\">"};
  const char* const cases[] = {"UNREG MOD", "Recv", "C]]>--"};
  std::vector<std::vector<std::string>> runs;
  for (const bool eachAlone : {true, false}) {
    // Both directory names have the same length, so a path written into a file adds as many bytes
    // in either run and cannot shift the point where the file is switched.
    const std::string directory = m_dir.Path() + (eachAlone ? "/alone" : "/batch");
    Set("LogDirectory", directory);
    auto adapter = GetParam().make(*this);
    // The indices run through all nine pairs of names, the levels 0 to 15 and text tails of 0 to
    // 299 characters, while the time moves on by a second every 100 messages. Message 14, for
    // example, has module 2, case 14 / 3 % 3 = 1 and level 14.
    for (int i = 0; i < 600; ++i) {
      const std::string text =
          std::to_string(i) + " a<b & ]]> $Text$ " + std::string(i * 7 % 300, 'x');
      Queue(*adapter, Message(text, modules[i % 3], cases[i / 3 % 3],
                              static_cast<std::int16_t>(i % 16), kStart + i / 100));
      if (eachAlone) adapter->WritePending();
    }
    // In the second run this call writes all 600 messages at once; in the first the queue is
    // already empty.
    adapter->WritePending();
    std::vector<std::string> contents;
    for (const std::string& file : FilesIn(directory, GetParam().Format().extension)) {
      std::string content = ReadFile(file);
      // The directory is the one intended difference between the runs, so a neutral mark replaces
      // it before the comparison.
      for (std::size_t pos = content.find(directory); pos != std::string::npos;
           pos = content.find(directory, pos)) {
        content.replace(pos, directory.size(), "@DIR@");
      }
      // The file name is part of the entry, so the runs must agree on the names as well as on the
      // contents.
      contents.push_back(FileName(file) + "\n" + content);
    }
    runs.push_back(contents);
  }
  // Two files prove that a switch took place within the messages; without this check, two runs
  // that wrote nothing would also count as equal.
  EXPECT_EQ(runs[0].size(), 2u);
  EXPECT_EQ(runs[0], runs[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BatchEquivalenceTest,
    testing::Values(FormatCase{"KLF", FileAdapterFixture::MakeAtStart<CCLogAdapterFileKLF>},
                    FormatCase{"TXT", FileAdapterFixture::MakeAtStart<CCLogAdapterFileTXT>},
                    FormatCase{"HTML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileHTML>},
                    FormatCase{"XML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileXML>}),
    FormatCase::Name);

}  // namespace
