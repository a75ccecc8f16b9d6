/*
 * Checks that directory names, file names and creation texts follow local time, and that the same
 * texts can be recovered from a file name alone.
 */
#include "engine/store/LogFileNames.h"

#include <gtest/gtest.h>

#include "engine/time/CCTime.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(LogFileNamesTest, NamesFollowLocalTime) {
  // Has to be in place before the names are formed: in UTC they would carry hour 14.
  ScopedTimeZone zone("Europe/Berlin");
  const CCTime time(1331129109);  // 07.03.2012 14:05:09 UTC, 15:05:09 in Berlin
  EXPECT_EQ(DayDirectoryName(time), "LOG_2012_03_07");
  EXPECT_EQ(RunDirectoryName(time), "RUN20120307150509");
  EXPECT_EQ(LogFileName(time, "klf"), "20120307150509.klf");
  const CreationTexts texts = CreationTextsFromTime(time);
  EXPECT_EQ(texts.date, "07.03.2012");
  EXPECT_EQ(texts.time, "15:05:09");
  EXPECT_EQ(texts.dateTime, "07.03.2012 15:05:09");
}

TEST(LogFileNamesTest, CreationTextsFromName) {
  const CreationTexts texts = CreationTextsFromName("20120307150509.htm");
  EXPECT_EQ(texts.date, "07.03.2012");
  EXPECT_EQ(texts.time, "15:05:09");
  EXPECT_EQ(texts.dateTime, "07.03.2012 15:05:09");
  // Thirteen digits, one short of a full timestamp, must give three empty texts and no partial
  // date.
  const CreationTexts none = CreationTextsFromName("2012030715050");
  EXPECT_TRUE(none.date.empty() && none.time.empty() && none.dateTime.empty());
}

}  // namespace
