#pragma once

#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/ThreadPriority.h"
#include "engine/runtime/CCThreadAdapter.h"

// CCThreadAdapter over std::thread; priorities become per-thread nice values.
class CCThreadAdapterPosix : public CCThreadAdapter {
 public:
  ~CCThreadAdapterPosix() override;

  bool Create(const char* name, std::function<void()> body) override;
  void Join() override;
  int GetPriority() const override;
  bool SetPriority(int percent) override;

 private:
  void EnterThread(const std::string& name);

  std::thread m_thread;
  // The kernel id is only known once the new thread runs; a priority set before that is
  // remembered and applied by the thread itself when it starts.
  mutable std::mutex m_mutex;
  bool m_hasThread = false;
  int m_kernelId = 0;
  std::optional<orx::platform::ThreadPriorityLevel> m_level;
};
