#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/logging/CCThreadSafeLogMsgManagedList.h"

class CCBaseLog;
class CCIndexedStrStreamList;
class CCRegionSet;

// What an adapter is built from: its channel's name; the channel's name registries (numbers 0,
// 1, 2... in registration order), owned by the channel and alive as long as the adapter; the
// reserved information text (empty in this system); and the channel's configuration. The
// adapter copies the texts and keeps no reference to the configuration.
struct CCLogAdapterArgs {
  const char* channelName;
  CCIndexedStrStreamList& moduleNames;
  CCIndexedStrStreamList& caseNames;
  const char* infoText;
  const CCRegionSet& regions;
};

// Base of every output of a log channel (KLF and template files, the log server).
//
// Senders append handles to the pending list (through the channel's admission step); the
// channel's own thread calls WritePending at every write period and once more when the channel
// closes. WritePending hands the pending messages one by one to WriteMessage, writing the
// dropped-messages note first when the channel's strategy has dropped messages. A message whose
// WriteMessage fails stays first in the list and is tried again at the next write.
//
// All virtual operations except the constructor run on the channel's thread (Reconfigure runs at
// opening on the opening thread, before the channel's thread starts).
class CCLogAdapter {
 public:
  // Applies the base settings of args.regions (Reconfigure of this class); subclasses call their
  // own Reconfigure.
  explicit CCLogAdapter(const CCLogAdapterArgs& args);
  CCLogAdapter(const CCLogAdapter&) = delete;
  CCLogAdapter& operator=(const CCLogAdapter&) = delete;
  // Lets every still pending handle go, unwritten.
  virtual ~CCLogAdapter();

  // Reads "LogWritePeriod" of the channel's section and "ApplicationName" of
  // "LoggingApplication". construction is true for the call made while constructing.
  virtual bool Reconfigure(const CCRegionSet& regions, bool construction);
  // Prepares the output. On failure returns false and sets errorCode and errorText.
  virtual bool Open(std::int16_t& errorCode, std::string& errorText);
  // Writes the pending list out (see the class comment). Subclasses that need more around the
  // batch (opening and closing a file) override it and call WritePendingMessages().
  virtual void WritePending();
  // The name of the current output (for files the path being written); "" when none. Called
  // from application threads: the base returns what the adapter last published with
  // SetCurrentOutput.
  virtual std::string CurrentOutput();
  // Run on the channel's thread when it starts and when it ends.
  virtual void OnThreadStart();
  virtual void OnThreadExit();
  // Writes one message; false leaves it pending.
  virtual bool WriteMessage(CCBaseLog& message) = 0;
  // Writes the pending list at once when the write period is 0.
  virtual void WriteIfImmediate();
  // The closing write of the channel; the base writes the pending list once (WritePending).
  virtual void WriteFinal();
  // What the closing write has to report (messages it could not deliver), "" when nothing.
  // Read once the channel's thread has ended.
  const std::string& CloseReport() const { return m_closeReport; }

  // Appends a handle; the channel's admission step has already made room (or decided not to).
  CCThreadSafeLogMsgManagedList& Pending() { return m_pending; }
  // Messages the admission step dropped and no note has counted yet; the note is written before
  // the next message.
  std::uint32_t DroppedCount() const { return m_pending.DroppedCount(); }

  const char* GetChannelName() const { return m_channelName.c_str(); }
  const char* GetApplicationName() const { return m_applicationName.c_str(); }
  const char* GetInfoText() const { return m_infoText.c_str(); }
  const char* GetErrorText() const { return m_errorText.c_str(); }
  int GetWritePeriod() const { return m_writePeriod.load(); }
  CCIndexedStrStreamList& ModuleNames() { return m_moduleNames; }
  CCIndexedStrStreamList& CaseNames() { return m_caseNames; }

 protected:
  // How many pending messages the channel's thread takes from the list at a time: one lock per
  // chunk instead of one per message, while senders never wait for more than a chunk's pointers.
  static constexpr std::size_t kTakeChunk = 256;

  // The contract loop of WritePending: dropped-messages note, then the messages in order.
  // Returns false when a write failed (the rest stays pending).
  bool WritePendingMessages();
  // Writes the dropped-messages note when one is due; false when that write failed. The count a
  // written note reports is added to *noted, for an output that may still lose what it wrote
  // (ReturnDropped then counts those messages again).
  bool WriteDroppedNote(std::uint32_t* noted = nullptr);
  // The write loop of outputs that send many messages per call: the engine's registration
  // notices ("LOG" with "UNREG MOD" or "UNREG CASE") are let go unwritten, the other messages go
  // to WriteBatch in order, after the dropped-messages note when one is due. Messages WriteBatch
  // did not report written stay pending in their order. Returns false after a failed batch.
  bool WritePendingBatches();
  // Writes messages in order; written receives how many of the first ones are written. Fewer
  // than all with true means that no more fitted into one call; false means a failure. The base
  // writes them one by one with WriteMessage.
  virtual bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written);

  // Publishes the name of the current output (thread-safe).
  void SetCurrentOutput(const std::string& name);
  void SetCloseReport(const std::string& text) { m_closeReport = text; }
  // The dropped-messages note for count messages ("LOG", "DELETED LOGMSGS", level 2), held.
  static PendingLogMsg DroppedNote(std::uint32_t count);
  // The engine's registration notices ("LOG" with "UNREG MOD" or "UNREG CASE").
  static bool IsRegistrationNotice(CCBaseLog& message);

  std::string m_errorText;

 private:
  std::mutex m_outputLock;
  std::string m_currentOutput;
  CCThreadSafeLogMsgManagedList m_pending;
  std::string m_applicationName;
  std::string m_channelName;
  CCIndexedStrStreamList& m_caseNames;
  CCIndexedStrStreamList& m_moduleNames;
  std::string m_infoText;
  std::atomic<int> m_writePeriod{1};
  std::vector<PendingLogMsg> m_chunk;  // taken from the pending list, being written
  std::vector<CCBaseLog*> m_batch;     // the part of the chunk handed to WriteBatch
  std::string m_closeReport;

  // Lets registration notices at next and after go; returns the first other position.
  std::size_t SkipNotices(std::size_t next);
};
