// The headless runner. Script keys are handed over one at a time, each when
// the program waits with an empty queue, so that a capture directive can be
// done at the moment every key before it has been read.
#include "frontends/headless/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/host_options.h"
#include "frontends/headless/key_script.h"
#include "frontends/headless/text_grid.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/png_file.h"
#include "platform/video.h"

namespace {

// Runs the program from a prepared key script instead of a keyboard and a display. headless_run
// checks the options, parses the script into runner.steps and installs the hooks in Host. From
// then on the program drives the rest: each wait for a key lands in host_wait_key, which does the
// captures that are due and queues one key. The hooks carry no context argument, so they share the
// single runner object. A write that fails during the run does not stop it: write_failed is set,
// and end_status turns that into status 4.
struct RunnerState {
  std::vector<ScriptStep> steps;
  std::size_t next = 0;           // the next step to hand over
  std::string shot_file, text_file, log_file;
  std::string counts_file;        // --counts: the run's allocations and disk writes
  std::FILE* log = nullptr;
  bool write_failed = false;      // a capture or the log could not be written
};
RunnerState runner;

// Exit statuses: 2 is returned before the program starts, 3 means it waited for a key after the
// last step, and 4 replaces either 3 or the program's own status when an output could not be
// written.
constexpr int kBadUsage = 2;
constexpr int kOutOfKeys = 3;
constexpr int kWriteFailed = 4;

// The flag is never cleared, so one failed file marks the whole run even if later captures
// succeed.
void cannot_write(const std::string& path) {
  std::fprintf(stderr, "halvoran-headless: cannot write %s\n", path.c_str());
  runner.write_failed = true;
}

// Three bytes per pixel, rows without padding; the same layout is read back by tg_cell_code.
void write_shot(const std::string& path) {
  std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3);
  vid_screen_rgb(rgb.data());
  if (!png_write_rgb(path, rgb.data(), kScreenWidth, kScreenHeight)) cannot_write(path);
}

void write_text(const std::string& path) {
  std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3);
  vid_screen_rgb(rgb.data());
  std::string grid = tg_text_grid(rgb.data());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool written = f && std::fwrite(grid.data(), 1, grid.size(), f) == grid.size();
  // Closing flushes the buffered text, so a full disk may show up only here. The close must happen
  // even after a short write.
  if (f && std::fclose(f) != 0) written = false;
  if (!written) cannot_write(path);
}

// Both files are optional: an empty name means the option was not given.
void end_of_run_captures() {
  if (!runner.shot_file.empty()) write_shot(runner.shot_file);
  if (!runner.text_file.empty()) write_text(runner.text_file);
}

void log_line(const char* line) {
  if (!runner.log) return;
  std::fprintf(runner.log, "%s\n", line);
  // An exec replaces the process: nothing may wait in the buffer.
  if (std::fflush(runner.log) == 0 && !std::ferror(runner.log)) return;
  cannot_write(runner.log_file);   // said once: the log stops here
  std::fclose(runner.log);
  runner.log = nullptr;
}

// Writes the counts and closes the log; the run's status says whether every
// capture, the counts and the log were written.
int end_status(int status) {
  std::fflush(stdout);
  if (!runner.counts_file.empty()) {
    // Opened only now so that the totals cover the whole run.
    std::FILE* f = std::fopen(runner.counts_file.c_str(), "w");
    bool written = f && std::fprintf(f, "allocations %ld\nwrites %ld\n", heap_allocations(), dos_disk_writes()) > 0;
    if (f && std::fclose(f) != 0) written = false;
    if (!written) cannot_write(runner.counts_file);
  }
  if (runner.log && std::fclose(runner.log) != 0) cannot_write(runner.log_file);
  runner.log = nullptr;
  return runner.write_failed ? kWriteFailed : status;
}

// Captures standing before the next key are done first, when the program has read all earlier keys
// and waits again. With the script a @shot x.png b, the first wait queues a, and the second writes
// x.png and then queues b. Captures after the last key are done on the wait that ends the run.
void host_wait_key() {
  while (runner.next < runner.steps.size() && runner.steps[runner.next].kind != ScriptStep::Kind::Key) {
    const ScriptStep& step = runner.steps[runner.next++];
    if (step.kind == ScriptStep::Kind::Shot) write_shot(step.file);
    else write_text(step.file);
  }
  // An empty script gets here on the first wait. Exiting is the only way out, as no further key
  // can come.
  if (runner.next >= runner.steps.size()) {
    end_of_run_captures();
    std::exit(end_status(kOutOfKeys));
  }
  const ScriptStep& step = runner.steps[runner.next++];
  kb_push_key(step.ascii, step.scan);
}

