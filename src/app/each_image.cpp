#include "app/each_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/name_pattern.h"
#include "app/program_reset.h"
#include "app/progress_line.h"
#include "core/host_options.h"
#include "macro/macro_reader.h"
#include "platform/console.h"
#include "platform/dos_exec.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/write_folder.h"

namespace {

// The program ended (quit, a fatal message) while an image ran.
struct ImageEnded {
  int code;
};

// The image being run: its name as given, and whether anything went wrong.
struct EachImage {
  const char* name = "";
  bool failed = false;
} Current;

void report(const std::string& text) { each_image_report(text.c_str()); }

// Makes the folder a file goes into; false (reported) when it cannot be made.
bool make_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (!ec) return true;
  report("cannot create the folder " + folder.string() + ": " + ec.message());
  return false;
}

// Standard output into the image's own file, which must be new: a file
// already there (an input, another image's output) is never written over.
// False (reported) when it cannot be had.
bool open_output(const std::string& path) {
  if (!make_folder(std::filesystem::path(path).parent_path())) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    report(errno == EEXIST ? path + " exists and is not written over" : "cannot create " + path + ": " + std::strerror(errno));
    return false;
  }
  std::fflush(stdout);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  return true;
}

// The program's run for one image, as `halvoran IMAGE MACRO.scr` would do
// it with its input ended: a failed load runs no macro.
void run_program_for(const char* image) {
  try {
    start_program(false);
    kb_flush();
    kb_set_input_ended(true);
    char program[] = "halvoran";
    char* load[] = {program, const_cast<char*>(image), nullptr};
    cmdimages(2, load);
    if (!Current.failed) run_macro_file(HostOpts.each_macro.c_str());
    // The key that ends a batch run at the menu bar.
    kb_getch();
  } catch (const ImageEnded& end) {
    if (end.code != 0) report("the program ended with status " + std::to_string(end.code));
  }
  // What the image left open is closed while its output is still its own.
  reset_program_state();
}

void run_one(const char* image, int kept_stdout) {
  Current = EachImage{image, false};
  bool to_file = !HostOpts.out_pattern.empty();
  std::string out = to_file ? expand_name_pattern(HostOpts.out_pattern, image) : "";
  if (to_file && !open_output(out)) return;
  std::string folder = HostOpts.files_pattern.empty() ? "" : expand_name_pattern(HostOpts.files_pattern, image);
  if (make_folder(folder)) {
    dos_write_into(folder.c_str());
    run_program_for(image);
    dos_write_into(nullptr);
  }
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  std::clearerr(stdout);
  if (!written) report("cannot write " + (to_file ? out : std::string("standard output")));
  if (to_file) ::dup2(kept_stdout, STDOUT_FILENO);
}

// Standard input's lines into lines, read whole before the first image so
// that every macro finds the input ended. A blank line is no name; a CR
// before the line end is the end's. False (reported) when the input cannot
// be read, or holds a NUL, which no name holds (names ended by NULs would
// otherwise run the first of them only).
bool read_names(std::vector<std::string>& lines) {
  std::string input;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) input.append(buf, n);
  const char* why = std::ferror(stdin) ? std::strerror(errno)
                    : input.find('\0') != std::string::npos ? "a NUL byte in a name (one name a line)"
                                                            : nullptr;
  if (why) {
    std::fprintf(stderr, "halvoran: cannot read the names on standard input: %s\n", why);
    return false;
  }
  for (std::size_t at = 0, end; at < input.size(); at = end + 1) {
    end = std::min(input.find('\n', at), input.size());
    std::string line = input.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

void each_image_report(const char* text) {
  Current.failed = true;
  if (!*text) return;
  std::fflush(stdout);   // the image's output so far comes before its message
  progress_clear();
  int line = macro_line();
  const char* rejected = macro_rejected(&line);
  if (rejected)
    std::fprintf(stderr, "%s: %s:%d: %s (after %s)\n", Current.name, HostOpts.each_macro.c_str(), line, text, rejected);
  else if (line)
    std::fprintf(stderr, "%s: %s:%d: %s\n", Current.name, HostOpts.each_macro.c_str(), line, text);
  else
    std::fprintf(stderr, "%s: %s\n", Current.name, text);
}

int each_image_run(int argc, char** argv) {
  // The arguments, "-" (given once at most) standing for the lines of standard input.
  std::vector<std::string> lines;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") != 0) {
      names.push_back(argv[i]);
      continue;
    }
    if (!read_names(lines)) return 1;
    for (const std::string& line : lines) names.push_back(line.c_str());
  }
  void (*program_end)(int) = Host.at_exit;
  Host.at_exit = [](int code) { throw ImageEnded{code}; };
  // Kept for the images without a file of their own; no child program gets it.
  int kept_stdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  dos_exec_waits();
  // One write for each image's output, not one for each line of it.
  con_hold_output(true);
  int images = static_cast<int>(names.size()), failed = 0;
  progress_start(images, HostOpts.out_pattern.empty() && isatty(STDOUT_FILENO));
  for (int i = 0; i < images; ++i) {
    run_one(names[i], kept_stdout);
    if (Current.failed) ++failed;
    progress_step(i + 1);
  }
  progress_end();
  con_hold_output(false);
  if (kept_stdout >= 0) ::close(kept_stdout);
  Host.at_exit = program_end;
  if (failed == 0) return 0;
  std::fprintf(stderr, "%d of %d images failed\n", failed, images);
  return 1;
}
