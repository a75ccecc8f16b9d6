#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// One message of a stream as the NATS destination publishes it (docs/plugins.md, "Message"),
// read back: a JSON object whose members are strings, numbers or (params) an object of strings.
struct StreamMessage {
  std::map<std::string, std::string> strings;  // string members, unescaped
  std::map<std::string, std::int64_t> numbers;
  std::map<std::string, std::string> params;

  // Parses payload; false with the reason for anything else (not JSON, nesting beyond params,
  // controls in strings, bytes that are not UTF-8, trailing bytes, more than kMaxSize bytes).
  static bool Parse(std::string_view payload, StreamMessage& message, std::string& error);

  static constexpr std::size_t kMaxSize = 64u << 20;
};
