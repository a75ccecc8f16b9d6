#include "log_server/ClientSequences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

// A 16-byte identity that differs in its last bytes.
std::string Id(std::size_t n) {
  std::string id(16, 'x');
  id[14] = static_cast<char>(n >> 8);
  id[15] = static_cast<char>(n);
  return id;
}

TEST(ClientSequencesTest, WrittenNumbersSurviveAReopeningHandedOnesDoNot) {
  TempDir dir;
  const std::string path = dir / "sequences";
  std::string error;
  {
    ClientSequences table;
    ASSERT_TRUE(table.UseJournal(path, error)) << error;
    table.SetHanded(Id(1), 10);
    table.SetWritten(Id(1), 5);
    table.SetWritten(Id(2), 7);
    table.SetWritten(Id(2), 3);  // never lowered
    ASSERT_TRUE(table.Flush());
    table.SetWritten(Id(3), 1);  // never flushed: as if killed before the journal had it
    EXPECT_EQ(table.Handed(Id(1)), 10u);
    EXPECT_EQ(table.Written(Id(2)), 7u);
  }
  // A record torn by a kill in the middle of its write is left out.
  std::ofstream(path, std::ios::binary | std::ios::app) << "torn rec";
  ClientSequences reopened;
  ASSERT_TRUE(reopened.UseJournal(path, error)) << error;
  EXPECT_EQ(reopened.Written(Id(1)), 5u);
  EXPECT_EQ(reopened.Handed(Id(1)), 5u);
  EXPECT_EQ(reopened.Written(Id(2)), 7u);
  EXPECT_EQ(reopened.Written(Id(3)), 0u);
  EXPECT_EQ(reopened.Size(), 2u);
  // Reopening rewrote the journal with one record per identity.
  EXPECT_EQ(dir.Read("sequences").size(), 8u + 2 * 24);
}

TEST(ClientSequencesTest, AForeignFileIsReplacedAndAnUnwritableOneIsReported) {
  TempDir dir;
  std::string error;
  ClientSequences table;
  ASSERT_TRUE(table.UseJournal(dir.Write("sequences", "not a journal at all, 24+ bytes"), error));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(dir.Read("sequences"), "ORXLSEQ2");
  ClientSequences nowhere;
  EXPECT_FALSE(nowhere.UseJournal(dir / "missing/sequences", error));
  EXPECT_FALSE(error.empty());
  nowhere.SetWritten(Id(1), 1);
  EXPECT_FALSE(nowhere.Flush());
  EXPECT_EQ(nowhere.Written(Id(1)), 1u);
}

TEST(ClientSequencesTest, TheLeastRecentlySendingIdentityIsForgottenAndTheJournalStaysSmall) {
  TempDir dir;
  const std::string path = dir / "sequences";
  std::string error;
  ClientSequences table;
  ASSERT_TRUE(table.UseJournal(path, error)) << error;
  for (std::size_t i = 0; i < ClientSequences::kMaxClients; ++i) table.SetWritten(Id(i), 1);
  table.SetHanded(Id(0), 2);  // sends again: now the most recent
  table.SetWritten(Id(ClientSequences::kMaxClients), 1);
  EXPECT_EQ(table.Size(), ClientSequences::kMaxClients);
  EXPECT_EQ(table.Handed(Id(0)), 2u);
  EXPECT_EQ(table.Written(Id(1)), 0u);
  EXPECT_EQ(table.Written(Id(2)), 1u);
  // One busy client: the journal is compacted instead of growing with every batch.
  ASSERT_TRUE(table.Flush());
  for (std::uint64_t n = 2; n < 5 * ClientSequences::kMaxClients; ++n) {
    table.SetWritten(Id(2), n);
    ASSERT_TRUE(table.Flush());
  }
  EXPECT_LE(dir.Read("sequences").size(), 8u + 4 * ClientSequences::kMaxClients * 24);
  ClientSequences reopened;
  ASSERT_TRUE(reopened.UseJournal(path, error)) << error;
  EXPECT_EQ(reopened.Size(), ClientSequences::kMaxClients);
  EXPECT_EQ(reopened.Written(Id(2)), 5 * ClientSequences::kMaxClients - 1);
  EXPECT_EQ(reopened.Written(Id(1)), 0u);
}

}  // namespace

TEST(ClientSequencesTest, ABatchStartLastsUntilItsRecordsAreWrittenAlsoAcrossReopenings) {
  TempDir dir;
  const std::string path = dir / "sequences";
  std::string error;
  {
    ClientSequences table;
    ASSERT_TRUE(table.UseJournal(path, error)) << error;
    table.SetWritten(Id(1), 4);
    ASSERT_TRUE(table.SetBatchStart(Id(1), {5, 9, "/log/a.klf", 1234}));
    ASSERT_TRUE(table.SetBatchStart(Id(2), {1, 3, "/log/b.klf", 77}));
    table.SetWritten(Id(2), 3);
    ASSERT_TRUE(table.Flush());
    // Written down at once, without a Flush: as if killed while the channel wrote the batch.
    ASSERT_TRUE(table.SetBatchStart(Id(3), {1, 2, "/log/c.klf", 5}));
  }
  // A batch start torn by a kill is left out.
  std::ofstream(path, std::ios::binary | std::ios::app)
      << Id(4) << std::string("\x01\0\0\0\0\0\0\x80", 8) << "torn";
  for (int reopening = 0; reopening < 2; ++reopening) {
    ClientSequences reopened;
    ASSERT_TRUE(reopened.UseJournal(path, error)) << error;
    const auto first = reopened.UnfinishedBatch(Id(1));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->first, 5u);
    EXPECT_EQ(first->last, 9u);
    EXPECT_EQ(first->path, "/log/a.klf");
    EXPECT_EQ(first->offset, 1234);
    EXPECT_EQ(reopened.Handed(Id(1)), 4u);
    EXPECT_FALSE(reopened.UnfinishedBatch(Id(2)).has_value());
    ASSERT_TRUE(reopened.UnfinishedBatch(Id(3)).has_value());
    EXPECT_EQ(reopened.UnfinishedBatch(Id(3))->path, "/log/c.klf");
    EXPECT_FALSE(reopened.UnfinishedBatch(Id(4)).has_value());
  }
}
