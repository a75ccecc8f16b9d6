#include "engine/platform/PageMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using orx::platform::kLargePageBytes;

// The process's mapped address space in KiB.
std::size_t VirtualKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7));
  }
  return 0;
}

}  // namespace

TEST(PageMemory, HandsOutAlignedWritableRanges) {
  const std::size_t bytes = 2 * kLargePageBytes;
  auto* memory = static_cast<unsigned char*>(orx::platform::MapPresentPages(bytes));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % kLargePageBytes, 0U);
  // Fresh memory reads as zero, and every part of it keeps what is written.
  EXPECT_EQ(memory[0], 0);
  EXPECT_EQ(memory[bytes - 1], 0);
  for (std::size_t offset = 0; offset < bytes; offset += 4096) memory[offset] = 0xA5;
  memory[bytes - 1] = 0x5A;
  for (std::size_t offset = 0; offset < bytes; offset += 4096) ASSERT_EQ(memory[offset], 0xA5);
  EXPECT_EQ(memory[bytes - 1], 0x5A);
  orx::platform::UnmapPages(memory, bytes);
}

TEST(PageMemory, KeepsNothingMappedBeyondTheRangesItHandsOut) {
  // Aligning maps a large page more than asked for; what is not handed out must go back at once,
  // or every mapping would leave address space behind.
  const std::size_t before = VirtualKilobytes();
  for (int round = 0; round < 32; ++round) {
    void* memory = orx::platform::MapPresentPages(kLargePageBytes);
    ASSERT_NE(memory, nullptr);
    orx::platform::UnmapPages(memory, kLargePageBytes);
  }
  EXPECT_LT(VirtualKilobytes(), before + kLargePageBytes / 1024);
}
