#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The rows of tests/support/contract_cases.txt that apply to one front end ("cpp", "c" or
// "python"), with that front end's expected result: true is 1, false is 0.
struct ContractCase {
  std::string name;
  long expected = 0;
};

inline std::string ContractCasesPath(const char* file) {
  return std::string(ORX_TEST_SUPPORT_DIR) + "/" + file;
}

inline std::vector<ContractCase> ReadContractCases(const std::string& surface) {
  std::ifstream in(ContractCasesPath("contract_cases.txt"));
  if (!in) throw std::runtime_error("cannot read contract_cases.txt");
  std::vector<ContractCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, result, exception;
    if (!(words >> name >> result)) continue;
    while (words >> exception) {
      if (exception.rfind(surface + "=", 0) == 0) result = exception.substr(surface.size() + 1);
    }
    if (result == "-") continue;
    cases.push_back({name, result == "true" ? 1 : result == "false" ? 0 : std::stol(result)});
  }
  return cases;
}
