#pragma once

#include <cstdint>
#include <string>

#include "engine/base/CCStrStream.h"
#include "engine/base/CCStrStreamList.h"
#include "engine/platform/RegularFileReader.h"
#include "engine/time/CCTime.h"

// Reads one text file line by line, and answers questions about files and directories for the
// configuration reader and the log file store. Other processes may read and write the file while
// it is open. Paths are used as given ('/'-separated). Not thread-safe: one adapter serves one
// thread. Failures are reported by results; nothing throws except allocation failure.
class CCFileReadAdapter {
 public:
  CCFileReadAdapter() = default;
  virtual ~CCFileReadAdapter() = default;
  CCFileReadAdapter(const CCFileReadAdapter&) = delete;
  CCFileReadAdapter& operator=(const CCFileReadAdapter&) = delete;

  // Closes any open file, remembers the name and opens the file for reading. False when it cannot
  // be opened or is not a regular file (a directory, a FIFO, a device); never waits.
  virtual bool Open(const char* name);
  // Closes the file; always true.
  virtual bool Close();
  // True when the file can be opened for reading (as Open).
  virtual bool Exists(const char* name);
  // Size in bytes; 0 when the file cannot be examined.
  virtual std::int64_t GetFileSize(const char* name);
  virtual bool RemoveFile(const char* name);
  // Removes an empty directory.
  virtual bool RemoveDirectory(const char* name);

  // The next line, without its line feed and without one carriage return before it; returns its
  // length, or -1 (line empty) at the end of the file or when no file is open. Lines have no length
  // limit. A file that ends with a line feed delivers one more empty line before the end; so does
  // an empty file.
  virtual int ReadLine(CCStrStream& line);
  // 1 when some line of the file last opened contains text, else 0 (also for an empty text or a
  // file that cannot be read). Reads the file anew from its start, up to the first such line,
  // without disturbing ReadLine.
  virtual int Contains(const char* text);
  // Like ReadLine, but returns -1 with an empty line, reading nothing, when the next line is a
  // section header (begins with '[').
  virtual int ReadLineInSection(CCStrStream& line);
  // Lists the names in a directory that match a pattern with '*' and '?' (see
  // orx::platform::ListDirectory), in ascending byte order. False, with names empty, when
  // nothing matches or the directory cannot be read.
  virtual bool ListDirectory(const char* directory, const char* pattern, CCStrStreamList& names);

  // The file's last modification time; the time 0 when the file cannot be examined.
  CCTime GetModificationTime(const char* name) const;

 private:
  CCStrStream m_name;
  orx::platform::RegularFileReader m_file;
  bool m_atEnd = false;
  std::string m_lineBuffer;  // reused between lines to avoid an allocation per line
};
