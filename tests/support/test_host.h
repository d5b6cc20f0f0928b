// A host for unit tests: keys are pushed by the test before the call, and
// running out of them, leaving the program or a fatal error is thrown back
// to the test instead of ending the process. Events are collected.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the test ran out of keys") {}
};
struct ProgramExit : std::runtime_error {
  int code;
  explicit ProgramExit(int c) : std::runtime_error("program exit " + std::to_string(c)), code(c) {}
};

namespace test_host {
inline std::vector<std::string>& events() { static std::vector<std::string> e; return e; }
inline std::string& console() { static std::string c; return c; }
inline bool& display_present() { static bool p = true; return p; }

// Installs the test host and empties the key queue and the records.
inline void install() {
  Host = HostHooks{};
  Host.wait_key = [] { throw OutOfKeys(); };
  Host.open_display = [] { return display_present(); };
  Host.beep = [](int) { events().push_back("beep"); };
  Host.console_write = [](const char* t, std::size_t n) { console().append(t, n); };
  Host.log_event = [](const char* line) { events().emplace_back(line); };
  Host.at_exit = [](int code) { throw ProgramExit(code); };
  kb_flush();
  kb_set_input_ended(false);
  events().clear();
  console().clear();
  display_present() = true;
}

// Pushes ordinary characters as key presses.
inline void type(const std::string& text) {
  for (unsigned char c : text) kb_push_key(c, 0);
}
inline void key(int scan) { kb_push_key(0, scan); }   // an extended key
}  // namespace test_host
