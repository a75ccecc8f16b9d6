/*
 * Counts message ids in files by sliding a window over their bytes. Each chunk read is appended to
 * the window, complete markers with their ids are recorded, and only a tail that the next chunk
 * could complete is kept. The table of seen ids and the counts last as long as the counter, so an
 * id found in two files is a duplicate.
 */
#include "bench/common/OutputCounter.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

constexpr std::string_view kMarker = kIdMarker;
// The largest 32-bit id, 4294967295, has ten digits.
constexpr std::size_t kMaxIdDigits = 10;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// A chunk size of zero is raised to one, because a read of zero bytes would never reach the end of
// a file.
OutputCounter::OutputCounter(std::uint32_t expectedIds, std::size_t chunkBytes)
    : m_chunkBytes(chunkBytes == 0 ? 1 : chunkBytes), m_seen(expectedIds, false) {}

bool OutputCounter::CountDirectory(const std::string& directory, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::recursive_directory_iterator it(directory, code);
  for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
    if (it->is_regular_file(code) && !CountFile(it->path().string(), error)) return false;
  }
  if (code) {
    error = "cannot list " + directory + ": " + code.message();
    return false;
  }
  return true;
}

bool OutputCounter::CountFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  // Drops any tail left by a file whose reading failed, so that bytes of two files are never
  // joined.
  m_window.clear();
  std::string chunk(m_chunkBytes, '\0');
  // The last, partly filled chunk makes read fail, yet its bytes count; gcount tells them from a
  // true end.
  while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
    m_window.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    Scan(false);
  }
  if (file.bad()) {
    error = "cannot read " + path;
    return false;
  }
  Scan(true);
  return true;
}

// Consumes every complete marker-and-id in the window. What may still grow into one with the
// next chunk (a marker whose id reaches the end, or a tail shorter than the marker) stays.
void OutputCounter::Scan(bool endOfFile) {
  const std::string_view window = m_window;
  // Keeps one byte less than a marker, the longest tail that can be the start of one without
  // holding it whole.
  std::size_t keepFrom = window.size() >= kMarker.size() ? window.size() - kMarker.size() + 1 : 0;
  std::size_t pos = window.find(kMarker);
  while (pos != std::string_view::npos) {
    const std::size_t digitsStart = pos + kMarker.size();
    std::size_t digitsEnd = digitsStart;
    while (digitsEnd < window.size() && IsDigit(window[digitsEnd])) ++digitsEnd;
    // Beyond ten digits the id is invalid whatever follows, so it is recorded at once and a long
    // run of digits cannot make the window grow.
    const bool idMayGoOn = digitsEnd - digitsStart <= kMaxIdDigits;
    if (digitsEnd == window.size() && !endOfFile && idMayGoOn) {
      keepFrom = pos;
      break;
    }
    Record(window.substr(digitsStart, digitsEnd - digitsStart));
    pos = window.find(kMarker, digitsEnd);
  }
  m_window.erase(0, endOfFile ? m_window.size() : keepFrom);
}

void OutputCounter::Record(std::string_view digits) {
  // 64 bits hold any ten-digit number, so an id above the 32-bit range is compared with the table
  // size instead of overflowing.
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  const bool parsed = !digits.empty() && digits.size() <= kMaxIdDigits && error == std::errc{} &&
                      end == digits.data() + digits.size();
  if (!parsed || id >= m_seen.size()) {
    ++m_count.foreign;
  } else if (m_seen[id]) {
    ++m_count.duplicates;
  } else {
    m_seen[id] = true;
    ++m_count.distinct;
  }
}

}  // namespace orx::bench
