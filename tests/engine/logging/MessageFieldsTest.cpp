// A message's names and text in one buffer: they stay whole while the text grows past the room
// inside the message, into arena blocks and then into a heap block.
#include <gtest/gtest.h>

#include <string>

#include "engine/logging/MessageFields.h"

namespace {

TEST(MessageFields, NamesAndTextSurviveEveryGrowth) {
  struct Case {
    const char* module;
    const char* logCase;
    std::size_t pieceBytes;
  };
  const std::string longName(300, 'm');
  for (const Case& c : {Case{"Net", "Recv", 7}, Case{"", "", 1}, Case{longName.c_str(), "Case", 61},
                        Case{"Net", longName.c_str(), 1000}}) {
    MessageFields fields(c.module, c.logCase);
    std::string expected;
    EXPECT_STREQ(fields.Text(), "");
    // Up to 20 KB: well past the inline room and past the largest block the arena carves.
    for (char piece = 'a'; expected.size() < 20000; piece = piece == 'z' ? 'a' : piece + 1) {
      const std::string bytes(c.pieceBytes, piece);
      fields.Append(bytes.data(), bytes.size());
      expected += bytes;
      ASSERT_EQ(fields.Text(), expected) << "after " << expected.size() << " bytes";
    }
    EXPECT_STREQ(fields.Module(), c.module);
    EXPECT_STREQ(fields.Case(), c.logCase);
  }
}

}  // namespace
