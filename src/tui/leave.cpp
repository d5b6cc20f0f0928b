// Leaving the program and the error beep. The beep programs timer
// channel 2 and the speaker gate as the PC wants them; the host sounds a
// short tone of fixed length when the gate opens, so the busy wait that
// timed the tone is left out.
#include "tui/leave.h"

#include "core/app_state.h"
#include "display/window_table.h"
#include "platform/camera.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/pc_ports.h"
#include "platform/video.h"

namespace {
constexpr int kTimerControl = 0x43, kTimerChannel2 = 0x42, kSpeakerPort = 0x61;
constexpr int kSquareWave = 0xB6;
}  // namespace

void quit(int code) {
  // Alt-X in the live view: the camera is let go before the process ends.
  camera_stop();
  if (App.DisplayOn) {
    dclose(0);
    gr_setvideomode(kModeText);
  }
  host_exit(code);
}

void beep(int tone, int length) {
  (void)length;
  pc_outp(kTimerControl, kSquareWave);
  // The two count bytes are the tone's two low nibbles, not its low and
  // high bytes: 1000 gives the count 0x0E08, about 332 Hz.
  pc_outp(kTimerChannel2, tone & 0x0F);
  pc_outp(kTimerChannel2, (tone >> 4) & 0x0F);
  pc_outp(kSpeakerPort, pc_inp(kSpeakerPort) | 0x03);
  pc_outp(kSpeakerPort, pc_inp(kSpeakerPort) & ~0x03);
}
