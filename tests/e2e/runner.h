// End-to-end helper: a fresh temporary folder for the program to run in, and
// one call that runs HALVORAN_BIN_DIR/halvoran-headless there with a key
// script and program arguments, returning what a user would see: the exit
// status, the 25 text grid lines, standard output and error, the event log
// and the PNG screen capture. The runner's own files (script, captures, log,
// output) live beside the folder, so they never appear in directory listings.
// run_process runs any other executable (halvoran, halvoran-im, ...) the same way.
//
//   e2e::TempDir dir;
//   dir.write("halvoran.cfg", e2e::kConfigVga64);
//   e2e::Run r = e2e::run(dir, "A-X");
//   EXPECT_EQ(r.status, 0);  EXPECT_TRUE(r.screen_has("File"));
//   EXPECT_EQ(r.pixel(0, 0), (e2e::Rgb{0, 0, 0}));
#pragma once
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_file.h"

namespace e2e {

inline constexpr const char* kConfigVga64 = "Halvoran V1.7\nDISPLAY = VGA64\n";
inline constexpr const char* kConfigNone = "Halvoran V1.7\nDISPLAY = NONE\n";

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A fresh folder under the system temp dir, removed with everything in it
// when the object goes. `path` is where the program runs (its current
// directory); `meta` holds the runner's own files.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvoran-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    path = root / "run";
    meta = root / "meta";
    std::filesystem::create_directory(path);
    std::filesystem::create_directory(meta);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path file(const std::string& name) const { return path / name; }
  void write(const std::string& name, const std::string& content) const {
    std::filesystem::path p = file(name);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string read(const std::string& name) const { return read_file(file(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  // Copies a file (a sample image from support/sample_data.h, say) into the folder.
  void copy_in(const std::filesystem::path& from, const std::string& name = "") const {
    std::filesystem::copy_file(from, file(name.empty() ? from.filename().string() : name),
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::filesystem::path root, path, meta;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A PNG read back as RGB; empty (width 0) when missing or unreadable.
struct Image {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  std::string error;
  Rgb pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-1, -1, -1};
    const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};
inline Image read_png(const std::filesystem::path& path) {
  Image image;
  if (!png_read_rgb(path.string(), image.rgb, image.width, image.height, image.error)) {
    image.width = image.height = 0;
  }
  return image;
}

struct Options {
  std::vector<std::string> runner_options;  // extra runner options, e.g. {"--heap-limit", "4000"}
  std::string stdin_text;                   // fed to standard input (which is otherwise empty)
  bool keys_from_stdin = false;             // pass the script as `--keys -` on standard input
  int timeout_s = 60;                       // the child is killed after this; status -1
  std::string binary;                       // the runner to start; headless_binary() when empty
};

struct Run {
  int status = -1;                  // exit code; 128 + signal; -1 on timeout
  bool timed_out = false;
  std::vector<std::string> text;    // the 25 lines of the text grid at the end
  std::string out, err;             // standard output and error
  std::vector<std::string> log;     // event log lines
  Image shot;                       // the final screen capture

  Rgb pixel(int x, int y) const { return shot.pixel(x, y); }
  std::string screen() const {
    std::string s;
    for (const std::string& line : text) s += line + "\n";
    return s;
  }
  bool screen_has(const std::string& what) const { return screen().find(what) != std::string::npos; }
  // The line of the grid, 0-based; empty when out of range.
  std::string line(int row) const {
    return row >= 0 && row < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(row)] : std::string();
  }
  bool logged(const std::string& line_text) const {
    for (const std::string& l : log)
      if (l == line_text) return true;
    return false;
  }
};

inline std::string headless_binary() { return std::string(HALVORAN_BIN_DIR) + "/halvoran-headless"; }

// Any process run to its end: exit status (128 + signal; -1 when killed
// after the time-out), standard output and error.
struct Process {
  int status = -1;
  bool timed_out = false;
  std::string out, err;
};

// Runs argv (argv[0] a path) in folder cwd with stdin_text on standard
// input and the variables in env ("NAME=value") added to the environment.
inline Process run_process(std::vector<std::string> argv, const std::filesystem::path& cwd,
                           const std::string& stdin_text = "", const std::vector<std::string>& env = {},
                           int timeout_s = 60) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "halvoran-proc-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  const fs::path scratch = pattern, in = scratch / "in", out = scratch / "out", err = scratch / "err";
  std::ofstream(in, std::ios::binary) << stdin_text;
  Process result;
  std::fflush(nullptr);   // the child must not write this process's buffered output again
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd_in = open(in.c_str(), O_RDONLY);
    int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  int wstatus = 0;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (result.timed_out) result.status = -1;
  else if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus)) result.status = 128 + WTERMSIG(wstatus);
  result.out = read_file(out);
  result.err = read_file(err);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return result;
}

// Runs halvoran-headless [runner options] --keys SCRIPT --shot --text --log
// -- program_args..., in dir.path.
inline Run run(const TempDir& dir, const std::string& keys, const std::vector<std::string>& program_args = {},
               const Options& options = {}) {
  namespace fs = std::filesystem;
  const fs::path keys_file = dir.meta / "keys.txt", shot = dir.meta / "shot.png", text = dir.meta / "screen.txt",
                 log = dir.meta / "events.log";
  for (const fs::path& p : {shot, text, log}) fs::remove(p);
  std::ofstream(keys_file, std::ios::binary) << keys;

  std::vector<std::string> args = {options.binary.empty() ? headless_binary() : options.binary};
  args.insert(args.end(), options.runner_options.begin(), options.runner_options.end());
  for (std::string a : {std::string("--keys"), options.keys_from_stdin ? std::string("-") : keys_file.string(),
                        std::string("--shot"), shot.string(), std::string("--text"), text.string(),
                        std::string("--log"), log.string()})
    args.push_back(a);
  args.push_back("--");
  args.insert(args.end(), program_args.begin(), program_args.end());

  Process p = run_process(args, dir.path, options.keys_from_stdin ? keys : options.stdin_text, {}, options.timeout_s);
  Run result;
  result.status = p.status;
  result.timed_out = p.timed_out;
  result.out = std::move(p.out);
  result.err = std::move(p.err);
  result.text = split_lines(read_file(text));
  result.log = split_lines(read_file(log));
  result.shot = read_png(shot);
  return result;
}

}  // namespace e2e
