// The macro statements. Each handler reads its further words itself and
// leaves CurrentWord on the first word of the next statement: accept() and
// reject() take that word with next_word; the few statements that have
// already read it return without advancing.
//
// Sections: helpers; one handler per first word; the dispatch table.
#include "macro/interpreter.h"

#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/region_table.h"
#include "display/window_table.h"
#include "images/file_commands.h"
#include "images/imfile.h"
#include "images/ring.h"
#include "images/snap.h"
#include "macro/macro_reader.h"
#include "records/record_file.h"
#include "macro/region_db.h"
#include "ops/burns.h"
#include "ops/op_commands.h"
#include "ops/plots.h"
#include "ops/region_browser.h"
#include "ops/regions.h"
#include "platform/dos_exec.h"
#include "platform/keyboard.h"
#include "services/dos_shell.h"
#include "services/print_screen.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

FindConditionTable FindConditions;

namespace {

const char* next() { return next_word(); }
bool is(const char* word, const char* keyword) { return word && std::strcmp(word, keyword) == 0; }
int accept() {
  next();
  return 1;
}
// The word that failed is skipped, so "Error at %s" names the one after it.
int reject() {
  next();
  return 0;
}
// Runs a command that takes no words of its own and accepts.
int command(int (*cmd)()) {
  cmd();
  return accept();
}
bool fits(const char* word, int capacity) { return std::strlen(word) <= static_cast<std::size_t>(capacity); }

// --- threshold, contour, stretch: an optional value -------------------------

int level_statement(int (*cmd)(int)) {
  const char* word = next();
  if (!is(word, "at")) {
    cmd(1);        // prompts; the word read is the next statement
    return 1;
  }
  const char* level = next();
  if (!level || !fits(level, kThresholdTextMax)) return reject();
  set_text(App.ThresholdText, level);
  cmd(0);
  return accept();
}

int threshold_statement(const char*) { return level_statement(thresholdcmd); }
int contour_statement(const char*) { return level_statement(contourcmd); }

int stretch_statement(const char*) {
  if (!is(next(), "from")) {
    stretchcmd(1);
    return 1;
  }
  const char* low = next();
  if (!low) return reject();
  App.RangeLow = macro_number(low);
  if (!is(next(), "to")) return reject();
  const char* high = next();
  if (!high) return reject();
  App.RangeHigh = macro_number(high);
  stretchcmd(0);
  return accept();
}

// --- images and files ---------------------------------------------------------

int read_statement(const char*) {
  const char* name = line_word();
  if (!name) {
    readcmd();
    return accept();
  }
  if (!fits(name, kInputNameMax)) return reject();
  set_text(App.InputName, name);
  loadimage(1, App.LeftWindow, App.InputName);
  return accept();
}

// `write result F`: the result image to a file, as Shift-F3 does; without
// F the prompt of Shift-F3.
int write_result() {
  const char* name = line_word();
  if (!name) {
    writeright();
  } else if (!App.ResultValid) {
    message_box("No Image In Right Window");
  } else {
    char copy[kLineBufferSize];
    set_text(copy, sizeof copy - 1, name);
    saveimage(copy, App.ResultImage);
  }
  return accept();
}

int write_statement(const char* word) {
  if (is(word, "result")) return write_result();
  if (is(word, "image")) {
    const char* name = line_word();
    if (!name) {
      writecmd();
    } else if (Ring.count > 0) {
      char copy[kLineBufferSize];
      set_text(copy, sizeof copy - 1, name);
      saveimage(copy, Ring.current->plane);
    }
    return accept();
  }
  if (is(word, "string")) write_string();
  else if (is(word, "lines")) write_lines();
  else write_region();
  // The list owns the rest of its (last) line.
  skip_line_rest();
  first_word();
  return 1;
}

int open_statement(const char* word) {
  if (is(word, "buffer") || is(word, "image")) {
    restore_window();
    if (openbuffer() < 0) {
      message_box("Not Enough Memory");
      return reject();
    }
    return accept();
  }
  bool database = is(word, "database");
  const char* name = next();
  if (!name) return reject();
  int opened = database ? open_database(name) : open_file(name);
  return opened ? accept() : reject();
}

int close_statement(const char* word) {
  if (is(word, "buffer") || is(word, "image")) {
    restore_all();
    closebuffer(1);
  } else if (is(word, "database")) {
    close_database();
  } else {
    close_file();
  }
  return accept();
}

// --- windows and buffers --------------------------------------------------------

int copy_statement(const char* from) {
  bool left = is(from, "left");
  if (!is(next(), "to")) return reject();
  const char* to = next();
  if (is(to, "new")) {
    if (!is(next(), "left")) return reject();
    if (left) lefttonew();
    else righttonew();
    return accept();
  }
  if (left && is(to, "right")) {
    if (App.PlotShown) clear_plot();
    lefttoright();
    return accept();
  }
  if (!left && is(to, "left")) {
    righttoleft();
    return accept();
  }
  return reject();
}

// Clears one window by making it the ResultWindow for the moment.
void clear_window(int16_t window) {
  int16_t saved = App.ResultWindow;
  App.ResultWindow = window;
  restore_all();
  clearresult();
  App.ResultWindow = saved;
}

int clear_statement(const char* word) {
  if (is(word, "result")) {
    // Unlike the menu item, the statement always blanks the plot labels.
    restore_all();
    clear_plot();
    clearresult();
  } else {
    clear_window(is(word, "left") ? App.LeftWindow : App.RightWindow);
  }
  return accept();
}

int display_statement(const char* word) {
  if (is(word, "next")) {
    const char* what = next();
    if (!is(what, "buffer") && !is(what, "image")) return reject();
    restore_all();
    nextbuffer();
  } else if (is(word, "buffers")) {
    restore_all();
    choosebuffer();
  } else {
    restore_all();
    region_browser();
  }
  return accept();
}

int mark_statement(const char*) {
  markbuffer();
  return accept();
}

int rename_statement(const char*) {
  renamebuffer();
  restore_window();
  return accept();
}

// `subtract image`, `add image`, `and image`, `or image`: the menu's image
// arithmetic with the marked image. They check their second word here, not
// through the table's second words, so that a lone first word is rejected
// with the advance of an unknown word ("and" left over from a rejected find
// list goes on as before).
int arithmetic_statement(int (*cmd)()) {
  if (!is(next(), "image")) return 0;
  cmd();
  return accept();
}

int subtract_statement(const char*) { return arithmetic_statement(subtractcmd); }
int add_statement(const char*) { return arithmetic_statement(addcmd); }
int and_statement(const char*) { return arithmetic_statement(andcmd); }
int or_statement(const char*) { return arithmetic_statement(orcmd); }

int print_statement(const char*) {
  print_screen();
  return accept();
}

// --- settings -------------------------------------------------------------------

// Reads four numbers; false when the file ends first.
bool read_numbers(int16_t* values, int count) {
  for (int i = 0; i < count; ++i) {
    const char* word = next();
    if (!word) return false;
    values[i] = macro_number(word);
  }
  return true;
}

int off_on(const char* word) { return is(word, "off") ? 0 : is(word, "on") ? 1 : -1; }

int set_statement(const char* word) {
  if (is(word, "result")) {
    if (!is(next(), "to")) return reject();
    const char* side = next();
    if (is(side, "left")) {
      if (App.ResultWindow != App.LeftWindow) toggleresult();
    } else if (is(side, "right")) {
      if (App.ResultWindow != App.RightWindow) toggleresult();
    } else {
      return reject();
    }
    return accept();
  }
  if (is(word, "window")) {
    if (!is(next(), "to")) return reject();
    int16_t v[4];   // first column, first row, end column, end row
    if (!read_numbers(v, 4)) return reject();
    // A work area outside the image would let every operation run off
    // its planes; such a statement is refused.
    if (v[0] < 0 || v[0] >= v[2] || v[2] > kPlaneSide || v[1] < 0 || v[1] >= v[3] || v[3] > kPlaneSide)
      return reject();
    App.WorkArea.first_col = v[0];
    App.WorkArea.first_row = v[1];
    App.WorkArea.end_col = v[2];
    App.WorkArea.end_row = v[3];
    return accept();
  }
  if (is(word, "inform")) {
    int value = off_on(next());
    if (value < 0) return reject();
    App.InformFlag = static_cast<int16_t>(value);
    return accept();
  }
  int value = off_on(next());   // environment
  if (value < 0) return reject();
  // Without a display there are no windows to draw into: drawing stays off.
  App.DisplayOn = static_cast<int16_t>(App.DisplayCode == kDisplayNone ? 0 : value);
  return accept();
}

// --- regions --------------------------------------------------------------------

bool passes(const RegionRecord* r, const FindCondition& c) {
  switch (c.comparison) {
    case 1: return r->area == c.value;
    case 2: return r->area > c.value;
    case 3: return r->area < c.value;
    default: return true;
  }
}

void apply_conditions() {
  for (int n = next_selected(0); n != -1; n = next_selected(n)) {
    RegionRecord* r = Regions.RegionTable[n];
    for (int i = 0; i < FindConditions.count; ++i)
      if (!passes(r, FindConditions.conditions[i])) {
        r->selected = 0;
        break;
      }
  }
}

int comparison_of(const char* word) { return is(word, "=") ? 1 : is(word, ">") ? 2 : is(word, "<") ? 3 : 0; }

// The condition list after "(": conditions are applied also when the list
// ends with an error; a list that the end of the file cuts off is not.
int find_regions() {
  FindConditions.count = 0;
  const char* word = next();
  bool closed = false;
  for (;;) {
    if (!word) return 0;
    if (is(word, "area") && FindConditions.count < kMaxFindConditions) {
      const char* op = next();
      if (!op) return 0;
      int comparison = comparison_of(op);
      if (!comparison) {
        next();
        break;
      }
      const char* value = next();
      if (!value) return 0;
      FindCondition& c = FindConditions.conditions[FindConditions.count++];
      c = FindCondition{};
      c.comparison = static_cast<int16_t>(comparison);
      c.value = macro_number(value);
      word = next();
    } else if (is(word, "and")) {
      word = next();
    } else {
      // ")" ends the list; any other word (a 21st condition too) is an error.
      closed = is(word, ")");
      next();
      break;
    }
  }
  apply_conditions();
  return closed ? 1 : 0;
}

int find_statement(const char* word) {
  if (is(word, "lines") || is(word, "line")) {
    // Not burnscmd: the statement always writes into ResultImage, also when
    // the result side is the left one (the plane stays as it is), and needs
    // only a buffer, not an image in it. Only the menu's Burns makes the
    // result valid: after this one the right window holds no image to copy,
    // save or print.
    if (Ring.count > 0) burns(App.ResultWindow, Ring.current->plane, App.ResultImage);
    return accept();
  }
  if (!is(next(), "where")) return reject();
  if (!is(next(), "(")) return reject();
  return find_regions();
}

int recognize_statement(const char* word) {
  recognize(is(word, "first") ? 1 : 0);
  return accept();
}

// --- the rest ---------------------------------------------------------------------

int wait_statement(const char*) {
  any_key();
  return accept();
}

int message_statement(const char*) {
  const char* text = line_text('"');
  note_box(text);
  return accept();
}

int suspend_statement(const char*) { return command(suspendcmd); }

int exit_statement(const char*) { quit(0); }

constexpr int kMaxRunArguments = 8;

// The program replaces this one, its words passed as an argument vector.
int run_statement_run(const char*) {
  const char* program = next();
  if (!program) return reject();
  const char* argv[kMaxRunArguments + 2] = {program};
  int argc = 1;
  bool comment = false;
  while (argc <= kMaxRunArguments) {
    const char* word = line_word();
    if (!word) break;
    if (is(word, "--")) {
      comment = true;
      break;
    }
    argv[argc++] = word;
  }
  argv[argc] = nullptr;
  // What the macro wrote must reach its file before the process goes.
  rf_flush_all();
  dos_exec(program, argv);
  if (comment) {
    skip_line_rest();
    first_word();
  } else {
    next();
  }
  return 0;
}

// `snap image`: one picture from the camera into the current buffer.
int snap_statement(const char*) { return snapimage() ? accept() : reject(); }

int roberts_statement(const char*) { return command(robertscmd); }
int horizgrad_statement(const char*) { return command(horizgradcmd); }
int vertgrad_statement(const char*) { return command(vertgradcmd); }
int histogram_statement(const char*) { return command(histogramcmd); }
int average_statement(const char*) { return command(averagecmd); }
int profile_statement(const char*) { return command(profilecmd); }
int enhance_statement(const char*) { return command(enhancecmd); }
int invert_statement(const char*) { return command(invertcmd); }
int sobel_statement(const char*) { return command(sobelcmd); }
int prewitt_statement(const char*) { return command(prewittcmd); }
int log_statement(const char*) { return command(logcmd); }

// True when word is one of the blank- or '/'-separated words of list.
bool listed(const char* list, const char* word) {
  const std::size_t n = std::strlen(word);
  for (const char* p = list; *p;) {
    const std::size_t len = std::strcspn(p, " /");
    if (len == n && std::strncmp(p, word, n) == 0) return true;
    p += len;
    if (*p) ++p;
  }
  return false;
}
}  // namespace

