// The message arena: blocks stay intact and aligned while others are made and freed, on any
// thread, and chunks emptied on one thread are used again by another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/logging/CCLogModules.h"
#include "engine/logging/MessageArena.h"

namespace {

struct Block {
  unsigned char* bytes;
  std::size_t size;
  unsigned char fill;
};

Block MakeBlock(std::size_t size, unsigned char fill) {
  auto* bytes = static_cast<unsigned char*>(MessageArena::Allocate(size));
  std::memset(bytes, fill, size);
  return {bytes, size, fill};
}

bool Intact(const Block& block) {
  for (std::size_t i = 0; i < block.size; ++i) {
    if (block.bytes[i] != block.fill) return false;
  }
  return true;
}

// Sizes from one byte to past what a chunk carves (those come from the heap).
const std::size_t kSizes[] = {1, 15, 16, 17, 120, 192, 4000, 8192, 9000, 70000};

TEST(MessageArena, BlocksAreAlignedAndKeepTheirBytesWhileOthersComeAndGo) {
  std::vector<Block> kept;
  for (int round = 0; round < 2000; ++round) {
    const std::size_t size = kSizes[round % std::size(kSizes)];
    Block block = MakeBlock(size, static_cast<unsigned char>(round));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes) % alignof(std::max_align_t), 0u);
    if (round % 3 == 0) {
      kept.push_back(block);
    } else {
      MessageArena::Free(block.bytes);
    }
  }
  for (const Block& block : kept) {
    EXPECT_TRUE(Intact(block)) << block.size;
    MessageArena::Free(block.bytes);
  }
  MessageArena::Free(nullptr);
}

// Producers make blocks that a consumer frees, as senders and a channel thread do; each round
// reuses the chunks the last one emptied. Run under the sanitizers, this also checks the
// hand-over between threads.
TEST(MessageArena, BlocksMadeOnOneThreadAreFreedOnAnother) {
  constexpr int kProducers = 3;
  constexpr int kBlocksEach = 20000;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<Block>> made(kProducers);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&made, p] {
        for (int i = 0; i < kBlocksEach; ++i) {
          made[p].push_back(MakeBlock(kSizes[i % 6], static_cast<unsigned char>(p * 31 + i)));
        }
      });
    }
    for (auto& producer : producers) producer.join();
    std::thread consumer([&made] {
      for (auto& blocks : made) {
        for (const Block& block : blocks) {
          EXPECT_TRUE(Intact(block));
          MessageArena::Free(block.bytes);
        }
      }
    });
    consumer.join();
  }
}

TEST(CCLogModulesSet, KeepsOrderAndUniquenessInsideAndBeyondItsInlineRoom) {
  std::vector<CCLogTarget*> modules;
  for (std::uintptr_t i = 1; i <= 6; ++i) modules.push_back(reinterpret_cast<CCLogTarget*>(i * 16));
  CCLogModules set;
  for (CCLogTarget* module : modules) {
    EXPECT_TRUE(set.Add(module));
    EXPECT_FALSE(set.Add(module));
    const CCLogModules copy = set;
    EXPECT_TRUE(
        std::equal(copy.begin(), copy.end(), modules.begin(), modules.begin() + set.Count()));
  }
  EXPECT_TRUE(set.Remove(modules[1]));
  EXPECT_FALSE(set.Remove(modules[1]));
  EXPECT_EQ(
      std::vector<CCLogTarget*>(set.begin(), set.end()),
      (std::vector<CCLogTarget*>{modules[0], modules[2], modules[3], modules[4], modules[5]}));
  for (CCLogTarget* module : modules) set.Remove(module);
  EXPECT_TRUE(set.Empty());
  EXPECT_TRUE(set.Add(modules[5]));
  EXPECT_EQ(std::vector<CCLogTarget*>(set.begin(), set.end()),
            std::vector<CCLogTarget*>{modules[5]});
  set.Clear();
  EXPECT_EQ(set.begin(), set.end());
}

}  // namespace
