#include "engine/runtime/CCThreadAdapterPosix.h"

#include <string>
#include <system_error>

#include "engine/platform/ThreadName.h"

using orx::platform::ThreadPriorityLevel;

CCThreadAdapterPosix::~CCThreadAdapterPosix() {
  // The owning CCThread joins before it lets go of its adapter; a thread still attached here
  // can only be one that stopped itself, and it must not take the process down with it.
  if (m_thread.joinable()) m_thread.detach();
}

bool CCThreadAdapterPosix::Create(const char* name, std::function<void()> body) {
  Join();
  {
    std::lock_guard guard(m_mutex);
    m_kernelId = 0;
    m_level.reset();  // every new thread starts at the normal level
    m_hasThread = true;
  }
  try {
    m_thread = std::thread(
        [this, threadName = std::string(name ? name : ""), threadBody = std::move(body)] {
          EnterThread(threadName);
          threadBody();
        });
    return true;
  } catch (const std::system_error&) {
    std::lock_guard guard(m_mutex);
    m_hasThread = false;
    return false;
  }
}

void CCThreadAdapterPosix::EnterThread(const std::string& name) {
  orx::platform::SetCurrentThreadName(name.c_str());
  std::lock_guard guard(m_mutex);
  m_kernelId = orx::platform::CurrentKernelThreadId();
  if (m_level) orx::platform::ApplyPriorityLevel(m_kernelId, *m_level);
}

void CCThreadAdapterPosix::Join() {
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();
  } else {
    m_thread.join();
  }
  std::lock_guard guard(m_mutex);
  m_hasThread = false;
  m_kernelId = 0;
}

int CCThreadAdapterPosix::GetPriority() const {
  std::lock_guard guard(m_mutex);
  if (!m_hasThread) return 50;
  return orx::platform::PercentForPriorityLevel(m_level.value_or(ThreadPriorityLevel::Normal));
}

bool CCThreadAdapterPosix::SetPriority(int percent) {
  std::lock_guard guard(m_mutex);
  if (!m_hasThread) return false;
  m_level = orx::platform::PriorityLevelForPercent(percent);
  // Best effort: without the privilege to raise priorities the kernel refuses, and the level
  // is still reported as set.
  if (m_kernelId != 0) orx::platform::ApplyPriorityLevel(m_kernelId, *m_level);
  return true;
}
