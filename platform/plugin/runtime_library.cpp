// Run-time libraries over dlopen/dlsym.
#include "platform/plugin/runtime_library.h"

#include <dlfcn.h>

#include <cstring>

namespace platform::plugin {

void* open_library(const char* path, std::string* error) {
  if (path == nullptr || std::strchr(path, '/') == nullptr) {
    if (error) *error = "not a path to a library file";
    return nullptr;
  }
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && error) {
    const char* reason = dlerror();
    *error = reason ? reason : "cannot open the library";
  }
  return library;
}

void* find_symbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void close_library(void* library) {
  if (library != nullptr) dlclose(library);
}

void* host_program() { return dlopen(nullptr, RTLD_NOW); }

}  // namespace platform::plugin
