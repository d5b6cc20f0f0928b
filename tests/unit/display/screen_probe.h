// Test helpers over the 256-colour screen: fresh display state on any
// adapter, the text of character cells read back as ink on black, and
// catching the program's exits with their console text.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/screen_text.h"
#include "support/system_state.h"

namespace probe {

// A clean program state on the given adapter (dinit also clears the
// screen); code 0 leaves the screen in text mode.
inline void fresh_display(int code) {
  system_state::reset_program();
  if (code) dinit(code); else gr_setvideomode(3);
  system_state::set_colours(code);
}

// The screen copy and the ink-on-black reading, under the names the
// display, text and services tests call.
using screen_text::cells;
using screen_text::screen;

// Runs f, which must leave the program; gives the exit code and console text.
struct Exit { int code = -1; std::string console; };
inline Exit exit_of(const std::function<void()>& f) {
  Exit e;
  try {
    f();
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramExit& x) {
    e.code = x.code;
    e.console = test_host::console();
  }
  return e;
}

}  // namespace probe
