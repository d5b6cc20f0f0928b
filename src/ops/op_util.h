// Small helpers shared by the operation modules: closing a status box and
// the row loop over a plane's work area.
#pragma once
#include "tui/dialogue.h"

// status_box with an empty text closes the box it opened; the text is
// passed at run time so that it reads as empty to every implementation.
inline void close_status() {
  static const char* const empty = "";
  status_box(empty);
}
