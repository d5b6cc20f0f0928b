// Calls from a lower subsystem into a higher one (a dialog that opens help,
// a message box that opens the shell, a clear of the result window that
// must remove a plot). Start-up fills them in; unset ones do nothing.
#pragma once

struct UpCalls {
  void (*help_topic)(int topic) = nullptr;       // help viewer
  void (*context_help)(int code) = nullptr;      // help for a command code
  void (*dos_shell)() = nullptr;                 // Alt-Z, Suspend
  void (*print_screen)() = nullptr;              // Alt-P, Print Screen
  void (*clear_plot)() = nullptr;                // remove a histogram or profile plot
  void (*region_browser)() = nullptr;            // Alt-D
  int (*hot_key)(int scan) = nullptr;            // the global hot keys; 1 if handled
};

extern UpCalls Up;

// Convenience wrappers that check the hook first.
void up_help_topic(int topic);
void up_context_help(int code);
void up_dos_shell();
void up_print_screen();
void up_clear_plot();
void up_region_browser();
int up_hot_key(int scan);
