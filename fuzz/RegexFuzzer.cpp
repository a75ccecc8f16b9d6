// Reads arbitrary bytes as a regular expression (up to the first line feed) and a text (the
// rest). Compiling and searching must end without a crash in linear time, and a middle
// piece of the text that is UTF-8 is found by its quoted form.
#include <re2/re2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "viewer/core/CCRegex.h"
#include "viewer/core/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view pattern = input.substr(0, lineEnd);
  const std::string_view text =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  std::string error;
  if (const auto regex = CCRegex::Compile(pattern, error)) {
    (void)regex->Search(text);
  } else {
    FuzzCheck(!error.empty(), "a refused pattern gave no reason");
  }
  // A piece of the text that is UTF-8, quoted, is found in the text.
  const std::string_view piece = text.substr(text.size() / 3, text.size() / 3);
  if (!IsUtf8(piece)) return 0;
  const auto quoted = CCRegex::Compile(RE2::QuoteMeta({piece.data(), piece.size()}), error);
  FuzzCheck(quoted != nullptr, "a quoted piece of the text did not compile");
  FuzzCheck(quoted->Search(text), "a quoted piece of the text was not found");
  return 0;
}
