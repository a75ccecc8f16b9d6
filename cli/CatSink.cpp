/*
 * Turns shown log entries into text or JSON lines, into counts, or into an export file. A caller
 * announces an input through InputOpened, pushes ranges of positions through AddShown and ends
 * with Finish; on false it stops and reads m_error. The line and export sinks take one entry
 * handle at a time through Add, while the statistics sink copies records in batches. Lines leave
 * whenever the buffer fills, whereas an export file is opened and written only in Finish.
 */
#include "cli/CatSink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "cli/EntryFormat.h"
#include "cli/TimeArgument.h"
#include "engine/logging/CCBaseLog.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCViewPort.h"

namespace {

// The result holds views, not copies, so it must be used up while entry and the source string
// still exist; CatLineSink::Add does so before it returns.
PrintedEntry Fields(OrxLogMsg& entry, std::string_view source) {
  return {entry.GetLogLevel(), entry.GetBaseLog()->GetTime(),
          entry.GetModule(),   entry.GetCase(),
          entry.GetText(),     source};
}

// Writes text to the stream; on failure sets error (nothing for a closed pipe).
bool WriteOut(const std::string& text, std::string& error, std::FILE* stream = stdout) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    error = errno == EPIPE ? "" : std::string("cannot write the output: ") + std::strerror(errno);
    return false;
  }
  // fwrite may only fill stdio's buffer, so a full disk or closed pipe can first show here. An
  // empty text skips the write but is still flushed.
  if (std::fflush(stream) != 0) {
    error = errno == EPIPE ? "" : std::string("cannot write the output: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

void CatSink::InputOpened(CCLogStore&) {}

bool CatEntrySink::AddShown(CCLogStore&, CCViewPort& view, int first, int end) {
  for (int position = first; position < end; ++position) {
    OrxLogMsg entry = view.GetEntry(position);
    if (!Add(entry)) return false;
  }
  return true;
}

CatLineSink::~CatLineSink() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool CatLineSink::Add(OrxLogMsg& entry) {
  const PrintedEntry fields = Fields(entry, m_source);
  if (m_json) {
    AppendJsonLine(m_buffer, fields, {m_host, m_application, m_channel});
  } else {
    AppendTextLine(m_buffer, fields, m_terminal, m_colour);
  }
  // The limit of 65536 bytes is tested after the append: a buffer of 65500 bytes waits, and a
  // further 100-byte line brings it to 65600 and sends it all. Flushes thus fall between whole
  // lines.
  if (m_buffer.size() < (1 << 16)) return true;
  return Flush();
}

void CatLineSink::InputOpened(CCLogStore& store) {
  const auto value = [](const char* text) { return std::string(text != nullptr ? text : ""); };
  // Lines already in m_buffer carry the previous input's names as text, so the names can change
  // without a flush first.
  m_host = value(store.GetComputerName());
  m_application = value(store.GetApplicationName());
  m_channel = value(store.GetLogChannelName());
}

bool CatLineSink::Flush() {
  // Opening happens even with an empty buffer, so a run without entries still creates the file.
  // Mode "wb" empties an existing file, so Flush must not be called again once Finish has closed
  // it.
  if (!m_path.empty() && m_file == nullptr) {
    m_file = std::fopen(m_path.c_str(), "wb");
    if (m_file == nullptr) {
      m_error = "cannot write '" + m_path + "': " + std::strerror(errno);
      return false;
    }
  }
  const bool written = WriteOut(m_buffer, m_error, m_file != nullptr ? m_file : stdout);
  m_buffer.clear();
  return written;
}

bool CatLineSink::Finish() {
  if (!Flush()) return false;
  if (m_file == nullptr) return true;
  const bool closed = std::fclose(m_file) == 0;
  // Reset whatever fclose returned, because the handle is invalid afterwards and the destructor
  // would close it a second time.
  m_file = nullptr;
  if (!closed) m_error = "cannot write '" + m_path + "': " + std::strerror(errno);
  return closed;
}

bool IsJsonLinesPath(const std::string& path) {
  for (const std::string_view extension : {".jsonl", ".ndjson"}) {
    // The strict size test refuses a bare extension: ".jsonl" has 6 characters and fails,
    // "a.jsonl" has 7 and passes. Case matters.
    if (path.size() > extension.size() && path.ends_with(extension)) return true;
  }
  return false;
}

CatStatsSink::CatStatsSink(bool terminal)
    : m_terminal(terminal),
      m_records(4096),
      m_moduleIndices(CCNameStore::kNoIndex + 1),
      m_caseIndices(CCNameStore::kNoIndex + 1) {}

bool CatStatsSink::AddShown(CCLogStore& store, CCViewPort& view, int first, int end) {
  for (int position = first; position < end;) {
    // With 10000 entries and full copies the batches are 4096, 4096 and 1808. Fewer may be copied
    // than wanted, so position moves by copied; zero must end the loop, which would otherwise
    // never advance.
    const std::size_t wanted = std::min<std::size_t>(m_records.size(), end - position);
    const int copied = view.CopyRecords(position, std::span(m_records).first(wanted));
    if (copied == 0) break;
    for (int i = 0; i < copied; ++i) Count(m_records[i]);
    position += copied;
  }
  // Numbers are the store's: they become names before the next store's entries come.
  CountByName(m_moduleIndices, store.Modules(), m_modules);
  CountByName(m_caseIndices, store.Cases(), m_cases);
  return true;
}

void CatStatsSink::Count(const CCLogEntryRecord& record) {
  const std::int64_t time = record.time;
  ++m_total;
  for (int bit = 0; bit < 4; ++bit) {
    // An entry counts under each of its bits: level 5 raises m_levels[0] and m_levels[2], so the
    // level counts can add up to more than m_total.
    if ((record.level & (1 << bit)) != 0) ++m_levels[bit];
  }
  ++m_moduleIndices[record.moduleIndex];
  ++m_caseIndices[record.caseIndex];
  if (m_first < 0 || time < m_first) m_first = time;
  if (time > m_last) m_last = time;
}

// Moves the counts by number into the counts by name (a number without a name counts as shown:
// by its number).
void CatStatsSink::CountByName(IndexCounts& byIndex, const CCNameStore& names, NameCounts& counts) {
  for (std::size_t index = 0; index < byIndex.size(); ++index) {
    if (byIndex[index] == 0) continue;
    const std::string_view key = names.Shown(static_cast<std::uint16_t>(index));
    const auto found = counts.find(key);
    if (found != counts.end()) {
      found->second += byIndex[index];
    } else {
      counts.emplace(key, byIndex[index]);
    }
    // Zeroed because the same number can stand for another name in the next store.
    byIndex[index] = 0;
  }
}

// Builds the whole report from the running totals and resets none of them, so each call prints a
// full report; the inherited Finish ends up here.
bool CatStatsSink::Flush() {
  std::string out = "entries\t" + std::to_string(m_total) + "\n";
  static constexpr const char* kLevelNames[] = {"info", "warning", "error", "alarm"};
  for (int bit = 0; bit < 4; ++bit) {
    out += std::string("level ") + kLevelNames[bit] + "\t" + std::to_string(m_levels[bit]) + "\n";
  }
  for (const auto& [title, counts] :
       {std::pair("module ", &m_modules), std::pair("case ", &m_cases)}) {
    for (const auto& [name, count] : *counts) {
      out += title;
      AppendTextName(out, name, m_terminal);
      out += "\t" + std::to_string(count) + "\n";
    }
  }
  if (m_total > 0) {
    out += "first\t" + FormatIsoTime(m_first) + "\n";
    out += "last\t" + FormatIsoTime(m_last) + "\n";
  }
  return WriteOut(out, m_error);
}

CatExportSink::CatExportSink(std::string path, std::string format)
    : m_path(std::move(path)), m_format(std::move(format)) {}

std::string CatExportSink::TargetProblem(const std::string& path) {
  if (ExportFilePath(path).empty()) {
    return "cannot export into '" + path + "': its directory does not exist";
  }
  orx::platform::WriteTarget target;
  std::string error;
  if (!orx::platform::ResolveWriteTarget(path, kExportWriteOptions, target, error)) {
    return "cannot export: " + error;
  }
  return {};
}

// InputOpened must have run first, as it creates m_adapter.
bool CatExportSink::Add(OrxLogMsg& entry) {
  return m_adapter->AddEntry(entry);
}

// The export takes the channel, computer and application of the first input's first file.
void CatExportSink::InputOpened(CCLogStore& store) {
  if (m_adapter) return;
  const auto value = [](const char* text) { return std::string(text != nullptr ? text : ""); };
  const std::size_t slash = m_path.find_last_of('/');
  CCExportConfiguration configuration{
      .channelName = value(store.GetLogChannelName()),
      .computerName = value(store.GetComputerName()),
      .applicationName = value(store.GetApplicationName()),
      .directory = slash == std::string::npos || slash <= 1 ? "." : m_path.substr(0, slash),
      .templateTXT = {},
      .templateHTML = {},
      .templateXML = {},
  };
  if (configuration.channelName.empty()) configuration.channelName = "Export";
  m_adapter = m_format.empty() ? CreateExportAdapter(m_path, configuration)
                               : CreateExportAdapterForFormat(m_format, configuration);
}

bool CatExportSink::Finish() {
  if (!m_adapter) {
    m_error = "nothing to export into '" + m_path + "'";
    return false;
  }
  if (!m_adapter->OpenExportFile(m_path)) {
    // TargetProblem is asked for a specific reason; the general message is used when it finds
    // none.
    m_error = TargetProblem(m_path);
    if (m_error.empty())
      m_error = "Can't write to '" + m_path + "'. File may be in use or write protected.";
    return false;
  }
  if (!m_adapter->WriteAll()) {
    m_error = "cannot write every entry into '" + m_path + "'";
    return false;
  }
  m_adapter.reset();  // closes the file with the format's closing part
  return true;
}
