#include <filesystem>

#include "FileAdapterFixture.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileKLF.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXLS.h"
#include "engine/store/CCLogAdapterFileXML.h"
#include "support/HostileInputs.h"
#include "support/MarkupCheck.h"

namespace {

namespace fs = std::filesystem;

template <class Format>
std::unique_ptr<CCLogAdapterFile> MakeFor(FileAdapterFixture& fixture, const char* channel) {
  return fixture.Make<Format>(channel);
}

// The HTML destination with the styled built-in template.
std::unique_ptr<CCLogAdapterFile> MakeModernHtml(FileAdapterFixture& fixture, const char* channel) {
  fixture.SetFor(channel, "HtmlBuiltinTemplate", "MODERN");
  return fixture.Make<CCLogAdapterFileHTML>(channel);
}

// A format of the table's run: its destination and an adapter for a channel name.
struct HostileFormat {
  const char* name;
  std::unique_ptr<CCLogAdapterFile> (*make)(FileAdapterFixture&, const char*);
  const char* variant = "";  // told apart in the test's name
  const OutputFormat& Format() const { return OutputFormatOf(name); }
  // KLF is binary and XLS files stay empty; the others show the content as text.
  bool IsText() const { return name != std::string("KLF") && name != std::string("XLS"); }
  static std::string Name(const testing::TestParamInfo<HostileFormat>& info) {
    return std::string(info.param.name) + info.param.variant;
  }
};

class HostileContentTest : public FileAdapterFixture,
                           public testing::WithParamInterface<HostileFormat> {
 protected:
  // The files of the format below dir, which must be well-formed documents of its kind.
  std::vector<std::string> WrittenFiles(const std::string& dir) {
    const std::vector<std::string> files = FilesIn(dir, GetParam().Format().extension);
    if (*GetParam().Format().markup != '\0') {
      EXPECT_EQ(CheckMarkup(GetParam().Format().markup, files), "");
    }
    return files;
  }
};

// Texts and names of the table in one file: the document stays well-formed, a text output keeps
// every text as it was sent (TXT) and leaves variable names in content alone (all text formats).
TEST_P(HostileContentTest, TextsAndNamesKeepTheDocumentWellFormed) {
  Set("LogMaxFileSizeKB", "100000");
  auto adapter = GetParam().make(*this, kChannel);
  const std::vector<HostileInput> rows = LoadHostileInputs();
  for (const HostileInput& row : rows) {
    if (row.UsedAs('t')) Queue(*adapter, Message(row.CString(), "App", "Case"));
    if (row.UsedAs('n')) {
      Queue(*adapter, Message(row.name, row.CString().c_str(), row.CString().c_str()));
    }
  }
  adapter->WritePending();
  const std::vector<std::string> files = WrittenFiles(m_dir.Path());
  ASSERT_EQ(files.size(), 1u);
  if (!GetParam().IsText()) return;
  const std::string written = ReadFile(files[0]);
  for (const HostileInput& row : rows) {
    const bool verbatim = row.UsedAs('v') || GetParam().name == std::string("TXT");
    if (row.UsedAs('t') && verbatim) {
      EXPECT_NE(written.find(row.CString()), std::string::npos) << row.name;
    }
  }
}

// A channel named like a path writes only into its configured directory. The working directory
// lies in the test's directory, so that a relative path from a name would show there.
TEST_P(HostileContentTest, ChannelNamesNeverLeaveTheChannelDirectory) {
  const std::string directory = m_dir / "channel";
  const fs::path previous = fs::current_path();
  fs::create_directories(m_dir / "work");
  fs::current_path(m_dir / "work");
  for (const HostileInput& row : LoadHostileInputs()) {
    if (!row.UsedAs('c')) continue;
    const std::string channel = row.CString();
    m_regions.SetValue(channel.c_str(), "LogDirectory", directory.c_str());
    auto adapter = GetParam().make(*this, channel.c_str());
    Queue(*adapter, Message(row.name, "App", "Case"));
    adapter->WritePending();
    adapter.reset();
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
      if (entry.is_regular_file()) {
        EXPECT_TRUE(entry.path().string().starts_with(directory + "/"))
            << row.name << ": " << entry.path();
      }
    }
    EXPECT_FALSE(WrittenFiles(directory).empty()) << row.name;
  }
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists("/abs/x"));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileContentTest,
                         testing::Values(HostileFormat{"KLF", MakeFor<CCLogAdapterFileKLF>},
                                         HostileFormat{"TXT", MakeFor<CCLogAdapterFileTXT>},
                                         HostileFormat{"HTML", MakeFor<CCLogAdapterFileHTML>},
                                         HostileFormat{"HTML", MakeModernHtml, "Modern"},
                                         HostileFormat{"XML", MakeFor<CCLogAdapterFileXML>},
                                         HostileFormat{"XLS", MakeFor<CCLogAdapterFileXLS>}),
                         HostileFormat::Name);

}  // namespace