// A live view looks for keys between pictures: each look hands over one
// step, so that captures in a row are taken one picture apart.
void host_poll_keys() {
  if (runner.next < runner.steps.size() && runner.steps[runner.next].kind != ScriptStep::Kind::Key) {
    const ScriptStep& step = runner.steps[runner.next++];
    if (step.kind == ScriptStep::Kind::Shot) write_shot(step.file);
    else write_text(step.file);
    return;
  }
  host_wait_key();
}

void host_console_write(const char* text, std::size_t length) { std::fwrite(text, 1, length, stdout); }

void host_at_exit(int code) {
  // The order matters: captures may set write_failed, and the exit line needs the log that
  // end_status closes.
  end_of_run_captures();
  log_line(("exit " + std::to_string(code)).c_str());
  // The hook returns nothing, so a changed status can only be passed on by exiting here. With code
  // 0 and a failed capture, end_status gives 4 and the process ends with 4.
  if (end_status(code) != code) std::exit(kWriteFailed);
}

void install_host() {
  Host = HostHooks{};
  Host.wait_key = host_wait_key;
  Host.poll_keys = host_poll_keys;
  Host.open_display = [] { return true; };
  Host.beep = [](int) { log_line("beep"); };
  Host.console_write = host_console_write;
  Host.before_child = [] {
    std::fflush(stdout);
    std::fflush(stderr);
  };
  Host.log_event = log_line;
  Host.at_exit = host_at_exit;
  // Said at once; the run's status then says that a file was not written.
  Host.report = [](const char* text) {
    std::fprintf(stderr, "halvoran-headless: %s\n", text);
    runner.write_failed = true;
  };
  Host.data_folder = host_data_folder;
}

void print_usage(std::FILE* to) {
  std::fputs("usage: halvoran-headless [--keys FILE | --type SCRIPT] [--shot FILE.png] [--text FILE]\n"
             "                         [--log FILE] [--heap-limit BYTES] [--dir DIR] [--config FILE] [--record FILE.scr]\n"
             "                         [--camera SOURCE]\n"
             "                         [--each MACRO.scr [--out PATTERN] [--files PATTERN] [--replace]]\n"
             "                         [--] [program arguments ...]\n"
             "fault tests:             [--fail-alloc N] [--fail-write N] [--counts FILE]\n",
             to);
}

int usage(const std::string& why) {
  std::fprintf(stderr, "halvoran-headless: %s\n", why.c_str());
  print_usage(stderr);
  return kBadUsage;
}

// Through stdio, so that the runner starts without the C++ streams' set-up.
bool read_all(const std::string& name, std::string& out) {
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) return false;
  out.clear();
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) out.append(buf, n);
  if (in != stdin) std::fclose(in);
  return true;
}

// Names given to the runner are relative to the folder it was started in
// (none known: as given). Joined by hand: the C++ file-system library's
// first use costs the start-up a few pages of its code.
std::string from_start(const std::string& start, const std::string& name) {
  if (start.empty() || (!name.empty() && name[0] == '/')) return name;
  return start.back() == '/' ? start + name : start + "/" + name;
}

std::string start_folder() {
  char* cwd = getcwd(nullptr, 0);   // any length
  std::string folder = cwd ? cwd : "";
  std::free(cwd);
  return folder;
}

