#include "engine/store/CCLogAdapterFile.h"

#include <algorithm>

#include "engine/file/CCFileAdapterFactory.h"
#include "engine/logging/ConfigRead.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileTruncate.h"
#include "engine/platform/HostName.h"
#include "engine/platform/SystemLog.h"
#include "engine/store/CCLogFileDirectoryStore.h"
#include "engine/store/LogDirectory.h"
#include "engine/store/LogFileNames.h"

namespace {

constexpr std::int64_t kReportInterval = 60;  // seconds between two reports of the same failure
constexpr const char* kCannotWrite = "Cannot write logfile: ";
// A current file named further ahead of the clock than this means the clock was set back.
constexpr std::int64_t kClockSetBack = 60;

// A failure or recovery text about a file: what, then the path in double quotation marks, "!".
std::string AboutFile(const char* what, const std::string& path) {
  return what + ("\"" + path + "\"!");
}

bool PathExists(const std::string& path) {
  return orx::platform::GetFileStatus(path).has_value();
}

}  // namespace

CCLogAdapterFile::CCLogAdapterFile(const CCLogAdapterArgs& args)
    : CCLogAdapter(args), m_writer(CreateFileWriteAdapter()) {
  CCLogAdapterFile::Reconfigure(args.regions, true);
}

CCLogAdapterFile::~CCLogAdapterFile() = default;

bool CCLogAdapterFile::Reconfigure(const CCRegionSet& regions, bool construction) {
  const std::string channel = GetChannelName();
  std::string defaultDirectory =
      DropTrailingSeparator(ReadString(regions, channel, "LogDirectory", "%TEMP%"));
  if (channel != "StdLog") defaultDirectory += "/" + channel;
  m_rootDirectory = ResolveLogDirectory(DropTrailingSeparator(
      ReadString(regions, channel, "LogDirectory", defaultDirectory.c_str())));
  const int maxFileSizeKB = ReadInt(regions, channel, "LogMaxFileSizeKB", 1000);
  const int maxFiles = ReadInt(regions, channel, "LogMaxFiles", 5);
  const int maxOldRuns = ReadInt(regions, channel, "LogMaxOldRunsToSave", 10);
  if (construction) {
    m_useSubDirectory = ReadBool(regions, channel, "LogFileUseSubDirectory", true);
    m_autoSwitch = ReadBool(regions, channel, "LogFileAutoSwitch", true);
    CCLogFileDirectoryStore(m_rootDirectory).PruneOldRuns(std::max(maxOldRuns, 0));
  }
  // Negative counts and sizes mean the same as 0: keep every file, start a file per message.
  m_maxFileSize = std::max<std::int64_t>(maxFileSizeKB, 0) * 1024;
  m_maxFiles = std::max(maxFiles, 0);
  const std::string computer = ReadString(regions, "LoggingApplication", "ComputerName", "");
  m_computerName = computer.empty() ? orx::platform::HostName() : computer;
  return CCLogAdapter::Reconfigure(regions, construction);
}

bool CCLogAdapterFile::Open(std::int16_t&, std::string& errorText) {
  if (!EnsureOpen()) {
    errorText += "Cannot create/open logfile \"" + NewFilePath() + "\"!";
    return false;
  }
  if (CloseFile()) return true;
  // The file was opened, but what went into it on the way (a new file's header) was not stored.
  errorText += AboutFile(kCannotWrite, m_currentPath);
  return false;
}

void CCLogAdapterFile::WritePending() {
  if (Pending().Count() == 0) return;
  if (!EnsureOpen()) {
    ReportFailure("Cannot create or open logfile: ");
    return;
  }
  WriteTakenMessages();
  CloseFile();
}

bool CCLogAdapterFile::WriteMessage(CCBaseLog&) {
  return true;
}

void CCLogAdapterFile::WriteHeader() {}

void CCLogAdapterFile::PrepareSwitch(const std::string& newPath) {
  if (!newPath.empty()) m_nextFileName = FileNameOf(newPath);
}

void CCLogAdapterFile::SetFileNames(const std::string& previousPath, bool keepPrevious) {
  m_currentFileName = FileNameOf(m_currentPath);
  m_nextFileName = m_currentFileName;
  if (!keepPrevious)
    m_previousFileName = previousPath.empty() ? m_currentFileName : FileNameOf(previousPath);
  CreationTexts texts;
  if (!m_autoSwitch)
    texts = CreationTextsFromTime(m_creationTime);
  else if (m_currentFileName.size() >= 14)
    texts = CreationTextsFromName(m_currentFileName);
  m_createDate = texts.date;
  m_createTime = texts.time;
  m_createDateTime = texts.dateTime;
}

