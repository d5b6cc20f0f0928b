// The DOS text console: output through the host (standard output when the
// host gives none) and line input from the keyboard queue with echo.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace {
bool output_held = false;
}

void con_hold_output(bool held) {
  output_held = held;
  if (!held) con_flush();
}

bool con_output_held() { return output_held; }

void con_flush() { std::fflush(stdout); }

void con_to_stdout(const char* text, std::size_t length) {
  std::fwrite(text, 1, length, stdout);
  if (!output_held) std::fflush(stdout);
}

void con_write(const char* text, std::size_t length) {
  if (length == 0) return;
  ts_write(text, length);   // the screen shows it too while in the text mode of start-up
  if (Host.console_write) Host.console_write(text, length);
  else con_to_stdout(text, length);
}

void con_puts(const char* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  con_write(text, n);
}

int con_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(copy);
    return n;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    con_write(small, static_cast<std::size_t>(n));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    con_write(big.data(), static_cast<std::size_t>(n));
  }
  va_end(copy);
  return n;
}

char* con_gets(char* buf, int max) {
  if (max < 0) max = 0;
  int length = 0;
  buf[0] = '\0';
  for (;;) {
    int c = kb_getch();
    if (c == 0) {           // an extended key: drop its scan code
      kb_getch();
      continue;
    }
    if (c == '\r' || c == '\n') {
      con_write("\n", 1);
      break;
    }
    if (c == Ascii::Esc) {
      length = 0;
      // An Esc given for ended input has had its line ended by the host.
      if (!kb_input_ended()) con_write("\n", 1);
      break;
    }
    if (c == Ascii::Backspace) {
      if (length > 0) {
        --length;
        con_write("\b \b", 3);
      }
      continue;
    }
    if (c < 32 || length >= max) continue;
    buf[length++] = static_cast<char>(c);
    char echo = static_cast<char>(c);
    con_write(&echo, 1);
  }
  buf[length] = '\0';
  return buf;
}
