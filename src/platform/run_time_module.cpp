// Loading modules beside the executable (/proc/self/exe's folder).
#include "platform/run_time_module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string beside_executable(const char* file) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return file;
  std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + file;
}

// The loader's reason, which names the file itself.
std::string loader_reason(const std::string& path) {
  const char* why = dlerror();
  return why ? std::string(why) : path;
}

}  // namespace

void* module_beside_executable(const char* file, std::string& error) {
  const std::string path = beside_executable(file);
  // dlopen keeps one handle a file, so a second call opens nothing new.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) error = kModuleMissingPrefix + loader_reason(path);
  return module;
}

void* module_entry(void* module, const char* name, std::string& error) {
  void* entry = dlsym(module, name);
  if (!entry) error = kModuleMissingPrefix + loader_reason(name);
  return entry;
}
