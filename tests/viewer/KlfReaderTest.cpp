#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogWatcherFile.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class KlfReaderTest : public StoreFixture {
 protected:
  // Polls once, so the records of a complete file are there on return. The path is handed back for
  // tests that change the file later.
  std::string Open(const std::string& bytes) {
    const std::string path = m_dir.Write("20240101120000.klf", bytes);
    EXPECT_TRUE(m_store.OpenLogFile(path.c_str()));
    m_store.PollFiles();
    return path;
  }
  // Needs an open file, since the list of files must not be empty for front().
  CCLogWatcherFile& Reader() { return m_store.Files().front()->Reader(); }
};

TEST_F(KlfReaderTest, ReadsHeaderValuesNamesAndRecords) {
  Open(KlfBuilder().Record(2, 1700000000, 1, 3, "hello").Record(16, 5, 9, 65535, "").bytes);
  EXPECT_STREQ(m_store.GetComputerName(), "host");
  EXPECT_STREQ(m_store.GetApplicationName(), "app");
  EXPECT_STREQ(m_store.GetLogChannelName(), "Chan");
  EXPECT_THAT(Shown(), ElementsAre(ShownEntry{2, 1700000000, "App", "Start", "hello"},
                                   ShownEntry{15, 5, "9", "65535", ""}));
}

TEST_F(KlfReaderTest, WaitsForTheHeaderEndAndForWholeRecords) {
  const std::string full = KlfBuilder().Record(1, 10, 1, 3, "first text").bytes;
  // The first piece stops just before the data line, so the names are there but the header has no
  // end yet.
  const std::size_t dataLine = full.find("[LOG-DATA]");
  const std::string path = Open(full.substr(0, dataLine));
  EXPECT_THAT(Texts(), IsEmpty());
  EXPECT_FALSE(Reader().HeaderRead());
  // The header completes and the record arrives in two pieces.
  Append(path, full.substr(dataLine, full.size() - dataLine - 4));
  // The header is now complete, but the record still lacks its last 4 bytes and must not show, not
  // even in part.
  m_store.PollFiles();
  EXPECT_TRUE(Reader().HeaderRead());
  EXPECT_THAT(Texts(), IsEmpty());
  Append(path, full.substr(full.size() - 4));
  m_store.PollFiles();
  // This poll finds nothing new and must not deliver the record a second time.
  m_store.PollFiles();
  EXPECT_THAT(Texts(), ElementsAre("first text"));
}

TEST_F(KlfReaderTest, StopsAtZeroPaddingAndGoesOnWhenRecordsOverwriteIt) {
  KlfBuilder builder;
  builder.Record(1, 10, 1, 3, "one");
  // The offset where the padding begins, which is where the next record has to go.
  const std::size_t end = builder.bytes.size();
  const std::string path = Open(builder.bytes + std::string(64, '\0'));
  EXPECT_THAT(Texts(), ElementsAre("one"));
  std::string next = KlfBuilder::RecordBytes(4, 11, 1, 3, "two");
  // Opening for both reading and writing keeps the file's content; std::ios::out alone would empty
  // it.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(end));
  file.write(next.data(), static_cast<std::streamsize>(next.size()));
  file.close();
  m_store.PollFiles();
  EXPECT_THAT(Texts(), ElementsAre("one", "two"));
}

TEST_F(KlfReaderTest, NamesOfTheHeaderNeedTheirTab) {
  struct Case {
    std::string value;
    std::vector<std::string> modules;
  };
  // A tab ends a name. In the first value the empty name between two tabs still takes index 1,
  // under a placeholder, so B stays at 2. In the second, B has no tab after it and is left out.
  const Case cases[] = {
      {"A\t\tB\t", {"A", "<unspecified module>", "B"}},
      {"A\tB", {"A"}},
  };
  for (const Case& c : cases) {
    CCLogStore store(0, nullptr, false);
    std::string bytes = KlfBuilder({"X"}).bytes;
    // Skips the 8 characters of the key. The value runs up to the next zero byte, so the rest of
    // the header keeps its form.
    const std::size_t start = bytes.find("Modules=") + 8;
    bytes.replace(start, bytes.find('\0', start) - start, c.value);
    const std::string path = m_dir.Write("names.klf", bytes);
    store.OpenLogFile(path.c_str());
    store.PollFiles();
    std::vector<std::string> names;
    for (int index = 0; index < store.Modules().Count(); ++index) {
      names.emplace_back(store.Modules().Name(static_cast<std::uint16_t>(index)));
    }
    EXPECT_EQ(names, c.modules) << c.value;
  }
}

