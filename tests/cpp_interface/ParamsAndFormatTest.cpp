// The inline conveniences of the C++ interface: AddParam for every integer type and the
// standard strings, and the optional formatting header.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <orxloglib2/OrxLogFormat.h>
#include <orxloglib2/OrxLogLib.h>

#include "support/TempDir.h"

namespace {

// Each test runs against the process-wide library, started from a configuration file in a fresh
// temporary directory. Messages go through channel "Txt", whose files the tests read back, while
// "StdLog" has the destination NOTHING. Subdirectories are switched off because Written() lists
// only the top level of the txt directory.
class ParamsAndFormatTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string config = m_dir.Write(
        "params.kcf", "[StdLog]\nLogDestination = NOTHING\nLogDirectory = " + (m_dir / "std") +
                          "\n[Txt]\nLogDestination = TXT\nLogDirectory = " + (m_dir / "txt") +
                          "\nLogFileUseSubDirectory = false\n");
    ASSERT_TRUE(GetOrxLogLib().Initialize("Params", config.c_str()))
        << GetOrxLogLib().GetLastErrorDescription();
    m_channel = GetOrxLogLib().OpenLogChannel("Txt");
    ASSERT_NE(m_channel, nullptr) << GetOrxLogLib().GetLastErrorDescription();
  }
  void TearDown() override { GetOrxLogLib().Deinitialize(); }

  // Everything the TXT channel wrote, after the library ended.
  std::string Written() {
    // Ending the library first means the files are read after logging has finished. m_channel must
    // not be used after this call, and TearDown() then calls Deinitialize() a second time.
    GetOrxLogLib().Deinitialize();
    std::string text;
    // The iteration order is unspecified, so callers may only search the joined text, not rely on
    // the order of files.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "txt")) {
      std::ifstream file(entry.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(file), {});
    }
    return text;
  }

  TempDir m_dir;
  OrxOutputLogChannel* m_channel = nullptr;
};

// Each overload is chosen without ambiguity and writes the value in decimal or as it is; the
// text copies go through the same path.
TEST_F(ParamsAndFormatTest, AddParamTakesEveryIntegerTypeAndTheStandardStrings) {
  OrxLogMsg message = m_channel->CreateLogMsg("M", "C", LEVEL_INFO);
  const std::string text = "text value";
  EXPECT_TRUE(message.AddParam("a_long", -7L));
  // This value lies outside the 32-bit range, so a narrowing overload would change the digits
  // checked below.
  EXPECT_TRUE(message.AddParam("b_int64", std::int64_t{-9000000000}));
  // This is 2^64 - 1, the largest 64-bit unsigned value; a detour through a signed type would
  // print -1.
  EXPECT_TRUE(message.AddParam("c_size", std::size_t{18446744073709551615U}));
  EXPECT_TRUE(message.AddParam("d_unsigned", 7U));
  EXPECT_TRUE(message.AddParam("e_ull", 12345678901234ULL));
  EXPECT_TRUE(message.AddParam("f_ll", -5LL));
  EXPECT_TRUE(message.AddParam("g_string", text, true, true));
  // The view covers just the first 10 characters, "view value", and no terminator follows them.
  // Code that ignored the length would also log ", cut".
  EXPECT_TRUE(message.AddParam("h_view", std::string_view("view value, cut", 10)));
  EXPECT_TRUE(message.AddParam("i_int", 3));
  EXPECT_TRUE(message.AddParam("j_short", static_cast<short>(-2)));
  EXPECT_TRUE(message.AddParam("k_literal", "lit"));
  // Of all the parameters, only g_string, added with both flags true, shows up in the message
  // text; the others appear just in the parameter list of the file.
  EXPECT_EQ(std::string(message.GetText()), "g_string=text value");
  ASSERT_TRUE(message.Send());
  EXPECT_NE(Written().find("LogMsg-Parameter(s): a_long=-7, b_int64=-9000000000, "
                           "c_size=18446744073709551615, d_unsigned=7, e_ull=12345678901234, "
                           "f_ll=-5, g_string=text value, h_view=view value, i_int=3, "
                           "j_short=-2, k_literal=lit"),
            std::string::npos);
}

TEST_F(ParamsAndFormatTest, FormatAppendsToTheTextAndLogFormatSends) {
  OrxLogMsg message = m_channel->CreateLogMsg("Copy", "Progress", LEVEL_INFO);
  message << "copied ";
  // Comparing addresses proves that Format hands back the same message, not a copy, so calls can
  // be chained.
  EXPECT_EQ(&Format(message, "{} of {} ({:.1f} %)", 3, std::size_t{4}, 75.0), &message);
  EXPECT_EQ(std::string(message.GetText()), "copied 3 of 4 (75.0 %)");
  ASSERT_TRUE(message.Send());
  EXPECT_TRUE(LogFormat(m_channel, LEVEL_WARNING, "Copy", "Done", "{} files, {}", 4,
                        std::string("no errors")));
  // A null channel is reported as false.
  EXPECT_FALSE(LogFormat(nullptr, LEVEL_INFO, "Copy", "Done", "never {}", 1));
  // A default-constructed message is a null message, and formatting into it must leave it null.
  OrxLogMsg null;
  EXPECT_TRUE(Format(null, "{}", 1).IsNullLogMsg());
  const std::string written = Written();
  EXPECT_NE(written.find("\tCopy\tProgress\tcopied 3 of 4 (75.0 %)"), std::string::npos) << written;
  // The level is a four-place field with the warning letter in second place.
  EXPECT_NE(written.find("-W--\t"), std::string::npos);
  EXPECT_NE(written.find("\tCopy\tDone\t4 files, no errors"), std::string::npos) << written;
}

}  // namespace
