#pragma once

#include <string_view>
#include <utility>
#include <vector>

// The parameters a message's text ends with when the message was sent with named parameters: a
// line feed, 80 '=', a line feed, "LogMsg-Parameter(s): ", then name=value pairs in ascending name
// order separated by ", ". Values are written as they are, so a value may hold ", " and "=" too:
// a pair starts only where a name follows that is greater than the previous one (names are
// written in ascending order and hold neither "=" nor ", "); any other ", " belongs to the value.
// Views into the parsed text: it must outlive the result. Thread-safe (no shared state).
struct MessageParameters {
  // Splits text into the message's own text and its parameters. A text without the block is all
  // message text, without parameters.
  static MessageParameters Parse(std::string_view text);

  // The value of a parameter; nullptr when the message has none of that name.
  const std::string_view* Find(std::string_view name) const;

  std::string_view text;
  std::vector<std::pair<std::string_view, std::string_view>> parameters;
};
