#include "log_server/KlfBatchFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/KlfEncoding.h"
#include "support/TempDir.h"

namespace {

using orx::protocol::LogRecord;

constexpr std::int64_t kTime = 1700000000;

// A batch of texts "b1", "b2", ... of module "M" (index 1 in the files) and case "C" (index 3).
std::vector<LogRecord> Batch(int count) {
  std::vector<LogRecord> records;
  for (int n = 1; n <= count; ++n) records.push_back({kTime, "M", "C", "b" + std::to_string(n), 1});
  return records;
}

std::string Header() {
  std::string out;
  AppendKlfHeader(out, {"",
                        "host",
                        "app",
                        "Klf",
                        {"LOG", "M"},
                        {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "C"}});
  return out;
}

// Records given as "b<n>" (the batch's), "o<n>" (another client's, module M as well), "a" (an
// engine announcement of a new module) or "b<n>@<level>" (a batch text with a wrong level).
std::string Records(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    KlfRecordFields record{1, kTime, 1, 3, item};
    if (item == "a") record = {2, kTime, 0, 0, "Module 'N' (2) registered online."};
    const std::size_t at = item.find('@');
    if (at != std::string::npos) record = {4, kTime, 1, 3, std::string_view(item).substr(0, at)};
    AppendKlfRecord(out, record);
  }
  return out;
}

struct FinderCase {
  const char* name;
  std::vector<std::string> before;  // in the file in front of the batch start's offset
  std::vector<std::string> first;   // the first file from the offset on
  std::vector<std::string> next;    // a later file of the directory (none when empty)
  std::size_t found;
};

class KlfBatchFinderTest : public testing::TestWithParam<FinderCase> {};

TEST_P(KlfBatchFinderTest, CountsTheRunOfTheBatchThatReachedTheFiles) {
  const FinderCase& c = GetParam();
  TempDir dir;
  const std::string head = Header() + Records(c.before);
  const std::string path = dir.Write("20260101120000.klf", head + Records(c.first));
  if (!c.next.empty()) dir.Write("20260101120001.klf", Header() + Records(c.next));
  // Files of another extension and earlier names are not the channel's continuation.
  dir.Write("20260101115959.klf", Header() + Records({"b1", "b2", "b3", "b4", "b5", "b6"}));
  dir.Write("20260101120002.txt", Header() + Records({"b1", "b2", "b3", "b4", "b5", "b6"}));
  EXPECT_EQ(FindBatchPartInKlfFiles(path, static_cast<std::int64_t>(head.size()), Batch(6)).count,
            c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KlfBatchFinderTest,
    testing::Values(
        FinderCase{"NothingWritten", {"b1", "b2"}, {"o1"}, {}, 0},
        FinderCase{"PartBehindOthersRecords", {}, {"o1", "o2", "b1", "b2", "b3"}, {}, 3},
        FinderCase{"AnnouncementsInsideTheRun", {}, {"b1", "a", "b2", "b3", "b4"}, {}, 4},
        FinderCase{"OthersAfterThePart", {}, {"b1", "b2", "o1", "b3"}, {}, 2},
        FinderCase{"ALevelDecidesToo", {}, {"b1", "b2@4", "b3"}, {}, 1},
        FinderCase{"TheLongestRunCounts", {}, {"b1", "o1", "b1", "b2", "b3"}, {}, 3},
        FinderCase{"AcrossAFileSwitch", {}, {"o1", "b1", "b2"}, {"a", "b3", "b4"}, 4},
        FinderCase{"AllOfItInTheNextFile", {}, {"o1"}, {"b1", "b2", "b3", "b4", "b5", "b6"}, 6}),
    [](const testing::TestParamInfo<FinderCase>& info) { return info.param.name; });

TEST(KlfBatchFinderFileTest, AFileThatIsNotKlfOrMissingHoldsNothing) {
  TempDir dir;
  const std::string text = dir.Write("20260101120000.txt", "b1\nb2\n");
  EXPECT_EQ(FindBatchPartInKlfFiles(text, 0, Batch(2)).count, 0u);
  EXPECT_EQ(FindBatchPartInKlfFiles(dir / "missing.klf", 0, Batch(2)).count, 0u);
  // A record cut off by the kill is not counted.
  const std::string cut = Header() + Records({"b1", "b2"});
  const std::string path = dir.Write("20260101120001.klf", cut.substr(0, cut.size() - 2));
  EXPECT_EQ(FindBatchPartInKlfFiles(path, 0, Batch(2)).count, 1u);
}

TEST(KlfBatchFinderFileTest, TheEndOfAPartIsWhereTheBatchGoesOn) {
  TempDir dir;
  const std::string head = Header() + Records({"o1"});
  const std::string path = dir.Write("20260101120000.klf", head + Records({"b1", "b2", "b3"}));
  dir.Write("20260101120001.klf", Header() + Records({"b4", "o2"}));
  const std::vector<LogRecord> batch = Batch(6);
  const KlfBatchPart first =
      FindBatchPartInKlfFiles(path, static_cast<std::int64_t>(head.size()), {batch.data(), 2});
  EXPECT_EQ(first.count, 2u);
  EXPECT_EQ(first.path, path);
  const KlfBatchPart rest =
      FindBatchPartInKlfFiles(first.path, first.end, std::span(batch).subspan(2));
  EXPECT_EQ(rest.count, 2u);
  EXPECT_EQ(rest.path, dir / "20260101120001.klf");
  EXPECT_EQ(rest.end, static_cast<std::int64_t>((Header() + Records({"b4"})).size()));
}

}  // namespace
