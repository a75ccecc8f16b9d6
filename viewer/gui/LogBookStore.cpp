/*
 * Turns the store's hooks into LogEvents posted to the receiver. Only the code, a small number and
 * the store's id travel, never a reference, so an event may safely arrive after the store has
 * gone.
 */
#include "viewer/gui/LogBookStore.h"

#include <QCoreApplication>

#include "viewer/core/CCViewPort.h"

LogEvent::LogEvent(int code, int value, int storeId)
    : QEvent(EventType()), code(code), value(value), storeId(storeId) {}

QEvent::Type LogEvent::EventType() {
  // Registered once, on first use; the static's initialisation is thread-safe, so hooks on several
  // reader threads get the same type.
  static const auto type =
      static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 1024));
  return type;
}

LogBookStore::LogBookStore(int id, QObject* receiver) : CCLogStore(id), m_receiver(receiver) {}

// Readers must stop before the receiver can no longer be posted to.
LogBookStore::~LogBookStore() {
  Close();
}

void LogBookStore::OnViewPortCleared(CCViewPort& viewPort) {
  Post(LogEvent::kViewPortRebuilt, viewPort.GetId());
}

void LogBookStore::OnViewPortAppended(CCViewPort& viewPort, int) {
  Post(LogEvent::kEntriesAppended, viewPort.GetId());
}

void LogBookStore::OnModuleAdded(CCModuleStore&, std::uint16_t index) {
  Post(LogEvent::kModuleAdded, index);
}

void LogBookStore::OnCaseAdded(CCCaseStore&, std::uint16_t index) {
  Post(LogEvent::kCaseAdded, index);
}

void LogBookStore::OnFileReset(CCLogEntryStore&) {
  Post(LogEvent::kFileReset, 0);
}

void LogBookStore::OnHeaderRead(CCLogEntryStore&) {
  Post(LogEvent::kHeaderRead, 0);
}

void LogBookStore::Post(int code, int value) {
  // postEvent may be called from any thread and takes ownership of the event.
  QCoreApplication::postEvent(m_receiver, new LogEvent(code, value, GetId()));
}
