/*
 * Keeps one channel's undelivered records in a file whose name depends on the configuration file
 * and the channel. Lock comes first: Load, Save, Remove and SetAside do not check it themselves,
 * so the caller must hold it around them. Load tells a missing or empty spool from an unreadable
 * one, which SetAside can rename out of the way. Save writes the complete set of records, not an
 * addition to it.
 */
#include "engine/spool/ChannelSpool.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Environment.h"
#include "engine/platform/FileReplace.h"
#include "engine/platform/FileSystem.h"

namespace {

// The result is part of the spool's file name, so a change here would leave existing spools
// unfound.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    hash ^= static_cast<std::uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The channel name as a file name part: anything but letters, digits, '-' and '_' becomes '_'.
std::string FileNamePart(const std::string& name) {
  // Different names can end up equal here, as "a/b" and "a.b" both give "a_b"; the hash of the
  // unchanged name keeps their files apart.
  std::string part = name.substr(0, 64);
  for (char& c : part) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return part;
}

// Makes the key independent of the working directory and of detours: "/etc/app/../orx.ini" becomes
// "/etc/orx.ini". Symbolic links are not resolved.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::optional<std::string> AbsoluteVariable(const char* name) {
  auto value = orx::platform::GetEnvironmentValue(name);
  // A relative value is ignored, since the spool's place would then change with the working
  // directory.
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return value;
}

}  // namespace

ChannelSpool::ChannelSpool(const std::string& configFile, const std::string& channel) {
  // The zero byte separates the two parts, so "ab" with "c" and "a" with "bc" give different keys.
  const std::string key = AbsolutePath(configFile) + '\0' + channel;
  char hash[17];
  std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
  m_path = Directory() + "/" + FileNamePart(channel) + "-" + hash + ".spool";
}

std::string ChannelSpool::Directory() {
  if (const auto state = AbsoluteVariable("XDG_STATE_HOME")) return *state + "/orxlog/spool";
  if (const auto home = AbsoluteVariable("HOME")) return *home + "/.local/state/orxlog/spool";
  // The user id keeps the directories of different users apart in the shared /tmp.
  return "/tmp/orxlog-spool-" + std::to_string(orx::platform::CurrentUserId());
}

bool ChannelSpool::Lock() {
  if (m_lock) return true;
  const std::string directory = Directory();
  const std::string parent = std::filesystem::path(directory).parent_path().string();
  // Only the last directory is requested with mode 0700, which limits it to its owner.
  if (!orx::platform::CreateDirectories(parent) || !orx::platform::EnsureDirectory(directory, 0700))
    return false;
  // The lock has a file of its own, so replacing or removing the spool file does not touch it.
  auto lock = std::make_unique<orx::platform::InstanceLock>(m_path + ".lock", 0);
  if (!lock->IsHeld()) return false;
  m_lock = std::move(lock);
  return true;
}

ChannelSpool::LoadResult ChannelSpool::Load(std::vector<SpoolRecord>& records, std::string& error) {
  records.clear();
  if (!orx::platform::GetFileStatus(m_path)) return LoadResult::Empty;
  std::ifstream in(m_path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened has failed without reaching its end, and is reported rather
  // than taken for empty.
  if (!in.good() && !in.eof()) {
    error = "cannot read " + m_path;
    return LoadResult::Unreadable;
  }
  if (!orx::spool::ParseSpool(bytes, records, error)) {
    error = m_path + ": " + error;
    // Drops records parsed before the error, so the caller never gets part of a spool.
    records.clear();
    return LoadResult::Unreadable;
  }
  return records.empty() ? LoadResult::Empty : LoadResult::Loaded;
}

bool ChannelSpool::Save(const std::vector<SpoolRecord>& records, std::string& error) {
  std::string bytes(orx::spool::kMagic);
  for (const SpoolRecord& record : records) orx::spool::AppendRecord(bytes, record);
  return orx::platform::ReplaceFileContent(m_path, bytes, error);
}

void ChannelSpool::Remove() {
  orx::platform::RemoveFile(m_path);
}

// Takes the first free number from 1 to 999, so files set aside earlier are kept. An empty result
// means that the rename failed or no number was free.
std::string ChannelSpool::SetAside() {
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::string aside = m_path + ".unreadable-" + std::to_string(attempt);
    if (orx::platform::GetFileStatus(aside)) continue;
    std::error_code error;
    std::filesystem::rename(m_path, aside, error);
    return error ? std::string() : aside;
  }
  return {};
}
