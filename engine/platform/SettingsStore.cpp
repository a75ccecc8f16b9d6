/*
 * Turns registry-style keys into a file and section, then reads or writes a single value there.
 * Reading and writing share one path: LocateSettings maps the key, ReadLines loads the whole file
 * as lines, and FindEntry searches them with ParseLine. A write edits that list of lines and puts
 * the complete file back, holding the lock from before the read until after the replacement. A
 * read takes no lock. Nothing is cached between calls, so each call sees the file and the
 * environment as they are then.
 */
#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/platform/FileReplace.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/RegularFileReader.h"

namespace orx::platform {

namespace {

using namespace std::string_view_literals;

// Settings files are small; anything larger is not read, so that a hostile file cannot make the
// process allocate without bound.
constexpr std::int64_t kMaxFileBytes = 1 << 20;

std::optional<std::string> NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so Root moves on to its next choice.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> Root(SettingsScope scope) {
  if (scope == SettingsScope::LocalMachine) {
    return NonEmptyVariable("ORX_MACHINE_SETTINGS_DIR").value_or("/etc/xdg");
  }
  // Taken as given, without the absolute-path test that XDG_CONFIG_HOME gets below.
  if (std::optional<std::string> dir = NonEmptyVariable("ORX_USER_SETTINGS_DIR")) return dir;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  if (std::optional<std::string> dir = NonEmptyVariable("XDG_CONFIG_HOME");
      dir && dir->starts_with('/')) {
    return dir;
  }
  if (std::optional<std::string> home = NonEmptyVariable("HOME")) return *home + "/.config";
  return std::nullopt;
}

bool HasBreakOrNul(std::string_view text) {
  // The sv literal carries its length, so the NUL is part of the search set; a plain C string
  // would end before it.
  return text.find_first_of("\r\n\0"sv) != std::string_view::npos;
}

std::vector<std::string> SplitKey(std::string_view key) {
  std::vector<std::string> levels;
  std::size_t start = 0;
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find_first_of("\\/", start), key.size());
    if (end > start) levels.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  return levels;
}

bool IsSoftware(const std::string& level) {
  // Setting bit 0x20 lowers an ASCII letter without consulting the locale: 'S' (0x53) becomes 's'
  // (0x73). The four-iterator form of std::equal also compares lengths, so "soft" does not match.
  return std::equal(level.begin(), level.end(), "software"sv.begin(), "software"sv.end(),
                    [](char a, char b) { return (a | 0x20) == b; });
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One parsed line. The views point into the text given to ParseLine and are valid only while that
// text is unchanged. For a Section, name is what stands between the brackets, blanks included.
struct IniLine {
  enum Kind { Other, Section, Entry } kind = Other;
  std::string_view name;
  std::string_view value;
};

IniLine ParseLine(std::string_view raw) {
  // Files with CRLF line ends leave a '\r' here, which would otherwise become part of the value or
  // hide the closing bracket.
  if (raw.ends_with('\r')) raw.remove_suffix(1);
  const std::string_view line = TrimBlanks(raw);
  if (line.empty() || line.front() == ';' || line.front() == '#') return {};
  if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
    return {IniLine::Section, line.substr(1, line.size() - 2), {}};
  }
  // The first '=' separates, so "a=b=c" is the name "a" with the value "b=c".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view value = TrimBlanks(line.substr(equals + 1));
  // One pair of quotes is removed after trimming, which undoes EntryLine. The size test keeps a
  // value that is a single quote character.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return {IniLine::Entry, TrimBlanks(line.substr(0, equals)), value};
}

std::string EntryLine(std::string_view name, std::string_view value) {
  // Quotes exactly the values ParseLine would alter: outer blanks would be trimmed, and a leading
  // quote could be taken for a wrapper. The value "x" with its own quotes is written as ""x"" and
  // loses only the outer pair when read. A quote merely at the end needs no wrapping.
  const bool quote =
      !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                         value.back() == '\t' || value.front() == '"');
  std::string line(name);
  line += '=';
  if (quote) line += '"';
  line += value;
  if (quote) line += '"';
  return line;
}

// Accepts only names that ParseLine gives back unchanged. A name "[a" with the value "1]", for
// example, would form the line "[a=1]" and be read as a section header.
bool IsWritableName(std::string_view name) {
  if (HasBreakOrNul(name) || name.find('=') != std::string_view::npos) return false;
  // The empty name is allowed and stored as "=value"; returning here also keeps front() from being
  // called on an empty view.
  if (name.empty()) return true;
  return TrimBlanks(name).size() == name.size() && name.front() != '[' && name.front() != ';' &&
         name.front() != '#';
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  RegularFileReader file;
  if (!file.Open(path)) {
    struct stat info {};
    // Only a file that does not exist counts as Missing, which WriteSetting treats as empty. Other
    // failures must stay Failed, or a write would replace a file it could not read with one
    // holding just the new entry.
    return stat(path.c_str(), &info) != 0 && errno == ENOENT ? ReadResult::Missing
                                                             : ReadResult::Failed;
  }
  if (file.Size() > kMaxFileBytes) return ReadResult::Failed;
  std::string line;
  bool atEnd = false;
  std::int64_t total = 0;
  // The size is checked again while reading: the file may have grown since it was examined.
  while (!atEnd) {
    if (!file.ReadLine(line, atEnd)) return ReadResult::Failed;
    // An empty piece at the end is what follows the final newline, not a line of its own.
    if (atEnd && line.empty()) break;
    total += static_cast<std::int64_t>(line.size()) + 1;
    // The count adds a newline to each line, including a last one that has none. A file of exactly
    // 1048576 bytes without a final newline thus counts 1048577 and still passes.
    if (total > kMaxFileBytes + 1) return ReadResult::Failed;
    lines.push_back(std::move(line));
  }
  return ReadResult::Ok;
}

