// The .im reader on arbitrary bytes: probing, opening, the header check,
// reading records in order and by number, and the whole load command, with
// drawing off and every question answered with Escape or y.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "fuzz_folder.h"
#include "core/buffer_ring.h"
#include "images/imfile.h"
#include "images/imio.h"
#include "images/ring.h"
#include "platform/host.h"
#include "platform/keyboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_folder("fuzz-imread");
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  Host.wait_key = [] { kb_push_key(27, 1); };
  App = AppState{};
  App.DisplayOn = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen("f.im", "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  if (probefile("f.im", 0)) {
    // The raw layer: a plane with guard bytes on both sides.
    std::vector<uint8_t> guarded(kPlaneBytes + 512, 0xA5);
    int slot = imopen("f.im", 'r', 0);
    if (slot >= 0) {
      readimage(slot, guarded.data() + 256);
      std::vector<uint8_t> row(imreclen(slot) + 1u);
      int r = size >= 2 ? (data[0] | data[1] << 8) % (imnrec(slot) + 2) - 1 : 0;
      imread(slot, row.data(), r);
      imclose(slot);
    }
    for (int i = 0; i < 256; ++i)
      if (guarded[i] != 0xA5 || guarded[kPlaneBytes + 256 + i] != 0xA5) std::abort();
  }
  // The command: into a buffer that holds an image, agreeing to overwrite.
  if (Ring.count == 0) newbuffer();
  Ring.current->state = 1;
  kb_push_key('y', 21);
  loadimage(0, 0, "f.im");
  kb_flush();
  for (const ImioSlot& s : Imio)
    if (s.mode != 0) std::abort();
  return 0;
}
