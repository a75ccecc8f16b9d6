#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// Writes one file, text or binary, for the log file formats. Writes are collected in a buffer of
// 64 KiB and reach the file when it is full, at Flush and Close, and before a SeekFromEnd that
// goes back further than the buffer reaches, so that a batch of small records, each followed by a
// tail that the next one overwrites, costs few system calls. Integers are written least
// significant byte first (CCEndian). Paths are used as given ('/'-separated). Not thread-safe: one
// adapter serves one thread. Failures: the file operations report them by their results. The
// writing operations do not; a failed write puts the adapter in error, which GetPosition (-1),
// Flush and Close report.
class CCFileWriteAdapter {
 public:
  CCFileWriteAdapter();
  // Closes the file, writing what is buffered.
  virtual ~CCFileWriteAdapter();
  CCFileWriteAdapter(const CCFileWriteAdapter&) = delete;
  CCFileWriteAdapter& operator=(const CCFileWriteAdapter&) = delete;

  // True when the file can be opened for reading and writing.
  virtual bool Exists(const char* name);
  // Creates the file, or empties an existing one, and closes it again.
  virtual bool Create(const char* name);
  // Creates an empty file only when no file of the name exists (atomically, see
  // orx::platform::CreateNewFile), and closes it again. False when it exists or cannot be created.
  virtual bool CreateNew(const char* name);
  // Closes any open file, creates the file when it does not exist, and opens it for reading and
  // writing with the position at its end.
  virtual bool Open(const char* name);
  // Size in bytes; -1 when the file cannot be examined.
  virtual std::int64_t GetFileSize(const char* name);
  // The position of the next write in bytes (buffered bytes included); -1 when no file is open or
  // a write has failed. Costs no system call.
  virtual std::int64_t GetPosition();
  // Writes what is buffered and closes the file. False when a write since Open failed.
  virtual bool Close();
  virtual bool RemoveFile(const char* name);

  // The characters of text, without a terminator (null writes nothing).
  void WriteText(const char* text);
  // Any bytes, NULs included.
  void WriteText(std::string_view bytes);
  // The low 8 bits of value.
  void WriteByte(int value);
  void WriteInt16(std::uint16_t value);
  void WriteInt32(std::uint32_t value);
  // Writes what is buffered, then places the next write n bytes before the end of the file
  // (0: at the end). A position before the start of the file puts the adapter in error.
  void SeekFromEnd(std::int64_t n);
  // Writes what is buffered. False when the adapter is in error.
  bool Flush();

 private:
  void FlushWhenFull();

  std::fstream m_stream;
  std::string m_buffer;
  std::size_t m_writeOffset = 0;    // where in the buffer the next write goes
  std::int64_t m_bufferStart = -1;  // file position of the first buffered byte; -1 in error
  std::int64_t m_fileEnd = -1;      // the file's end as this adapter wrote it
};
