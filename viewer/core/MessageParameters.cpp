/*
 * Finds the last parameter block in a message, then walks the ", " separators and closes a pair
 * only once the next name has been recognised, so the last pair is added after the loop.
 */
#include "viewer/core/MessageParameters.h"

#include <string>

namespace {

const std::string& BlockMark() {
  static const std::string mark = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";
  return mark;
}

constexpr std::string_view kSeparator = ", ";

// The name of the pair starting at the front of rest; empty when none starts there.
std::string_view NameAt(std::string_view rest) {
  const std::size_t equals = rest.find('=');
  if (equals == std::string_view::npos || equals == 0) return {};
  const std::string_view name = rest.substr(0, equals);
  return name.find(kSeparator) == std::string_view::npos ? name : std::string_view();
}

}  // namespace

MessageParameters MessageParameters::Parse(std::string_view text) {
  MessageParameters result{text, {}};
  const std::size_t mark = text.rfind(BlockMark());
  if (mark == std::string_view::npos) return result;
  std::string_view rest = text.substr(mark + BlockMark().size());
  const std::string_view first = NameAt(rest);
  // A mark with no name after it is ordinary message text, so the whole text is returned unsplit.
  if (first.empty()) return result;
  result.text = text.substr(0, mark);
  std::string_view name = first;
  rest.remove_prefix(name.size() + 1);
  std::size_t valueEnd = 0;
  while (true) {
    const std::size_t separator = rest.find(kSeparator, valueEnd);
    if (separator == std::string_view::npos) break;
    const std::string_view next = NameAt(rest.substr(separator + kSeparator.size()));
    // With "A=1, x, B=2" the first candidate name is "x, B", which NameAt rejects for its ", ";
    // the value of A therefore grows to "1, x" and ends at the separator before B.
    if (next.empty() || next <= name) {
      valueEnd = separator + kSeparator.size();  // part of the value
      continue;
    }
    result.parameters.emplace_back(name, rest.substr(0, separator));
    rest.remove_prefix(separator + kSeparator.size() + next.size() + 1);
    name = next;
    valueEnd = 0;
  }
  result.parameters.emplace_back(name, rest);
  return result;
}

const std::string_view* MessageParameters::Find(std::string_view name) const {
  for (const auto& [parameter, value] : parameters) {
    if (parameter == name) return &value;
  }
  return nullptr;
}
