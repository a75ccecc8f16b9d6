/*
 * Sets up the export of log entries into one chosen file, from picking the format to putting the
 * finished file in place. The factories choose an adapter by extension or format name, and its
 * constructor fills m_regions with the settings the library adapter is given. StageExport must
 * succeed before the library adapter opens its file, because it sets the path and shown directory
 * that adapter asks for. PublishExport comes last, once no entry is pending.
 */
#include "viewer/core/CCLogAdapterFileEx.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/platform/FileSystem.h"

namespace {

std::string Lowercase(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/logs.d/run" has no extension, while
  // "/logs.d/Run.KLF" gives "klf".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lowercase(path.substr(dot + 1));
}

}  // namespace

// The library's writer creates missing directories for a channel; an export goes only where the
// user pointed, so that a mistyped directory fails instead of appearing.
std::string ExportFilePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error || path.empty()) return {};
  // The path is absolute by now, so a bare "out.klf" is checked against the working directory
  // rather than an empty parent.
  const auto directory = orx::platform::GetFileStatus(absolute.parent_path().string());
  if (!directory || !directory->isDirectory) return {};
  return absolute.string();
}

CCExportAdapterParts::CCExportAdapterParts(const CCExportConfiguration& configuration) {
  const char* channel = configuration.channelName.c_str();
  if (!configuration.computerName.empty()) {
    m_regions.SetValue("LoggingApplication", "ComputerName", configuration.computerName.c_str());
  }
  m_regions.SetValue(
      "LoggingApplication", "ApplicationName",
      configuration.applicationName.empty() ? "OrxLogBook" : configuration.applicationName.c_str());
  m_regions.SetValue(channel, "LogDirectory", configuration.directory.c_str());
  m_regions.SetValue(channel, "LogMaxFiles", "1000000");
  // One file however large: a switch would start the same file anew and lose what it holds.
  m_regions.SetValue(channel, "LogMaxFileSizeKB",
                     std::to_string(std::numeric_limits<int>::max()).c_str());
  m_regions.SetValue(channel, "LogFileAutoSwitch", "false");
  m_regions.SetValue(channel, "LogFileUseSubDirectory", "false");
  // An export must never prune the runs of a log directory it writes into.
  m_regions.SetValue(channel, "LogMaxOldRunsToSave",
                     std::to_string(std::numeric_limits<int>::max()).c_str());
  m_regions.SetValue(channel, "LogFileTemplateTXT", configuration.templateTXT.c_str());
  m_regions.SetValue(channel, "LogFileTemplateHTML", configuration.templateHTML.c_str());
  m_regions.SetValue(channel, "LogFileTemplateXML", configuration.templateXML.c_str());
}

bool CCExportAdapterParts::StageExport(const std::string& path) {
  const std::string absolute = ExportFilePath(path);
  std::string error;
  // Prepare gets the path as given, since "-" made absolute would no longer name standard output.
  // On failure both path members keep their values.
  if (absolute.empty() || !m_staged.Prepare(path, kExportWriteOptions, error)) return false;
  m_shownDirectory = std::filesystem::path(absolute).parent_path().string();
  m_exportPath = m_staged.Path();
  return true;
}

bool CCExportAdapterParts::PublishExport() {
  std::string error;
  return m_staged.Publish(error);
}

// Names get their index by order of adding, so these calls must keep their order and precede every
// entry: the cases become 0, 1 and 2. An entry that brings one of these names later reuses its
// index.
CCLogAdapterFileKLFEx::CCLogAdapterFileKLFEx(const CCExportConfiguration& configuration)
    : CCLogAdapterFileEx(configuration) {
  AddModuleName("LOG");
  AddCaseName("UNREG MOD");
  AddCaseName("UNREG CASE");
  // Every channel numbers this case 2; an export keeps the numbering a reader expects.
  AddCaseName("DELETED LOGMSGS");
}

std::unique_ptr<CCExportAdapter> CreateExportAdapterForFormat(
    const std::string& format, const CCExportConfiguration& configuration) {
  if (format == "klf") return std::make_unique<CCLogAdapterFileKLFEx>(configuration);
  if (format == "html") return std::make_unique<CCLogAdapterFileHTMLEx>(configuration);
  if (format == "xml") return std::make_unique<CCLogAdapterFileXMLEx>(configuration);
  // Text is the fallback for "txt", an empty format and unknown names; the comparisons are
  // case-sensitive, so "KLF" would land here too.
  return std::make_unique<CCLogAdapterFileTXTEx>(configuration);
}

std::unique_ptr<CCExportAdapter> CreateExportAdapter(const std::string& path,
                                                     const CCExportConfiguration& configuration) {
  const std::string extension = ExtensionOf(path);
  if (extension == "htm") return CreateExportAdapterForFormat("html", configuration);
  return CreateExportAdapterForFormat(extension, configuration);
}
