#include "cli/CatReader.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "cli/CatExitCodes.h"
#include "cli/CatSink.h"
#include "cli/CatStore.h"
#include "cli/EntryFormat.h"
#include "engine/platform/FileSystem.h"
#include "engine/store/RunNavigation.h"
#include "viewer/core/CCFileReadAdapterMMF.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogWatcherFile.h"
#include "viewer/core/CCMergedTimeline.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/core/KlfFileStart.h"

namespace {

std::atomic<bool> g_waiting{false};

int Report(int code, const std::string& message) {
  std::fprintf(stderr, "orxlogcat: %s\n", message.c_str());
  return code;
}

std::string Shown(const std::string& text) {
  std::string out;
  AppendTerminalSafe(out, text);
  return out;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// True when the bytes from offset up to end are all zero.
bool ZerosBetween(CCFileReadAdapterMMF& file, std::uint64_t offset, std::uint64_t end) {
  char chunk[4096];
  while (offset < end) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, end - offset));
    if (!file.CopyOut(offset, count, chunk)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (chunk[i] != 0) return false;
    }
    offset += count;
  }
  return true;
}

// True when the bytes from offset to the end of the file are zero padding. Judged by the bytes
// that follow offset and those before the end, a bounded window each: a file preallocated or
// padded by a writer is zero throughout, and reading a sparse tail of many gigabytes in full
// would cost its size in time and page cache.
bool OnlyZerosFrom(CCFileReadAdapterMMF& file, std::uint64_t offset, std::uint64_t size) {
  constexpr std::uint64_t kWindow = std::uint64_t{1024} * 1024;
  if (size - offset <= 2 * kWindow) return ZerosBetween(file, offset, size);
  return ZerosBetween(file, offset, offset + kWindow) && ZerosBetween(file, size - kWindow, size);
}

}  // namespace

CatReader::CatReader(const CatOptions& options, const std::atomic<bool>& interrupted)
    : m_options(options), m_interrupted(interrupted) {
  if (options.stats) {
    m_sink = std::make_unique<CatStatsSink>(options.terminal);
  } else if (options.output.empty()) {
    auto lines =
        std::make_unique<CatLineSink>(options.format == "jsonl", options.terminal, options.colour);
    m_lineSink = lines.get();
    m_sink = std::move(lines);
  } else if (options.format == "jsonl" ||
             (options.format.empty() && IsJsonLinesPath(options.output))) {
    m_sink = std::make_unique<CatLineSink>(true, options.output);
  } else {
    m_sink = std::make_unique<CatExportSink>(options.output, options.format);
  }
}

CatReader::~CatReader() = default;

int CatReader::Run() {
  int code = CheckInputs();
  if (code != kExitOk) return code;
  code = m_options.merge ? ReadMerged() : ReadEach();
  if (code != kExitOk && code != kExitDamaged) return code;
  if (m_outputFailed || !m_sink->Finish()) {
    return m_sink->Error().empty() ? code : Report(kExitOutput, m_sink->Error());
  }
  return code;
}

int CatReader::ReadEach() {
  int code = kExitOk;
  for (const std::string& path : m_options.paths) {
    const int inputCode = ReadInput(path);
    if (m_outputFailed) break;
    if (inputCode != kExitOk && inputCode != kExitDamaged) return inputCode;
    code = std::max(code, inputCode);
  }
  return code;
}

int CatReader::CheckInputs() {
  for (const std::string& path : m_options.paths) {
    if (!orx::platform::GetFileStatus(path)) {
      return Report(kExitMissingFile, Shown(path) + ": no such file or directory");
    }
  }
  if (!m_options.output.empty()) {
    const std::string problem = CatExportSink::TargetProblem(m_options.output);
    if (!problem.empty()) return Report(kExitOutput, problem);
  }
  if (!m_options.filterSet.empty()) {
    if (!orx::platform::GetFileStatus(m_options.filterSet)) {
      return Report(kExitUnknownFilter,
                    Shown(m_options.filterSet) + ": cannot read the filter set");
    }
  }
  return kExitOk;
}

