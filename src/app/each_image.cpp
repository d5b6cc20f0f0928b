#include "app/each_image.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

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
#include "platform/safe_file.h"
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

// Under --replace, the files and folders this run put in place: one of
// them met again is another image's output of the same name.
std::set<std::pair<dev_t, ino_t>> made_by_run;

std::pair<dev_t, ino_t> identity(const struct stat& st) { return {st.st_dev, st.st_ino}; }

void remember_made(const std::string& path) {
  struct stat st;
  if (HostOpts.replace_outputs && ::stat(path.c_str(), &st) == 0) made_by_run.insert(identity(st));
}

// An output already there is written over with --replace only, and then
// only when an earlier run made it: never the image itself, nor another
// image's output of this run. Else the image fails (reported). named is
// the output's own status (lstat), st_mode 0 when nothing is there.
bool may_write(const std::string& path, struct stat& named) {
  struct stat st, image;
  bool there = ::lstat(path.c_str(), &named) == 0;
  if (!there) named.st_mode = 0;
  // What a link leads to is what would be replaced.
  bool real = there && ::stat(path.c_str(), &st) == 0;
  const char* why = nullptr;
  if (there && !HostOpts.replace_outputs) why = " exists and is not written over";
  else if (real && ::stat(Current.name, &image) == 0 && st.st_dev == image.st_dev && st.st_ino == image.st_ino)
    why = " is the image itself and is not written over";
  else if (real && made_by_run.count(identity(st))) why = " was written by another image of this run and is not written over";
  if (why) report(path + why);
  return !why;
}

std::filesystem::path folder_of(const std::string& path) { return std::filesystem::path(path).parent_path(); }

// An image's outputs, each made under a temporary name and put in place
// when the image went through: one that failed or was interrupted leaves
// neither, and a run again does what is left to do.
struct Outputs {
  std::string out, files;   // the names the patterns give, or empty
  SafeFile out_file;
  SafeFolder files_folder;
};

// Standard output into the image's output file; false (reported) when it
// cannot be had.
bool open_output(Outputs& o) {
  struct stat named;
  if (!may_write(o.out, named)) return false;
  std::fflush(stdout);
  bool replace = HostOpts.replace_outputs;
  bool opened = safe_open_onto(o.out_file, o.out.c_str(), STDOUT_FILENO, replace, &named);
  // The folder is made when the temporary found none: looked for first, it
  // would cost every image a look at a folder that is there.
  if (!opened && !named.st_mode && (errno == ENOENT || errno == ENOTDIR)) {
    if (!make_folder(folder_of(o.out))) return false;
    opened = safe_open_onto(o.out_file, o.out.c_str(), STDOUT_FILENO, replace);
  }
  if (opened) return true;
  report("cannot create " + o.out + ": " + std::strerror(errno));
  return false;
}

bool open_files_folder(Outputs& o) {
  struct stat named;
  if (!may_write(o.files, named) || !make_folder(folder_of(o.files))) return false;
  if (safe_folder_open(o.files_folder, o.files.c_str(), HostOpts.replace_outputs)) return true;
  report("cannot create the folder " + o.files + ": " + std::strerror(errno));
  return false;
}

// The image's names from the patterns; false (reported) when a pattern
// gives the image no name of its own.
bool name_outputs(Outputs& o, const char* image) {
  for (auto [pattern, name] : {std::pair{&HostOpts.out_pattern, &o.out}, std::pair{&HostOpts.files_pattern, &o.files}}) {
    if (pattern->empty()) continue;
    *name = expand_name_pattern(*pattern, image);
    if (name->empty()) {
      report(*pattern + " gives no name of its own for this image");
      return false;
    }
  }
  return true;
}

// Puts what a complete image made in place, and removes what one that
// failed made; an output that could not be put in place fails the image.
void close_outputs(Outputs& o) {
  if (!o.out.empty() && !safe_close(o.out_file, !Current.failed) && !Current.failed)
    report(HostOpts.replace_outputs ? "cannot write " + o.out : o.out + " exists and is not written over");
  if (!o.files.empty() && !safe_folder_close(o.files_folder, !Current.failed) && !Current.failed)
    report("cannot put the folder " + o.files + " in place");
  if (Current.failed) return;
  if (!o.out.empty()) remember_made(o.out);
  if (!o.files.empty()) remember_made(o.files);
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
    cmdimages_only(2, load);
    if (!Current.failed) run_macro_file(HostOpts.each_macro.c_str());
    // The key that ends a batch run at the menu bar.
    kb_getch();
  } catch (const ImageEnded& end) {
    if (end.code != 0) report("the program ended with status " + std::to_string(end.code));
  }
  // What the image left open is closed while its output is still its own;
  // the next image's start puts the records back.
  release_program_holdings();
}

