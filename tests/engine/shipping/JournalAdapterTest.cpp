// The JOURNAL destination against a reader of the journal's native protocol, and against the
// journal itself where one runs.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "DatagramReader.h"
#include "ShippingChannel.h"
#include "engine/platform/ProcessId.h"

namespace {

using Fields = std::multimap<std::string, std::string>;

// The fields of one native-protocol entry; an empty map when it is malformed.
Fields ParseEntry(const std::string& entry) {
  // A field has one of two forms: NAME=value up to the line end, or NAME alone on its line
  // followed by an 8-byte length, the value and a newline. Whichever of '=' and newline comes
  // first after the name tells them apart. The second form exists for values that contain newlines
  // themselves.
  Fields fields;
  std::size_t at = 0;
  while (at < entry.size()) {
    const std::size_t end = entry.find_first_of("=\n", at);
    if (end == std::string::npos) return {};
    const std::string name = entry.substr(at, end - at);
    if (entry[end] == '=') {
      const std::size_t lineEnd = entry.find('\n', end);
      if (lineEnd == std::string::npos) return {};
      fields.emplace(name, entry.substr(end + 1, lineEnd - end - 1));
      at = lineEnd + 1;
    } else {
      std::uint64_t length = 0;
      // The newline after the name and the eight length bytes take nine characters, which must all
      // be present before they are read.
      if (end + 9 > entry.size()) return {};
      // The length is little-endian, so the loop starts with the last byte: 2C 01 followed by six
      // zero bytes gives 0x012C, which is 300.
      for (int byte = 7; byte >= 0; --byte)
        length = (length << 8) | static_cast<unsigned char>(entry[end + 1 + byte]);
      const std::size_t valueAt = end + 9;
      // The value must be followed by a newline inside the entry. The bounds test comes first so
      // that the index in the second test is valid.
      if (valueAt + length >= entry.size() || entry[valueAt + length] != '\n') return {};
      fields.emplace(name, entry.substr(valueAt, length));
      at = valueAt + length + 1;
    }
  }
  return fields;
}

// Fields is a multimap so that a field sent twice shows up here as a count of 2. A missing or
// repeated field fails the test without ending it, and the remaining fields are still compared.
std::string Field(const Fields& fields, const std::string& name) {
  EXPECT_EQ(fields.count(name), 1u) << name;
  auto found = fields.find(name);
  return found == fields.end() ? "" : found->second;
}

class JournalAdapterTest : public ShippingChannelTest {};

// Messages logged while no journal listens wait; once it listens every message arrives once, in
// order, with every field; an entry too large for a datagram comes as a sealed memory file.
TEST_F(JournalAdapterTest, EveryMessageArrivesWithItsFields) {
  constexpr int kBefore = 20;
  constexpr int kAfter = 20;
  const std::string path = m_dir / "journal.socket";
  // No socket exists at this path yet. Opening the channel must succeed all the same, because the
  // journal may start later than the program.
  OrxOutputLogChannel* channel = Open("JOURNAL", "JournalSocket = " + path + "\n");
  ASSERT_NE(channel, nullptr) << m_error;
  EXPECT_EQ(channel->GetCurrentLogFile(), path);
  for (int i = 0; i < kBefore; ++i) LogNumbered(*channel, i);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a write period passes

  // Binding creates the socket, so only from here on can the messages logged before be delivered,
  // together with the next 20.
  DatagramReader reader(path);
  for (int i = kBefore; i < kBefore + kAfter; ++i) LogNumbered(*channel, i);
  // The size, 300012 bytes, forces the way through a memory file, and the newline forces the field
  // form with a length.
  const std::string large = std::string(300000, 'L') + "\nsecond line";
  OrxLogMsg big = channel->CreateLogMsg("Big", "Large", LEVEL_ERROR);
  big << large;
  big.AddParam("size", static_cast<int>(large.size()));
  ASSERT_TRUE(big.Send());
  // Logging ends here, before the wait, and the channel pointer is not used again.
  GetOrxLogLib().Deinitialize();

  const auto datagrams = reader.WaitFor(kBefore + kAfter + 1);
  // WaitFor() returns what it has when its time runs out, and may return more than was asked for.
  // The exact count protects the indexing below and also reveals messages that were delivered
  // twice.
  ASSERT_EQ(datagrams.size(), std::size_t{kBefore + kAfter + 1});
  for (int i = 0; i < kBefore + kAfter; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(datagrams[i].viaFile);
    // An empty map means that the entry did not parse, so the raw bytes are printed in that case.
    const Fields fields = ParseEntry(datagrams[i].bytes);
    ASSERT_FALSE(fields.empty()) << datagrams[i].bytes;
    const Expected expected = Numbered(i);
    EXPECT_EQ(Field(fields, "MESSAGE"), expected.text);
    EXPECT_EQ(Field(fields, "PRIORITY"), std::to_string(expected.severity));
    EXPECT_EQ(Field(fields, "SYSLOG_IDENTIFIER"), kApplication);
    EXPECT_EQ(Field(fields, "ORX_MODULE"), expected.module);
    EXPECT_EQ(Field(fields, "ORX_CASE"), expected.logCase);
    EXPECT_EQ(Field(fields, "ORX_CHANNEL"), "Ship");
    EXPECT_EQ(Field(fields, "ORX_LEVEL"), std::to_string(expected.level));
    EXPECT_EQ(Field(fields, "ORX_PARAM_SEQ"), std::to_string(i));
    EXPECT_EQ(Field(fields, "ORX_PARAM_WHO"), expected.who);
  }
  const auto& last = datagrams.back();
  EXPECT_TRUE(last.viaFile);
  const int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
  // Masked, so that further seals on the file do not fail the test.
  EXPECT_EQ(last.seals & seals, seals);
  const Fields fields = ParseEntry(last.bytes);
  EXPECT_EQ(Field(fields, "MESSAGE"), large);
  // A parameter's name arrives in upper case behind a prefix: "size" becomes ORX_PARAM_SIZE.
  EXPECT_EQ(Field(fields, "ORX_PARAM_SIZE"), std::to_string(large.size()));
}

// Where a journal runs, its reader shows the entry with this system's fields.
TEST_F(JournalAdapterTest, JournalShowsTheFields) {
  const char* journalSocket = "/run/systemd/journal/socket";
  // Both parts are needed: a socket this process may write to, and a working journalctl to read
  // the entry back. A non-zero result of the command leads to the skip.
  if (::access(journalSocket, W_OK) != 0 || std::system("journalctl --version >/dev/null 2>&1"))
    GTEST_SKIP() << "no journal runs here (" << journalSocket << " is missing)";
  // Process id and clock value make the mark unique to this run, so the query cannot match entries
  // of earlier runs. It consists of letters and digits only and needs no quoting in the shell
  // command.
  const std::string mark =
      "run" + std::to_string(orx::platform::CurrentProcessId()) + "x" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  OrxOutputLogChannel* channel = Open("JOURNAL", "");
  ASSERT_NE(channel, nullptr) << m_error;
  OrxLogMsg message = channel->CreateLogMsg("Db", "Check", LEVEL_WARNING);
  message << "journal check";
  message.AddParam("mark", mark.c_str());
  ASSERT_TRUE(message.Send());
  GetOrxLogLib().Deinitialize();

  const std::string command = "journalctl -o json --no-pager ORX_PARAM_MARK=" + mark;
  std::string json;
  // The journal stores entries some time after receiving them, so the query is repeated until it
  // prints something, with at least 10 seconds of waiting in total before it gives up.
  for (int attempt = 0; attempt < 100 && json.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
      json.append(buffer, got);
    ::pclose(pipe);
  }
  // These are plain text matches on the JSON output, so they depend on its having no blanks around
  // the colons. LEVEL_WARNING must appear as priority 4, the syslog value for a warning.
  for (const char* field : {"\"MESSAGE\":\"journal check\"", "\"PRIORITY\":\"4\"",
                            "\"ORX_MODULE\":\"Db\"", "\"ORX_CASE\":\"Check\"",
                            "\"ORX_CHANNEL\":\"Ship\"", "\"SYSLOG_IDENTIFIER\":\"Ship Test\""})
    EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
}

}  // namespace
