// The hooks from lower layers into higher ones and their checked calls.
#include "core/hooks.h"

UpCalls Up;

void up_dos_shell() { if (Up.dos_shell) Up.dos_shell(); }
void up_clear_plot() { if (Up.clear_plot) Up.clear_plot(); }
