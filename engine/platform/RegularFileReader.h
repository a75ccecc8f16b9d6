#pragma once

#include <cstdio>
#include <string>

namespace orx::platform {

// A regular file open for reading, byte by byte or line by line. Opening never waits: a FIFO, a
// device, a socket or a directory at the path is refused instead of opened, so a reader is never
// left waiting for a writer that does not come. Not thread-safe: one reader serves one thread.
class RegularFileReader {
 public:
  RegularFileReader() = default;
  ~RegularFileReader();
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  // Closes any open file and opens `path`; false when it cannot be opened or is not a regular
  // file.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }
  // The open file's size in bytes; -1 when no file is open or it cannot be examined.
  long long Size() const;

  // Reads up to the next line feed into `line`, without the line feed. `atEnd` tells whether the
  // end of the file ended the line (then `line` holds what came after the last line feed).
  // False on a read error or when no file is open.
  bool ReadLine(std::string& line, bool& atEnd);
  // The next byte without consuming it; -1 at the end of the file or when no file is open.
  int Peek();

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace orx::platform
