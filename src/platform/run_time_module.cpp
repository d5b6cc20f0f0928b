// Loading modules beside the executable, or where they are installed.
#include "platform/run_time_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/host.h"

namespace {

// Where neither is there, the build's place is the one named in the reason.
std::string module_path(const char* file) {
  const std::string& bin = host_program_folder();
  if (bin.empty()) return file;
  const std::string beside = bin + "/" + file;
  const std::string installed = bin.substr(0, bin.find_last_of('/') + 1) + "lib/halvoran/" + file;
  if (::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0) return installed;
  return beside;
}

// The loader's reason, which names the file itself.
std::string loader_reason(const std::string& path) {
  const char* why = dlerror();
  return why ? std::string(why) : path;
}

}  // namespace

void* load_module(const char* file, std::string& error) {
  const std::string path = module_path(file);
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
