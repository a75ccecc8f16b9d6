/*
 * Walks text one UTF-8 sequence at a time to check or repair it, a length of 0 meaning that none
 * starts there.
 */
#include "viewer/core/Utf8Text.h"

#include "engine/base/JsonText.h"

std::size_t Utf8SequenceLength(std::string_view text, std::size_t position) {
  return Utf8Length(text, position);
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendValidUtf8(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping a single byte keeps a valid sequence that follows directly.
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
}