bool CatReader::Configure(CatStore& store, CCViewPort& view, int& code) {
  view.SetLevelFilter(m_options.levelMask, m_options.exactLevel);
  view.SetTimeBounds(m_options.since, m_options.until);
  CatFilterRequest request = m_options.filter;
  CCLogFilter* filter = nullptr;
  store.ChangeFilters([&](CCFilterStore& set) {
    if (!m_options.filterSet.empty()) {
      const CCFilterResult loaded = set.Load(m_options.filterSet);
      if (!loaded.ok) {
        code = Report(kExitUnknownFilter,
                      Shown(m_options.filterSet) + ": " +
                          (loaded.message.empty() ? "cannot read the filter set" : loaded.message));
        return;
      }
      request.namedFilter = set.FindSubfilter(m_options.filterName);
      if (request.namedFilter == nullptr) {
        code = Report(kExitUnknownFilter, "no filter '" + Shown(m_options.filterName) + "' in " +
                                              Shown(m_options.filterSet));
        return;
      }
    }
    filter = AddRequestFilter(set, request);
  });
  if (code != kExitOk) return false;
  view.SetFilter(filter);
  return true;
}

// The files of an input, listed once (a file, or the newest run of a channel directory: looking
// for each next file anew would cost a listing per file), and the channel directory ("" for a
// file).
std::pair<std::vector<std::string>, std::string> CatReader::FilesOf(
    const std::string& input) const {
  const auto status = orx::platform::GetFileStatus(input);
  const std::string directory = status && status->isDirectory ? WithoutTrailingSlashes(input) : "";
  return {directory.empty() ? std::vector{input} : FilesOfNewestRun(directory), directory};
}

std::unique_ptr<CatStore> CatReader::NewStore() {
  return std::make_unique<CatStore>(
      [this](std::uint64_t done, std::uint64_t total) { ShowProgress(done, total); },
      [this](CatStore& store) { EmitBatch(store); });
}

CCViewPort& CatReader::NewView(CatStore& store) {
  return static_cast<CCViewPort&>(*store.GetViewPort(store.CreateViewPort(nullptr)));
}

int CatReader::ReadInput(const std::string& input) {
  const auto [files, directory] = FilesOf(input);
  const std::string first = files.empty() ? std::string() : files.front();
  if (first.empty() && !m_options.follow) {
    return Report(kExitMissingFile, Shown(input) + ": no log file in the directory's runs");
  }
  m_progressName = first;
  const std::unique_ptr<CatStore> store = NewStore();
  CCViewPort& view = NewView(*store);
  int code = kExitOk;
  if (!Configure(*store, view, code)) return code;
  m_shown = 0;
  // Printing hands the entries on batch by batch, so a long read never holds all its records.
  m_batchView = m_options.output.empty() ? &view : nullptr;
  int result = kExitOk;
  if (m_options.follow) {
    if (!first.empty()) store->OpenLogFile(first.c_str());
    result = Follow(*store, view, directory);
  } else {
    result = ReadFiles(*store, view, files, true);
  }
  m_batchView = nullptr;
  return result;
}

// Reads the files (one, or a run's) in order; hands what the view port shows to the output after
// each file when emit is set, and then lets the file's mapping go.
int CatReader::ReadFiles(CatStore& store, CCViewPort& view, const std::vector<std::string>& files,
                         bool emit) {
  int code = kExitOk;
  m_inputOpened = false;
  store.OpenLogFile(files.front().c_str());
  m_inputStart = std::chrono::steady_clock::now();
  for (std::size_t next = 1;; ++next) {
    CCLogEntryStore& file = *store.LastFile();
    m_progressName = file.Path();
    store.PollLastFile();
    const int fileCode = CheckFile(store);
    if (fileCode == kExitNotKlf) return fileCode;
    code = std::max(code, fileCode);
    if (next == 1) OpenInput(store);
    if (emit && !Emit(store, view)) return code;
    if (next == files.size()) break;
    // Its entries went out: the mapping of the file is not needed any more.
    if (emit) file.Reader().Source()->Drop();
    store.AppendLogFile(files[next]);
  }
  EndProgress();
  return code;
}

// Every input read to its end into a store of its own (names numbered per input), then their
// entries printed in one time order, each with the input it comes from.
int CatReader::ReadMerged() {
  std::vector<std::unique_ptr<CatStore>> stores;
  std::vector<CCViewPort*> views;
  int code = kExitOk;
  for (const std::string& input : m_options.paths) {
    const auto [files, directory] = FilesOf(input);
    if (files.empty()) {
      return Report(kExitMissingFile, Shown(input) + ": no log file in the directory's runs");
    }
    stores.push_back(NewStore());
    views.push_back(&NewView(*stores.back()));
    if (!Configure(*stores.back(), *views.back(), code)) return code;
    const int inputCode = ReadFiles(*stores.back(), *views.back(), files, false);
    if (inputCode != kExitOk && inputCode != kExitDamaged) return inputCode;
    code = std::max(code, inputCode);
  }
  for (const CCMergedTimeline::Run& run : CCMergedTimeline::Merge(views)) {
    m_lineSink->SetSource(m_options.paths[run.source]);
    if (!m_sink->AddShown(*stores[run.source], *views[run.source], run.first,
                          run.first + run.count)) {
      m_outputFailed = true;
      break;
    }
  }
  return code;
}

