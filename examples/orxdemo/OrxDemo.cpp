// Demonstration program: reads a configuration file the way the engine does and prints its
// sections and keys.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCRegionSet.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: orxdemo [--help] [CONFIG_FILE]\n"
               "Reads a configuration file (default: %s)\n"
               "and prints its sections and keys in file order.\n",
               ORX_DEMO_CONFIG);
}

void PrintSet(const CCRegionSet& set) {
  for (const CCPropertySet& section : set) {
    std::printf("[%s]\n", section.GetName().Text());
    for (const CCProperty& entry : section) {
      std::printf("   %-30s = %s\n", entry.GetKey().Text(), entry.GetValue().Text());
    }
    std::printf("\n");
  }
}

int Run(int argc, char** argv) {
  const char* path = ORX_DEMO_CONFIG;
  if (argc > 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (argc == 2) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    path = argv[1];
  }
  // The configuration module of the engine names its source in [StdConfig] "SourceName" and
  // reads it over whatever the set already holds.
  CCRegionSet source;
  source.SetValue("StdConfig", "SourceName", path);
  std::unique_ptr<CCConfigAdapter> adapter = CreateConfigAdapter(source);
  CCRegionSet config;
  if (!adapter->Read(config)) {
    std::fprintf(stderr, "%s\n", adapter->GetLastErrorDescription().Text());
    return 1;
  }
  PrintSet(config);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orxdemo: %s\n", error.what());
    return 1;
  }
}
