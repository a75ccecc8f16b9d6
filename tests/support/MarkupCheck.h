#pragma once

#include <stdio.h>

#include <string>
#include <vector>

// Runs tests/support/check_markup.py over the files: "" when every one is well-formed markup of
// the kind ("html" or "xml"), else the checker's findings.
inline std::string CheckMarkup(const std::string& kind, const std::vector<std::string>& files) {
  std::string command =
      "/usr/bin/python3 '" + std::string(ORX_TEST_SUPPORT_DIR) + "/check_markup.py' " + kind;
  for (const std::string& file : files) command += " '" + file + "'";
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "cannot run the markup checker";
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  if (status != 0 && output.empty()) {
    output = "markup checker failed with status " + std::to_string(status);
  }
  return output;
}