void CCLogAdapterFile::BeforeWrite() {}

void CCLogAdapterFile::AfterWrite() {}

void CCLogAdapterFile::AppendEscapedText(std::string& out, std::string_view text) const {
  out += text;
}

std::string CCLogAdapterFile::LevelText(std::int16_t level) const {
  return FormatLevelLetters(level);
}

CCTime CCLogAdapterFile::Now() const {
  return CCTime();
}

void CCLogAdapterFile::OnFileOpened() {}

void CCLogAdapterFile::RollBackTo(std::int64_t openedSize) {
  orx::platform::TruncateFile(m_currentPath, openedSize);
}

void CCLogAdapterFile::Report(ReportKind kind, const std::string& text) {
  // Never destroyed: the library's final writes at process end may still report.
  static const orx::platform::SystemLog* const systemLog =
      new orx::platform::SystemLog("OrxLogLib");
  systemLog->Report(kind == ReportKind::Error ? orx::platform::SystemLogSeverity::Error
                                              : orx::platform::SystemLogSeverity::Information,
                    text);
}

bool CCLogAdapterFile::EnsureOpen() {
  if (!m_currentPath.empty() && m_writer->Exists(m_currentPath.c_str())) return OpenCurrentFile();
  if (m_currentPath.empty() || m_autoSwitch) {
    m_creationTime = NextCreationTime();
    return StartFile(NewFilePath(), {}, true);
  }
  // Without auto-switch a vanished file is created again under its old name.
  m_creationTime = Now();
  return StartFile(m_currentPath, {}, false);
}

bool CCLogAdapterFile::OpenCurrentFile() {
  if (!m_writer->Open(m_currentPath.c_str())) return false;
  m_openedSize = m_writer->GetPosition();
  OnFileOpened();
  return true;
}

// Messages taken but not written go back first, so that written ones a failed close returns end
// up in front of them.
bool CCLogAdapterFile::CloseFile() {
  ReturnUnwritten();
  const bool closed = m_writer->Close();
  if (closed) {
    if (m_writtenCount > 0) ReportRecovery();
  } else {
    RollBackTo(m_openedSize);
    Pending().PutBackFront(m_taken);
    Pending().ReturnDropped(m_notedDrops);
  }
  m_taken.clear();
  m_writtenCount = 0;
  m_notedDrops = 0;
  if (!closed) ReportFailure(kCannotWrite);
  return closed;
}

void CCLogAdapterFile::ReturnUnwritten() {
  Pending().ReturnFront(std::span(m_taken).subspan(m_writtenCount));
  m_taken.erase(m_taken.begin() + static_cast<std::ptrdiff_t>(m_writtenCount), m_taken.end());
}

bool CCLogAdapterFile::SwitchFile() {
  m_creationTime = NextCreationTime();
  const std::string newPath = NewFilePath();
  const std::string oldPath = m_currentPath;
  PruneFiles(newPath);
  return StartFile(newPath, oldPath, true);
}

std::string CCLogAdapterFile::NewFilePath() const {
  return FileDirectory() + "/" + LogFileName(m_creationTime, Extension());
}

std::string CCLogAdapterFile::FileDirectory() const {
  if (!m_useSubDirectory) return m_rootDirectory;
  return m_rootDirectory + "/" + DayDirectoryName(m_runStart) + "/" + RunDirectoryName(m_runStart);
}

std::string CCLogAdapterFile::CurrentFileDirectory() const {
  const std::size_t slash = m_currentPath.find_last_of('/');
  return slash == std::string::npos ? std::string() : m_currentPath.substr(0, slash);
}

// A new name is taken only while it is free, in one step: processes that share a run directory
// (started in the same second) may pick the same free name, and the later one then takes the
// next free second instead of emptying the other's file.
bool CCLogAdapterFile::CreateFile(const std::string& path, const std::string& previousPath,
                                  bool newName) {
  SetCurrentPath(path);
  const auto create = [this, newName] {
    return newName ? m_writer->CreateNew(m_currentPath.c_str())
                   : m_writer->Create(m_currentPath.c_str());
  };
  for (bool directoriesMade = false; !create();) {
    if (newName && PathExists(m_currentPath)) {
      m_creationTime = NextCreationTime();
      SetCurrentPath(NewFilePath());
    } else if (directoriesMade || !orx::platform::CreateDirectories(CurrentFileDirectory())) {
      return false;
    } else {
      directoriesMade = true;
    }
  }
  if (!m_writer->Open(m_currentPath.c_str())) return false;
  RememberFile(m_currentPath);
  m_lastCreationTime = m_creationTime;
  SetFileNames(previousPath, false);
  return true;
}

