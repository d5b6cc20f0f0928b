// The console host. Raw mode is entered only when a key is first read from
// a terminal, so output-only runs leave the terminal alone. Escape
// sequences are xterm's and the Linux console's: CSI letters and CSI n ~
// with an optional ";m" modifier (2 Shift, 3 Alt, 5 Ctrl), SS3 for F1-F4,
// and Esc followed by a character for Alt with that character.
#include "frontends/shared/console_host.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

struct TerminalState {
  bool checked = false;
  bool is_tty = false;
  bool raw = false;
  bool handlers = false;
  termios saved{};
  bool last_was_cr = false;    // a pipe's CR LF is one Enter
  bool mid_line = false;       // output since the last line end
};
TerminalState term;

void enter_raw() {
  if (term.raw || !term.is_tty) return;
  if (tcgetattr(STDIN_FILENO, &term.saved) != 0) return;
  termios raw = term.saved;
  // Keys one at a time without echo; output processing stays so "\n" still
  // starts a new line, and signals stay so Ctrl-C can stop a stuck run.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | ISTRIP));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) term.raw = true;
}

void on_signal(int sig) {
  console_restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void check_terminal() {
  if (term.checked) return;
  term.checked = true;
  term.is_tty = isatty(STDIN_FILENO) != 0;
  if (term.is_tty && !term.handlers) {
    term.handlers = true;
    std::atexit(console_restore_terminal);
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    signal(SIGHUP, on_signal);
  }
}

// Waits up to timeout_ms for a byte; -1 on time-out, -2 at end of input.
int read_byte(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return -1;
    unsigned char b;
    ssize_t got = read(STDIN_FILENO, &b, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -2;
    return b;
  }
}

KeyMod modifier_of(int m) {
  // xterm: 1 + (1 Shift, 2 Alt, 4 Ctrl); the strongest one wins.
  int bits = m - 1;
  if (bits & 4) return KeyMod::Ctrl;
  if (bits & 2) return KeyMod::Alt;
  if (bits & 1) return KeyMod::Shift;
  return KeyMod::None;
}

bool csi_tilde_key(int n, KeyMod mod, BiosKey& key) {
  switch (n) {
    case 1: case 7: return bios_named_key(NamedKey::Home, mod, key);
    case 2: return bios_named_key(NamedKey::Ins, mod, key);
    case 3: return bios_named_key(NamedKey::Del, mod, key);
    case 4: case 8: return bios_named_key(NamedKey::End, mod, key);
    case 5: return bios_named_key(NamedKey::PgUp, mod, key);
    case 6: return bios_named_key(NamedKey::PgDn, mod, key);
    case 11: case 12: case 13: case 14: case 15: return bios_function_key(n - 10, mod, key);
    case 17: case 18: case 19: case 20: case 21: return bios_function_key(n - 11, mod, key);
    default: break;
  }
  // The Linux console sends Shift-F1 to Shift-F10 as its F11 to F20.
  static constexpr int kShifted[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int f = 0; f < 10; ++f) {
    if (n == kShifted[f]) return bios_function_key(f + 1, mod == KeyMod::None ? KeyMod::Shift : mod, key);
  }
  return false;
}

bool final_letter_key(int c, KeyMod mod, BiosKey& key) {
  switch (c) {
    case 'A': return bios_named_key(NamedKey::Up, mod, key);
    case 'B': return bios_named_key(NamedKey::Down, mod, key);
    case 'C': return bios_named_key(NamedKey::Right, mod, key);
    case 'D': return bios_named_key(NamedKey::Left, mod, key);
    case 'H': return bios_named_key(NamedKey::Home, mod, key);
    case 'F': return bios_named_key(NamedKey::End, mod, key);
    case 'P': case 'Q': case 'R': case 'S': return bios_function_key(c - 'P' + 1, mod, key);
    case 'Z': return bios_named_key(NamedKey::Tab, KeyMod::Shift, key);   // xterm's Shift-Tab
    default: return false;
  }
}

// One plain byte as a key.
BiosKey byte_key(int b) {
  if (b == '\r' || b == '\n') return {13, Scan::Enter};
  if (b == 127 || b == 8) return {8, Scan::Backspace};
  return {b, bios_scan_of_ascii(b)};
}

// Pushes the keys of the bytes typed so far; returns how many.
int push_available(int first) {
  unsigned char buf[64];
  int n = 0;
  buf[n++] = static_cast<unsigned char>(first);
  // An escape sequence arrives in one burst; a lone Esc is followed by a pause.
  int wait_ms = first == 27 ? 40 : 0;
  while (n < static_cast<int>(sizeof buf)) {
    int b = read_byte(wait_ms);
    if (b < 0) break;
    buf[n++] = static_cast<unsigned char>(b);
    wait_ms = 0;
  }
  int pushed = 0;
  for (int i = 0; i < n;) {
    int ascii = 0, scan = 0;
    i += console_decode_key(buf + i, n - i, ascii, scan);
    if (ascii >= 0) {
      kb_push_key(ascii, scan);
      ++pushed;
    }
  }
  return pushed;
}

// A pipe: one key per byte; CR LF counts once.
bool push_pipe_byte(int b) {
  bool skip = b == '\n' && term.last_was_cr;
  term.last_was_cr = b == '\r';
  if (skip) return false;
  BiosKey key = byte_key(b);
  kb_push_key(key.ascii, key.scan);
  return true;
}

}  // namespace

