// The BIOS keyboard queue and the DOS getch convention on top of it. An
// ended input reads as Esc forever so that no loop waiting for keys can
// hang or spin once a batch run has nothing more to give.
#include "platform/keyboard.h"

#include <deque>

#include "platform/console.h"
#include "platform/host.h"

namespace {
struct KeyCode {
  int ascii;
  int scan;
};
std::deque<KeyCode> queue;
int pending_scan = -1;     // the scan code still owed after an extended key's 0
bool input_ended = false;
long reads = 0;            // every kb_getch, for the session recorder
}  // namespace

void kb_push_key(int ascii, int scan) { queue.push_back({ascii & 0xFF, scan & 0xFF}); }

long kb_reads() { return reads; }

int kb_getch() {
  ++reads;
  if (pending_scan >= 0) {
    int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  if (queue.empty()) {
    if (!input_ended && Host.wait_key) {
      con_flush();
      Host.wait_key();
    }
    if (queue.empty()) {
      input_ended = true;
      if (Host.ended_key) Host.ended_key();
      return 27;
    }
  }
  KeyCode key = queue.front();
  queue.pop_front();
  if (key.ascii == 0) pending_scan = key.scan;
  return key.ascii;
}

bool kb_hit() {
  if (pending_scan >= 0) return true;
  if (queue.empty() && !input_ended && Host.poll_keys) Host.poll_keys();
  // An ended input has no key waiting, so that "while a key is waiting,
  // read it" ends; a read itself still gives Esc.
  return !queue.empty();
}

void kb_flush() {
  queue.clear();
  pending_scan = -1;
}

void kb_set_input_ended(bool ended) { input_ended = ended; }

bool kb_input_ended() { return input_ended; }
