/*
 * Wraps dlopen, dlsym and dlclose so that a library stays loaded exactly as long as its object.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdlib>

namespace orx::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every undefined function here, so a missing one fails the load instead of a
  // later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    error = reason != nullptr ? reason : "cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
  ::dlclose(m_handle);
}

void* SharedLibrary::Symbol(const char* name) const {
  return ::dlsym(m_handle, name);
}

std::string PluginDirectory() {
  const char* directory = ::secure_getenv("ORXLOG_PLUGIN_DIR");
  // An empty variable counts as unset.
  if (directory != nullptr && *directory != '\0') return directory;
  return ORX_PLUGIN_DIR;
}

}  // namespace orx::platform
