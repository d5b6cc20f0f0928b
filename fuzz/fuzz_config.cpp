// The configuration reader on arbitrary files: the silent start-up read,
// Load config with its messages (every question answered with Escape),
// then Write config and the file read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/config.h"
#include "core/app_state.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"

#include "fuzz_folder.h"

namespace {
void fresh_settings() {
  App = AppState{};
  App.DisplayOn = 0;   // message boxes go to the console
  App.LeftWindow = 1;
  App.RightWindow = 2;
  App.ResultWindow = 2;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_folder("fuzz-config");
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen("halvoran.cfg", "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  kb_flush();
  kb_set_input_ended(true);
  fresh_settings();
  startconfig();
  fresh_settings();
  loadconfig("halvoran.cfg");
  saveconfig("out.cfg");
  loadconfig("out.cfg");
  std::remove("out.cfg");
  return 0;
}