// Creates a file with its header. A header that cannot be written leaves no file behind, so that
// no later batch appends to a file without one.
bool CCLogAdapterFile::StartFile(const std::string& path, const std::string& previousPath,
                                 bool newName) {
  if (!CreateFile(path, previousPath, newName)) return false;
  WriteHeader();
  if (!m_writer->Flush()) {
    m_writer->Close();
    ForgetFile(m_currentPath);
    return false;
  }
  m_openedSize = m_writer->GetPosition();
  OnFileOpened();
  return true;
}

void CCLogAdapterFile::ForgetFile(const std::string& path) {
  orx::platform::RemoveFile(path);
  if (!m_fileNameQueue.empty() && m_fileNameQueue.back() == path) m_fileNameQueue.pop_back();
}

void CCLogAdapterFile::SetCurrentPath(const std::string& path) {
  m_currentPath = path;
  SetCurrentOutput(path);
}

// Only files that were really created count against "LogMaxFiles": names tried while the
// directory could not be written would otherwise push real files out early.
void CCLogAdapterFile::RememberFile(const std::string& path) {
  if (m_maxFiles == 0) return;
  if (m_fileNameQueue.empty() || m_fileNameQueue.back() != path) m_fileNameQueue.push_back(path);
}

void CCLogAdapterFile::PruneFiles(const std::string& newPath) {
  PrepareSwitch(newPath);
  CloseFile();
  if (m_maxFiles == 0) return;
  while (m_fileNameQueue.size() >= static_cast<std::size_t>(m_maxFiles)) {
    orx::platform::RemoveFile(m_fileNameQueue.front());
    m_fileNameQueue.pop_front();
  }
}

// The creation time of a new file: now, unless that second already named a file of this run or
// any file that exists under the name; then the next free second.
CCTime CCLogAdapterFile::NextCreationTime() const {
  CCTime creation = Now();
  if (m_lastCreationTime.IsValid() && creation <= m_lastCreationTime) {
    creation = m_lastCreationTime + CCDeltaTime(1);
  }
  const std::string directory = FileDirectory() + "/";
  const std::string extension = Extension();
  while (PathExists(directory + LogFileName(creation, extension))) creation += CCDeltaTime(1);
  return creation;
}

// A full file waits for the clock to leave the second of its name, so that the next file's name
// is the clock's and no name runs ahead of it; only a clock set back does not wait.
bool CCLogAdapterFile::MayFinishFile() const {
  const CCTime now = Now();
  return now > m_lastCreationTime || now + CCDeltaTime(kClockSetBack) < m_lastCreationTime;
}

// A full file is finished before the next message, which stays first (closing returns it to the
// pending list behind anything a failed close returns) and is then written into the new file
// whatever the size limit, which makes progress even with a limit of 0. On a failure the message
// and those after it stay pending.
void CCLogAdapterFile::WriteTakenMessages() {
  bool switched = false;
  while (m_writtenCount < m_taken.size() || Pending().TakeFront(m_taken, kTakeChunk) > 0) {
    if (!switched && m_writer->GetPosition() >= m_maxFileSize && MayFinishFile()) {
      if (!SwitchFile()) {
        ReportFailure("Cannot create or open logfile: ");
        return;
      }
      switched = true;
      continue;
    }
    switched = false;
    BeforeWrite();
    const bool written =
        WriteDroppedNote(&m_notedDrops) && WriteMessage(m_taken[m_writtenCount].Message());
    AfterWrite();
    if (!written || m_writer->GetPosition() < 0) return;
    ++m_writtenCount;
    Pending().MarkWritten(1);
  }
}

// Reports a failure to the system log: the first at once, repeats at most once a minute.
void CCLogAdapterFile::ReportFailure(const char* what) {
  const CCTime now = Now();
  if (m_errorReported && (now - m_lastReportTime).Seconds() < kReportInterval) return;
  m_errorReported = true;
  m_lastReportTime = now;
  Report(ReportKind::Error, AboutFile(what, m_currentPath));
}

void CCLogAdapterFile::ReportRecovery() {
  if (!m_errorReported) return;
  m_errorReported = false;
  Report(ReportKind::Information, AboutFile("Could now write logfile: ", m_currentPath));
}

std::string CCLogAdapterFile::FileNameOf(const std::string& path) const {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
