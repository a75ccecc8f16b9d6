#pragma once

#include <memory>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "engine/base/CCIndexedStrStreamList.h"
#include "engine/config/CCRegionSet.h"
#include "engine/platform/FileReplace.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileKLF.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXML.h"

// What an export is built from: the header values of the exported channel's first file and the
// template files of the text formats ("" for the built-in templates).
struct CCExportConfiguration {
  std::string channelName;
  std::string computerName;     // "" when unknown
  std::string applicationName;  // "" when unknown: "OrxLogBook" is written
  std::string directory;        // of the target file
  std::string templateTXT;
  std::string templateHTML;
  std::string templateXML;
};

// Writes entries into one new file in one of the library's formats, through the library's own
// adapter of that format, so that an export is exactly what a channel would have written.
// Not thread-safe: one thread adds, opens and writes.
class CCExportAdapter {
 public:
  virtual ~CCExportAdapter() = default;
  // Adds the name to the adapter's module (case) list unless it is there.
  virtual void AddModuleName(const char* name) = 0;
  virtual void AddCaseName(const char* name) = 0;
  // Adds the entry's names and keeps a handle on it to write; false for the null message.
  virtual bool AddEntry(OrxLogMsg& entry) = 0;
  // Starts the export into path with the format's header, which shows path made absolute.
  // The file is made aside and put in place by WriteAll as every user-named write is
  // (kExportWriteOptions: a link's target written, a FIFO or device written directly, an
  // existing file replaced atomically keeping owner and mode, "-" standard output). Creates no
  // directory: false when the file's directory does not exist or the target is refused.
  virtual bool OpenExportFile(const std::string& path) = 0;
  // Writes every added entry and puts the file in place; false when not all of them could be
  // written or the file could not be put in place (the target is then as it was).
  virtual bool WriteAll() = 0;
};

// The rules of an export's target (see orx::platform::WriteUserFile).
inline constexpr orx::platform::WriteOptions kExportWriteOptions{.allowStandardOutput = true};
// The path an export writes to: path made absolute against the working directory. "" when the
// directory it names does not exist (an export creates none).
std::string ExportFilePath(const std::string& path);

// The parts an export adapter owns instead of taking them from a channel; a base constructed
// before the library adapter, which refers to them.
class CCExportAdapterParts {
 protected:
  explicit CCExportAdapterParts(const CCExportConfiguration& configuration);
  // Prepares the file aside for path; false when the target is refused.
  bool StageExport(const std::string& path);
  // Puts the file made aside in place; false when that failed.
  bool PublishExport();

  CCIndexedStrStreamList m_moduleNames;
  CCIndexedStrStreamList m_caseNames;
  CCRegionSet m_regions;
  std::string m_exportPath;  // where the file is made
  std::string m_shownDirectory;

 private:
  orx::platform::StagedFile m_staged;
};

template <typename LibraryAdapter>
class CCLogAdapterFileEx : private CCExportAdapterParts,
                           public LibraryAdapter,
                           public CCExportAdapter {
 public:
  explicit CCLogAdapterFileEx(const CCExportConfiguration& configuration)
      : CCExportAdapterParts(configuration),
        LibraryAdapter(CCLogAdapterArgs{configuration.channelName.c_str(), m_moduleNames,
                                        m_caseNames, "", m_regions}) {}

  void AddModuleName(const char* name) override { AddName(m_moduleNames, name); }
  void AddCaseName(const char* name) override { AddName(m_caseNames, name); }
  bool AddEntry(OrxLogMsg& entry) override {
    if (entry.IsNullLogMsg()) return false;
    AddModuleName(entry.GetModule());
    AddCaseName(entry.GetCase());
    this->Pending().PushBack(*entry.GetBaseLog());
    return true;
  }
  bool OpenExportFile(const std::string& path) override;
  bool WriteAll() override {
    this->WritePending();
    return this->Pending().Count() == 0 && PublishExport();
  }

 protected:
  // Every file of an export is the chosen file.
  std::string NewFilePath() const override { return m_exportPath; }
  std::string ShownFileDirectory() const override { return m_shownDirectory; }

 private:
  static void AddName(CCIndexedStrStreamList& names, const char* name) {
    if (name != nullptr && names.IndexOf(name) < 0) names.Append(CCStrStream(name));
  }
};

class CCLogAdapterFileKLFEx : public CCLogAdapterFileEx<CCLogAdapterFileKLF> {
 public:
  // Adds "LOG" and the cases "UNREG MOD" and "UNREG CASE" first, at the indices readers expect.
  explicit CCLogAdapterFileKLFEx(const CCExportConfiguration& configuration);
};
class CCLogAdapterFileTXTEx : public CCLogAdapterFileEx<CCLogAdapterFileTXT> {
 public:
  using CCLogAdapterFileEx::CCLogAdapterFileEx;
};
class CCLogAdapterFileHTMLEx : public CCLogAdapterFileEx<CCLogAdapterFileHTML> {
 public:
  using CCLogAdapterFileEx::CCLogAdapterFileEx;
};
class CCLogAdapterFileXMLEx : public CCLogAdapterFileEx<CCLogAdapterFileXML> {
 public:
  using CCLogAdapterFileEx::CCLogAdapterFileEx;
};

// The export adapter for a file name: by its extension, in any letter case, "klf" KLF, "htm"
// and "html" HTML, "xml" XML, anything else (or none) text.
std::unique_ptr<CCExportAdapter> CreateExportAdapter(const std::string& path,
                                                     const CCExportConfiguration& configuration);
// The same for a format named "klf", "html", "xml" or "txt".
std::unique_ptr<CCExportAdapter> CreateExportAdapterForFormat(
    const std::string& format, const CCExportConfiguration& configuration);

template <typename LibraryAdapter>
bool CCLogAdapterFileEx<LibraryAdapter>::OpenExportFile(const std::string& path) {
  if (!StageExport(path)) return false;
  std::int16_t code = 0;
  std::string error;
  return this->Open(code, error);
}
