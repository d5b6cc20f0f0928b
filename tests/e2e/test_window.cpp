// The window front-end under a virtual X server: the window shows the same
// screen as the headless capture, integer-scaled, it follows the keys sent
// to it (named keys, typed text and the keypad), and Alt-X ends the program
// with exit code 0. Skipped when Xvfb, xdotool or ImageMagick's import is
// not installed.
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A child process with its own environment additions, folder and output
// files; killed when the object goes and it still runs.
struct Child {
  pid_t pid = -1;
  int status = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  void start(std::vector<std::string> args, const std::vector<std::string>& env, const fs::path& cwd,
             const fs::path& out, int extra_fd = -1) {
    std::fflush(nullptr);   // the child must not write this process's buffered output again
    pid = fork();
    if (pid != 0) return;
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(o, 2);
    if (extra_fd >= 0 && extra_fd != 3) {
      dup2(extra_fd, 3);
      close(extra_fd);
    }
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Waits up to timeout; true when the child ended (status holds its exit code).
  bool wait(std::chrono::milliseconds timeout) {
    if (pid < 0) return true;
    auto deadline = Clock::now() + timeout;
    for (;;) {
      int w = 0;
      if (waitpid(pid, &w, WNOHANG) == pid) {
        status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
        pid = -1;
        return true;
      }
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void stop() {
    if (pid < 0) return;
    kill(-pid, SIGTERM);
    if (!wait(std::chrono::milliseconds(2000))) {
      kill(-pid, SIGKILL);
      wait(std::chrono::milliseconds(5000));
    }
  }
};

// Runs a short command and returns its standard output (empty on failure).
std::string run_tool(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& scratch,
                     int timeout_s = 10) {
  Child c;
  fs::path out = scratch / "tool.out";
  c.start(args, env, scratch, out);
  if (!c.wait(std::chrono::seconds(timeout_s))) {
    c.stop();
    return "";
  }
  if (c.status != 0) return "";
  return e2e::read_file(out);
}

// How many of the screen's pixels the window shows differently. The window
// content is the 320 x 200 screen scaled by the largest whole factor that
// fits, centred; each screen pixel is checked at the middle of its block.
long window_mismatch(const e2e::Image& window, const e2e::Image& screen) {
  if (window.width < 320 || window.height < 200 || screen.width != 320) return 320 * 200;
  int scale = std::min(window.width / 320, window.height / 200);
  int ox = (window.width - 320 * scale) / 2, oy = (window.height - 200 * scale) / 2;
  long bad = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (!(window.pixel(ox + x * scale + scale / 2, oy + y * scale + scale / 2) == screen.pixel(x, y))) ++bad;
  // The bars around a letterboxed screen are black.
  const e2e::Rgb black{0, 0, 0};
  for (int y = 0; y < window.height; ++y)
    if (ox > 0 && (!(window.pixel(0, y) == black) || !(window.pixel(window.width - 1, y) == black))) ++bad;
  for (int x = 0; x < window.width; ++x)
    if (oy > 0 && (!(window.pixel(x, 0) == black) || !(window.pixel(x, window.height - 1) == black))) ++bad;
  return bad;
}

struct WindowTest : ::testing::Test {
  e2e::TempDir dir;
  Child xvfb, program;
  std::vector<std::string> env;
  std::string window_id;

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    // Xvfb picks a free display itself and names it on the pipe when ready.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, dir.meta,
               dir.meta / "xvfb.out", fds[1]);
    close(fds[1]);
    std::string display;
    char c;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
      ssize_t n = read(fds[0], &c, 1);
      if (n == 1 && c == '\n') break;
      if (n == 1) display += c;
      else if (n == 0) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start: " << e2e::read_file(dir.meta / "xvfb.out");
    env = {"DISPLAY=:" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"};
  }

  // Screenshots the window until it shows this screen; the last mismatch count.
  long wait_for_screen(const e2e::Image& expected, std::chrono::seconds timeout) {
    long bad = 320 * 200;
    auto deadline = Clock::now() + timeout;
    fs::path shot = dir.meta / "window.png";
    while (Clock::now() < deadline) {
      fs::remove(shot);
      run_tool({"import", "-window", window_id, "PNG24:" + shot.string()}, env, dir.meta);
      e2e::Image window = e2e::read_png(shot);
      bad = window_mismatch(window, expected);
      if (bad == 0) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return bad;
  }

  void send_key(const std::string& key) {
    run_tool({"xdotool", "windowfocus", "--sync", window_id}, env, dir.meta);
    run_tool({"xdotool", "key", "--delay", "50", key}, env, dir.meta);
  }
  void send_text(const std::string& text) {
    run_tool({"xdotool", "windowfocus", "--sync", window_id}, env, dir.meta);
    run_tool({"xdotool", "type", "--delay", "50", text}, env, dir.meta);
  }
};

TEST_F(WindowTest, WindowShowsTheHeadlessScreenScaledAndAltXEndsWithCodeZero) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run title = e2e::run(dir, "");
  e2e::Run after_enter = e2e::run(dir, "Enter");
  // A name typed at Rename Image: shifted and unshifted characters, and a
  // digit from the keypad (Shift with its arrow), each shown once.
  e2e::Run named = e2e::run(dir, "Enter Esc \"f\" \"r\" \"a/B~\\\\4\"");
  ASSERT_EQ(title.status, 3) << title.err;
  ASSERT_EQ(named.status, 3) << named.err;
  ASSERT_NE(named.screen().find(">a/B~\\4_"), std::string::npos) << named.screen();
  ASSERT_EQ(title.shot.width, 320);
  ASSERT_EQ(after_enter.shot.width, 320);

  program.start({std::string(HALVORAN_BIN_DIR) + "/halvoran"}, env, dir.path, dir.meta / "halvoran.out");
  std::string found;
  for (auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline && found.empty();) {
    found = run_tool({"xdotool", "search", "--name", "^Halvoran$"}, env, dir.meta, 5);
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(found.empty()) << "no window: " << e2e::read_file(dir.meta / "halvoran.out");
  window_id = found.substr(0, found.find('\n'));

  std::string geometry = run_tool({"xdotool", "getwindowgeometry", window_id}, env, dir.meta);
  EXPECT_NE(geometry.find("960x600"), std::string::npos) << geometry;
  EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);

  send_key("Return");
  EXPECT_EQ(wait_for_screen(after_enter.shot, std::chrono::seconds(15)), 0);

  // A resized window keeps whole-number scaling, centred with black bars.
  run_tool({"xdotool", "windowsize", "--sync", window_id, "700", "450"}, env, dir.meta);
  geometry = run_tool({"xdotool", "getwindowgeometry", window_id}, env, dir.meta);
  EXPECT_NE(geometry.find("700x450"), std::string::npos) << geometry;
  EXPECT_EQ(wait_for_screen(after_enter.shot, std::chrono::seconds(15)), 0);

  send_key("Escape");
  send_text("fra/B~\\");
  send_key("shift+KP_Left");
  EXPECT_EQ(wait_for_screen(named.shot, std::chrono::seconds(15)), 0);

  send_key("alt+x");
  ASSERT_TRUE(program.wait(std::chrono::seconds(15))) << "Alt-X did not end the program";
  EXPECT_EQ(program.status, 0) << e2e::read_file(dir.meta / "halvoran.out");
}

// Recording in the window: the title names the file, and what is done is in it.
TEST_F(WindowTest, TitleNamesTheRecordingAndTheSessionIsWrittenAsItGoes) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.copy_in(fs::path(HALVORAN_DEMO_DIR) / "coins.im");
  program.start({std::string(HALVORAN_BIN_DIR) + "/halvoran", "--record", "s.scr", "coins.im"}, env, dir.path,
                dir.meta / "halvoran.out");
  std::string found;
  for (auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline && found.empty();) {
    found = run_tool({"xdotool", "search", "--name", "^Halvoran - recording s.scr$"}, env, dir.meta, 5);
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(found.empty()) << "no window with the title: " << e2e::read_file(dir.meta / "halvoran.out");
  window_id = found.substr(0, found.find('\n'));
  send_text("et");
  send_key("Right");
  send_key("Return");
  std::string recording;
  for (auto deadline = Clock::now() + std::chrono::seconds(15);
       Clock::now() < deadline && recording.find("threshold at") == std::string::npos;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    recording = dir.read("s.scr");
  }
  EXPECT_NE(recording.find("\r\nthreshold at "), std::string::npos) << recording;   // before the program ends
  send_key("alt+x");
  ASSERT_TRUE(program.wait(std::chrono::seconds(15))) << "Alt-X did not end the program";
  EXPECT_EQ(program.status, 0);
}

}  // namespace
