// Reads arbitrary bytes as a settings file, then writes one value into it: the value must read
// back exactly, and every other value of the file must read as before the write. The value
// written is the input's last line, cut to what a value may hold.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratch.h"

namespace {

using orx::platform::ReadSetting;
using orx::platform::SettingsScope;

constexpr SettingsScope kScope = SettingsScope::CurrentUser;
constexpr std::string_view kKeys[] = {"Software\\Org\\App\\Group", "Software/Org/App/Group/Sub",
                                      "Software\\Org\\App\\Other"};
constexpr std::string_view kNames[] = {"Name", "Other", "", "a b"};

const std::string& SettingsFile() {
  static const std::string path = [] {
    setenv("ORX_USER_SETTINGS_DIR", ScratchDirectory().c_str(), 1);
    std::filesystem::create_directories(ScratchDirectory() + "/Org");
    return ScratchDirectory() + "/Org/App.conf";
  }();
  return path;
}

std::string LastLine(std::string_view input) {
  const std::size_t lineFeed = input.find_last_of("\r\n");
  std::string value(lineFeed == std::string_view::npos ? input : input.substr(lineFeed + 1));
  std::erase(value, '\0');
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc)
      .write(input.data(), static_cast<std::streamsize>(input.size()));
  std::optional<std::string> before[std::size(kKeys)][std::size(kNames)];
  for (std::size_t k = 0; k < std::size(kKeys); ++k) {
    for (std::size_t n = 0; n < std::size(kNames); ++n)
      before[k][n] = ReadSetting(kScope, kKeys[k], kNames[n]);
  }
  const std::string value = LastLine(input);
  FuzzCheck(orx::platform::WriteSetting(kScope, kKeys[0], kNames[0], value),
            "a value could not be written");
  FuzzCheck(ReadSetting(kScope, kKeys[0], kNames[0]) == value, "the value did not read back");
  for (std::size_t k = 0; k < std::size(kKeys); ++k) {
    for (std::size_t n = k == 0 ? 1 : 0; n < std::size(kNames); ++n) {
      const std::optional<std::string> now = ReadSetting(kScope, kKeys[k], kNames[n]);
      // The section written to exists now: a value missing before reads as "".
      const bool created = k == 0 && !before[k][n] && now == "";
      FuzzCheck(now == before[k][n] || created, "writing one value changed another");
    }
  }
  return 0;
}
