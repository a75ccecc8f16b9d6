// The spool file format and the spool's file and lock.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/spool/ChannelSpool.h"
#include "engine/spool/SpoolRecord.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

// The samples cover NUL and newline inside text, quotes in a name, a negative level, a record left
// at its defaults, and one record twice, which must come back twice. Strings holding a NUL get an
// explicit length, since a plain literal would end at the first one.
std::vector<SpoolRecord> Samples() {
  SpoolRecord numbered;
  numbered.identity =
      std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\xfe\xff", 16);
  numbered.sequence = 0x0123456789abcdefull;
  numbered.time = 1767225600;
  numbered.level = -3;
  numbered.module = "Db";
  numbered.logCase = "Case \"q\"";
  numbered.text = std::string("text\0with nul\nand a block", 25);
  // Counts the bytes before the newline: 4 for "text", 1 for the NUL and 8 for "with nul".
  numbered.plainLength = 13;
  numbered.parameters = {{"seq", "7"}, {"who", std::string("a\0b", 3)}};
  SpoolRecord plain;
  plain.text = "";
  return {numbered, plain, numbered};
}

std::string Encoded(const std::vector<SpoolRecord>& records) {
  std::string bytes(orx::spool::kMagic);
  for (const SpoolRecord& record : records) orx::spool::AppendRecord(bytes, record);
  return bytes;
}

// EXPECT rather than ASSERT lets one run report all differing fields. A field added to SpoolRecord
// goes unchecked until it is compared here.
void ExpectSame(const SpoolRecord& a, const SpoolRecord& b) {
  EXPECT_EQ(a.identity, b.identity);
  EXPECT_EQ(a.sequence, b.sequence);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.module, b.module);
  EXPECT_EQ(a.logCase, b.logCase);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.plainLength, b.plainLength);
  EXPECT_EQ(a.parameters, b.parameters);
}

TEST(SpoolFormatTest, RecordsReadBackAsWrittenAndTheSizeIsKnownBeforehand) {
  const auto samples = Samples();
  const std::string bytes = Encoded(samples);
  std::size_t size = orx::spool::kMagic.size();
  for (const SpoolRecord& record : samples) size += orx::spool::EncodedSize(record);
  EXPECT_EQ(bytes.size(), size);
  std::vector<SpoolRecord> read;
  std::string error;
  ASSERT_TRUE(orx::spool::ParseSpool(bytes, read, error)) << error;
  ASSERT_EQ(read.size(), samples.size());
  for (std::size_t i = 0; i < read.size(); ++i) ExpectSame(read[i], samples[i]);
}

// Every cut and every changed byte is found: a damaged spool is never half delivered as if whole.
TEST(SpoolFormatTest, ACutOrChangedFileIsRefused) {
  const std::string bytes = Encoded(Samples());
  // The loop stops one byte short of the whole, so a prefix that still parses must have lost at
  // least one of the three records.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<SpoolRecord> read;
    std::string error;
    const bool whole = orx::spool::ParseSpool(bytes.substr(0, cut), read, error);
    // A cut exactly between two records is a shorter, valid spool.
    if (whole) {
      EXPECT_LT(read.size(), 3u) << cut;
    }
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // Flipping one bit guarantees a different value, for example 0x00 becomes 0x40; the loop
    // reaches the magic as well as the records.
    changed[at] = static_cast<char>(changed[at] ^ 0x40);
    std::vector<SpoolRecord> read;
    std::string error;
    EXPECT_FALSE(orx::spool::ParseSpool(changed, read, error)) << at;
  }
}

TEST(ChannelSpoolTest, OneSpoolPerConfigurationAndChannelUnderAnExclusiveLock) {
  TempDir dir;
  ScopedEnvironment environment;
  // Set before the spools are built, so that their files land below the temporary directory and
  // not in the user's own state directory.
  environment.Set("XDG_STATE_HOME", dir / "state");
  ChannelSpool spool(dir / "app.kcf", "Orders");
  ChannelSpool same(dir / "sub/../app.kcf", "Orders");
  ChannelSpool otherChannel(dir / "app.kcf", "Audit");
  ChannelSpool otherConfig(dir / "other.kcf", "Orders");
  EXPECT_EQ(spool.Path(), same.Path());
  EXPECT_NE(spool.Path(), otherChannel.Path());
  EXPECT_NE(spool.Path(), otherConfig.Path());
  EXPECT_EQ(spool.Path().rfind(dir / "state/orxlog/spool/Orders-", 0), 0u) << spool.Path();

  ASSERT_TRUE(spool.Lock());
  // Both objects live in one process, so the lock must hold between objects too; a classic fcntl
  // record lock, owned by the process, would be granted twice.
  EXPECT_FALSE(same.Lock());
  EXPECT_TRUE(otherChannel.Lock());
  std::vector<SpoolRecord> read;
  std::string error;
  EXPECT_EQ(spool.Load(read, error), ChannelSpool::LoadResult::Empty);
  ASSERT_TRUE(spool.Save(Samples(), error)) << error;
  spool.Unlock();
  ASSERT_TRUE(same.Lock());
  EXPECT_EQ(same.Load(read, error), ChannelSpool::LoadResult::Loaded);
  EXPECT_EQ(read.size(), 3u);
  same.Remove();
  EXPECT_EQ(same.Load(read, error), ChannelSpool::LoadResult::Empty);

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(same.Path()) << "ORXSPOL1\x05";
  EXPECT_EQ(same.Load(read, error), ChannelSpool::LoadResult::Unreadable);
  EXPECT_NE(error.find(same.Path()), std::string::npos) << error;
  const std::string aside = same.SetAside();
  EXPECT_EQ(aside, same.Path() + ".unreadable-1");
  std::ifstream kept(aside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ORXSPOL1\x05");
}

}  // namespace
