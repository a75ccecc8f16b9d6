#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orx::bench {

// What the output files really hold of the workload.
struct OutputCount {
  std::uint64_t distinct = 0;    // ids 0..expected-1 found at least once
  std::uint64_t duplicates = 0;  // further records of ids already found
  std::uint64_t foreign = 0;     // markers followed by no id or by an id outside the workload
};

// Counts the workload's records in written files by finding every id marker (Workload.h) and the
// decimal id after it, whatever the file format around it: text lines and binary KLF records
// alike carry the message text unchanged. Files are read in chunks; a marker or an id cut by a
// chunk boundary is joined with the next chunk.
class OutputCounter {
 public:
  explicit OutputCounter(std::uint32_t expectedIds, std::size_t chunkBytes = std::size_t{1} << 20);

  // Counts every regular file below `directory`, recursively. False with `error` set when a file
  // or the directory cannot be read.
  bool CountDirectory(const std::string& directory, std::string& error);
  // Counts one file. False with `error` set when it cannot be read.
  bool CountFile(const std::string& path, std::string& error);

  OutputCount Result() const { return m_count; }

 private:
  void Scan(bool endOfFile);
  void Record(std::string_view digits);

  std::size_t m_chunkBytes;
  std::vector<bool> m_seen;
  std::string m_window;  // unscanned tail of the previous chunk followed by the current chunk
  OutputCount m_count;
};

}  // namespace orx::bench
