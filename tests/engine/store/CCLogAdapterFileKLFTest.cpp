/*
 * Checks what the KLF adapter puts into its files: the header bytes, the record fields, the name
 * indices and the level text. Most tests queue messages on an adapter, let WritePending store them
 * and read the file back with ReadKlfTestFile. The adapter looks names up in the fixture's
 * m_moduleNames and m_caseNames, so a name appended in mid-test changes the records and headers
 * written from then on. What is already on disk keeps the state of its own time.
 */
#include "engine/store/CCLogAdapterFileKLF.h"

#include "FileAdapterFixture.h"
#include "KlfTestReader.h"

namespace {

using namespace std::string_literals;
using KlfAdapterTest = FileAdapterFixture;

// Open alone must create the file; no message is queued here.
TEST_F(KlfAdapterTest, OpenCreatesFirstFileOfTheRunWithHeader) {
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  std::int16_t code = 0;
  std::string reason;
  ASSERT_TRUE(adapter->Open(code, reason));
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  ASSERT_EQ(files.size(), 1u);
  // The run directory is named by the adapter's construction, the file by its creation second.
  const std::string name = std::filesystem::path(files[0]).filename().string();
  // The run name is "RUN" and 14 digits, 17 characters in all. Its first eight digits are year,
  // month and day, from which the expected name of the parent directory is built, so the check
  // holds on whatever date the test runs.
  const std::string run = std::filesystem::path(files[0]).parent_path().filename().string();
  const std::string day =
      std::filesystem::path(files[0]).parent_path().parent_path().filename().string();
  EXPECT_EQ(name, "20120307140509.klf");
  EXPECT_TRUE(run.starts_with("RUN") && run.size() == 17) << run;
  EXPECT_EQ(day, "LOG_" + run.substr(3, 4) + "_" + run.substr(7, 2) + "_" + run.substr(9, 2));
  EXPECT_EQ(adapter->CurrentOutput(), files[0]);
  // The s suffix makes this a std::string of the literal's full length. A plain C string would end
  // at the first zero byte, and the comparison would cover only the first header line.
  EXPECT_EQ(ReadFile(files[0]),
            "[LOG-HEADER]\0\nLogInfo=\0\nComputer=host\0\nApplication=App\0\n"
            "LogChannel=Test\0\nModules=LOG\t\0\n"
            "Cases=UNREG MOD\tUNREG CASE\tDELETED LOGMSGS\t\0\n[LOG-DATA]\0\n"s);
}

TEST_F(KlfAdapterTest, RecordsCarryClampedLevelsIndicesAndCutText) {
  // Appended after the built-in "LOG", so "App" gets module index 1.
  m_moduleNames.Append(CCStrStream("App"));
  auto adapter = Make<CCLogAdapterFileKLF>();
  const std::string longText(70000, 'x');
  PendingLogMsg longMessage = Message(longText, "App", "UNREG CASE", 6, kStart + 1);
  // Stored levels are clamped to 1..15: 0 and -1 become 1, 255 becomes 15 and 6 stays. Names in
  // neither list get the index 65535, and the 70000-byte text is cut to 65534.
  Queue(*adapter, Message("low", "LOG", "UNREG MOD", 0));
  Queue(*adapter, Message("high", "Gone", "Nope", 255));
  Queue(*adapter, longMessage);
  Queue(*adapter, Message("", "App", "DELETED LOGMSGS", -1));
  adapter->WritePending();
  const KlfTestFile file = ReadKlfTestFile(adapter->CurrentOutput());
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.header.at("Modules"), "LOG\tApp\t");
  ASSERT_EQ(file.records.size(), 4u);
  EXPECT_EQ(file.records[0].level, 1);
  EXPECT_EQ(file.records[0].moduleIndex, 0);
  EXPECT_EQ(file.records[0].caseIndex, 0);
  EXPECT_EQ(file.records[0].time, kStart);
  EXPECT_EQ(file.records[1].level, 15);
  EXPECT_EQ(file.records[1].moduleIndex, 65535);
  EXPECT_EQ(file.records[1].caseIndex, 65535);
  EXPECT_EQ(file.records[2].level, 6);
  EXPECT_EQ(file.records[2].moduleIndex, 1);
  EXPECT_EQ(file.records[2].caseIndex, 1);
  EXPECT_EQ(file.records[2].text, std::string(65534, 'x'));
  EXPECT_EQ(file.records[3].level, 1);
  EXPECT_EQ(file.records[3].text, "");
  // The message itself keeps its whole text: another channel may still write it.
  EXPECT_EQ(std::string(longMessage.Message().GetText()).size(), 70000u);
}

