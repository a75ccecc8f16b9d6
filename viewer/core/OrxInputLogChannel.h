#pragma once

#include <orxloglib2/OrxLogLib.h>

class OrxViewPort;

// Callbacks of a log channel store, each with the store's id. They run on reader threads while
// the store's lock may be held: they must return quickly, must not block and must not call back
// into the store (hand the event over to another thread instead).
class OrxInputLogChannelListener {
 public:
  virtual ~OrxInputLogChannelListener() = default;
  virtual void OnModuleAdded(int storeId) = 0;
  virtual void OnCaseAdded(int storeId) = 0;
  virtual void OnEntriesAppended(int storeId) = 0;
  virtual void OnHeaderRead(int storeId) = 0;
};

// Callbacks of a view port, with the store's id; the same rules as for the store's listener.
class OrxViewPortListener {
 public:
  virtual ~OrxViewPortListener() = default;
  virtual void OnCleared(int storeId) = 0;
  virtual void OnAppended(int storeId) = 0;
};

// One log channel read from files: the entries of one or more KLF files of a run, in the order
// they were read, with filtered views over them. Every operation is thread-safe.
class OrxInputLogChannel {
 public:
  virtual ~OrxInputLogChannel() = default;
  // Header values of the first open file; null while no file is open (empty until its header is
  // read). The text stays valid until the files are replaced.
  virtual const char* GetComputerName() = 0;
  virtual const char* GetApplicationName() = 0;
  virtual const char* GetLogChannelName() = 0;
  virtual int GetId() = 0;
  // A new view port over the entries (all levels, no time bounds, no filter); returns its id.
  // The listener is not owned and must outlive the view port.
  virtual int CreateViewPort(OrxViewPortListener* listener) = 0;
  // Removes and destroys a view port; false when there is none with that id.
  virtual bool DeleteViewPort(int id) = 0;
  // The view port with that id, owned by the channel; null when there is none.
  virtual OrxViewPort* GetViewPort(int id) = 0;
  // Replaces every open file by the file at path (entries read so far stay).
  virtual bool OpenLogFile(const char* path) = 0;
  // Opens the newest log file of a log channel directory, replacing every open file; false when
  // the directory's newest run holds no file.
  virtual bool OpenLatestLog(const char* channelDirectory) = 0;
  // Appends the file that follows the last open file in its run; false when there is no open
  // file, no next file, the last file still has unread data or the next file is already open.
  virtual bool AppendNextLog() = 0;
  // The listener is not owned; null removes it.
  virtual void SetListener(OrxInputLogChannelListener* listener) = 0;
  virtual OrxInputLogChannelListener* GetListener() = 0;
};
