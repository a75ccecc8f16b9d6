#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "viewer/core/CCChunkedArray.h"
#include "viewer/core/CCViewPositions.h"

namespace {

// Chunks of four items: appends that start, end and span chunk boundaries, and a fresh start.
TEST(ChunkedArrayTest, KeepsItemsInOrderAcrossChunks) {
  CCChunkedArray<int, 2> array;
  std::vector<int> expected;
  for (const int size : {3, 1, 6, 0, 9}) {
    std::vector<int> items(static_cast<std::size_t>(size));
    std::iota(items.begin(), items.end(), static_cast<int>(expected.size()) * 10);
    array.Append(items);
    expected.insert(expected.end(), items.begin(), items.end());
  }
  ASSERT_EQ(array.Size(), expected.size());
  std::vector<int> visited;
  array.ForEachChunk([&](std::uint32_t first, std::span<const int> items) {
    EXPECT_EQ(first, visited.size());
    EXPECT_EQ(first % 4, 0u);
    EXPECT_LE(items.size(), 4u);
    visited.insert(visited.end(), items.begin(), items.end());
  });
  EXPECT_EQ(visited, expected);
  for (std::uint32_t i = 0; i < array.Size(); ++i) EXPECT_EQ(array[i], expected[i]);
  array.Clear();
  EXPECT_EQ(array.Size(), 0u);
  array.Append(std::vector<int>{7});
  EXPECT_EQ(array[0], 7);
}

// Every position holds its index and is found by it, whether it lies in the leading run of
// positions that hold their own index or after it; indices not shown are not found; runs of
// positions collected from any start are the shown indices from there.
void ExpectPositions(const std::vector<std::vector<std::uint32_t>>& batches,
                     CCViewPositions positions = {}) {
  std::vector<std::uint32_t> shown;
  for (const auto& batch : batches) {
    positions.Append(batch);
    shown.insert(shown.end(), batch.begin(), batch.end());
  }
  ASSERT_EQ(positions.Count(), shown.size());
  for (std::uint32_t position = 0; position < shown.size(); ++position) {
    ASSERT_EQ(positions.At(position), shown[position]) << "position " << position;
    ASSERT_EQ(positions.Find(shown[position]), position) << "index " << shown[position];
  }
  // Shown indices ascend: the ones in between are the ones not shown.
  std::size_t next = 0;
  const std::uint32_t end = shown.empty() ? 1 : shown.back() + 2;
  for (std::uint32_t index = 0; index < end; ++index) {
    if (next < shown.size() && shown[next] == index) {
      ++next;
    } else {
      ASSERT_EQ(positions.Find(index), -1) << "index " << index;
    }
  }
  const auto size = static_cast<std::uint32_t>(shown.size());
  for (const std::uint32_t first : {0u, 1u, size / 3, size / 2 + 63, size - 1, size, size + 1}) {
    std::vector<std::uint32_t> collected;
    positions.Collect(first, 700, collected);
    const auto begin = shown.begin() + std::min(first, size);
    EXPECT_EQ(collected, std::vector<std::uint32_t>(
                             begin, begin + std::min<std::ptrdiff_t>(700, shown.end() - begin)))
        << "from " << first;
  }
}

TEST(ViewPositionsTest, HoldAndFindEveryShownIndex) {
  const std::vector<std::vector<std::vector<std::uint32_t>>> cases = {
      {},
      {{0, 1, 2}, {3, 4}},         // every entry shown
      {{0, 1, 2, 5, 6}, {7, 9}},   // a gap ends the leading run
      {{0, 1}, {3}, {4, 5}, {6}},  // listed positions in several batches
      {{2, 3, 4}},                 // no leading run
      {{}, {0}, {}, {1, 8}},       // empty batches
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPositions(cases[i]);
  }
}

// Positions over many blocks of marks, in batches of the reader's size; a fresh start, both
// letting the memory go and keeping it for other positions.
TEST(ViewPositionsTest, HoldPositionsOverManyBlocks) {
  std::vector<std::vector<std::uint32_t>> batches(1, std::vector<std::uint32_t>{0, 1, 2});
  for (std::uint32_t index = 4; index < 1'300'000;) {
    auto& batch = batches.emplace_back();
    for (; batch.size() < 16384 && index < 1'300'000; index += 2) batch.push_back(index);
  }
  ExpectPositions(batches);
  CCViewPositions positions;
  positions.Append(batches[1]);
  positions.Clear();
  positions.Append(std::vector<std::uint32_t>{0, 1});
  EXPECT_EQ(positions.Count(), 2u);
  EXPECT_EQ(positions.Find(1), 1);
  // Every third index of the same range, where the kept words still hold other marks.
  positions.Append(batches[1]);
  positions.ClearKeepingMemory();
  std::vector<std::uint32_t> thirds;
  for (std::uint32_t index = 1; index < 1'300'000; index += 3) thirds.push_back(index);
  ExpectPositions({thirds}, std::move(positions));
}

}  // namespace
