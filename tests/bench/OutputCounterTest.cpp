#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common/OutputCounter.h"
#include "support/TempDir.h"

namespace orx::bench {
namespace {

namespace fs = std::filesystem;

class OutputCounterTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  void Write(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((m_dir / relative).parent_path());
    std::ofstream(m_dir / relative, std::ios::binary) << bytes;
  }

  TempDir m_temp;
  fs::path m_dir = m_temp.Path();
};

// A text file, a binary file with records in the style of KLF (NUL-terminated texts between
// binary fields) and a file in a subdirectory; ids 0..9 are expected.
TEST_P(OutputCounterTest, FindsEveryIdOnceWhateverTheChunkSize) {
  Write("a.log",
        "2026 INFO Net Recv text msgid=0\n"
        "2026 INFO Net Recv text msgid=1\n"
        "2026 INFO Net Recv text msgid=1\n"   // duplicate
        "2026 INFO Net Recv text msgid=42\n"  // outside the workload
        "2026 INFO Net Recv text msgid=\n"    // no id
        "2026 INFO Net Recv text msgid=9");   // last bytes of the file, no line end
  Write("run/b.klf", std::string("\x01\x00\x10\x20 text msgid=2\0\x01\x00 text msgid=3\0", 36) +
                         std::string(" msgid=99999999999\n") +  // too long for an id
                         std::string("msgid=4\n"));             // no blank before: not a marker
  OutputCounter counter(10, GetParam());
  std::string error;
  ASSERT_TRUE(counter.CountDirectory(m_dir.string(), error)) << error;
  const OutputCount count = counter.Result();
  EXPECT_EQ(count.distinct, 5u);  // 0, 1, 2, 3, 9
  EXPECT_EQ(count.duplicates, 1u);
  EXPECT_EQ(count.foreign, 3u);
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, OutputCounterTest,
                         ::testing::Values(1, 2, 5, 7, 8, 13, std::size_t{1} << 20));

TEST_F(OutputCounterTest, ReportsADirectoryThatCannotBeListed) {
  OutputCounter counter(1);
  std::string error;
  EXPECT_FALSE(counter.CountDirectory((m_dir / "missing").string(), error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace orx::bench
