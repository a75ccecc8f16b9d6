#include <string>
#include <vector>

#include "support/HostileInputs.h"
#include "support/MarkupCheck.h"
#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCLogAdapterFileEx.h"
#include "viewer/core/Utf8Text.h"

namespace {

class HostileExportTest : public StoreFixture {
 protected:
  // Exports every entry the view port shows into path; false when a step failed.
  bool Export(const std::string& format, const CCExportConfiguration& configuration,
              const std::string& path) {
    std::unique_ptr<CCExportAdapter> adapter = CreateExportAdapterForFormat(format, configuration);
    for (int position = 0; position < View().GetCount(); ++position) {
      OrxLogMsg entry = View().GetEntry(position);
      if (!adapter->AddEntry(entry)) return false;
    }
    return adapter->OpenExportFile(path) && adapter->WriteAll();
  }
};

// The texts a view port shows, as C strings carry them.
std::vector<std::string> TextsOf(OrxViewPort& view) {
  std::vector<std::string> texts;
  for (int position = 0; position < view.GetCount(); ++position) {
    texts.emplace_back(view.GetEntry(position).GetText());
  }
  return texts;
}

// A log of the table's texts (NUL bytes carried by the record lengths) and names, exported under
// every hostile channel, computer and application name in each format: markup stays well-formed,
// text keeps names of variables as they were, and a KLF export reads back entry for entry.
TEST_F(HostileExportTest, ExportsStayWellFormedAndKlfReadsBack) {
  const std::vector<HostileInput> rows = LoadHostileInputs();
  std::vector<std::string> modules = {"LOG"};
  std::vector<std::string> cases = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS"};
  for (const HostileInput& row : rows) {
    if (row.UsedAs('n')) {
      modules.push_back(row.value);
      cases.push_back(row.value);
    }
  }
  KlfBuilder source(modules, cases);
  int named = 0;
  for (const HostileInput& row : rows) {
    if (row.UsedAs('t')) source.Record(1, 100, 0, 0, row.value);
    if (row.UsedAs('n')) {
      ++named;
      source.Record(2, 101, named, 2 + named, row.name);
    }
  }
  const std::string sourcePath = m_dir.Write("source.klf", source.bytes);
  ASSERT_TRUE(m_store.OpenLogFile(sourcePath.c_str()));
  m_store.PollFiles();
  ASSERT_GT(View().GetCount(), 0);
  const std::vector<std::string> shown = TextsOf(View());

  for (const HostileInput& channel : rows) {
    if (!channel.UsedAs('c')) continue;
    const CCExportConfiguration configuration{.channelName = channel.CString(),
                                              .computerName = channel.CString(),
                                              .applicationName = channel.CString(),
                                              .directory = m_dir.Path(),
                                              .templateTXT = {},
                                              .templateHTML = {},
                                              .templateXML = {}};
    for (const std::string format : {"klf", "html", "xml", "txt"}) {
      SCOPED_TRACE(channel.name + " " + format);
      const std::string path = m_dir / ("export." + format);
      ASSERT_TRUE(Export(format, configuration, path));
      if (format == "html" || format == "xml") {
        EXPECT_EQ(CheckMarkup(format, {path}), "");
        // A document declared UTF-8: no ESC, BEL or other C0 control but TAB, LF, CR, and no
        // byte that is not UTF-8 (0xFF).
        const std::string written = m_dir.Read("export." + format);
        EXPECT_TRUE(IsUtf8(written));
        EXPECT_EQ(written.find_first_of(std::string("\x01\x07\x08\x1b\0", 5)), std::string::npos);
      }
      if (format == "txt") {
        const std::string written = m_dir.Read("export.txt");
        for (const HostileInput& row : rows) {
          if (row.UsedAs('v')) {
            EXPECT_NE(written.find(row.value), std::string::npos) << row.name;
          }
        }
      }
      if (format != "klf") continue;
      CCLogStore readBack(0, nullptr, false);
      const int view = readBack.CreateViewPort(nullptr);
      ASSERT_TRUE(readBack.OpenLogFile(path.c_str()));
      readBack.PollFiles();
      EXPECT_EQ(TextsOf(*readBack.GetViewPort(view)), shown);
      // The names come back as they were (a CR in a case name included), and the engine's cases
      // keep their numbers.
      EXPECT_STREQ(readBack.Cases().Name(2), "DELETED LOGMSGS");
      for (int position = 0; position < View().GetCount(); ++position) {
        EXPECT_STREQ(readBack.GetViewPort(view)->GetEntry(position).GetCase(),
                     View().GetEntry(position).GetCase());
      }
      EXPECT_EQ(std::string(readBack.GetLogChannelName()), channel.CString());
    }
  }
}

// A case announced with a CR in its name keeps it through a KLF export (a header line ends at
// its NUL, so only TAB and LF need a blank there).
TEST_F(HostileExportTest, KlfExportKeepsACarriageReturnInAName) {
  const std::string sourcePath = m_dir.Write(
      "source.klf", KlfBuilder({"LOG", "App"}, {"UNREG MOD", "UNREG CASE"})
                        .Record(2, 100, 0, 1, "Case 'line\rback' (2) registered online.")
                        .Record(1, 101, 1, 2, "text")
                        .bytes);
  ASSERT_TRUE(m_store.OpenLogFile(sourcePath.c_str()));
  m_store.PollFiles();
  ASSERT_EQ(View().GetCount(), 2);
  const std::string path = m_dir / "export.klf";
  const CCExportConfiguration configuration{.channelName = "Chan",
                                            .computerName = "",
                                            .applicationName = "",
                                            .directory = m_dir.Path(),
                                            .templateTXT = {},
                                            .templateHTML = {},
                                            .templateXML = {}};
  ASSERT_TRUE(Export("klf", configuration, path));
  CCLogStore readBack(0, nullptr, false);
  const int view = readBack.CreateViewPort(nullptr);
  ASSERT_TRUE(readBack.OpenLogFile(path.c_str()));
  readBack.PollFiles();
  EXPECT_STREQ(readBack.GetViewPort(view)->GetEntry(1).GetCase(), "line\rback");
}

}  // namespace
