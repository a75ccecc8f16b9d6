// Stands in for the editor's worker mode: "<program> --check-worker FILE".
#include <iostream>
#include <string>

#include "config_manager/core/ConfigCheck.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--check-worker") return 64;
  return RunCheckWorker(argv[2], std::cout);
}
