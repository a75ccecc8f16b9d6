#pragma once

#include <memory>
#include <string>

namespace orx::platform {

// A shared library loaded into the process (dlopen), unloaded again when the object goes.
// Thread-safe as the system's loader is; one object is used by one thread.
class SharedLibrary {
 public:
  // Loads path (an absolute path: the library search path is not used); null on failure with
  // the loader's reason in error.
  static std::unique_ptr<SharedLibrary> Load(const std::string& path, std::string& error);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of the exported symbol name; null when there is none.
  void* Symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : m_handle(handle) {}
  void* m_handle;
};

// Where the engine looks for its destination plugins: $ORXLOG_PLUGIN_DIR when set (ignored in a
// process running with raised privileges), else the directory the build installs them to.
std::string PluginDirectory();

}  // namespace orx::platform
