// The PC ports: the speaker gate sounding the programmed tone.
#include <gtest/gtest.h>

#include "platform/pc_ports.h"
#include "support/test_host.h"

namespace {
int last_freq;
}

TEST(PcPorts, SpeakerGateSoundsTheProgrammedTone) {
  test_host::install();
  last_freq = 0;
  Host.beep = [](int hz) {
    last_freq = hz;
    test_host::events().push_back("beep");
  };
  // The system's beep with tone 1000: count bytes 0x08 then 0x0E.
  pc_outp(0x43, 0xB6);
  pc_outp(0x42, 1000 & 0x0F);
  pc_outp(0x42, (1000 >> 4) & 0x0F);
  int gate = pc_inp(0x61);
  pc_outp(0x61, gate | 3);
  pc_outp(0x61, gate | 3);                             // already on: no second beep
  pc_outp(0x61, gate & ~3);
  EXPECT_EQ(last_freq, 1193182 / 0x0E08);
  EXPECT_EQ(test_host::events().size(), 1u);
  pc_outp(0x61, 1);                                    // only one of the two bits: silent
  pc_outp(0x61, 0);
  EXPECT_EQ(test_host::events().size(), 1u);
  pc_outp(0x61, 3);
  EXPECT_EQ(test_host::events().size(), 2u);
  pc_outp(0x61, 0);
}
