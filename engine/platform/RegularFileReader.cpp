#include "engine/platform/RegularFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orx::platform {

RegularFileReader::~RegularFileReader() {
  Close();
}

bool RegularFileReader::Open(const std::string& path) {
  Close();
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; the type is checked on the
  // descriptor itself, so a file swapped in meanwhile cannot slip through.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  m_file = fdopen(fd, "rb");
  if (m_file == nullptr) close(fd);
  return m_file != nullptr;
}

void RegularFileReader::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

long long RegularFileReader::Size() const {
  struct stat info {};
  if (m_file == nullptr || fstat(fileno(m_file), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

bool RegularFileReader::ReadLine(std::string& line, bool& atEnd) {
  line.clear();
  atEnd = true;
  if (m_file == nullptr) return false;
  int c;
  while ((c = getc_unlocked(m_file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  atEnd = c == EOF;
  return !(atEnd && std::ferror(m_file));
}

int RegularFileReader::Peek() {
  if (m_file == nullptr) return -1;
  const int c = getc_unlocked(m_file);
  if (c != EOF) ungetc(c, m_file);
  return c == EOF ? -1 : c;
}

}  // namespace orx::platform
