// The calls a lower layer must make into a higher one, passed in as
// function pointers: start-up (app/wiring) fills them in; unset ones do
// nothing. Everything else a layer calls it includes. Each hook with its
// reason:
//   dos_shell  - tui: every message box opens the shell (services) on Alt-Z.
//   clear_plot - images: a ring command that changes the shown image
//                removes a histogram or profile plot (ops).
#pragma once

struct UpCalls {
  void (*dos_shell)() = nullptr;    // Alt-Z in a message box
  void (*clear_plot)() = nullptr;   // remove a histogram or profile plot
};

extern UpCalls Up;

// Wrappers that check the hook first.
void up_dos_shell();
void up_clear_plot();
