#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "viewer/core/CCLogAdapterFileEx.h"
#include "viewer/core/CCLogEntryRecord.h"

class CCLogStore;
class CCNameStore;
class CCViewPort;

// Where orxlogcat's entries go, in the order they are shown.
class CatSink {
 public:
  virtual ~CatSink() = default;
  // Takes the entries at positions first .. end - 1 of a view port over store; false when the
  // output failed and nothing more should be sent.
  virtual bool AddShown(CCLogStore& store, CCViewPort& view, int first, int end) = 0;
  // Called once the header of an input's first file was read, before its entries are added.
  virtual void InputOpened(CCLogStore& store);
  // Makes what was added visible (between polls when following); false when that failed.
  virtual bool Flush() = 0;
  // Completes the output after the last entry; false when that failed.
  virtual bool Finish() { return Flush(); }
  // The error to report when Add or Flush failed; "" for a reader that went away (a closed pipe).
  const std::string& Error() const { return m_error; }

 protected:
  std::string m_error;
};

// An output of every entry's fields, taken one entry handle at a time.
class CatEntrySink : public CatSink {
 public:
  bool AddShown(CCLogStore& store, CCViewPort& view, int first, int end) override;
  // Takes one entry; false when the output failed.
  virtual bool Add(OrxLogMsg& entry) = 0;
};

// Lines on standard output, or in a file: the text template's body layout or JSON Lines.
class CatLineSink : public CatEntrySink {
 public:
  // On standard output; colour: levels coloured when terminal.
  CatLineSink(bool json, bool terminal, bool colour)
      : m_json(json), m_terminal(terminal), m_colour(colour) {}
  // Into the file at path, created (or emptied) when the first lines are written.
  CatLineSink(bool json, std::string path) : m_json(json), m_path(std::move(path)) {}
  ~CatLineSink() override;
  CatLineSink(const CatLineSink&) = delete;
  CatLineSink& operator=(const CatLineSink&) = delete;

  bool Add(OrxLogMsg& entry) override;
  // JSON Lines name the input's host, application and channel.
  void InputOpened(CCLogStore& store) override;
  bool Flush() override;
  // Also closes the file.
  bool Finish() override;
  // The source printed with the entries added from now on ("" for none).
  void SetSource(std::string source) { m_source = std::move(source); }

 private:
  bool m_json;
  bool m_terminal = false;
  bool m_colour = false;
  std::string m_path;           // "" for standard output
  std::FILE* m_file = nullptr;  // the open file at m_path
  std::string m_host;
  std::string m_application;
  std::string m_channel;
  std::string m_source;
  std::string m_buffer;
};

// True when an output file of that name is JSON Lines by its extension (.jsonl, .ndjson).
bool IsJsonLinesPath(const std::string& path);

// Counts per level bit, module and case, and the first and last time; printed when done. Counts
// the view port's entry records in batches (no handle per entry) by module and case number, and
// turns the numbers into names at the end of each AddShown, while their store is there.
class CatStatsSink : public CatSink {
 public:
  explicit CatStatsSink(bool terminal);
  bool AddShown(CCLogStore& store, CCViewPort& view, int first, int end) override;
  bool Flush() override;

 private:
  using NameCounts = std::map<std::string, std::uint64_t, std::less<>>;
  using IndexCounts = std::vector<std::uint64_t>;  // by name number, 0xFFFF for no name
  void Count(const CCLogEntryRecord& record);
  static void CountByName(IndexCounts& byIndex, const CCNameStore& names, NameCounts& counts);

  bool m_terminal;
  std::vector<CCLogEntryRecord> m_records;  // a batch of the view port's records
  IndexCounts m_moduleIndices;
  IndexCounts m_caseIndices;
  std::uint64_t m_total = 0;
  std::uint64_t m_levels[4] = {};
  NameCounts m_modules;
  NameCounts m_cases;
  std::int64_t m_first = -1;
  std::int64_t m_last = -1;
};

// An export file written through the library's adapters (format by name or by extension).
class CatExportSink : public CatEntrySink {
 public:
  CatExportSink(std::string path, std::string format);
  // Why nothing can be exported into path ("" when it can be): an export creates no directory
  // and never writes a directory; "-" is standard output.
  static std::string TargetProblem(const std::string& path);
  bool Add(OrxLogMsg& entry) override;
  void InputOpened(CCLogStore& store) override;
  bool Flush() override { return true; }
  bool Finish() override;

 private:
  std::string m_path;
  std::string m_format;
  std::unique_ptr<CCExportAdapter> m_adapter;
};
