// The runner's key-script parser on arbitrary text: it accepts or names a
// line, and every key it gives is a BIOS code of two bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ks_parse(std::string(reinterpret_cast<const char*>(data), size), steps, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (const ScriptStep& s : steps) {
    if (s.kind == ScriptStep::Kind::Key && (s.ascii < 0 || s.ascii > 255 || s.scan < 0 || s.scan > 255)) std::abort();
    if (s.kind != ScriptStep::Kind::Key && s.file.empty()) std::abort();
  }
  return 0;
}
