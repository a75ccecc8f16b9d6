/*
 * Each public reading packs one request, sends it over the shared connection and decodes the
 * reply, and all of them end in the Call template. Counter and Text wrap Call for the two common
 * reply shapes, a 16-bit number and a string, while IsInitialized and GetClientList hand it
 * decoders of their own. An empty optional means that no usable answer came. Connect has to
 * succeed first, because a reading on a closed connection returns nothing and does not open one.
 */
#include "server_manager/core/LogServerReader.h"

#include <vector>

using orx::protocol::FrameReader;
using orx::protocol::FrameWriter;
using orx::protocol::Member;

bool LogServerReader::Connect() {
  Observe();
  // The reason for a failure is dropped here; callers learn only whether a connection opened.
  std::string error;
  return m_connection.Open(m_address, error, false);
}

// Value must be default-constructible, and read fills it and returns false when the bytes do not
// fit.
template <typename Value, typename Read>
std::optional<Value> LogServerReader::Call(FrameWriter& request, Read read) {
  Observe();
  std::vector<std::uint8_t> reply;
  std::string error;
  // The IsOpen test comes first, so nothing is sent without a connection. A transport failure and
  // a closed connection look the same to the caller.
  if (!m_connection.IsOpen() || !m_connection.Call(request, reply, error)) return std::nullopt;
  FrameReader reader(reply);
  Value value{};
  // Bytes left over count as failure too: a reply holding a valid bool and one more byte is
  // rejected.
  if (read(reader, value) && reader.AtEnd()) return value;
  // A reply of the wrong shape means the two ends no longer agree on where frames begin.
  m_connection.Close();
  return std::nullopt;
}

// Compare these counters for equality, not order. Being 16 bits wide and signed, they pass from
// 32767 to -32768.
std::optional<std::int16_t> LogServerReader::Counter(Member member) {
  FrameWriter request;
  request.Request(member);
  return Call<std::int16_t>(
      request, [](FrameReader& reader, std::int16_t& value) { return reader.Short(value); });
}

std::optional<std::string> LogServerReader::Text(FrameWriter& request) {
  return Call<std::string>(
      request, [](FrameReader& reader, std::string& value) { return reader.Text(value); });
}

std::optional<bool> LogServerReader::IsInitialized() {
  FrameWriter request;
  request.Request(Member::IsInitialized);
  return Call<bool>(request, [](FrameReader& reader, bool& value) { return reader.Bool(value); });
}

std::optional<std::int16_t> LogServerReader::ModifyIndexLogChannelList() {
  return Counter(Member::ModifyIndexLogChannelList);
}

std::optional<std::int16_t> LogServerReader::ModifyIndexStateMsgList() {
  return Counter(Member::ModifyIndexStateMsgList);
}

// An empty string is an answer and differs from no value, so a caller can count up from 0 until ""
// and know the list is complete.
std::optional<std::string> LogServerReader::GetLogChannelName(std::int16_t index) {
  FrameWriter request;
  request.Request(Member::GetLogChannelName).Short(index);
  return Text(request);
}

std::optional<std::string> LogServerReader::GetStateMsgListStr() {
  FrameWriter request;
  request.Request(Member::GetStateMsgListStr);
  return Text(request);
}

std::optional<std::string> LogServerReader::GetVersionInfoStr() {
  FrameWriter request;
  request.Request(Member::GetVersionInfoStr);
  return Text(request);
}

std::optional<std::string> LogServerReader::LogChannelGetCurrentLogFile(
    const std::string& channel) {
  FrameWriter request;
  request.Request(Member::LogChannelGetCurrentLogFile).String(channel);
  return Text(request);
}

// The count is not trusted for reserving: each string must be there to be read.
std::optional<std::vector<std::string>> LogServerReader::GetClientList() {
  FrameWriter request;
  request.Request(Member::GetClientList);
  return Call<std::vector<std::string>>(request,
                                        [](FrameReader& reader, std::vector<std::string>& clients) {
                                          std::uint32_t count = 0;
                                          // A count of 0 gives an empty list, which is not the
                                          // same as no answer.
                                          if (!reader.U32(count)) return false;
                                          for (std::uint32_t i = 0; i < count; ++i) {
                                            // Each string is decoded straight into the new last
                                            // element. If one fails, Call discards the whole
                                            // vector, so no partial list gets out.
                                            if (!reader.Text(clients.emplace_back())) return false;
                                          }
                                          return true;
                                        });
}
