// The one AppState (App) and set_text, the cut-to-fit copy into its text fields.
#include "core/app_state.h"

#include <cstring>

AppState App;

void set_text(char* field, int capacity, const char* text) {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(capacity)) n = static_cast<std::size_t>(capacity);
  std::memmove(field, text, n);
  field[n] = '\0';
}
