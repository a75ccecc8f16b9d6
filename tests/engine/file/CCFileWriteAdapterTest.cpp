/*
 * Checks the bytes the write adapter leaves on disk, along with the position and success it
 * reports. Writes gather in a buffer that goes out on Flush, on Close or when it fills, and
 * GetPosition counts the buffered bytes as already written. SeekFromEnd moves back from the
 * logical end, so later text overwrites the tail whether it is still buffered or already in the
 * file. A failure is remembered: the position becomes -1, later text is dropped and Close returns
 * false.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/file/CCEndian.h"
#include "engine/file/CCFileAdapterFactory.h"
#include "support/TempDir.h"

namespace {

TEST(CCFileWriteAdapter, WritesTextAndLittleEndianIntegersExactly) {
  TempDir dir;
  const std::string path = dir / "b.klf";
  const std::unique_ptr<CCFileWriteAdapter> writer = CreateFileWriteAdapter();
  ASSERT_TRUE(writer->Open(path.c_str()));
  writer->WriteText("ab");
  writer->WriteText(nullptr);
  // The explicit length carries the NUL byte through; a plain C string would end in front of it.
  writer->WriteText(std::string_view("\0\n", 2));
  // Just the low byte is written, so 0x1FF leaves 0xFF.
  writer->WriteByte(0x1FF);
  writer->WriteInt16(0x1234);
  writer->WriteInt16(0xFFFE);
  writer->WriteInt32(0x12345678);
  writer->WriteInt32(0xFFFFFFFFu);
  // 2 + 0 + 2 bytes of text, 1 byte, two 16-bit and two 32-bit integers: 4 + 1 + 4 + 8 = 17.
  EXPECT_EQ(writer->GetPosition(), 17);
  EXPECT_TRUE(writer->Close());
  EXPECT_EQ(dir.Read("b.klf"),
            std::string("ab\0\n\xFF\x34\x12\xFE\xFF\x78\x56\x34\x12\xFF\xFF\xFF\xFF", 17));
  EXPECT_EQ(writer->GetPosition(), -1);

  const auto* bytes = reinterpret_cast<const unsigned char*>("\x34\x12\x78\x56\x34\x12");
  EXPECT_EQ(CCEndian::LoadInt16(bytes), 0x1234);
  EXPECT_EQ(CCEndian::LoadInt32(bytes + 2), 0x12345678u);
}

TEST(CCFileWriteAdapter, OpenCreatesOrAppendsAndCreateEmpties) {
  TempDir dir;
  const std::string path = dir / "t.txt";
  CCFileWriteAdapter writer;
  EXPECT_FALSE(writer.Exists(path.c_str()));
  EXPECT_EQ(writer.GetFileSize(path.c_str()), -1);
  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.WriteText("header\n");
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(writer.Open(path.c_str()));
  // Opening an existing file starts at its end, here behind the 7 bytes of "header\n", so the old
  // content survives; Create below empties it.
  EXPECT_EQ(writer.GetPosition(), 7);
  writer.WriteText("body\n");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("t.txt"), "header\nbody\n");
  EXPECT_TRUE(writer.Exists(path.c_str()));
  EXPECT_EQ(writer.GetFileSize(path.c_str()), 12);

  ASSERT_TRUE(writer.Create(path.c_str()));
  EXPECT_EQ(writer.GetFileSize(path.c_str()), 0);
  EXPECT_TRUE(writer.RemoveFile(path.c_str()));
  EXPECT_FALSE(writer.RemoveFile(path.c_str()));

  // Missing parent directories are not created, neither by Open nor by Create.
  EXPECT_FALSE(writer.Open((dir / "no/such/dir/t.txt").c_str()));
  EXPECT_FALSE(writer.Create((dir / "no/such/dir/t.txt").c_str()));
  EXPECT_FALSE(writer.Open(dir.Path().c_str()));
  EXPECT_FALSE(writer.Exists(dir.Path().c_str()));
  EXPECT_EQ(writer.GetFileSize(dir.Path().c_str()), -1);
}

TEST(CCFileWriteAdapter, SeekFromEndRewritesTheTail) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  CCFileWriteAdapter writer;
  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.WriteText("<html><body>\n</body></html>\n");
  // The closing tags and line feed take 15 of the 28 bytes, so the position becomes 13 and the new
  // paragraph goes in front of a rewritten footer.
  writer.SeekFromEnd(15);
  EXPECT_EQ(writer.GetPosition(), 13);
  writer.WriteText("<p>one</p>\n</body></html>\n");
  writer.SeekFromEnd(0);
  writer.WriteText("<!-- end -->");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("page.htm"), "<html><body>\n<p>one</p>\n</body></html>\n<!-- end -->");

  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.SeekFromEnd(1000);  // before the start of the file
  EXPECT_EQ(writer.GetPosition(), -1);
  // After the failed seek this text must not land anywhere, and the error has to last until Close
  // reports it.
  writer.WriteText("lost");
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(dir.Read("page.htm"), "<html><body>\n<p>one</p>\n</body></html>\n<!-- end -->");
}

// The tail rewritten after every record while it is still buffered, going back further than the
// buffer, writing less than was gone back over, and a file cut by someone else after a flush:
// the file holds what writing and seeking on the file itself would have left.
TEST(CCFileWriteAdapter, GoingBackFromTheEndLeavesTheSameFileInOrOutOfTheBuffer) {
  TempDir dir;
  const std::string path = dir / "t.txt";
  CCFileWriteAdapter writer;
  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.WriteText("headFOOT");
  for (int i = 0; i < 3; ++i) {
    writer.SeekFromEnd(4);
    // Each round replaces the 4-byte footer by 3 bytes of record and the footer again, so the
    // footer starts at 4, then 7, then 10.
    EXPECT_EQ(writer.GetPosition(), 4 + 3 * i);
    writer.WriteText("recFOOT");
  }
  ASSERT_TRUE(writer.Flush());
  writer.WriteText("XY");
  // The file holds 17 flushed bytes and the buffer 2. Going back 5 from 19 gives 14, inside the
  // flushed part, so "Z" overwrites the first O of "FOOT" on disk.
  writer.SeekFromEnd(5);  // back past the start of the buffer
  EXPECT_EQ(writer.GetPosition(), 14);
  writer.WriteText("Z");
  writer.SeekFromEnd(0);
  writer.WriteText("abcdef");
  writer.SeekFromEnd(3);
  writer.WriteText("_");  // less than was gone back over: "ef" stays
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("t.txt"), "headrecrecrecFZOTXYabc_ef");

  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.WriteText("0123456789");
  ASSERT_TRUE(writer.Flush());
  std::filesystem::resize_file(path, 30);  // cut back behind the writer's back
  // The end is taken from the file as it is now: 25 old bytes plus 10 make 35, but the cut leaves
  // 30, so "56789" is gone and writing continues after "01234".
  writer.SeekFromEnd(0);
  EXPECT_EQ(writer.GetPosition(), 30);
  writer.WriteText("ab");
  writer.SeekFromEnd(1);
  writer.WriteText("!");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("t.txt"), "headrecrecrecFZOTXYabc_ef01234a!");
}

TEST(CCFileWriteAdapter, BuffersSmallWritesUntilFlushOrClose) {
  TempDir dir;
  const std::string path = dir / "many.klf";
  CCFileWriteAdapter writer;
  ASSERT_TRUE(writer.Open(path.c_str()));
  for (int i = 0; i < 1000; ++i) {
    // Each round adds 2 + 4 + 13 = 19 bytes, hence 19000 after 1000 rounds.
    writer.WriteInt16(1);
    writer.WriteInt32(static_cast<std::uint32_t>(i));
    writer.WriteText("message text\n");
  }
  EXPECT_EQ(writer.GetPosition(), 19000);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);  // nothing written yet
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(std::filesystem::file_size(path), 19000u);

  // These 80000 bytes exceed 65536, so at least one full buffer reaches the file without a Flush;
  // the remainder follows on Close.
  for (int i = 0; i < 4000; ++i) writer.WriteText("a record of twenty b");
  EXPECT_GE(std::filesystem::file_size(path), 19000u + 65536u);  // a full buffer goes out at once
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(std::filesystem::file_size(path), 99000u);
}

TEST(CCFileWriteAdapter, AFailedWriteShowsInPositionAndClose) {
  CCFileWriteAdapter writer;
  // On Linux this device opens normally but fails each write for lack of space. As the text is
  // buffered first, the failure shows up at Flush and not at WriteText.
  ASSERT_TRUE(writer.Open("/dev/full"));
  EXPECT_EQ(writer.GetPosition(), 0);
  writer.WriteText("will not fit");
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(writer.GetPosition(), -1);
  writer.WriteText("ignored");
  EXPECT_EQ(writer.GetPosition(), -1);
  EXPECT_FALSE(writer.Close());
}

}  // namespace
