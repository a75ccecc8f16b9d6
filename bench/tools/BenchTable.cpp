// Reads the result lines of a comparison (from the files named on the command line, or from
// standard input) and prints the Markdown tables with medians, ranges and ratios.
#include <fstream>
#include <iostream>
#include <string>

#include "bench/common/ResultTable.h"

namespace {

void AddLines(std::istream& input, orx::bench::ResultTable& table) {
  std::string line;
  while (std::getline(input, line)) {
    if (const auto result = orx::bench::ResultLine::Parse(line)) table.Add(*result);
  }
}

}  // namespace

int main(int argc, char** argv) {
  orx::bench::ResultTable table;
  if (argc < 2) AddLines(std::cin, table);
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i]);
    if (!file) {
      std::cerr << argv[0] << ": cannot read " << argv[i] << "\n";
      return 1;
    }
    AddLines(file, table);
  }
  std::cout << table.Render();
  return 0;
}
