#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logging/CCLogAdapter.h"
#include "engine/time/CCTime.h"

class CCFileWriteAdapter;

// Base of every file output (KLF, TXT, HTML, XML, XLS): where a channel's files go, how they are
// named, when a new file starts, how many files of a run and how many earlier runs are kept, how
// a batch of pending messages is written and how failures to open a file are reported.
//
// Layout under the root directory R ("LogDirectory"): R/LOG_yyyy_mm_dd/RUNyyyymmddHHMMSS/ holds
// the files of one run (the run starts when the adapter is constructed), each named by its
// creation time, yyyymmddHHMMSS.<extension>; with "LogFileUseSubDirectory" false the files lie in
// R itself. A file is full once it holds "LogMaxFileSizeKB" KB; the next message then starts a
// new file, and the run keeps its "LogMaxFiles" newest files. Names are true creation times: a
// full file is finished only once the clock has left the second its name gives, and until then
// it takes the messages beyond its limit (so with fast rotation a file may exceed the limit by
// what arrives within one second). A new file never takes the name of a file that exists: when
// the second of its creation already names one (another run's file in a shared directory, a
// vanished current file), the next free second names it, so files of a run are never emptied
// or overwritten and names keep their order. A name is taken by creating the file only if it
// does not exist, so processes starting runs in one directory in the same second never share
// a file. A clock set back by more than a minute finishes a
// full file at once; the next file is then named after the last one, ahead of the clock.
//
// The file is opened once per batch and closed between batches, so that other programs can read,
// move or delete it; a file that vanished is replaced at the next write. While no file can be
// created the messages stay pending and the system log hears of it at most once a minute, and
// once more when writing works again. Messages written into a file are let go only when the file
// has been closed without a write error; after an error the file is cut back to where the batch
// began and the messages are written again later, so none is lost or written twice; a
// dropped-messages note cut out with them is written again too.
//
// Formats supply the extension, the header, the record of one message and, for the template
// formats, the footer handling around each message. All work runs on the channel's thread;
// CurrentOutput may be read from any thread.
class CCLogAdapterFile : public CCLogAdapter {
 public:
  explicit CCLogAdapterFile(const CCLogAdapterArgs& args);
  ~CCLogAdapterFile() override;

  // Reads the directory, size limit, file count and old-run count; at construction also the
  // subdirectory and auto-switch flags, and prunes old runs.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  // Creates (or reopens) the current file to prove it can be written, then closes it. On failure
  // appends "Cannot create/open logfile "<path>"!" to errorText and leaves errorCode alone.
  bool Open(std::int16_t& errorCode, std::string& errorText) override;
  // Writes the pending messages into the current file, switching files at the size limit.
  void WritePending() override;
  // Writes nothing (formats replace it).
  bool WriteMessage(CCBaseLog& message) override;

  // Writes the format's header into a newly created file.
  virtual void WriteHeader();
  // Before a full file is closed: records the next file's name.
  virtual void PrepareSwitch(const std::string& newPath);
  // Computes the file-name and creation-date values of the current file; the previous-file value
  // names previousPath, or the current file itself when previousPath is empty. With keepPrevious
  // the previous-file value stays as it is.
  virtual void SetFileNames(const std::string& previousPath, bool keepPrevious);
  // Hooks around each message written.
  virtual void BeforeWrite();
  virtual void AfterWrite();
  // The file extension, without the dot.
  virtual std::string Extension() const = 0;
  // Appends the text to write for a message text to out (unchanged here).
  virtual void AppendEscapedText(std::string& out, std::string_view text) const;
  // Four characters for the level bits 1, 2, 4 and 8: "I", "W", "E", "A", or '-' when clear.
  virtual std::string LevelText(std::int16_t level) const;

  // Seconds since 1970 now; the source of run, creation and report times.
  virtual CCTime Now() const;

 protected:
  enum class ReportKind { Error, Information };
  // Sends one report to the system log (ident "OrxLogLib").
  virtual void Report(ReportKind kind, const std::string& text);
  // Called whenever a file has been opened for writing (after the header of a new file).
  virtual void OnFileOpened();
  // After a failed write: brings the current file back to the size it had when it was opened.
  virtual void RollBackTo(std::int64_t openedSize);

  // Opens the current file for appending, or creates a new one (with its header) when there is
  // none yet or it vanished. False when no file could be created or opened.
  bool EnsureOpen();
  // Opens the existing current file for appending.
  bool OpenCurrentFile();
  // Closes the current file. Messages written since it was opened are let go when that worked;
  // otherwise the file is rolled back and they return to the front of the pending list.
  bool CloseFile();
  // Finishes the full current file and starts the next one, with its header.
  bool SwitchFile();
  // Path of a new file created at the current creation time.
  virtual std::string NewFilePath() const;
  // The directory the files of this run go into, without a trailing '/'.
  std::string FileDirectory() const;

  CCFileWriteAdapter& Writer() { return *m_writer; }
  const std::string& CurrentPath() const { return m_currentPath; }
  // The directory of the current file, without a trailing '/'.
  std::string CurrentFileDirectory() const;
  // The directory a file's header and footer name as its own: the current file's directory,
  // unless a writer that creates the file elsewhere first (an export) knows better.
  virtual std::string ShownFileDirectory() const { return CurrentFileDirectory(); }
  const std::string& ComputerName() const { return m_computerName; }
  const std::string& PreviousFileName() const { return m_previousFileName; }
  const std::string& NextFileName() const { return m_nextFileName; }
  const std::string& CurrentFileName() const { return m_currentFileName; }
  const std::string& CreateDate() const { return m_createDate; }
  const std::string& CreateTime() const { return m_createTime; }
  const std::string& CreateDateTime() const { return m_createDateTime; }

 private:
  bool CreateFile(const std::string& path, const std::string& previousPath, bool newName);
  bool StartFile(const std::string& path, const std::string& previousPath, bool newName);
  void ForgetFile(const std::string& path);
  void SetCurrentPath(const std::string& path);
  void RememberFile(const std::string& path);
  void PruneFiles(const std::string& newPath);
  CCTime NextCreationTime() const;
  bool MayFinishFile() const;
  void WriteTakenMessages();
  void ReportFailure(const char* what);
  void ReportRecovery();
  std::string FileNameOf(const std::string& path) const;

  bool m_useSubDirectory = true;
  std::string m_currentPath;
  std::unique_ptr<CCFileWriteAdapter> m_writer;
  std::deque<std::string> m_fileNameQueue;  // files of this run, oldest first
  bool m_autoSwitch = true;
  std::string m_rootDirectory;
  CCTime m_runStart;
  std::int32_t m_maxFiles = 5;
  std::int64_t m_maxFileSize = std::int64_t{1000} * 1024;
  CCTime m_creationTime;
  CCTime m_lastCreationTime{-1};
  std::string m_computerName;
  std::string m_previousFileName;
  std::string m_nextFileName;
  std::string m_currentFileName;
  std::string m_createDate;
  std::string m_createTime;
  std::string m_createDateTime;
  bool m_errorReported = false;
  CCTime m_lastReportTime{-1};
  void ReturnUnwritten();

  // Messages taken from the pending list since the file was opened, in order: the first
  // m_writtenCount are in the file but not yet safe, the rest are still to be written.
  std::vector<PendingLogMsg> m_taken;
  std::size_t m_writtenCount = 0;
  // Dropped messages counted by notes written since the file was opened: counted again when the
  // file is rolled back.
  std::uint32_t m_notedDrops = 0;
  std::int64_t m_openedSize = 0;
};
