// The hooks from lower layers into higher ones and their checked calls.
#include "core/hooks.h"

UpCalls Up;

void up_dos_shell() { if (Up.dos_shell) Up.dos_shell(); }
void up_clear_plot() { if (Up.clear_plot) Up.clear_plot(); }
bool up_report(const char* text) {
  if (!Up.report) return false;
  Up.report(text);
  return true;
}
