#pragma once

// Optional formatting calls over the fmt library, in the style of C++20's std::format:
//
//   Format(message, "{} of {}", done, total);
//   LogFormat(channel, LEVEL_INFO, "Copy", "Progress", "{} of {} files", done, total);
//
// Only this header needs fmt (Debian: libfmt-dev); a program that includes it links fmt
// (CMake: fmt::fmt, pkg-config: fmt) besides orxloglib2. <orxloglib2/OrxLogLib.h> itself needs
// nothing beyond the standard library. Format strings are checked at compile time.

#include <fmt/format.h>

#include <exception>
#include <iterator>
#include <utility>

#include <orxloglib2/OrxLogLib.h>

// Appends the formatted text to the message's text, up to its first NUL, as operator<< does.
// Nothing is formatted for the null message (a message no channel logs). Never throws: a value
// whose formatting fails leaves the text as it was. Thread-safety: that of the message handle.
template <typename... Args>
OrxLogMsg& Format(OrxLogMsg& message, fmt::format_string<Args...> format, Args&&... args) {
  if (message.IsNullLogMsg()) return message;
  try {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), format, std::forward<Args>(args)...);
    text.push_back('\0');
    message << static_cast<const char*>(text.data());
  } catch (const std::exception&) {
    // An allocation or a value's own formatter failed: the message keeps its text.
  }
  return message;
}

// Creates a message of that level, module and case on the channel, with the formatted text, and
// sends it. Returns what Send returns: false when channel is null or the channel does not log
// the message (closed, or its filters drop it; then nothing is formatted). Thread-safe as
// OrxOutputLogChannel::CreateLogMsg.
template <typename... Args>
bool LogFormat(OrxOutputLogChannel* channel, OrxLogLevel level, const char* module,
               const char* logCase, fmt::format_string<Args...> format, Args&&... args) {
  if (channel == nullptr) return false;
  OrxLogMsg message = channel->CreateLogMsg(module, logCase, level);
  Format(message, format, std::forward<Args>(args)...);
  return message.Send();
}
