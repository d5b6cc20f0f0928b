// The host side of the platform: what each front-end (window, console,
// headless runner) provides. A table of plain functions, filled in by the
// front-end's main before the program starts; the system never sees SDL,
// terminals or key scripts.
#pragma once
#include <cstddef>
#include <string>

struct HostHooks {
  // Called when the program waits for a key and the queue is empty: show
  // the screen, then push at least one key (kb_push_key) or end the process.
  void (*wait_key)() = nullptr;
  // Called by kb_hit when the queue is empty: push any key already typed.
  void (*poll_keys)() = nullptr;
  // Show the screen as it is now, without waiting for a key (a live picture).
  void (*present)() = nullptr;
  // The host's own camera when one is on (the page's): a source for the
  // camera module where no CAMERA is set up; null for none.
  const char* (*camera_source)() = nullptr;
  // Called each time a read finds the input ended and gives Esc instead.
  void (*ended_key)() = nullptr;
  // A graphics mode is being set: false when no display can be shown
  // (the adapter counts as missing).
  bool (*open_display)() = nullptr;
  // The speaker sounds one short beep of about freq_hz.
  void (*beep)(int freq_hz) = nullptr;
  // Console output (DISPLAY = NONE, dfatal messages).
  void (*console_write)(const char* text, std::size_t length) = nullptr;
  // Around a child program: give the terminal to it and take it back.
  void (*before_child)() = nullptr;
  void (*after_child)() = nullptr;
  // One line of the event log (beep, print FILE, spawn ARGS..., exec ARGS..., exit CODE).
  void (*log_event)(const char* line) = nullptr;
  // The process is about to end with this code (write captures, restore the terminal).
  void (*at_exit)(int code) = nullptr;
  // A fault that whoever started the program must hear of beyond the
  // screen (a recording that could not be written); standard error when unset.
  void (*report)(const char* text) = nullptr;
  // The clock, in seconds since 1970 UTC; the host's own when unset.
  long long (*now_s)() = nullptr;
  // The folder of the program's own data (host_data_folder for a program
  // built or installed with its samples), where the help file is found
  // when the current folder has none; null for none.
  const char* (*data_folder)() = nullptr;
};

extern HostHooks Host;

// Ends the process through the host's at_exit hook.
[[noreturn]] void host_exit(int code);
void host_log(const char* line);
void host_present();
const char* host_camera_source();
void host_report(const char* text);
long long host_now_s();

// Files as the host sees them, by their DOS names (dos_path.h): nothing
// there; a regular file (through a link too); anything else (a folder, a
// device, a FIFO, a link that leads nowhere), which is never to be read or
// written as a file.
enum class HostFileKind { None, Regular, Other };
HostFileKind host_file_kind(const char* name);
// True when two names lead to one file: the same file on disk (through
// links too), or, for names not there yet, the same place in any case.
bool host_same_file(const char* a, const char* b);
// The folder of the running executable (no trailing slash), or empty when
// it cannot be found.
const std::string& host_program_folder();
// The program's data beside its folder: bin/../demo in the build,
// bin/../share/halvoran where it is installed; null when neither is there.
const char* host_data_folder();