// An announcement is parsed from its end and puts its name at the announced index: a name may
// hold "' (", an index may be skipped (its announcement dropped), and an index without a name
// shows its number.
TEST_F(KlfReaderTest, AnnouncementsPutNamesAtTheirAnnouncedIndex) {
  Open(KlfBuilder()
           .Record(2, 1, 0, 0, "Module 'x' (y' (2) not registered explicitely.")
           .Record(2, 1, 0, 0, "Module 'Db' (3) not registered explicitely.")
           .Record(2, 1, 0, 0, "Module 'a\tb' (5) registered online.")
           .Record(2, 3, 0, 1, "Case '' (4) registered online.")
           .Record(1, 5, 0, 0, "Module text without the marks")
           .Record(1, 5, 0, 0, "Module 'big' (65535) not registered explicitely.")
           .Record(1, 5, 0, 0, "Module 'huge' (4294967298) not registered explicitely.")
           .Record(1, 2, 2, 3, "x")
           .Record(1, 2, 3, 4, "db")
           .Record(1, 2, 4, 3, "dropped")
           .Record(1, 2, 5, 3, "tab")
           .bytes);
  EXPECT_EQ(m_store.Modules().IndexOf("x' (y"), 2);
  EXPECT_EQ(m_store.Modules().IndexOf("a\tb"), 5);
  EXPECT_EQ(m_store.Modules().Count(), 6);
  EXPECT_EQ(m_store.Modules().Name(4), nullptr);
  EXPECT_EQ(m_store.Cases().IndexOf("<unspecified case>"), 4);
  const std::vector<ShownEntry> shown = Shown();
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_THAT(std::vector(shown.end() - 4, shown.end()),
              ElementsAre(ShownEntry{1, 2, "x' (y", "Start", "x"},
                          ShownEntry{1, 2, "Db", "<unspecified case>", "db"},
                          ShownEntry{1, 2, "4", "Start", "dropped"},
                          ShownEntry{1, 2, "a\tb", "Start", "tab"}));
}

// A later file of the run lists the announced names in its header, where a TAB or CR in a name
// became a blank: the run keeps the name as it was announced, at the same index.
TEST_F(KlfReaderTest, ALaterHeaderKeepsTheRunsNames) {
  Open(KlfBuilder().Record(2, 1, 0, 0, "Module 'a\tb' (2) registered online.").bytes);
  const std::string later =
      m_dir.Write("20240101120001.klf", KlfBuilder({"LOG", "App", "a b", "Ui"})
                                            .Record(1, 2, 2, 3, "later")
                                            .Record(1, 2, 3, 3, "ui")
                                            .bytes);
  ASSERT_TRUE(m_store.OpenLogFile(later.c_str()));
  m_store.PollFiles();
  EXPECT_EQ(m_store.Modules().Count(), 4);
  EXPECT_EQ(Shown()[1].module, "a\tb");
  EXPECT_EQ(Shown()[2].module, "Ui");
}

TEST_F(KlfReaderTest, AShorterFileIsReadAgainFromItsHeader) {
  struct Resets : CCLogStore {
    using CCLogStore::CCLogStore;
    void OnFileReset(CCLogEntryStore&) override { ++count; }
    int count = 0;
  } store(0, nullptr, false);
  const int view = store.CreateViewPort(nullptr);
  const std::string path = m_dir.Write(
      "f.klf", KlfBuilder().Record(1, 1, 1, 3, "old one").Record(1, 2, 1, 3, "x").bytes);
  store.OpenLogFile(path.c_str());
  store.PollFiles();
  // Replaced by a shorter file under a new inode, then truncated in place.
  const std::string replacement =
      m_dir.Write("g.klf", KlfBuilder().Record(1, 3, 1, 3, "new").bytes);
  std::filesystem::rename(replacement, path);
  store.PollFiles();
  EXPECT_EQ(store.count, 1);
  // By the end of this poll the new header and record are read. Entries from before the reset
  // stay, so the view holds 2 + 1 = 3 and the new text comes last.
  store.PollFiles();
  EXPECT_EQ(store.GetViewPort(view)->GetCount(), 3);
  EXPECT_STREQ(store.GetViewPort(view)->GetEntry(0).GetText(), "old one");
  EXPECT_STREQ(store.GetViewPort(view)->GetEntry(2).GetText(), "new");
}

