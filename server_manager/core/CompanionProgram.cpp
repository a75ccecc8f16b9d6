/*
 * Prefers an existing entry beside the program; a missing file or a directory yields the bare
 * name.
 */
#include "server_manager/core/CompanionProgram.h"

#include "engine/platform/FileSystem.h"

std::string CompanionProgram(const std::string& directory, const std::string& name) {
  const std::string sibling = directory + "/" + name;
  const auto status = orx::platform::GetFileStatus(sibling);
  return status && !status->isDirectory ? sibling : name;
}
