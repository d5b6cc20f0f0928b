// The picture module's code linked into a fuzz target rather than loaded
// at run time, so that its coverage counts: its entries are found in the
// target itself. Included by one source file of the target.
#pragma once
#include <string>

#include "platform/codec_module.h"

extern "C" void* halvoran_codec_entry(const char* name);

void* codec_entry(const char* name, std::string& error) {
  void* entry = halvoran_codec_entry(name);
  if (!entry) error = std::string("no picture entry ") + name;
  return entry;
}
