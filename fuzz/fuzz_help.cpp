// The help viewer on arbitrary help files: the first byte picks the topic,
// the second how many of the following bytes are keys (moves, Space,
// Enter, other keys); the rest is the file. Every run ends with Esc (the
// ended input), and leaving the program (an unreadable index) is caught.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/app_state.h"
#include "fuzz_folder.h"
#include "display/adapter.h"
#include "records/record_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "services/help_viewer.h"
#include "tui/popups.h"

namespace {
struct Left : std::runtime_error {
  Left() : std::runtime_error("left the program") {}
};

void push_key(uint8_t k) {
  switch (k % 9) {
    case 0: kb_push_key(13, Scan::Enter); break;
    case 1: kb_push_key(0, Scan::Right); break;
    case 2: kb_push_key(0, Scan::Left); break;
    case 3: kb_push_key(0, Scan::Up); break;
    case 4: kb_push_key(0, Scan::Down); break;
    case 5: kb_push_key(' ', Scan::Space); break;
    case 6: kb_push_key('q', 16); break;
    case 7: kb_push_key(0, Scan::F5); break;
    default: kb_push_key(13, Scan::Enter); break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_folder("fuzz-help");
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  Host.open_display = [] { return true; };
  Host.at_exit = [](int) { throw Left(); };
  App = AppState{};
  App.DisplayOn = 1;
  App.DisplayCode = kDisplayVga64;
  dinit(kDisplayVga64);
  App.BackColour = 0x40;
  App.HintColour = 0x41;
  App.TitleColour = 0x42;
  App.TextColour = 0x43;
  reset_windows();
  rf_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int topic = data[0] % 40;
  std::size_t keys = data[1] % 24;
  if (keys > size - 2) keys = size - 2;
  std::FILE* f = std::fopen(kHelpFileName, "wb");
  if (!f) return 0;
  std::fwrite(data + 2 + keys, 1, size - 2 - keys, f);
  std::fclose(f);

  kb_flush();
  kb_set_input_ended(false);
  for (std::size_t i = 0; i < keys; ++i) push_key(data[2 + i]);
  try {
    help_topic(topic);
  } catch (const Left&) {
    // The topic index could not be read; the display was closed on the way out.
    dinit(kDisplayVga64);
  }
  // The viewer closes its box and its file whichever way it ends.
  if (WindowStack.depth != 0) std::abort();
  for (int i = kFirstOwnFile; i < kFileTableSize; ++i)
    if (FileTable[i].stream) std::abort();
  return 0;
}
