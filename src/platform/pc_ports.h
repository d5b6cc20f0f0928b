// The PC's I/O ports as far as the beep needs them: timer channel 2 (0x42,
// control 0x43) and the speaker gate (bits 0 and 1 of 0x61). Switching the
// gate on sounds one short beep through the host at the programmed tone.
#pragma once

void pc_outp(int port, int value);
int pc_inp(int port);
void pc_disable();   // interrupts: nothing to do on the host
void pc_enable();
