#pragma once

#include <string>
#include <string_view>

namespace orx::platform {

// Replaces the file at `path` with `content`: the bytes go to a new file beside it, which is
// flushed to disk and then renamed over `path`, so that readers see either the old or the new
// file and a failed write leaves the old one intact. A replaced file keeps its permission bits;
// a new one gets 0666 less the umask. False, with `error` describing the failure, when the file
// could not be written.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);

}  // namespace orx::platform