bool parse_bytes(const std::string& text, std::size_t& bytes) {
  // Eighteen digits stay below 2^63, so the conversion cannot overflow 64 bits. Signs, spaces and
  // suffixes such as 64K are refused by the digit check.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  bytes = static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace

int headless_run(int argc, char** argv, ProgramMain program) {
  const std::string start = start_folder();
  std::string keys_file, type_script, dir;
  std::vector<std::pair<std::string, std::string>> host_options;   // taken once the arguments are known good
  bool have_keys = false, have_type = false, have_limit = false;
  std::size_t limit = 0;
  int first_program_arg = argc;
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i], joined_value;
    bool joined = split_option(opt, opt, joined_value);
    if (opt == "--") {
      first_program_arg = i + 1;
      break;
    }
    if (opt.empty() || opt[0] != '-' || opt == "-") {
      first_program_arg = i;
      break;
    }
    if (opt == "--help" && !joined) {
      print_usage(stdout);
      return 0;
    }
    static const char* const kWithValue[] = {"--keys",  "--type",       "--shot",       "--text",   "--log",
                                             "--dir",   "--heap-limit", "--fail-alloc", "--fail-write", "--counts"};
    bool known = is_host_option(opt);
    for (const char* k : kWithValue) known = known || opt == k;
    if (!known) return usage("unknown option " + opt);
    if (!joined && is_host_flag(opt)) {
      host_options.emplace_back(opt, "");
      continue;
    }
    if (!joined && i + 1 >= argc) return usage(opt + " needs a value");
    std::string value = joined ? joined_value : argv[++i];
    if (is_host_option(opt)) {
      // A camera's source is a description, not a file name.
      host_options.emplace_back(opt, opt == "--camera" ? value : from_start(start, value));
    } else if (opt == "--keys") {
      keys_file = value;
      have_keys = true;
    } else if (opt == "--type") {
      type_script = value;
      have_type = true;
    } else if (opt == "--shot") {
      runner.shot_file = from_start(start, value);
    } else if (opt == "--text") {
      runner.text_file = from_start(start, value);
    } else if (opt == "--log") {
      runner.log_file = from_start(start, value);
    } else if (opt == "--counts") {
      runner.counts_file = from_start(start, value);
    } else if (opt == "--fail-alloc" || opt == "--fail-write") {
      std::size_t n = 0;
      if (!parse_bytes(value, n)) return usage(opt + " needs a number, not " + value);
      if (opt == "--fail-alloc") heap_fail_at(static_cast<long>(n));
      else dos_fail_write_at(static_cast<long>(n));
    } else if (opt == "--heap-limit") {
      if (!parse_bytes(value, limit)) return usage("--heap-limit needs a number of bytes, not " + value);
      have_limit = true;
    } else {
      dir = value;
    }
  }
  if (have_keys && have_type) return usage("give either --keys or --type, not both");
  // Standard input can be read once only: by the key script or by --each for its names.
  bool each = std::any_of(host_options.begin(), host_options.end(), [](const auto& o) { return o.first == "--each"; });
  bool names_from_input = each && std::any_of(argv + first_program_arg, argv + argc,
                                              [](const char* a) { return std::strcmp(a, "-") == 0; });
  if (have_keys && keys_file == "-" && names_from_input)
    return usage("--keys - and the image - cannot both read standard input");

  std::string script = type_script;
  if (have_keys && !read_all(keys_file == "-" ? keys_file : from_start(start, keys_file), script))
    return usage("cannot read the key script " + keys_file);
  std::string error;
  if (!ks_parse(script, runner.steps, error)) {
    std::fprintf(stderr, "halvoran-headless: key script %s\n", error.c_str());
    return kBadUsage;
  }
  for (ScriptStep& step : runner.steps)
    if (step.kind != ScriptStep::Kind::Key) step.file = from_start(start, step.file);

  if (!runner.log_file.empty()) {
    runner.log = std::fopen(runner.log_file.c_str(), "we");   // not inherited by child programs
    if (!runner.log) return usage("cannot write the log " + runner.log_file);
  }
  if (!dir.empty() && chdir(dir.c_str()) != 0)
    return usage("cannot change to " + dir + ": " + std::strerror(errno));
  for (const auto& [option, value] : host_options)
    if (std::string why; !set_host_option(option, value, why)) return usage(why);
  if (std::string why; !finish_host_options(argc - first_program_arg, argv + first_program_arg, why)) {
    std::fprintf(stderr, "halvoran-headless: %s\n", why.c_str());
    return kBadUsage;
  }
  if (have_limit) heap_set_cap(limit);   // 0 too: then nothing fits

  install_host();
  kb_flush();
  kb_set_input_ended(false);

  std::vector<char*> program_argv;
  static char program_name[] = "halvoran";
  program_argv.push_back(program_name);
  for (int i = first_program_arg; i < argc; ++i) program_argv.push_back(argv[i]);
  program_argv.push_back(nullptr);
  program(static_cast<int>(program_argv.size()) - 1, program_argv.data());
  // The program ends only through host_exit; should it return, treat it as exit 0.
  host_exit(0);
}
