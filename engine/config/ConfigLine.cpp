/*
 * Sorts one configuration line by its first character after trimming and cuts name and value out
 * as views, without copying text.
 */
#include "engine/config/ConfigLine.h"

namespace {

std::string_view TrimChar(std::string_view text, char c) {
  std::size_t first = text.find_first_not_of(c);
  // Text made only of c ends here; substr would throw if given npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(c) - first + 1);
}

// One pass of spaces, then one of tabs: "key \t" keeps its blank.
std::string_view Trim(std::string_view text) {
  return TrimChar(TrimChar(text, ' '), '\t');
}

}  // namespace

ConfigLine ConfigLine::Parse(std::string_view line) {
  ConfigLine result;
  line = Trim(line);
  if (line.empty()) return result;
  if (line.front() == '\'') {
    result.kind = Kind::Comment;
    return result;
  }
  if (line.front() == '[') {
    std::size_t close = line.find(']', 1);
    if (close == std::string_view::npos || close == 1) {
      result.kind = Kind::BadSection;
    } else {
      result.kind = Kind::Section;
      result.name = line.substr(1, close - 1);
    }
    return result;
  }
  result.kind = Kind::Entry;
  std::size_t equals = line.find('=');
  std::string_view value = line;
  if (equals != std::string_view::npos) {
    result.name = Trim(line.substr(0, equals));
    value = line.substr(equals + 1);
  }
  // The cut comes before the trim, so "a = 5 ' note" yields "5"; without an apostrophe, npos keeps
  // the whole rest.
  result.value = Trim(value.substr(0, value.find('\'')));
  return result;
}
