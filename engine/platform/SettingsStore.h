#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orx::platform {

// The settings store of the engine, the server and the programs: INI files in place of a
// registry. A key "Software\Org\App\Group\..." (separators '\' or '/', "Software" in any letter
// case, empty levels ignored) is the section [Group/...] of the file <root>/Org/App.conf; a value
// is the line "name=value" in that section.
// Roots: per user $ORX_USER_SETTINGS_DIR, else $XDG_CONFIG_HOME, else $HOME/.config; machine-wide
// $ORX_MACHINE_SETTINGS_DIR, else /etc/xdg.
// Section and value names are compared exactly, case-sensitively.
// In the files, blank lines and lines beginning with ';' or '#' are ignored; blanks around names
// and values are dropped, and a value wrapped in double quotes keeps what is inside them (the
// writer quotes values that begin or end with a blank or begin with a quote).
// Functions are thread-safe; writers in several threads or processes are serialised by a lock
// file beside the settings file (App.conf.lock).
enum class SettingsScope { CurrentUser, LocalMachine };

// The file and section a key maps to.
struct SettingsLocation {
  std::string file;
  std::string section;
};

// Nothing for a key that names no section: fewer than four levels, a first level other than
// "Software", a level "." or "..", a line break or NUL, or ']' in a section level; also when the
// scope's root is unknown (no HOME).
std::optional<SettingsLocation> LocateSettings(SettingsScope scope, std::string_view keyName);

// Reads a value. Nothing when the key cannot be opened: its file or section is missing, or the
// file is unreadable or larger than 1 MiB. "" when the section exists without the value.
std::optional<std::string> ReadSetting(SettingsScope scope, std::string_view keyName,
                                       std::string_view valueName);

// Writes a value, creating the directory, file and section as needed; other lines of the file,
// comments included, are kept. The file is replaced at once (ReplaceFileContent), so readers see
// either the old or the new file. False, changing nothing, for a key
// that LocateSettings rejects, a value name that is not representable (a blank at either end, a
// leading '[', ';' or '#', an '=', a line break or NUL), a value with a line break or NUL, or a
// file that cannot be read or written.
bool WriteSetting(SettingsScope scope, std::string_view keyName, std::string_view valueName,
                  std::string_view value);

}  // namespace orx::platform
