#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config_manager/core/ChannelSettings.h"
#include "config_manager/core/ConfigText.h"
#include "engine/config/CCRegionSet.h"
#include "engine/platform/FileSystem.h"

// The configuration editor's document: one configuration file held as a CCRegionSet, read by the
// engine's file reader, and the file's lines (ConfigText), so that a save changes only the lines
// whose values were edited; a new document is written by the engine's writer. Every section
// except "StdConfig" and "Application" is a log channel. Keeps the document's path and whether it
// was modified since it was created, opened or saved. Not thread-safe.
class CConfigFile {
 public:
  CConfigFile();

  // A configuration with the one channel "StdLog" made by AddChannel; unmodified, no path.
  void New();
  // Reads the file over three seeded [StdConfig] entries ("SourceType", "SourceName" with `path`,
  // "ConfigReloadPeriod" with the default value "1"). False with `error` when the file cannot be
  // read; the document is then unchanged.
  bool Open(const std::string& path, std::string& error);
  // Writes the configuration to `path` (orx::platform::WriteUserFile: a link's target written,
  // owner, group and mode kept; `allowOwnerChange` as there); on success the document is
  // unmodified and takes `path`. False with `error` otherwise (the document stays as it was),
  // also when the text would be larger than the engine's reader takes (1 MiB).
  bool Save(const std::string& path, std::string& error, bool allowOwnerChange = false);
  // Exactly the bytes Save would write; false with `error` when it would refuse them.
  bool SavedText(std::string& text, std::string& error) const;

  // Applies the new-channel template to the section `name`, appended when missing.
  void AddChannel(const std::string& name);
  // Gives section `channel` the name `newName`, keeping its entries and position; other
  // channels' "ForwardTo" stay as they are. False when `channel` is missing or `newName` taken.
  bool RenameChannel(const std::string& channel, const std::string& newName);
  // Removes section `channel` with its entries; false when there is none.
  bool DeleteChannel(const std::string& channel);

  // The channel names: all sections but "StdConfig" and "Application", in configuration order.
  std::vector<std::string> ChannelNames() const;
  // The channel's values with the display defaults for absent keys; modules and cases sorted.
  ChannelSettings LoadChannelSettings(const std::string& channel) const;
  // Writes `settings` into the channel's section and the reload period into [StdConfig] (which
  // is appended when missing); marks the document modified. The syslog keys are written only
  // for a SYSLOG channel, "JournalSocket" only for a JOURNAL one.
  void StoreChannelSettings(const std::string& channel, const ChannelSettings& settings);
  // Writes [StdConfig] "ConfigReloadPeriod" alone; marks the document modified.
  void StoreReloadPeriod(int period);
  // Sets one key of a channel's section; marks the document modified.
  void StoreValue(const std::string& channel, const char* key, const std::string& value);
  // The channel's value of `key` as GetString reads it (caller's default "").
  std::string Value(const std::string& channel, const char* key) const;

  // The first other channel whose log directory is the one `directory` names for `channel`, both
  // resolved as the engine does (separators, "%TEMP%", a relative path, the default for an
  // empty value), or "" when there is none.
  std::string SectionWithDirectory(const std::string& channel, const std::string& directory) const;

  // Whether the file at Path() differs (size or modification time) from when it was opened or
  // last saved: someone else changed it meanwhile.
  bool ChangedOnDisk() const;
  // A unified diff of the file at `path` (nothing when missing) against what Save would write;
  // "" when they are equal. False with `error` when Save would refuse.
  bool SaveDiff(const std::string& path, std::string& diff, std::string& error) const;

  // Takes back the last change (AddChannel, RenameChannel, DeleteChannel, the Store* members),
  // or makes it again; false when there is none. Both mark the document modified. New and Open
  // forget every change; the last 50 are kept.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }

  const CCRegionSet& Configuration() const { return m_config; }
  // The line of the file (1-based) where the channel's `key` the engine reads is cut short by an
  // apostrophe that follows the value directly ("O'Brien" reads "O"); 0 when it is not.
  std::size_t ApostropheLine(const std::string& channel, const std::string& key) const;
  // The file's lines as last read or saved (empty for a new document).
  const ConfigText& Text() const { return m_text; }
  const std::string& Path() const { return m_path; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

 private:
  struct State {
    CCRegionSet config;
    ConfigText text;
  };
  // Remembers the document as it is before a change.
  void Checkpoint();
  void Restore(std::vector<State>& from, std::vector<State>& to);

  CCRegionSet m_config;
  ConfigText m_text;
  std::vector<State> m_undo;
  std::vector<State> m_redo;
  std::string m_path;
  std::optional<orx::platform::FileStatus> m_diskStatus;  // of m_path when read or written
  bool m_modified = false;
};

// Whether a section is a log channel: every name but "StdConfig" and "Application".
bool IsChannelSection(const std::string& name);
// The "LogDirectory" of a new channel `name` given StdLog's directory: the text before the first
// "\StdLog" (else "%TEMP%"), a backslash and `name`.
std::string NewChannelDirectory(const std::string& stdLogDirectory, const std::string& name);
