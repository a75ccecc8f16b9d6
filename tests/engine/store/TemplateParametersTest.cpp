// The template variables of a message's parts, $LevelName$, $PlainText$ and $Parameters$, and the
// styled built-in HTML template, through channels as an application writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "support/MarkupCheck.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The extension includes its dot. The file is read in binary mode, so that the \r\n line ends the
// test looks for arrive unchanged on every platform.
std::string OnlyFile(const std::string& directory, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // A fatal ASSERT cannot be used in a function that returns a value, so a wrong count is only
  // recorded. With no file the result is empty, and with several it is the first one the iterator
  // met.
  EXPECT_EQ(files.size(), 1u) << directory;
  if (files.empty()) return {};
  std::ifstream file(files[0], std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class TemplateParametersTest : public testing::Test {
 protected:
  void SetUp() override {
    // The bars between the variables make an empty one visible: a message without parameters shows
    // up as "||".
    const std::string layout =
        m_dir.Write("parts.tpl",
                    "[$LOGFILEHEADER$]\n[$LOGMSGBEGIN$]\n"
                    "$LevelName$|$PlainText$|$Parameters$|$Level$\n[$LOGMSGEND$]\n");
    // Txt forwards to Html, so a message written once to Txt is checked in both the plain and the
    // styled output.
    const std::string config = m_dir.Write(
        "parts.kcf", "[StdLog]\nLogDestination = NOTHING\nLogDirectory = " + (m_dir / "std") +
                         "\n[Txt]\nLogDestination = TXT\nLogDirectory = " + (m_dir / "txt") +
                         "\nLogFileTemplateTXT = " + layout +
                         "\nForwardTo = Html\n[Html]\nLogDestination = HTML\nLogDirectory = " +
                         (m_dir / "html") + "\nHtmlBuiltinTemplate = MODERN\n");
    ASSERT_TRUE(GetOrxLogLib().Initialize("Parts", config.c_str()));
    ASSERT_NE(GetOrxLogLib().OpenLogChannel("Html"), nullptr);
    m_channel = GetOrxLogLib().OpenLogChannel("Txt");
    ASSERT_NE(m_channel, nullptr);
  }
  // Also runs after a failed ASSERT in SetUp, and as a second de-initialisation after a test that
  // has already made one.
  void TearDown() override { GetOrxLogLib().Deinitialize(); }

  TempDir m_dir;
  OrxOutputLogChannel* m_channel = nullptr;
};

TEST_F(TemplateParametersTest, PartsOfAMessageAndTheStyledPage) {
  {
    // Send is not called: the block ends the message's life, so that it is complete before the
    // next one is created.
    OrxLogMsg message = m_channel->CreateLogMsg("Shop", "Order", LEVEL_WARNING);
    // The message now has two levels. $Level$ shows both, as "-WE-", while $LevelName$ gives only
    // "ERROR".
    message.AddLogLevel(LEVEL_ERROR);
    message << "order <b>placed</b>";
    message.AddParam("amount", "12.5");
    // Written unescaped, this value would close the cell, the row and the table around it. The
    // parameter is added second but expected before "amount" in both outputs.
    message.AddParam("<i>who</i>", "</td></tr></table><script>x</script>");
  }
  m_channel->CreateLogMsg("Shop", "Plain", LEVEL_INFO) << "no parameters";
  // The channels must be shut down before their files are read, or the checks could see partial
  // output.
  GetOrxLogLib().Deinitialize();

  // The text log is looked up by the extension of its layout file, .tpl, not .txt.
  const std::string text = OnlyFile(m_dir / "txt", ".tpl");
  EXPECT_NE(text.find("ERROR|order <b>placed</b>|<i>who</i>=</td></tr></table><script>x</script>, "
                      "amount=12.5|-WE-\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("INFO|no parameters||I---\r\n"), std::string::npos) << text;

  const std::string html = OnlyFile(m_dir / "html", ".htm");
  EXPECT_NE(html.find("<tr data-level=\"ERROR\"><td class=\"level\">-WE-</td>"), std::string::npos);
  // The parameters form a table nested in the text cell, with names and values escaped like the
  // text itself.
  EXPECT_NE(html.find("<td class=\"text\">order &lt;b&gt;placed&lt;/b&gt;<table class=\"params\">"
                      "<tr><th>&lt;i&gt;who&lt;/i&gt;</th><td>&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"
                      "&lt;script&gt;x&lt;/script&gt;</td></tr><tr><th>amount</th><td>12.5</td>"
                      "</tr></table></td></tr>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("LogMsg-Parameter(s)"), std::string::npos);
  EXPECT_NE(html.find("<tr data-level=\"INFO\">"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);  // nothing from outside the file
  for (const auto& entry : fs::recursive_directory_iterator(m_dir / "html")) {
    if (entry.path().extension() == ".htm") {
      EXPECT_EQ(CheckMarkup("html", {entry.path().string()}), "");
    }
  }
}

}  // namespace
