#pragma once

#include <cstddef>
#include <cstdint>

// The module name, case name and text of a log message, kept one after the other in one buffer
// ("module\0case\0text\0"). The buffer starts inside the message itself: a typical message is made
// and filled without an allocation of its own and on few cache lines, which is most of what
// making a message costs. A text that outgrows it moves to the message arena.
//
// Not synchronised: one thread fills a message; after it is sent, threads only read it.
class MessageFields {
 public:
  MessageFields(const char* module, const char* logCase);
  ~MessageFields();
  MessageFields(const MessageFields&) = delete;
  MessageFields& operator=(const MessageFields&) = delete;

  const char* Module() const { return m_data; }
  const char* Case() const { return m_data + m_caseAt; }
  const char* Text() const { return m_data + m_textAt; }

  // Appends length bytes to the text; throws std::bad_alloc when no memory is left or the
  // message would pass 4 GiB.
  void Append(const char* bytes, std::size_t length);

 private:
  // Room for names and text of most messages (about 120 bytes together): the message is then one
  // arena block of four cache lines.
  static constexpr std::size_t kInlineBytes = 128;

  // Makes room for more bytes after the used ones, plus the closing NUL.
  void Grow(std::size_t more);

  char* m_data;
  std::uint32_t m_used;      // bytes before the text's closing NUL
  std::uint32_t m_capacity;  // bytes at m_data
  std::uint32_t m_caseAt;
  std::uint32_t m_textAt;
  char m_inline[kInlineBytes];
};