int console_decode_key(const unsigned char* b, int n, int& ascii, int& scan) {
  ascii = -1;
  scan = 0;
  if (n <= 0) return 0;
  BiosKey key;
  if (b[0] != 27 || n == 1) {
    key = byte_key(b[0]);
    ascii = key.ascii;
    scan = key.scan;
    return 1;
  }
  if (b[1] == '[' || b[1] == 'O') {
    // CSI or SS3: parameters (digits and ';'), then a final byte.
    int i = 2;
    int params[2] = {0, 0}, count = 0;
    bool any = false;
    if (b[1] == '[' && i < n && b[i] == '[') {   // Linux console F1-F5: ESC [ [ A..E
      if (i + 1 < n && b[i + 1] >= 'A' && b[i + 1] <= 'E' && bios_function_key(b[i + 1] - 'A' + 1, KeyMod::None, key)) {
        ascii = key.ascii;
        scan = key.scan;
      }
      return i + 2 <= n ? i + 2 : n;
    }
    while (i < n && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
      if (b[i] == ';') {
        if (count < 2) ++count;
      } else if (count < 2 && params[count] < 1000) {
        params[count] = params[count] * 10 + (b[i] - '0');
        any = true;
      }
      ++i;
    }
    // Esc O on its own is Alt-Shift-O, which the BIOS gives as Alt-O.
    if (i == n && n == 2 && b[1] == 'O' && bios_char_key('o', KeyMod::Alt, key)) {
      ascii = key.ascii;
      scan = key.scan;
      return 2;
    }
    if (i >= n) return n;   // cut off: drop it
    int final_byte = b[i++];
    KeyMod mod = count >= 1 ? modifier_of(params[1]) : KeyMod::None;
    // Older xterms put the modifier as SS3's only parameter: Esc O 2 P.
    if (b[1] == 'O' && count == 0 && any) mod = modifier_of(params[0]);
    bool ok = final_byte == '~' ? any && csi_tilde_key(params[0], mod, key) : final_letter_key(final_byte, mod, key);
    if (ok) {
      ascii = key.ascii;
      scan = key.scan;
    }
    return i;
  }
  // Esc then a character: Alt with it.
  int c = b[1];
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (bios_char_key(c, KeyMod::Alt, key)) {
    ascii = key.ascii;
    scan = key.scan;
    return 2;
  }
  ascii = 27;
  scan = 1;
  return 1;
}

void console_restore_terminal() {
  if (!term.raw) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &term.saved);
  term.raw = false;
}

void console_wait_key() {
  check_terminal();
  if (term.is_tty) enter_raw();
  for (;;) {
    int b = read_byte(-1);
    if (b == -2) {
      kb_set_input_ended(true);
      return;
    }
    if (b < 0) continue;
    if (!term.is_tty) {
      if (push_pipe_byte(b)) return;
      continue;
    }
    if (push_available(b) > 0) return;
  }
}

void console_poll_keys() {
  check_terminal();
  if (term.is_tty) enter_raw();
  for (;;) {
    int b = read_byte(0);
    if (b == -2) {
      kb_set_input_ended(true);
      return;
    }
    if (b < 0) return;
    if (!term.is_tty) {
      if (push_pipe_byte(b)) return;
      continue;
    }
    push_available(b);
    return;
  }
}

void console_write(const char* text, std::size_t length) {
  con_to_stdout(text, length);
  for (std::size_t i = 0; i < length; ++i) {   // a beep's BEL moves nothing
    if (text[i] == '\n') term.mid_line = false;
    else if (static_cast<unsigned char>(text[i]) >= ' ') term.mid_line = true;
  }
}

// With nobody typing, the key given in place of one ends the line a
// prompt left open, as the terminal would show after a key.
void console_ended_key() {
  if (term.mid_line) console_write("\n", 1);
}

void console_host_install() {
  Host = HostHooks{};
  Host.wait_key = console_wait_key;
  Host.poll_keys = console_poll_keys;
  Host.ended_key = console_ended_key;
  Host.open_display = [] { return false; };
  Host.beep = [](int) { console_write("\a", 1); };
  Host.console_write = console_write;
  Host.before_child = [] {
    std::fflush(stdout);
    console_restore_terminal();
  };
  Host.after_child = [] {
    // Raw mode comes back with the next key read.
  };
  Host.at_exit = [](int) {
    std::fflush(stdout);
    console_restore_terminal();
  };
}
