// The help compiler on arbitrary help sources: a whole compile (parse,
// link check, and for a clean source the help file written through the
// vlr layer), which must neither overrun nor hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/app_state.h"
#include "records/record_file.h"
#include "platform/host.h"
#include "source.h"
#include "write_help.h"

#include "fuzz_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_folder("fuzz-hlpc");
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  App.DisplayOn = 0;
  rf_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  HelpSource source;
  parse_help_source("f.txt", std::string(reinterpret_cast<const char*>(data), size), source);
  check_help_links(source);
  if (source.errors.empty() && !source.topics.empty()) write_help("f.hlp", source);
  std::remove("f.hlp");
  return 0;
}