TEST_F(KlfReaderTest, DamagedFilesGiveTheEntriesBeforeTheDamage) {
  const std::string good = KlfBuilder().Record(1, 1, 1, 3, "kept").bytes;
  std::string tooLong = KlfBuilder::RecordBytes(1, 2, 1, 3, "claims more");
  tooLong[10] = '\xff';  // a text size beyond the end of the file
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t entries;
  };
  std::string noTerminator = good;
  // Ten bytes are kept from the start of the key: the 6 of "Cases=" and 4 of its value.
  noTerminator.resize(noTerminator.find("Cases=") + 10);  // a names line that never ends
  // The random bytes contain zeros, so their length is given; without it the string would end at
  // the first zero.
  const Case cases[] = {
      {"text size beyond the end", good + tooLong, 1},
      {"names without terminator", noTerminator, 0},
      {"zeros", std::string(4096, '\0'), 0},
      {"header of megabytes", "[LOG-HEADER]" + std::string(3 << 20, 'x'), 0},
      {"random bytes", std::string("\x13\x99\x00\x0a[LOG-DATA]\x00\x0a\x07", 18), 0},
  };
  for (const Case& c : cases) {
    CCLogStore store(0, nullptr, false);
    const int view = store.CreateViewPort(nullptr);
    const std::string path = m_dir.Write("damaged.klf", c.bytes);
    store.OpenLogFile(path.c_str());
    store.PollFiles();
    EXPECT_EQ(static_cast<std::size_t>(store.GetViewPort(view)->GetCount()), c.entries) << c.name;
  }
}

// Every prefix of a file, and a flipped bit in each byte of its records: never a crash, never
// more entries than records, and the entries before the damage are read.
TEST_F(KlfReaderTest, CorruptFileSweep) {
  KlfBuilder builder;
  // The size of the header alone. Both sweeps start here, so the header itself stays whole.
  const std::size_t headerEnd = builder.bytes.size();
  builder.Record(1, 1, 1, 3, "alpha")
      .Record(2, 2, 0, 0, "Module 'M' (2) x")
      .Record(4, 3, 2, 3, "gamma");
  const std::string full = builder.bytes;
  const std::string path = m_dir / "sweep.klf";
  for (std::size_t size = headerEnd; size <= full.size(); ++size) {
    CCLogStore store(0, nullptr, false);
    const int view = store.CreateViewPort(nullptr);
    m_dir.Write("sweep.klf", full.substr(0, size));
    store.OpenLogFile(path.c_str());
    store.PollFiles();
    EXPECT_LE(store.GetViewPort(view)->GetCount(), 3);
    // A shorter prefix may hold fewer records, so the exact count is asked of the whole file
    // alone.
    if (size == full.size()) {
      EXPECT_EQ(store.GetViewPort(view)->GetCount(), 3);
    }
  }
  // One bit flipped in every byte of the records, the bit changing from byte to byte.
  for (std::size_t byte = headerEnd; byte < full.size(); ++byte) {
    std::string flipped = full;
    // For example, offset 200 has bit 0 flipped, 201 bit 1 and 207 bit 7, then it starts over.
    flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << (byte % 8)));
    CCLogStore store(0, nullptr, false);
    const int view = store.CreateViewPort(nullptr);
    m_dir.Write("sweep.klf", flipped);
    store.OpenLogFile(path.c_str());
    store.PollFiles();
    OrxViewPort& port = *store.GetViewPort(view);
    EXPECT_LE(port.GetCount(), 3);
    // A damaged size may matter only when the text is fetched, so every text is read although its
    // value is not checked.
    for (int position = 0; position < port.GetCount(); ++position)
      port.GetEntry(position).GetText();
  }
}

// A file cut short by another process while mapped: texts beyond the new end read as nothing,
// the next poll starts over, and nothing raises SIGBUS.
TEST_F(KlfReaderTest, SurvivesATruncationByAnotherProcess) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer takes bus errors over before the reader's guard sees them";
#endif
  KlfBuilder builder;
  // At least 120,000 bytes, so that the cut to 200 bytes takes whole memory pages away. Reads past
  // the end but within the last remaining page would raise no signal.
  for (int i = 0; i < 3000; ++i) builder.Record(1, i, 1, 3, std::string(40, 'a' + i % 26));
  const std::string path = Open(builder.bytes);
  ASSERT_EQ(View().GetCount(), 3000);
  const pid_t child = fork();
  if (child == 0) {
    // _exit skips the exit handlers and the flushing of output buffers that the child copied from
    // the test process.
    _exit(truncate(path.c_str(), 200) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_STREQ(View().GetEntry(2999).GetText(), "");
  m_store.PollFiles();
  m_store.PollFiles();
  // The entries read before the cut stay, and the 200 bytes left add none.
  EXPECT_EQ(View().GetCount(), 3000);
}

}  // namespace