// A name unknown at one record and registered before the next gets its number there.
TEST_F(KlfAdapterTest, IndicesFollowTheNamesAsTheyAreRegistered) {
  auto adapter = Make<CCLogAdapterFileKLF>();
  // Neither name is registered yet, so this record gets 65535 twice and keeps it after the names
  // are appended.
  Queue(*adapter, Message("before", "Net", "Late"));
  adapter->WritePending();
  m_moduleNames.Append(CCStrStream("Net"));
  m_caseNames.Append(CCStrStream("Late"));
  // "LOG" between the "Net" messages makes the module index change and change back while the case
  // stays the same.
  for (const char* module : {"Net", "Net", "LOG", "Net"})
    Queue(*adapter, Message(module, module, "Late"));
  adapter->WritePending();
  const KlfTestFile file = ReadKlfTestFile(adapter->CurrentOutput());
  ASSERT_TRUE(file.valid);
  std::vector<std::pair<int, int>> indices;
  for (const KlfTestRecord& record : file.records)
    indices.emplace_back(record.moduleIndex, record.caseIndex);
  // "Late" is case 3 because the three built-in cases take 0 to 2.
  EXPECT_EQ(indices,
            (std::vector<std::pair<int, int>>{{65535, 65535}, {1, 3}, {1, 3}, {0, 3}, {1, 3}}));
}

TEST_F(KlfAdapterTest, NamesRegisteredLaterAreAnnouncedAndListedInTheNextFile) {
  Set("LogMaxFileSizeKB", "0");  // every message in a file of its own
  auto adapter = Make<CCLogAdapterFileKLF>();
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"first"});
  const std::string firstFile = adapter->CurrentOutput();
  // The first file's header is already written, so the new name can appear only in files created
  // from here on.
  m_moduleNames.Append(CCStrStream("Net"));
  Queue(*adapter, Message("Module 'Net' (1) not registered explicitely.", "LOG", "UNREG MOD", 2));
  Queue(*adapter, Message("uses Net", "Net", "UNREG CASE"));
  adapter->WritePending();
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "klf");
  ASSERT_EQ(files.size(), 4u);  // the first file of the run holds only its header
  EXPECT_EQ(files[1], firstFile);
  const KlfTestFile announcement = ReadKlfTestFile(files[2]);
  const KlfTestFile use = ReadKlfTestFile(files[3]);
  ASSERT_EQ(announcement.records.size(), 1u);
  ASSERT_EQ(use.records.size(), 1u);
  EXPECT_EQ(announcement.records[0].moduleIndex, 0);
  EXPECT_EQ(announcement.records[0].caseIndex, 0);
  EXPECT_EQ(use.records[0].moduleIndex, 1);
  EXPECT_EQ(ReadKlfTestFile(firstFile).header.at("Modules"), "LOG\t");
  EXPECT_EQ(use.header.at("Modules"), "LOG\tNet\t");
}

struct LevelTextCase {
  std::int16_t level;
  const char* text;
};

TEST_F(KlfAdapterTest, LevelTextNamesTheFourBits) {
  auto adapter = Make<CCLogAdapterFileKLF>();
  // The bits 1, 2, 4 and 8 show as I, W, E and A, so 6 = 2 + 4 gives "-WE-". Higher bits are
  // ignored: 16 shows no letter and -1 shows all four, whereas a stored record clamps -1 to level
  // 1.
  for (const LevelTextCase& c :
       {LevelTextCase{15, "IWEA"}, LevelTextCase{0, "----"}, LevelTextCase{6, "-WE-"},
        LevelTextCase{5, "I-E-"}, LevelTextCase{-1, "IWEA"}, LevelTextCase{16, "----"}}) {
    EXPECT_EQ(adapter->LevelText(c.level), c.text) << c.level;
  }
}

}  // namespace
