#pragma once

#include <memory>
#include <mutex>
#include <string>

class CCLogStore;
class CCLogWatcherFile;

// One opened log file of a log channel store: its header values and its reader.
// Thread-safe.
class CCLogEntryStore {
 public:
  CCLogEntryStore(CCLogStore& store, std::string path);
  // Closes the reader (stopping its thread).
  ~CCLogEntryStore();

  // Opens the reader: on a thread of its own, or for polling by the caller (Poll).
  bool Open(bool ownThread);
  void Close();
  // One poll on the caller's thread.
  void Poll();

  CCLogStore& Store() { return m_store; }
  CCLogWatcherFile& Reader() { return *m_reader; }
  const std::string& Path() const { return m_path; }

  // Header values ("" until the header is read). The pointers stay valid until the header is
  // read again (after the file was replaced) or the file store goes.
  void SetHeaderValues(std::string computer, std::string application, std::string channel);
  const char* Computer() const;
  const char* Application() const;
  const char* LogChannel() const;

  // The three header values, copied under the lock: safe while the header is read again.
  struct HeaderValues {
    std::string computer;
    std::string application;
    std::string channel;
  };
  HeaderValues CopyHeaderValues() const;

 private:
  CCLogStore& m_store;
  const std::string m_path;
  std::unique_ptr<CCLogWatcherFile> m_reader;
  mutable std::mutex m_lock;
  std::string m_computer;
  std::string m_application;
  std::string m_channel;
};
