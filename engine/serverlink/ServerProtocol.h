#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The log server's wire protocol (docs/protocol.md), shared by the server and its clients:
// frames, the values inside them, the member numbers, the limits and the first exchange.
namespace orx::protocol {

// The newest version this code speaks, and the oldest it still accepts. Version 2 adds
// QuickLogBatchSequenced.
inline constexpr std::uint16_t kVersion = 2;
inline constexpr std::uint16_t kLowestVersion = 1;
inline constexpr char kMagic[4] = {'O', 'R', 'X', 'L'};
inline constexpr std::size_t kFrameHeaderSize = 4;
// Largest payload of one frame, in either direction.
inline constexpr std::uint32_t kMaxFrameSize = 8u << 20;
// Longest string value.
inline constexpr std::uint32_t kMaxStringSize = 1u << 20;
// Most messages in one QuickLogBatch request.
inline constexpr std::uint32_t kMaxBatchCount = 65536;
// The string length that stands for a null string.
inline constexpr std::uint32_t kNullString = 0xFFFFFFFFu;
// Bytes of the client identity of a QuickLogBatchSequenced request.
inline constexpr std::uint32_t kClientIdentitySize = 16;

// Members of the server's Application object by dispatch id, and the batch member.
enum class Member : std::uint16_t {
  Test = 1,
  Initialize = 2,
  Shutdown = 3,
  QuickLog = 4,
  LastErrorCode = 5,
  LastErrorDescription = 6,
  IsInitialized = 7,
  OpenLogChannel = 8,
  CloseLogChannel = 9,
  LogChannelIsOpen = 10,
  LogChannelGetCurrentLogFile = 11,
  QuickLogEx = 12,
  GetLogChannelName = 13,
  ModifyIndexLogServer = 14,
  ModifyIndexLogChannelList = 15,
  ModifyIndexStateMsgList = 16,
  GetStateMsgListStr = 17,
  GetVersionInfoStr = 18,
  QuickLogBatch = 100,
  GetClientList = 101,
  QuickLogBatchSequenced = 102,
};

// Status of the server's answer to the first exchange.
enum class HelloStatus : std::uint16_t {
  Accepted = 0,
  NoCommonVersion = 1,
  TokenRefused = 2,
  TooManyConnections = 3
};

// Builds one frame: the 4-byte length, then the payload appended value by value.
class FrameWriter {
 public:
  FrameWriter();
  FrameWriter& Bool(bool value);
  FrameWriter& U16(std::uint16_t value);
  FrameWriter& Short(std::int16_t value);
  FrameWriter& U32(std::uint32_t value);
  FrameWriter& Long(std::int64_t value);
  // A string longer than kMaxStringSize is cut to that size.
  FrameWriter& String(std::string_view value);
  FrameWriter& NullString();
  FrameWriter& Raw(std::span<const std::uint8_t> bytes);
  // Overwrites a U32 written earlier at payload offset (a count known only at the end).
  void PatchU32(std::size_t offset, std::uint32_t value);
  // Starts a request frame for member.
  FrameWriter& Request(Member member) { return U16(static_cast<std::uint16_t>(member)); }

  std::size_t PayloadSize() const { return m_bytes.size() - kFrameHeaderSize; }
  // The whole frame with its length filled in; the writer stays usable for appending.
  std::span<const std::uint8_t> Frame();
  // Forgets the payload, ready for the next frame.
  void Clear();

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Reads the values of one payload in order. Every read fails (false) once the payload is too
// short or a value is invalid, and then leaves the output alone.
class FrameReader {
 public:
  explicit FrameReader(std::span<const std::uint8_t> payload) : m_rest(payload) {}
  bool Bool(bool& value);
  bool U16(std::uint16_t& value);
  bool Short(std::int16_t& value);
  bool U32(std::uint32_t& value);
  bool Long(std::int64_t& value);
  // A null string reads as nothing.
  bool String(std::optional<std::string>& value);
  // As String, with a null string read as "".
  bool Text(std::string& value);
  bool Magic();
  bool AtEnd() const { return m_rest.empty(); }

 private:
  bool Take(std::size_t size, std::span<const std::uint8_t>& bytes);
  std::span<const std::uint8_t> m_rest;
};

// Where a buffer of received bytes stands: a whole frame at its start, not yet, or a frame whose
// announced size exceeds the limit (the connection must be closed).
enum class FrameStatus { Incomplete, Complete, Oversized };
FrameStatus PeekFrame(std::span<const std::uint8_t> buffer, std::uint32_t& payloadSize);

// The first exchange. The client sends the range of versions it speaks and, for TCP, the token.
struct ClientHello {
  std::uint16_t lowest = kLowestVersion;
  std::uint16_t highest = kVersion;
  std::string token;
};
void WriteClientHello(FrameWriter& frame, const ClientHello& hello);
bool ReadClientHello(FrameReader& reader, ClientHello& hello);

struct ServerHello {
  HelloStatus status = HelloStatus::Accepted;
  std::uint16_t version = kVersion;
  std::string serverVersion;
};
void WriteServerHello(FrameWriter& frame, const ServerHello& hello);
bool ReadServerHello(FrameReader& reader, ServerHello& hello);
// The version a server answers a client's range with: the highest both speak; nothing when
// the ranges do not meet.
std::optional<std::uint16_t> ChooseVersion(const ClientHello& hello);

// One message of a QuickLogEx or QuickLogBatch request.
struct LogRecord {
  std::int64_t timeStamp = 0;
  std::string module;
  std::string logCase;
  std::string text;
  std::int16_t level = 1;
};
// The wire size of a record in a batch.
std::size_t BatchRecordSize(std::string_view module, std::string_view logCase,
                            std::string_view text);
void WriteBatchRecord(FrameWriter& frame, std::int64_t timeStamp, std::string_view module,
                      std::string_view logCase, std::string_view text, std::int16_t level);
bool ReadBatchRecord(FrameReader& reader, LogRecord& record);

}  // namespace orx::protocol