// Where a value sits in the lines of a file.
struct EntryPosition {
  bool sectionFound = false;
  std::optional<std::size_t> entryLine;
  // Points into the searched lines, so it must be copied or dropped before they change.
  std::string_view value;
  std::size_t insertAt = 0;  // after the last entry of the section's first occurrence
};

// Looks through all occurrences of the section, since a file may repeat a header, and keeps the
// first entry that matches. For "[G]", "a=1", "", "[H]" and a missing name "b" in G, insertAt goes
// from 1 to 2, so a new entry lands directly below "a=1" and above the blank line.
EntryPosition FindEntry(const std::vector<std::string>& lines, const std::string& section,
                        std::string_view name) {
  EntryPosition position;
  bool inSection = false;
  bool inFirstOccurrence = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IniLine line = ParseLine(lines[i]);
    if (line.kind == IniLine::Section) {
      inSection = line.name == section;
      inFirstOccurrence = inSection && !position.sectionFound;
      if (inFirstOccurrence) position.insertAt = i + 1;
      position.sectionFound = position.sectionFound || inSection;
      continue;
    }
    if (!inSection || line.kind != IniLine::Entry) continue;
    if (inFirstOccurrence) position.insertAt = i + 1;
    if (!position.entryLine && line.name == name) {
      position.entryLine = i;
      position.value = line.value;
    }
  }
  return position;
}

// Holds an exclusive lock on a lock file for the lifetime of the object.
class LockFile {
 public:
  // Blocks until the lock is granted. Each object opens the file anew, and flock belongs to that
  // open, so threads of one process exclude each other as well as other processes. Check Held()
  // afterwards: failure to open or lock is not reported otherwise.
  explicit LockFile(const std::string& path)
      : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(m_fd);
        m_fd = -1;
      }
    }
  }
  ~LockFile() {
    // Closing the descriptor releases the lock; the lock file itself stays on disk.
    if (m_fd >= 0) close(m_fd);
  }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd;
};

}  // namespace

std::optional<SettingsLocation> LocateSettings(SettingsScope scope, std::string_view keyName) {
  const std::vector<std::string> levels = SplitKey(keyName);
  if (levels.size() < 4 || !IsSoftware(levels[0])) return std::nullopt;
  for (const std::string& level : levels) {
    // The second and third levels become parts of the path, where ".." would lead out of the root;
    // a line break in a later level would split the header line.
    if (level == "." || level == ".." || HasBreakOrNul(level)) return std::nullopt;
  }
  const std::optional<std::string> root = Root(scope);
  if (!root) return std::nullopt;
  // "Software\Org\App\Group\Sub" gives <root>/Org/App.conf and the section "Group/Sub".
  SettingsLocation location{*root + "/" + levels[1] + "/" + levels[2] + ".conf", levels[3]};
  for (std::size_t i = 4; i < levels.size(); ++i) location.section += "/" + levels[i];
  if (location.section.find(']') != std::string::npos) return std::nullopt;
  return location;
}

std::optional<std::string> ReadSetting(SettingsScope scope, std::string_view keyName,
                                       std::string_view valueName) {
  const std::optional<SettingsLocation> location = LocateSettings(scope, keyName);
  std::vector<std::string> lines;
  if (!location || ReadLines(location->file, lines) != ReadResult::Ok) return std::nullopt;
  const EntryPosition position = FindEntry(lines, location->section, valueName);
  if (!position.sectionFound) return std::nullopt;
  // Without a matching entry the view is still empty, which yields the "" promised for an existing
  // section.
  return std::string(position.value);
}

bool WriteSetting(SettingsScope scope, std::string_view keyName, std::string_view valueName,
                  std::string_view value) {
  const std::optional<SettingsLocation> location = LocateSettings(scope, keyName);
  if (!location || !IsWritableName(valueName) || HasBreakOrNul(value)) return false;
  // Must precede the lock: opening the lock file creates the file but not its directory.
  if (!CreateDirectories(location->file.substr(0, location->file.rfind('/')))) return false;

  // Held until the function returns, after the replacement. Reading before taking the lock could
  // lose an entry another writer adds in between.
  const LockFile lock(location->file + ".lock");
  std::vector<std::string> lines;
  const ReadResult read = ReadLines(location->file, lines);
  if (!lock.Held() || read == ReadResult::Failed) return false;

  const EntryPosition position = FindEntry(lines, location->section, valueName);
  const std::string entry = EntryLine(valueName, value);
  if (position.entryLine) {
    // Replaces the same first match that ReadSetting returns; later duplicates stay in the file
    // but are not read.
    lines[*position.entryLine] = entry;
  } else if (position.sectionFound) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position.insertAt), entry);
  } else {
    // Sets a new section off with one blank line, unless the file is empty or already ends in one.
    if (!lines.empty() && !TrimBlanks(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + location->section + "]");
    lines.push_back(entry);
  }
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  std::string error;
  return ReplaceFileContent(location->file, content, error);
}

}  // namespace orx::platform
