#include "engine/platform/ReadOnlyFileMapping.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace orx::platform {

namespace {

// A copy from a mapping that faults (the file lost the page) jumps back here instead of ending
// the process. Set only for the duration of one memcpy on this thread. Atomic, with signal fences
// around the copy: a plain variable's setting would be dropped by the optimiser, as the memcpy
// does not read it.
thread_local std::atomic<sigjmp_buf*> t_copyGuard = nullptr;
struct sigaction g_previousBusAction;

void ChainPrevious(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previousBusAction;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler == SIG_IGN) return;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
    return;
  }
  // Default action: restore it and let the fault happen again on return.
  ::signal(signal, SIG_DFL);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* guard = t_copyGuard.load(std::memory_order_relaxed)) siglongjmp(*guard, 1);
  ChainPrevious(signal, info, context);
}

void InstallBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGBUS, &action, &g_previousBusAction);
  });
}

// memcpy that turns a bus error on the source into false. Kept apart from anything with a
// destructor: the jump leaves this frame only. The handler runs with SA_NODEFER, so no signal
// mask needs restoring and the guard costs no system call.
bool GuardedCopy(void* destination, const char* source, std::size_t count) {
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) {
    t_copyGuard.store(nullptr, std::memory_order_relaxed);
    return false;
  }
  t_copyGuard.store(&guard, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(destination, source, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copyGuard.store(nullptr, std::memory_order_relaxed);
  return true;
}

}  // namespace

ReadOnlyFileMapping::~ReadOnlyFileMapping() {
  Unmap();
  CloseDescriptor();
}

bool ReadOnlyFileMapping::Open(const std::string& path) {
  Unmap();
  CloseDescriptor();
  m_opened = false;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  m_descriptor = descriptor;
  m_device = static_cast<std::uint64_t>(status.st_dev);
  m_inode = static_cast<std::uint64_t>(status.st_ino);
  m_opened = true;
  return true;
}

bool ReadOnlyFileMapping::Map() {
  Unmap();
  InstallBusHandler();
  if (m_descriptor < 0) return false;
  struct stat status {};
  bool ok = ::fstat(m_descriptor, &status) == 0;
  if (ok && status.st_size > 0) {
    void* base = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_SHARED,
                        m_descriptor, 0);
    ok = base != MAP_FAILED;
    if (ok) {
      m_base = static_cast<const char*>(base);
      m_size = static_cast<std::uint64_t>(status.st_size);
    }
  }
  m_mapped = ok;
  return ok;
}

void ReadOnlyFileMapping::Unmap() {
  if (m_base != nullptr) ::munmap(const_cast<char*>(m_base), static_cast<std::size_t>(m_size));
  m_base = nullptr;
  m_size = 0;
  m_mapped = false;
}

void ReadOnlyFileMapping::CloseDescriptor() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
}

std::int64_t ReadOnlyFileMapping::CurrentSize() const {
  struct stat status {};
  if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

ReadOnlyFileMapping::PathState ReadOnlyFileMapping::StateOfPath(const std::string& path) const {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return PathState::kNoFile;
  const bool same = m_opened && static_cast<std::uint64_t>(status.st_dev) == m_device &&
                    static_cast<std::uint64_t>(status.st_ino) == m_inode;
  return same ? PathState::kSameFile : PathState::kOtherFile;
}

bool ReadOnlyFileMapping::CopyOut(std::uint64_t offset, std::size_t count,
                                  void* destination) const {
  if (offset > m_size || count > m_size - offset) return false;
  if (count == 0) return true;
  return GuardedCopy(destination, m_base + offset, count);
}

std::int64_t ReadOnlyFileMapping::SizeOnDisk(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace orx::platform
