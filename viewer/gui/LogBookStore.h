#pragma once

#include <QEvent>

#include "viewer/core/CCLogStore.h"

class QObject;

// A reader event handed from a reader thread to the window thread: the code, the value (a view
// port id or a name index) and the id of the store that raised it.
class LogEvent : public QEvent {
 public:
  // Codes of the events.
  static constexpr int kFileReset = 1001;
  static constexpr int kCaseAdded = 1003;
  static constexpr int kModuleAdded = 1004;
  static constexpr int kHeaderRead = 1010;
  static constexpr int kEntriesAppended = 1100;
  static constexpr int kViewPortRebuilt = 1101;

  LogEvent(int code, int value, int storeId);
  static QEvent::Type EventType();

  const int code;
  const int value;
  const int storeId;
};

// The store of a viewer document: its hooks post LogEvents to the receiver (the main window),
// which hands them to the document while it exists and drops them otherwise.
class LogBookStore : public CCLogStore {
 public:
  // receiver must outlive the store.
  LogBookStore(int id, QObject* receiver);
  ~LogBookStore() override;

  void OnViewPortCleared(CCViewPort& viewPort) override;
  void OnViewPortAppended(CCViewPort& viewPort, int lastPosition) override;
  void OnModuleAdded(CCModuleStore& modules, std::uint16_t index) override;
  void OnCaseAdded(CCCaseStore& cases, std::uint16_t index) override;
  void OnFileReset(CCLogEntryStore& file) override;
  void OnHeaderRead(CCLogEntryStore& file) override;

 private:
  void Post(int code, int value);

  QObject* m_receiver;
};
