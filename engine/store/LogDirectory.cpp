#include "engine/store/LogDirectory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/platform/Environment.h"

namespace {

std::string Trim(std::string_view text, char blank) {
  const std::size_t first = text.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blank) - first + 1));
}

// A relative path is taken against the working directory now, so that the channel keeps writing
// to the same place when the application changes directory later.
// Takes a view: GCC 12 at -O2 reports a string moved into a by-value parameter here as possibly
// uninitialised (-Wmaybe-uninitialized), wrongly.
std::string MakeAbsolute(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::error_code error;
  std::string workingDirectory = std::filesystem::current_path(error).string();
  if (error || workingDirectory.empty()) return std::string(path);
  if (path == ".") return workingDirectory;
  if (path.starts_with("./")) path.remove_prefix(2);
  return workingDirectory.append("/").append(path);
}

std::string CollapseSeparators(const std::string& path) {
  std::string result;
  result.reserve(path.size());
  for (const char c : path) {
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result += c;
  }
  return result;
}

}  // namespace

std::string ResolveLogDirectory(std::string_view configured) {
  std::string path(configured);
  std::replace(path.begin(), path.end(), '\\', '/');
  path = orx::platform::ExpandEnvironment(Trim(path, ' '));
  return DropTrailingSeparator(CollapseSeparators(MakeAbsolute(path)));
}

std::string DropTrailingSeparator(std::string directory) {
  // The size check keeps the root "/" from becoming an empty path.
  if (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\'))
    directory.pop_back();
  return directory;
}