const MacroStatement kMacroStatements[] = {
    {"threshold", nullptr, threshold_statement},
    {"roberts", nullptr, roberts_statement},
    {"horizgrad", nullptr, horizgrad_statement},
    {"vertgrad", nullptr, vertgrad_statement},
    {"histogram", nullptr, histogram_statement},
    {"contour", nullptr, contour_statement},
    {"average", nullptr, average_statement},
    {"read", "image", read_statement},
    {"write", "image string region result lines", write_statement},
    {"wait", nullptr, wait_statement},
    {"message", nullptr, message_statement},
    {"profile", nullptr, profile_statement},
    {"enhance", nullptr, enhance_statement},
    {"suspend", nullptr, suspend_statement},
    {"stretch", nullptr, stretch_statement},
    {"invert", nullptr, invert_statement},
    {"sobel", nullptr, sobel_statement},
    {"prewitt", nullptr, prewitt_statement},
    {"log", nullptr, log_statement},
    {"copy", "left right", copy_statement},
    {"clear", "result left right", clear_statement},
    {"print", "screen", print_statement},
    {"set", "result window inform environment", set_statement},
    {"display", "next buffers regions", display_statement},
    {"mark", "image", mark_statement},
    {"rename", "image/buffer", rename_statement},
    {"close", "image/buffer database file", close_statement},
    {"open", "image/buffer database file", open_statement},
    {"find", "lines/line regions/region", find_statement},
    {"recognize", "all first", recognize_statement},
    {"exit", nullptr, exit_statement},
    {"run", nullptr, run_statement_run},
    {"subtract", nullptr, subtract_statement},
    {"add", nullptr, add_statement},
    {"and", nullptr, and_statement},
    {"or", nullptr, or_statement},
    {"snap", "image", snap_statement},
};
const std::size_t kMacroStatementCount = sizeof kMacroStatements / sizeof kMacroStatements[0];


int16_t macro_number(const char* word) {
  const char* p = word;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int16_t>(static_cast<uint16_t>(negative ? 0u - v : v));
}

int run_statement() {
  if (!CurrentWord) return 0;
  for (const MacroStatement& s : kMacroStatements) {
    if (std::strcmp(CurrentWord, s.word) != 0) continue;
    if (!s.seconds) return s.run(nullptr);
    const char* second = next();
    return second && listed(s.seconds, second) ? s.run(second) : reject();
  }
  return reject();
}
