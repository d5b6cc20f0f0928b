// The two PC devices the beep programs: timer channel 2, loaded with a
// count by control word 0xB6 and two byte writes (low, then high) to 0x42,
// and the speaker gate in bits 0 and 1 of port 0x61. The host plays the
// whole beep when the gate opens, so no delay loop is needed for the sound.
#include "platform/pc_ports.h"

#include "platform/host.h"

namespace {
constexpr long kTimerHz = 1193182;
int count_low = 0;
int count = 0;            // 0 counts as 65536, as on the timer
bool expect_high = false;
int port61 = 0;
}  // namespace

void pc_outp(int port, int value) {
  value &= 0xFF;
  switch (port) {
    case 0x43:
      // Channel 2, low byte then high byte: the next two writes to 0x42 load the count.
      if ((value & 0xF0) == 0xB0) expect_high = false;
      break;
    case 0x42:
      if (!expect_high) {
        count_low = value;
        expect_high = true;
      } else {
        count = count_low | (value << 8);
        expect_high = false;
      }
      break;
    case 0x61: {
      bool was_on = (port61 & 3) == 3;
      port61 = value;
      if (!was_on && (value & 3) == 3 && Host.beep) {
        long divisor = count ? count : 65536;
        Host.beep(static_cast<int>(kTimerHz / divisor));
      }
      break;
    }
    default:
      break;
  }
}

int pc_inp(int port) {
  if (port == 0x61) return port61;
  return 0xFF;
}

void pc_disable() {}
void pc_enable() {}
