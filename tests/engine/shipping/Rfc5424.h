/*
 * Splits one syslog message from left to right into its header fields, its structured data and its
 * text. ParseRfc5424 and its two lambdas share one read position, which moves past a part only
 * once that part has been accepted, so the steps must stay in the order of the format. Where a
 * check fails the result is nullopt, and no partly filled message is returned.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A strict reader of one RFC 5424 message (without framing), for checking what the syslog output
// produced and what a collector wrote back.
struct Rfc5424Message {
  int priority = -1;
  std::string timestamp, hostName, appName, procId, msgId;
  // SD-ID -> its parameters in order, values unescaped.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> data;
  std::string text;

  // The value of the first parameter called name in element id; nullopt when absent.
  std::optional<std::string> Param(const std::string& id, const std::string& name) const {
    auto element = data.find(id);
    if (element == data.end()) return std::nullopt;
    for (const auto& [key, value] : element->second)
      if (key == name) return value;
    return std::nullopt;
  }
};

inline std::optional<Rfc5424Message> ParseRfc5424(std::string_view in) {
  Rfc5424Message out;
  std::size_t at = 0;
  // Reads up to the next single space and steps over it. An empty field is refused, so two spaces
  // in a row end the parsing; a "-" for an absent value is kept as it is.
  auto token = [&](std::string& field) {
    const std::size_t end = in.find(' ', at);
    if (end == std::string_view::npos || end == at) return false;
    field = std::string(in.substr(at, end - at));
    at = end + 1;
    return true;
  };
  std::string head;
  if (!token(head) || head.size() < 5 || head[0] != '<' || head.substr(head.size() - 2) != ">1")
    return std::nullopt;
  // Drops the leading '<' and the trailing ">1": "<134>1" has six characters, and the three from
  // index 1 give 134.
  out.priority = std::stoi(head.substr(1, head.size() - 3));
  if (!token(out.timestamp) || !token(out.hostName) || !token(out.appName) || !token(out.procId) ||
      !token(out.msgId))
    return std::nullopt;
  // Accepts names of 1 to 32 characters and leaves the position on the stop character, which the
  // caller checks itself.
  auto sdName = [&](std::string& name, std::string_view stops) {
    const std::size_t end = in.find_first_of(stops, at);
    if (end == std::string_view::npos || end == at || end - at > 32) return false;
    name = std::string(in.substr(at, end - at));
    at = end;
    return true;
  };
  // A single '-' stands for no structured data and leaves the map empty.
  if (at < in.size() && in[at] == '-') {
    ++at;
  } else {
    while (at < in.size() && in[at] == '[') {
      ++at;
      std::string id;
      if (!sdName(id, " ]")) return std::nullopt;
      // A reference into the map, so an element without parameters is recorded too, and a repeated
      // id adds to the same list.
      auto& params = out.data[id];
      while (at < in.size() && in[at] == ' ') {
        ++at;
        std::string name;
        if (!sdName(name, "=") || in.substr(at, 2) != "=\"") return std::nullopt;
        at += 2;
        std::string value;
        while (at < in.size() && in[at] != '"') {
          // The backslash is dropped only in front of '"', '\\' or ']'; before another character
          // it stays part of the value. So a\"b is read as a"b, while a\nb keeps its backslash.
          if (in[at] == '\\' && at + 1 < in.size() &&
              (in[at + 1] == '"' || in[at + 1] == '\\' || in[at + 1] == ']'))
            ++at;
          else if (in[at] == ']')
            return std::nullopt;  // an unescaped ']' inside a value
          value += in[at++];
        }
        // The input ended before the closing quote.
        if (at == in.size()) return std::nullopt;
        ++at;
        params.emplace_back(name, value);
      }
      if (at == in.size() || in[at] != ']') return std::nullopt;
      ++at;
    }
  }
  // A message may end right after the structured data, which leaves the text empty. Otherwise
  // exactly one space is removed, and further spaces belong to the text.
  if (at < in.size()) {
    if (in[at] != ' ') return std::nullopt;
    out.text = std::string(in.substr(at + 1));
  }
  return out;
}
