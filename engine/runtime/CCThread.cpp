#include "engine/runtime/CCThread.h"

#include <cstdio>

#include "engine/runtime/CCAutoLock.h"
#include "engine/runtime/CCThreadAdapterPosix.h"

namespace {

// The start lock is held from the creation of a platform thread until that thread has taken
// its object from the slot; it is released on the new thread, which CCLock allows.
struct StartSlot {
  CCLock lock;
  CCThread* starting = nullptr;
};

StartSlot& TheStartSlot() {
  static StartSlot* const slot = new StartSlot;  // outlives every thread object
  return *slot;
}

}  // namespace

CCThread::CCThread() : CCThread(std::make_unique<CCThreadAdapterPosix>()) {}

CCThread::CCThread(std::unique_ptr<CCThreadAdapter> adapter) : m_adapter(std::move(adapter)) {}

CCThread::~CCThread() {
  // Only reached with a running thread when a subclass did not stop it; the body may then
  // still be inside Run, so waiting for it here is the least harmful choice.
  if (m_running.load()) {
    m_running = false;
    m_stopped = true;
    m_adapter->Join();
  }
}

void CCThread::Start(const char* name) {
  if (m_running.load()) return;
  m_name = name ? name : "";
  // The flags are set before the thread exists, so that a body starting at once sees itself
  // running and a Stop right after Start is never lost.
  m_stopped = false;
  m_running = true;
  StartSlot& slot = TheStartSlot();
  slot.lock.Lock(true);
  slot.starting = this;
  if (!m_adapter->Create(m_name.c_str(), &CCThread::ThreadProcedure)) {
    slot.starting = nullptr;
    slot.lock.Unlock();
    std::fputs("cannot create thread\n", stderr);
  }
}

void CCThread::HoldStartsForFork() {
  TheStartSlot().lock.Lock(true);
}

void CCThread::ReleaseStartsAfterFork() {
  TheStartSlot().lock.Unlock();
}

void CCThread::ThreadProcedure() {
  StartSlot& slot = TheStartSlot();
  CCThread* const thread = slot.starting;
  slot.starting = nullptr;
  slot.lock.Unlock();
  if (thread == nullptr) {
    std::fputs("something wrong in Running ThreadObject\n", stderr);
    std::fflush(stderr);
    return;
  }
  thread->Body();
}

void CCThread::Body() {
  OnThreadStart();
  Run();
  OnThreadExit();
}

void CCThread::Stop() {
  CCAutoLock guard(m_guard);
  if (!m_running.load()) return;
  m_stopped = true;
  m_running = false;
  WakeUp();
  // Joining also covers a thread that was never created: there is nothing to wait for then.
  m_adapter->Join();
}

void CCThread::WakeUp() {}
void CCThread::OnThreadStart() {}
void CCThread::OnThreadExit() {}

int CCThread::GetPriority() const {
  return m_adapter->GetPriority();
}

bool CCThread::SetPriority(int percent) {
  return m_adapter->SetPriority(percent);
}
