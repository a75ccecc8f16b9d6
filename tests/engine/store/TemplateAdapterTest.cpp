/*
 * Drives the TXT, HTML, XML and XLS file adapters through FileAdapterFixture and checks the files
 * they leave on disk. A test stores its settings first, then makes the adapter, hands it messages
 * and reads the directory back. Results are compared with stored data files or literal text, or
 * passed to CheckMarkup where only well-formedness counts. The template tests write their own
 * template and change it between batches.
 */
#include <cstdlib>
#include <regex>

#include "FileAdapterFixture.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXLS.h"
#include "engine/store/CCLogAdapterFileXML.h"
#include "support/MarkupCheck.h"

namespace {

namespace fs = std::filesystem;
using TemplateAdapterTest = FileAdapterFixture;

// These three values hold what could end a tag, an attribute, a CDATA section or a comment early.
// The text adds a control character that XML 1.0 forbids and a $Text$ that looks like a template
// variable.
const char* const kHostileModule = "<script>M&\"x\"";
const char* const kHostileCase = "C]]>'--";
const std::string kHostileText = "a<b & \"c\" ]]> \x01 </td></tr></table> $Text$ end";

std::string TestData(const std::string& name) {
  // Without ORX_TEST_DATA the path is relative, so the tests then have to run from the directory
  // that contains tests/data.
  const char* root = std::getenv("ORX_TEST_DATA");
  return std::string(root != nullptr ? root : "tests/data") + "/store/" + name;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // isn't replaced again. The searched text must not be empty, or the loop would never end.
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Takes the parameter through WithParamInterface because the fixture already brings the
// testing::Test base.
class BuiltinTemplateTest : public TemplateAdapterTest,
                            public testing::WithParamInterface<FormatCase> {};

TEST_P(BuiltinTemplateTest, WritesTheExpectedFile) {
  // Without subdirectories the file lies directly in m_dir, as the path check below expects.
  Set("LogFileUseSubDirectory", "false");
  auto adapter = GetParam().make(*this);
  Queue(*adapter, Message("first message", "App", "Start", 1));
  Queue(*adapter, Message(kHostileText, kHostileModule, kHostileCase, 14, kStart + 61));
  adapter->WritePending();
  const std::string path = adapter->CurrentOutput();
  EXPECT_EQ(path, m_dir.Path() + "/20120307140509." + GetParam().Format().extension);
  // The data file has @DIR@ where the output shows the test's directory, so it is filled in before
  // comparing.
  const std::string expected =
      Replace(ReadFile(TestData(std::string("builtin.") + GetParam().Format().extension)), "@DIR@",
              m_dir.Path());
  EXPECT_EQ(ReadFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BuiltinTemplateTest,
    testing::Values(FormatCase{"TXT", FileAdapterFixture::MakeAtStart<CCLogAdapterFileTXT>},
                    FormatCase{"HTML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileHTML>},
                    FormatCase{"XML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileXML>}),
    FormatCase::Name);

TEST_F(TemplateAdapterTest, TemplateFileSectionsAndVariables) {
  const std::string templatePath = m_dir.Write(
      "body.tpl",
      "comment $Text$\n[$LOGFILEHEADER$]\nH $LogChannel$ $LogChannel$ $Logchannel$ $NextPage$\r\n"
      "[$LOGMSGBEGIN$]\n$Module$|$Case$|$Text$|$Text$|$Level$\n[$LOGMSGEND$]\nF $LogfileName$ "
      "$PreviousPage$");
  Set("LogFileTemplateTXT", templatePath);
  Set("LogFileUseSubDirectory", "false");
  auto adapter = Make<CCLogAdapterFileTXT>();
  adapter->SetClock(kStart);
  Queue(*adapter, Message("t", "m$Case$", "c", 5));
  adapter->WritePending();
  // The extension comes from the template file body.tpl, not from the TXT format.
  EXPECT_EQ(adapter->Extension(), "tpl");
  // Text ahead of the first section marker is dropped. $LogChannel$ is replaced twice in the
  // header, yet the second $Text$ of a message stays as written, and so does $Logchannel$ with its
  // different case. The $Case$ inside the module value is not expanded again. Lines end in CR LF
  // even where the template has a bare LF, and the only file names itself as its previous page.
  EXPECT_EQ(ReadFile(adapter->CurrentOutput()),
            "H Test Test $Logchannel$ $NextPage$\r\n"
            "m$Case$|c|t|$Text$|I-E-\r\n"
            "F 20120307140509.tpl 20120307140509.tpl\r\n");
}

// The values $PreviousPage$ and $NextPage$ of each file's footer.
std::pair<std::string, std::string> PageLinks(const std::string& xml) {
  std::smatch match;
  // The dot doesn't match line breaks, so each name stays within its own line.
  if (!std::regex_search(xml, match,
                         std::regex("<PrevFile>(.*)</PrevFile> \r\n  <NextFile>(.*)</NextFile>"))) {
    // Two empty strings make the caller's comparison fail when the links are absent.
    return {};
  }
  return {match[1], match[2]};
}

TEST_F(TemplateAdapterTest, SwitchedFilesLinkToEachOther) {
  Set("LogMaxFileSizeKB", "1");
  auto adapter = Make<CCLogAdapterFileXML>();
  adapter->SetClock(kStart);
  // Two texts of 700 bytes already exceed 1 KB, so each message ends up in a file of its own.
  WriteBatch(*adapter, {std::string(700, 'a'), std::string(700, 'b'), std::string(700, 'c')});
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "xml");
  ASSERT_EQ(files.size(), 3u);
  const std::string first = fs::path(files[0]).filename(), second = fs::path(files[1]).filename(),
                    third = fs::path(files[2]).filename();
  // At the ends of the chain a file links to itself: the first as its previous page, the last as
  // its next.
  EXPECT_EQ(PageLinks(ReadFile(files[0])), std::make_pair(first, second));
  EXPECT_EQ(PageLinks(ReadFile(files[1])), std::make_pair(first, third));
  EXPECT_EQ(PageLinks(ReadFile(files[2])), std::make_pair(second, third));
  EXPECT_EQ(CheckMarkup("xml", files), "");
}

class WellFormedTest : public TemplateAdapterTest,
                       public testing::WithParamInterface<FormatCase> {};

// Between any two writes every file is a complete document: through batches, switches, a file
// that vanished and a configuration change, with hostile names and texts.
TEST_P(WellFormedTest, FilesAreWellFormedAfterEveryBatch) {
  Set("LogMaxFileSizeKB", "2");
  auto adapter = GetParam().make(*this);
  // A failed ASSERT in here leaves only the lambda, so the test goes on with its next step.
  const auto check = [&](const char* step) {
    const std::vector<std::string> files = FilesIn(m_dir.Path(), GetParam().Format().extension);
    ASSERT_FALSE(files.empty()) << step;
    EXPECT_EQ(CheckMarkup(GetParam().Format().markup, files), "") << step;
  };
  std::int16_t code = 0;
  std::string reason;
  // Opening alone must already produce a complete document, before any message is queued.
  ASSERT_TRUE(adapter->Open(code, reason));
  check("after opening");
  for (int batch = 0; batch < 3; ++batch) {
    for (int i = 0; i < 4; ++i) {
      // Three batches of four messages carry 2400 bytes of padding alone, more than the 2 KB
      // limit, so the loop also covers a switch of files.
      Queue(*adapter, Message(kHostileText + std::string(200, 'x'), kHostileModule, kHostileCase));
    }
    adapter->WritePending();
    check("after a batch");
  }
  // Deletes the file behind the adapter's back, so the next batch has to cope with a missing
  // output.
  fs::remove(adapter->CurrentOutput());
  WriteBatch(*adapter, {kHostileText});
  check("after a vanished file");
  // The new name brings quotes, an ampersand and a double hyphen into whatever the templates show
  // of it.
  m_regions.SetValue("LoggingApplication", "ApplicationName", "<App & \"co\">--");
  adapter->Reconfigure(m_regions, false);
  WriteBatch(*adapter, {kHostileText});
  check("after a reconfiguration");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WellFormedTest,
    testing::Values(FormatCase{"HTML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileHTML>},
                    FormatCase{"XML", FileAdapterFixture::MakeAtStart<CCLogAdapterFileXML>}),
    FormatCase::Name);

class TemplateChangeTest : public TemplateAdapterTest {
 protected:
  // Each call writes the same t.txt, so the configured path stays equal and only the file's
  // content tells the adapter of a change.
  void UseTemplate(const std::string& header, const std::string& footer) {
    Set("LogFileTemplateTXT",
        m_dir.Write("t.txt", "[$LOGFILEHEADER$]\n" + header +
                                 "\n[$LOGMSGBEGIN$]\n$Text$\n[$LOGMSGEND$]\n" + footer));
  }
};

TEST_F(TemplateChangeTest, ChangedHeaderStartsANewFile) {
  // The logs get their own directory so that t.txt isn't counted among the txt files found there.
  Set("LogDirectory", (m_dir / "logs"));
  UseTemplate("old header", "old footer");
  auto adapter = Make<CCLogAdapterFileTXT>();
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"one"});
  UseTemplate("new header", "new footer");
  adapter->Reconfigure(m_regions, false);
  WriteBatch(*adapter, {"two"});
  const std::vector<std::string> files = FilesIn(m_dir / "logs", "txt");
  ASSERT_EQ(files.size(), 2u);
  // The finished file keeps the footer it was written with; the new one appears only in the new
  // file.
  EXPECT_EQ(ReadFile(files[0]), "old header\r\none\r\nold footer\r\n");
  EXPECT_EQ(ReadFile(files[1]), "new header\r\ntwo\r\nnew footer\r\n");
}

TEST_F(TemplateChangeTest, ChangedFooterIsRewrittenInPlace) {
  Set("LogDirectory", (m_dir / "logs"));
  UseTemplate("header", "a long footer line");
  auto adapter = Make<CCLogAdapterFileTXT>();
  WriteBatch(*adapter, {"one"});
  // Shorter than the old footer on purpose: if the file weren't cut, the rest of the long line
  // would remain behind it.
  UseTemplate("header", "short");
  adapter->Reconfigure(m_regions, false);
  const std::vector<std::string> files = FilesIn(m_dir / "logs", "txt");
  ASSERT_EQ(files.size(), 1u);
  // No message has been written since the change, so Reconfigure itself must have replaced the
  // footer.
  EXPECT_EQ(ReadFile(files[0]), "header\r\none\r\nshort\r\n");
  WriteBatch(*adapter, {"two"});
  // The next message takes the footer's place and the footer is written again after it.
  EXPECT_EQ(ReadFile(files[0]), "header\r\none\r\ntwo\r\nshort\r\n");
}

TEST_F(TemplateAdapterTest, XlsFilesAreCreatedAndStayEmpty) {
  Set("LogMaxFileSizeKB", "0");
  auto adapter = Make<CCLogAdapterFileXLS>();
  adapter->SetClock(kStart);
  WriteBatch(*adapter, {"a", "b"});
  const std::vector<std::string> files = FilesIn(m_dir.Path(), "xls");
  // With a limit of 0 the two messages leave three files.
  ASSERT_EQ(files.size(), 3u);
  for (const std::string& file : files) EXPECT_EQ(fs::file_size(file), 0u) << file;
}

}  // namespace
