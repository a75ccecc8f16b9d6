#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orx::bench {

// One measured run as a single text line: "RESULT key=value key=value ...". Benchmark programs
// print it; the table maker reads it back. Keys and values contain no blanks.
class ResultLine {
 public:
  void Add(std::string key, std::string value);
  void Add(std::string key, std::uint64_t value);
  void Add(std::string key, double value);

  std::string Format() const;
  // Null when the line is not a result line or a field is not key=value.
  static std::optional<ResultLine> Parse(std::string_view line);

  std::optional<std::string> Text(std::string_view key) const;
  std::optional<double> Number(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_fields;
};

}  // namespace orx::bench
