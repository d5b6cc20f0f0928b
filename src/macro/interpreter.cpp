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

int threshold_statement() { return level_statement(thresholdcmd); }
int contour_statement() { return level_statement(contourcmd); }

int stretch_statement() {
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

int read_statement() {
  if (!is(next(), "image")) return reject();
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

int write_statement() {
  const char* word = next();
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
  if (is(word, "string") || is(word, "region")) {
    if (is(word, "string")) write_string();
    else write_region();
    // The list owns the rest of its (last) line.
    skip_line_rest();
    first_word();
    return 1;
  }
  return reject();
}

int open_statement() {
  const char* word = next();
  if (is(word, "buffer") || is(word, "image")) {
    restore_window();
    if (openbuffer() < 0) {
      message_box("Not Enough Memory");
      return reject();
    }
    return accept();
  }
  bool database = is(word, "database");
  if (!database && !is(word, "file")) return reject();
  const char* name = next();
  if (!name) return reject();
  int opened = database ? open_database(name) : open_file(name);
  return opened ? accept() : reject();
}

int close_statement() {
  const char* word = next();
  if (is(word, "buffer") || is(word, "image")) {
    restore_all();
    closebuffer(1);
  } else if (is(word, "database")) {
    close_database();
  } else if (is(word, "file")) {
    close_file();
  } else {
    return reject();
  }
  return accept();
}

// --- windows and buffers --------------------------------------------------------

int copy_statement() {
  const char* from = next();
  bool left = is(from, "left");
  if (!left && !is(from, "right")) return reject();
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

int clear_statement() {
  const char* word = next();
  if (is(word, "result")) {
    // Unlike the menu item, the statement always blanks the plot labels.
    restore_all();
    clear_plot();
    clearresult();
  } else if (is(word, "left")) {
    clear_window(App.LeftWindow);
  } else if (is(word, "right")) {
    clear_window(App.RightWindow);
  } else {
    return reject();
  }
  return accept();
}

int display_statement() {
  const char* word = next();
  if (is(word, "next")) {
    const char* what = next();
    if (!is(what, "buffer") && !is(what, "image")) return reject();
    restore_all();
    nextbuffer();
  } else if (is(word, "buffers")) {
    restore_all();
    choosebuffer();
  } else if (is(word, "regions")) {
    restore_all();
    region_browser();
  } else {
    return reject();
  }
  return accept();
}

int mark_statement() {
  if (!is(next(), "image")) return reject();
  markbuffer();
  return accept();
}

int rename_statement() {
  const char* word = next();
  if (!is(word, "buffer") && !is(word, "image")) return reject();
  renamebuffer();
  restore_window();
  return accept();
}

int print_statement() {
  if (!is(next(), "screen")) return reject();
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

int set_statement() {
  const char* word = next();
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
  if (is(word, "environment")) {
    int value = off_on(next());
    if (value < 0) return reject();
    // Without a display there are no windows to draw into: drawing stays off.
    App.DisplayOn = static_cast<int16_t>(App.DisplayCode == kDisplayNone ? 0 : value);
    return accept();
  }
  return reject();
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

int find_statement() {
  const char* word = next();
  if (is(word, "lines") || is(word, "line")) {
    // Not burnscmd: the statement always writes into ResultImage, also when
    // the result side is the left one (the plane stays as it is), needs only
    // a buffer, not an image in it, and leaves ResultValid and a plot alone.
    if (Ring.count > 0) burns(App.ResultWindow, Ring.current->plane, App.ResultImage);
    return accept();
  }
  if (!is(word, "regions") && !is(word, "region")) return reject();
  if (!is(next(), "where")) return reject();
  if (!is(next(), "(")) return reject();
  return find_regions();
}

int recognize_statement() {
  const char* word = next();
  if (is(word, "all")) recognize(0);
  else if (is(word, "first")) recognize(1);
  else return reject();
  return accept();
}

// --- the rest ---------------------------------------------------------------------

int wait_statement() {
  int c = kb_getch();
  if (c == 0 && kb_getch() == Scan::AltX) quit(0);
  return accept();
}

int message_statement() {
  const char* text = line_text('"');
  message_box("%s", text ? text : "");
  return accept();
}

int suspend_statement() { return command(suspendcmd); }

int exit_statement() { quit(0); }

constexpr int kMaxRunArguments = 8;

// The program replaces this one, its words passed as an argument vector.
int run_statement_run() {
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

struct Statement {
  const char* word;
  int (*run)();
};

int roberts_statement() { return command(robertscmd); }
int horizgrad_statement() { return command(horizgradcmd); }
int vertgrad_statement() { return command(vertgradcmd); }
int histogram_statement() { return command(histogramcmd); }
int average_statement() { return command(averagecmd); }
int profile_statement() { return command(profilecmd); }
int enhance_statement() { return command(enhancecmd); }
int invert_statement() { return command(invertcmd); }
int sobel_statement() { return command(sobelcmd); }
int prewitt_statement() { return command(prewittcmd); }
int log_statement() { return command(logcmd); }

constexpr Statement kStatements[] = {
    {"threshold", threshold_statement}, {"roberts", roberts_statement},     {"horizgrad", horizgrad_statement},
    {"vertgrad", vertgrad_statement},   {"histogram", histogram_statement}, {"contour", contour_statement},
    {"average", average_statement},     {"read", read_statement},           {"write", write_statement},
    {"wait", wait_statement},           {"message", message_statement},     {"profile", profile_statement},
    {"enhance", enhance_statement},     {"suspend", suspend_statement},     {"stretch", stretch_statement},
    {"invert", invert_statement},       {"sobel", sobel_statement},         {"prewitt", prewitt_statement},
    {"log", log_statement},             {"copy", copy_statement},           {"clear", clear_statement},
    {"print", print_statement},         {"set", set_statement},             {"display", display_statement},
    {"mark", mark_statement},           {"rename", rename_statement},       {"close", close_statement},
    {"open", open_statement},           {"find", find_statement},           {"recognize", recognize_statement},
    {"exit", exit_statement},           {"run", run_statement_run},
};
}  // namespace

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
  for (const Statement& s : kStatements)
    if (std::strcmp(CurrentWord, s.word) == 0) return s.run();
  return reject();
}