void run_one(const char* image, int kept_stdout) {
  Current = EachImage{image, false};
  Outputs o;
  if (!name_outputs(o, image) || (!o.out.empty() && !open_output(o))) return;
  if (o.files.empty() || open_files_folder(o)) {
    dos_write_into(o.files.empty() ? nullptr : o.files_folder.temp);
    run_program_for(image);
    dos_write_into(nullptr);
  }
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  std::clearerr(stdout);
  if (!written) report("cannot write " + (o.out.empty() ? std::string("standard output") : o.out));
  if (!o.out.empty()) ::dup2(kept_stdout, STDOUT_FILENO);
  close_outputs(o);
}

// The names on standard input, kept one a line in an unnamed temporary
// file, so that the run's memory does not grow with their number.
struct InputNames {
  std::FILE* kept = nullptr;
  int count = 0;
};

// A line of standard input as a name: a blank line is none; a CR before
// the line end is the end's.
void add_name(std::string& line, InputNames& names) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") != std::string::npos) {
    std::fputs(line.c_str(), names.kept);
    std::fputc('\n', names.kept);
    ++names.count;
  }
  line.clear();
}

// Standard input's names, read whole before the first image so that every
// macro finds the input ended. The reading stops at the first byte no name
// holds: a NUL (names ended by NULs would otherwise run the first of them
// only), or one past the longest path the host takes, so that an endless
// input without line ends is not read for ever. The exit status when it
// stops (reported): 2 for such a byte, 1 when the input cannot be read or
// kept; else 0.
int read_names(InputNames& names) {
  names.kept = std::tmpfile();
  // Not handed on to the programs the macros run.
  if (names.kept) ::fcntl(fileno(names.kept), F_SETFD, FD_CLOEXEC);
  if (!names.kept) {
    std::fprintf(stderr, "halvoran: cannot keep the names on standard input: %s\n", std::strerror(errno));
    return 1;
  }
  std::string line, why;
  char buf[65536];
  std::size_t n = 0;
  while (why.empty() && (n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
    for (std::size_t i = 0; i < n && why.empty(); ++i) {
      if (buf[i] == '\n') add_name(line, names);
      else if (buf[i] == '\0') why = "a NUL byte in a name (one name a line)";
      else if (line.size() + 1 >= PATH_MAX) why = "a name longer than " + std::to_string(PATH_MAX - 1) + " bytes";
      else line += buf[i];
    }
  }
  int status = !why.empty() ? 2 : std::ferror(stdin) ? 1 : 0;
  if (status == 1) why = std::strerror(errno);
  if (status == 0) add_name(line, names);
  if (status == 0 && (std::fflush(names.kept) != 0 || std::ferror(names.kept))) {
    status = 1;
    why = std::string("cannot keep them: ") + std::strerror(errno);
  }
  if (status != 0) std::fprintf(stderr, "halvoran: cannot read the names on standard input: %s\n", why.c_str());
  return status;
}

// The next kept name into line; false after the last.
bool next_input_name(InputNames& names, std::string& line) {
  line.clear();
  for (int c; (c = std::fgetc(names.kept)) != EOF && c != '\n';) line += static_cast<char>(c);
  return !line.empty();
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
  // The arguments, "-" (given once at most) standing for the names on standard input.
  InputNames input;
  int images = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") != 0) ++images;
    else if (int refused = read_names(input)) return refused;
  }
  images += input.count;
  made_by_run.clear();
  void (*program_end)(int) = Host.at_exit;
  Host.at_exit = [](int code) { throw ImageEnded{code}; };
  // Kept for the images without a file of their own; no child program gets it.
  int kept_stdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  dos_exec_waits();
  // One write for each image's output, not one for each line of it.
  con_hold_output(true);
  int done = 0, failed = 0;
  progress_start(images, HostOpts.out_pattern.empty() && isatty(STDOUT_FILENO));
  auto run = [&](const char* image) {
    run_one(image, kept_stdout);
    if (Current.failed) ++failed;
    progress_step(++done);
  };
  std::string name;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") != 0) {
      run(argv[i]);
      continue;
    }
    std::rewind(input.kept);
    while (next_input_name(input, name)) run(name.c_str());
  }
  if (input.kept) std::fclose(input.kept);
  reset_program_state();
  progress_end();
  con_hold_output(false);
  if (kept_stdout >= 0) ::close(kept_stdout);
  Host.at_exit = program_end;
  if (failed == 0) return 0;
  std::fprintf(stderr, "%d of %d images failed\n", failed, images);
  return 1;
}
