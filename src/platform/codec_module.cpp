// Finding the picture libraries' entries in their module.
#include "platform/codec_module.h"

#include "platform/run_time_module.h"

namespace {
using EntryTable = void* (*)(const char* name);
}  // namespace

void* codec_entry(const char* name, std::string& error) {
  static EntryTable table = nullptr;
  // Only success is remembered: after a failure table stays null and the next call tries the
  // module again. Once it is set, later calls go straight to the lookup by name.
  if (!table) {
    void* module = load_module(kCodecModuleFile, error);
    table = module ? reinterpret_cast<EntryTable>(module_entry(module, "halvoran_codec_entry", error)) : nullptr;
    if (!table) return nullptr;
  }
  void* entry = table(name);
  if (!entry) error = std::string(kCodecModuleFile) + " has no " + name;
  return entry;
}
