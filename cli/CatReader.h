#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/CatFilter.h"

class CatLineSink;
class CatSink;
class CatStore;
class CCViewPort;

// Everything the command line asks for.
struct CatOptions {
  std::vector<std::string> paths;
  std::string format;  // "" (txt, or by the output's extension), txt, jsonl, html, xml, klf
  std::string output;  // export file; "" for standard output
  bool follow = false;
  bool merge = false;  // every input read to its end, entries printed in one time order
  short levelMask = 15;
  bool exactLevel = false;
  std::optional<std::int64_t> since;
  std::optional<std::int64_t> until;
  CatFilterRequest filter;
  std::string filterSet;
  std::string filterName;
  bool stats = false;
  bool terminal = false;  // standard output is a terminal
  bool colour = false;    // levels may be coloured on a terminal (NO_COLOR is unset or empty)
  bool progress = false;  // standard error is a terminal
};

// Reads the inputs through the viewer's core, as the viewer does, and hands the entries its view
// port shows to the output. Errors are reported as one line on standard error.
class CatReader {
 public:
  CatReader(const CatOptions& options, const std::atomic<bool>& interrupted);
  ~CatReader();
  // Returns the exit code.
  int Run();
  // True while a follow waits for new entries: an interruption then ends it at once, between two
  // reads. Async-signal-safe.
  static bool Waiting();

 private:
  int CheckInputs();
  int ReadEach();
  int ReadMerged();
  std::pair<std::vector<std::string>, std::string> FilesOf(const std::string& input) const;
  std::unique_ptr<CatStore> NewStore();
  static CCViewPort& NewView(CatStore& store);
  int ReadInput(const std::string& path);
  int ReadFiles(CatStore& store, CCViewPort& view, const std::vector<std::string>& files,
                bool emit);
  int Follow(CatStore& store, CCViewPort& view, const std::string& directory);
  bool Configure(CatStore& store, CCViewPort& view, int& code);
  void OpenInput(CatStore& store);
  void EmitBatch(CatStore& store);
  bool Emit(CatStore& store, CCViewPort& view);
  int CheckFile(CatStore& store);
  void ShowProgress(std::uint64_t done, std::uint64_t total);
  void EndProgress();
  bool WaitAWhile();

  const CatOptions& m_options;
  const std::atomic<bool>& m_interrupted;
  std::unique_ptr<CatSink> m_sink;
  CatLineSink* m_lineSink = nullptr;  // m_sink when it prints lines
  int m_shown = 0;                    // positions of the current view port handed to the sink
  CCViewPort* m_batchView = nullptr;  // the view port printed per batch while reading, if any
  bool m_inputOpened = false;         // the sink was told of the current input
  bool m_outputFailed = false;
  bool m_progressShown = false;
  std::chrono::steady_clock::time_point m_inputStart;
  std::string m_progressName;  // the file being read
};
