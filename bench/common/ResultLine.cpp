/*
 * Holds the fields of one run as text, in the order they were added, and converts between them and
 * the printed line. Numbers become text on entry and are parsed again only when asked for, so a
 * line that was read back behaves like one that was built.
 */
#include "bench/common/ResultLine.h"

#include <charconv>
#include <cstdio>

namespace orx::bench {
namespace {

constexpr std::string_view kPrefix = "RESULT";

}  // namespace

void ResultLine::Add(std::string key, std::string value) {
  m_fields.emplace_back(std::move(key), std::move(value));
}

void ResultLine::Add(std::string key, std::uint64_t value) {
  Add(std::move(key), std::to_string(value));
}

void ResultLine::Add(std::string key, double value) {
  char text[64];
  // Six significant digits are kept: 1234567.8 becomes 1.23457e+06, a form that Number can read
  // back.
  std::snprintf(text, sizeof text, "%.6g", value);
  Add(std::move(key), std::string(text));
}

std::string ResultLine::Format() const {
  std::string line(kPrefix);
  for (const auto& [key, value] : m_fields) line += " " + key + "=" + value;
  return line;
}

std::optional<ResultLine> ResultLine::Parse(std::string_view line) {
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  ResultLine result;
  while (!line.empty()) {
    // Skips the blanks before a field; when only blanks are left the line has ended properly.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::string_view field = line.substr(0, line.find(' '));
    line.remove_prefix(field.size());
    const std::size_t equals = field.find('=');
    // The first equals sign splits the field, so "a=b=c" gives the key a and the value "b=c". "a="
    // is accepted with an empty value, while "=5" and "a" reject the whole line.
    if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
    result.Add(std::string(field.substr(0, equals)), std::string(field.substr(equals + 1)));
  }
  return result;
}

std::optional<std::string> ResultLine::Text(std::string_view key) const {
  // The first field with the key wins if the key was added twice.
  for (const auto& [fieldKey, value] : m_fields) {
    if (fieldKey == key) return value;
  }
  return std::nullopt;
}

std::optional<double> ResultLine::Number(std::string_view key) const {
  const std::optional<std::string> text = Text(key);
  if (!text) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole value must be a number, so "12ms" yields nothing rather than 12.
  if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
  return value;
}

}  // namespace orx::bench