// Not KLF, or damaged: says so on standard error. A file of which nothing is missing but zero
// padding is fine.
int CatReader::CheckFile(CatStore& store) {
  CCLogEntryStore& file = *store.LastFile();
  CCLogWatcherFile& reader = file.Reader();
  if (!reader.HeaderRead()) {
    EndProgress();
    if (CheckKlfFileStart(file.Path()) != KlfFileStart::kKlf)
      return Report(kExitNotKlf, Shown(file.Path()) + ": not a KLF file");
    return Report(kExitDamaged, Shown(file.Path()) + ": damaged header, no entries read");
  }
  const std::uint64_t offset = reader.ReadOffset();
  const std::uint64_t size = reader.MappedSize();
  if (offset >= size || OnlyZerosFrom(*reader.Source(), offset, size)) return kExitOk;
  EndProgress();
  return Report(kExitDamaged, Shown(file.Path()) + ": damaged or incomplete from byte " +
                                  std::to_string(offset) + " of " + std::to_string(size) +
                                  "; the entries before it were read");
}

// Tells the sink of the input once, before its first entry.
void CatReader::OpenInput(CatStore& store) {
  if (m_inputOpened) return;
  m_sink->InputOpened(store);
  m_inputOpened = true;
}

// A batch read while printing: handed on (and let go) at once.
void CatReader::EmitBatch(CatStore& store) {
  if (m_batchView == nullptr || m_outputFailed) return;
  OpenInput(store);
  EndProgress();
  Emit(store, *m_batchView);
}

bool CatReader::Emit(CatStore& store, CCViewPort& view) {
  if (m_outputFailed) return false;
  const int count = view.GetCount();
  if (!m_sink->AddShown(store, view, m_shown, count)) {
    m_outputFailed = true;
    return false;
  }
  m_shown = count;
  // What went out is not kept: printing and following hold no record per printed entry. An
  // export keeps its entries until it writes them.
  if (m_options.output.empty()) {
    store.DiscardEntries();
    m_shown = 0;
  }
  if (m_options.follow && !m_sink->Flush()) {
    m_outputFailed = true;
    return false;
  }
  return true;
}

// Keeps reading the last file; moves on to the next file of its run once the writer switched
// (the file has nothing unread and a next one exists), and, for a channel directory, to the
// first file of a newer run once the current run has ended.
int CatReader::Follow(CatStore& store, CCViewPort& view, const std::string& directory) {
  m_inputOpened = false;
  while (!m_interrupted.load()) {
    if (store.LastFile() == nullptr) {
      const std::string first = FirstFileOfNewestRun(directory);
      if (first.empty()) {
        if (!WaitAWhile()) break;
        continue;
      }
      store.OpenLogFile(first.c_str());
    }
    store.PollLastFile();
    CCLogEntryStore& last = *store.LastFile();
    if (last.Reader().HeaderRead()) OpenInput(store);
    if (!Emit(store, view)) return kExitOk;
    if (store.AppendNextLog()) continue;
    if (!directory.empty() && !last.Reader().HasUnreadData()) {
      const std::string next = FirstFileOfNextRun(directory, last.Path());
      if (!next.empty()) {
        store.OpenLogFile(next.c_str());
        continue;
      }
    }
    if (!WaitAWhile()) break;
  }
  return m_sink->Flush() ? kExitOk : kExitOutput;
}

bool CatReader::Waiting() {
  return g_waiting.load();
}

// Half a second, cut short by an interruption; false when interrupted.
bool CatReader::WaitAWhile() {
  g_waiting.store(true);
  for (int step = 0; step < 10 && !m_interrupted.load(); ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  g_waiting.store(false);
  return !m_interrupted.load();
}

void CatReader::ShowProgress(std::uint64_t done, std::uint64_t total) {
  using namespace std::chrono_literals;
  if (!m_options.progress || total == 0 || m_options.follow) return;
  if (std::chrono::steady_clock::now() - m_inputStart < 500ms) return;
  std::fprintf(stderr, "\rorxlogcat: reading %s %3d%%", Shown(m_progressName).c_str(),
               static_cast<int>(done * 100 / total));
  m_progressShown = true;
}

void CatReader::EndProgress() {
  if (!m_progressShown) return;
  std::fputs("\r\033[K", stderr);
  m_progressShown = false;
}
