// The calls a lower layer must make into a higher one, passed in as
// function pointers: start-up (app/wiring) fills them in; unset ones do
// nothing. Everything else a layer calls it includes. Each hook with its
// reason:
//   dos_shell  - tui: every message box opens the shell (services) on Alt-Z.
//   clear_plot - images: a ring command that changes the shown image
//                removes a histogram or profile plot (ops).
//   report     - tui, display: a run over many images (app/each_image)
//                takes the program's messages off its output and reports
//                them against the image; unset, they are shown as always.
#pragma once

struct UpCalls {
  void (*dos_shell)() = nullptr;    // Alt-Z in a message box
  void (*clear_plot)() = nullptr;   // remove a histogram or profile plot
  void (*report)(const char* text) = nullptr;   // one line of a message, reported
};

extern UpCalls Up;

// Wrappers that check the hook first.
void up_dos_shell();
void up_clear_plot();
// True when the message line was reported through the hook (and so is not to be shown).
bool up_report(const char* text);
