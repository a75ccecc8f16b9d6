/*
 * Feeds one priority queue from any thread and empties it on the handler's own thread. Post wraps
 * each message in a counted pointer, Run takes entries through ProcessNext and DispatchOne, and
 * once IsRunning turns false DrainQueue executes what is left.
 */
#include "engine/runtime/CCMessageHandler.h"

#include <cstdio>
#include <exception>

#include "engine/runtime/CCMsgHandlerMap.h"

CCMessageHandler::CCMessageHandler() : m_id(CCMsgHandlerMap::Instance().Register(this)) {}

CCMessageHandler::CCMessageHandler(std::unique_ptr<CCThreadAdapter> adapter)
    : CCThread(std::move(adapter)), m_id(CCMsgHandlerMap::Instance().Register(this)) {}

CCMessageHandler::~CCMessageHandler() {
  // Unregistered first, so the id stops leading to this handler before its thread is ended.
  CCMsgHandlerMap::Instance().Unregister(m_id);
  Stop();
}

void CCMessageHandler::WakeUp() {
  // The empty pointer is the marker: it ends a blocking Get, and Run then tests IsRunning again.
  m_queue.Put(CCSmartPointer<CCMessage*>());
}

void CCMessageHandler::Run() {
  while (IsRunning()) ProcessNext();
  DrainQueue();
}

bool CCMessageHandler::Post(CCMessage* message) {
  if (message == nullptr) return false;
  return m_queue.Put(CCSmartPointer<CCMessage*>(message));
}

bool CCMessageHandler::Init(const CCRegionSet& /*regions*/) {
  return true;
}

void CCMessageHandler::Shutdown() {}

void CCMessageHandler::ProcessNext() {
  DispatchOne();
}

void CCMessageHandler::DispatchOne() {
  CCSmartPointer<CCMessage*> entry = m_queue.Get();
  if (!entry) return;
  // A failing message must not end the thread that serves all the others.
  try {
    entry->Execute();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "message on thread '%s' failed: %s\n", GetName(), error.what());
  }
}

bool CCMessageHandler::Reconfigure(const CCRegionSet& /*regions*/, bool /*initial*/) {
  return true;
}

void CCMessageHandler::DrainQueue() {
  while (m_queue.Count() > 0) DispatchOne();
}
