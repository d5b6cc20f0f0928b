// The window front-end under a virtual X server with a window manager: the
// window shows the same screen as the headless capture, crisply scaled in
// either shape, it follows the keys sent to it (named keys, typed text and
// the keypad), its own keys (fullscreen, shape, screenshot) work, it keeps
// its settings between runs, focus loss lets Alt go, and Alt-X ends the
// program with exit code 0. Skipped when Xvfb, xdotool, ImageMagick's
// import or openbox is not installed. Without a display, the real binary
// ends at once with one line saying what to do.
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
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner.h"
#include "support/sample_data.h"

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
  Child xvfb, wm, program;
  std::vector<std::string> env;
  std::string window_id;

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    // Xvfb picks a free display itself and names it on the pipe when ready.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1440x24", "-nolisten", "tcp"}, {}, dir.meta,
               dir.meta / "xvfb.out", fds[1]);
    close(fds[1]);
    std::string display;
    char c;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // A busy machine may take a while to start a server.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      ssize_t n = read(fds[0], &c, 1);
      if (n == 1 && c == '\n') break;
      if (n == 1) display += c;
      else if (n == 0) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start: " << e2e::read_file(dir.meta / "xvfb.out");
    // The window's settings go to a folder of the test's own.
    env = {"DISPLAY=:" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
           "XDG_CONFIG_HOME=" + (dir.meta / "config").string()};
    wm.start({"openbox"}, env, dir.meta, dir.meta / "openbox.out");
    // The window manager is up once it tells the number of desktops.
    bool wm_up = false;
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until && !wm_up;) {
      wm_up = !run_tool({"xdotool", "get_num_desktops"}, env, dir.meta).empty();
      if (!wm_up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!wm_up) GTEST_SKIP() << "openbox did not start: " << e2e::read_file(dir.meta / "openbox.out");
  }

  fs::path settings_file() const { return dir.meta / "config" / "halvoran" / "window.cfg"; }

  // Starts halvoran in the test folder with these arguments and finds its window.
  void start_program(const std::vector<std::string>& args = {}, const std::vector<std::string>& more_env = {}) {
    std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> all_env = env;
    all_env.insert(all_env.end(), more_env.begin(), more_env.end());
    program.start(argv, all_env, dir.path, dir.meta / "halvoran.out");
    std::string found;
    for (auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline && found.empty();) {
      found = run_tool({"xdotool", "search", "--onlyvisible", "--name", "^Halvoran$"}, env, dir.meta, 5);
      if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(found.empty()) << "no window: " << e2e::read_file(dir.meta / "halvoran.out");
    window_id = found.substr(0, found.find('\n'));
  }

  // "WxH@X,Y" of the window's drawing area, as xdotool reports it.
  std::string geometry() {
    std::string g = run_tool({"xdotool", "getwindowgeometry", window_id}, env, dir.meta);
    std::size_t at = g.find("Position: "), size = g.find("Geometry: ");
    if (at == std::string::npos || size == std::string::npos) return g;
    std::string place = g.substr(at + 10, g.find(' ', at + 10) - at - 10);
    std::string dims = g.substr(size + 10, g.find('\n', size) - size - 10);
    return dims + "@" + place;
  }
  // Waits until the geometry is this one ("WxH@X,Y"), or only its size
  // when no place is given; the last geometry.
  std::string wait_for_size(const std::string& want) {
    std::string g;
    std::string prefix = want.find('@') == std::string::npos ? want + "@" : want;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      g = geometry();
      if (g.rfind(prefix, 0) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return g;
  }
  // Resizes the window; asks again should a window manager still busy
  // placing the new window answer with its own size. The last geometry.
  std::string resize(int w, int h) {
    std::string size = std::to_string(w) + "x" + std::to_string(h), g;
    for (int attempt = 0; attempt < 5; ++attempt) {
      run_tool({"xdotool", "windowsize", "--sync", window_id, std::to_string(w), std::to_string(h)}, env, dir.meta);
      for (auto until = Clock::now() + std::chrono::seconds(2); Clock::now() < until;) {
        g = geometry();
        if (g.rfind(size + "@", 0) == 0) return g;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    return g;
  }
  e2e::Image window_shot() {
    fs::path shot = dir.meta / "window.png";
    fs::remove(shot);
    run_tool({"import", "-window", window_id, "PNG24:" + shot.string()}, env, dir.meta);
    return e2e::read_png(shot);
  }
  void end_program() {
    send_key("alt+x");
    ASSERT_TRUE(program.wait(std::chrono::seconds(15))) << "Alt-X did not end the program";
    EXPECT_EQ(program.status, 0) << e2e::read_file(dir.meta / "halvoran.out");
  }

  // Screenshots the window until it shows this screen as the check sees
  // it; the last mismatch count.
  using Check = long (*)(const e2e::Image& window, const e2e::Image& screen);
  long wait_for(Check check, const e2e::Image& expected, std::chrono::seconds timeout = std::chrono::seconds(15)) {
    long bad = 320 * 200;
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      bad = check(window_shot(), expected);
      if (bad == 0) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return bad;
  }
  // Square pixels, whole factors.
  long wait_for_screen(const e2e::Image& expected, std::chrono::seconds timeout) {
    return wait_for(window_mismatch, expected, timeout);
  }
  long wait_for_four_three(const e2e::Image& expected);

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

  start_program({"--aspect=square"});
  std::string geometry = run_tool({"xdotool", "getwindowgeometry", window_id}, env, dir.meta);
  EXPECT_NE(geometry.find("960x600"), std::string::npos) << geometry;
  EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);

  send_key("Return");
  EXPECT_EQ(wait_for_screen(after_enter.shot, std::chrono::seconds(15)), 0);

  // A resized window keeps whole-number scaling, centred with black bars.
  EXPECT_EQ(resize(700, 450).substr(0, 7), "700x450");
  EXPECT_EQ(wait_for_screen(after_enter.shot, std::chrono::seconds(15)), 0);

  send_key("Escape");
  send_text("fra/B~\\");
  send_key("shift+KP_Left");
  EXPECT_EQ(wait_for_screen(named.shot, std::chrono::seconds(15)), 0);

  send_key("alt+x");
  ASSERT_TRUE(program.wait(std::chrono::seconds(15))) << "Alt-X did not end the program";
  EXPECT_EQ(program.status, 0) << e2e::read_file(dir.meta / "halvoran.out");
}

// The 4:3 picture in a window of w x h, centred: whole 5 x 6 blocks (1600 x
// 1200, 3200 x 2400, ...) where they fit, else the largest 4:3 rectangle.
struct FourThree {
  int x, y, w, h;
};
FourThree four_three_in(int w, int h) {
  if (int k = std::min(w / 1600, h / 1200); k >= 1) return {(w - 1600 * k) / 2, (h - 1200 * k) / 2, 1600 * k, 1200 * k};
  if (w * 3 <= h * 4) return {0, (h - w * 3 / 4) / 2, w, w * 3 / 4};
  return {(w - h * 4 / 3) / 2, 0, h * 4 / 3, h};
}

// Window pixels that no two neighbouring screen columns and rows explain:
// each must lie, per channel, within the colours of a 2 x 2 block of screen
// pixels around the point it shows. Pixels outside the picture must be black.
long four_three_mismatch(const e2e::Image& window, const e2e::Image& screen) {
  if (window.width < 320 || screen.width != 320) return 320 * 200;
  FourThree p = four_three_in(window.width, window.height);
  long bad = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      e2e::Rgb v = window.pixel(x, y);
      if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) {
        if (!(v == e2e::Rgb{0, 0, 0})) ++bad;
        continue;
      }
      int c = (x - p.x) * 320 / p.w, r = (y - p.y) * 200 / p.h;
      bool within = false;
      for (int dy : {-1, 0})
        for (int dx : {-1, 0}) {
          int x0 = std::clamp(c + dx, 0, 319), y0 = std::clamp(r + dy, 0, 199);
          int x1 = std::min(x0 + 1, 319), y1 = std::min(y0 + 1, 199);
          e2e::Rgb q[4] = {screen.pixel(x0, y0), screen.pixel(x1, y0), screen.pixel(x0, y1), screen.pixel(x1, y1)};
          auto in = [&](int e2e::Rgb::*ch) {
            int lo = 255, hi = 0;
            for (const e2e::Rgb& k : q) lo = std::min(lo, k.*ch), hi = std::max(hi, k.*ch);
            return v.*ch >= lo && v.*ch <= hi;
          };
          within = within || (in(&e2e::Rgb::r) && in(&e2e::Rgb::g) && in(&e2e::Rgb::b));
        }
      if (!within) ++bad;
    }
  return bad;
}

long WindowTest::wait_for_four_three(const e2e::Image& expected) { return wait_for(four_three_mismatch, expected); }

// Every screen pixel a whole bw x bh block of its own colour.
long blocks_mismatch(const e2e::Image& window, const e2e::Image& screen, int bw, int bh) {
  if (window.width != 320 * bw || window.height != 200 * bh || screen.width != 320) return 320 * 200;
  long bad = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x)
      if (!(window.pixel(x, y) == screen.pixel(x / bw, y / bh))) ++bad;
  return bad;
}
long block_mismatch(const e2e::Image& window, const e2e::Image& screen) { return blocks_mismatch(window, screen, 5, 6); }

TEST_F(WindowTest, FourThreeShowsWholeBlocksOrMixesOnlyNeighbours) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run title = e2e::run(dir, "");
  ASSERT_EQ(title.shot.width, 320);
  start_program({"--aspect=4:3"});
  EXPECT_EQ(wait_for_size("960x720").substr(0, 7), "960x720");
  EXPECT_EQ(wait_for_four_three(title.shot), 0) << "960 x 720";

  ASSERT_EQ(resize(1600, 1200).substr(0, 9), "1600x1200");
  EXPECT_EQ(wait_for(block_mismatch, title.shot), 0) << "1600 x 1200";

  // No exact ratio fits: a sharp picture, letterboxed.
  ASSERT_EQ(resize(1000, 700).substr(0, 8), "1000x700");
  EXPECT_EQ(wait_for_four_three(title.shot), 0) << "1000 x 700";

  // Shift-F11 switches to square pixels.
  send_key("shift+F11");
  EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);
  end_program();
}

TEST_F(WindowTest, FullscreenAndBackKeepTheWindowsSizeAndPlace) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run title = e2e::run(dir, "");
  ASSERT_EQ(title.shot.width, 320);
  start_program({"--aspect=square"});
  std::string before = wait_for_size("960x600");
  ASSERT_EQ(before.substr(0, 7), "960x600");
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    send_key(key);
    EXPECT_EQ(wait_for_size("1920x1440@0,0"), "1920x1440@0,0");
    // Centred on black in either shape.
    EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);
    send_key("shift+F11");
    EXPECT_EQ(wait_for_four_three(title.shot), 0);
    send_key("shift+F11");
    send_key(key);
    EXPECT_EQ(wait_for_size(before), before);
  }
  end_program();
}

TEST_F(WindowTest, SettingsAreWrittenAtExitAndReadBack) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  // A damaged file gives the defaults.
  fs::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "width banana\n\x01\x02\nshape\n";
  start_program();
  EXPECT_EQ(wait_for_size("960x720").substr(0, 7), "960x720");
  std::string resized = resize(1100, 800);
  ASSERT_EQ(resized.substr(0, 8), "1100x800");
  // The program has taken the new size once it shows the picture in it.
  e2e::Run title = e2e::run(dir, "");
  EXPECT_EQ(wait_for_four_three(title.shot), 0);
  send_key("shift+F11");
  send_key("F11");
  wait_for_size("1920x1440");
  end_program();
  std::string saved = e2e::read_file(settings_file());
  EXPECT_NE(saved.find("width 1100\nheight 800\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("shape square\nfullscreen yes\n"), std::string::npos) << saved;

  // Read back: fullscreen in the square shape, and out of it the same window.
  start_program();
  EXPECT_EQ(wait_for_size("1920x1440@0,0"), "1920x1440@0,0");
  send_key("F11");
  EXPECT_EQ(wait_for_size(resized), resized);
  EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);
  end_program();
  // And a window that ended as a window opens where it was.
  start_program();
  EXPECT_EQ(wait_for_size(resized), resized);
  end_program();
}

// The pHYs chunk of a PNG file: pixels per unit across and down, and the unit.
struct Phys {
  long x = -1, y = -1;
  int unit = -1;
};
Phys png_phys(const std::string& bytes) {
  Phys p;
  std::size_t at = bytes.find("pHYs");
  if (at == std::string::npos || at + 13 > bytes.size()) return p;
  auto be32 = [&](std::size_t i) {
    long v = 0;
    for (int k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(bytes[i + k]);
    return v;
  };
  p.x = be32(at + 4);
  p.y = be32(at + 8);
  p.unit = static_cast<unsigned char>(bytes[at + 12]);
  return p;
}

TEST_F(WindowTest, F12SavesTheScreenAndAWholePixelCopyWithoutOverwriting) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run title = e2e::run(dir, "");
  ASSERT_EQ(title.shot.width, 320);
  // A file of that name already there is kept.
  dir.write("halvoran-0001.png", "mine");
  start_program({"--aspect=4:3"});
  EXPECT_EQ(wait_for_four_three(title.shot), 0);
  send_key("F12");
  send_key("shift+F11");
  send_key("F12");
  end_program();
  EXPECT_EQ(e2e::read_file(dir.path / "halvoran-0001.png"), "mine");
  e2e::Image raw = e2e::read_png(dir.path / "halvoran-0002.png");
  e2e::Image big = e2e::read_png(dir.path / "halvoran-0002-1600x1200.png");
  ASSERT_EQ(raw.width, 320) << raw.error;
  ASSERT_EQ(raw.height, 200);
  EXPECT_EQ(raw.rgb, title.shot.rgb);
  EXPECT_EQ(block_mismatch(big, title.shot), 0);
  // Pixels 1.2 times as tall as wide: 6 per unit across, 5 down.
  Phys tall = png_phys(e2e::read_file(dir.path / "halvoran-0002.png"));
  EXPECT_EQ(tall.x, 6);
  EXPECT_EQ(tall.y, 5);
  EXPECT_EQ(tall.unit, 0);
  // The next one, in the square shape.
  Phys square = png_phys(e2e::read_file(dir.path / "halvoran-0003.png"));
  EXPECT_EQ(square.x, 1);
  EXPECT_EQ(square.y, 1);
  e2e::Image big_square = e2e::read_png(dir.path / "halvoran-0003-1600x1000.png");
  EXPECT_EQ(blocks_mismatch(big_square, title.shot, 5, 5), 0) << big_square.error;
}

TEST_F(WindowTest, FocusLossLetsAltGoAndKeysTypedElsewhereDoNotArrive) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  // The name prompt of Rename Image, with "q" typed.
  e2e::Run prompt = e2e::run(dir, "Enter Esc \"f\" \"r\"");
  e2e::Run typed = e2e::run(dir, "Enter Esc \"f\" \"r\" \"q\"");
  ASSERT_NE(typed.screen().find(">q_"), std::string::npos) << typed.screen();
  start_program({"--aspect=square"});
  send_key("Return");
  send_key("Escape");
  send_text("fr");
  ASSERT_EQ(wait_for_screen(prompt.shot, std::chrono::seconds(15)), 0);
  // Alt goes down here and up while the window is minimised and has lost
  // the focus; a key typed then goes elsewhere.
  run_tool({"xdotool", "keydown", "alt"}, env, dir.meta);
  run_tool({"xdotool", "windowminimize", "--sync", window_id}, env, dir.meta);
  std::string focus = window_id;
  for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until && focus == window_id;) {
    focus = run_tool({"xdotool", "getwindowfocus"}, env, dir.meta);
    focus = focus.substr(0, focus.find('\n'));
    if (focus == window_id) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(focus, window_id) << "the window kept the focus";
  run_tool({"xdotool", "key", "z"}, env, dir.meta);
  run_tool({"xdotool", "keyup", "alt"}, env, dir.meta);
  run_tool({"xdotool", "windowactivate", "--sync", window_id}, env, dir.meta);
  send_text("q");
  EXPECT_EQ(wait_for_screen(typed.shot, std::chrono::seconds(15)), 0);
  end_program();
}

// No sound device here (the test machine has none, or SDL is told to find
// none): the beep of an unknown key at the menu bar is silent and nothing
// is printed.
TEST_F(WindowTest, BeepWithoutASoundDevicePrintsNothing) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  env.erase(std::remove(env.begin(), env.end(), std::string("SDL_AUDIODRIVER=dummy")), env.end());
  std::vector<std::string> no_sound;
  if (access("/dev/snd", F_OK) == 0) no_sound = {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"};
  start_program({}, no_sound);
  send_key("Return");
  send_key("q");
  send_key("q");
  end_program();
  EXPECT_EQ(e2e::read_file(dir.meta / "halvoran.out"), "");
}

// No X or Wayland display, or one that cannot be reached: one line on
// standard error saying what to do, and a non-zero exit within a second, in
// a clean environment.
TEST(WindowWithoutDisplay, SaysWhatToDoAndEndsAtOnce) {
  const struct {
    const char* what;
    std::vector<std::string> display;
  } cases[] = {
      {"no display", {}},
      {"an X display that is not there", {"DISPLAY=:4999"}},
      {"a Wayland display that is not there", {"WAYLAND_DISPLAY=halvoran-test-none", "XDG_RUNTIME_DIR=/tmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.copy_in(sample_data::image("coins.im"));
    std::vector<std::string> args = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + dir.meta.string()};
    // The sanitizer build's own settings are all that is passed on.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) args.push_back(std::string("ASAN_OPTIONS=") + asan);
    args.insert(args.end(), c.display.begin(), c.display.end());
    args.insert(args.end(), {std::string(HALVORAN_BIN_DIR) + "/halvoran", "coins.im"});
    Child program;
    auto start = Clock::now();
    program.start(args, {}, dir.path, dir.meta / "halvoran.out");
    ASSERT_TRUE(program.wait(std::chrono::seconds(5))) << "still running";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(program.status, 0);
    std::string out = e2e::read_file(dir.meta / "halvoran.out");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("halvoran: no window can be opened", 0), 0u) << out;
    EXPECT_NE(out.find("DISPLAY = NONE in halvoran.cfg"), std::string::npos) << out;
    EXPECT_NE(out.find("halvoran-headless"), std::string::npos) << out;
  }
}

// Recording in the window: the title names the file, and what is done is in it.
TEST_F(WindowTest, TitleNamesTheRecordingAndTheSessionIsWrittenAsItGoes) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.copy_in(sample_data::image("coins.im"));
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

// A child program (the shell escape through COMSPEC, the editor) takes the
// window out of the way while it runs; afterwards the window is back, shown
// (not left minimised), raised and with the focus, so that the next key
// goes to it without a click.
TEST_F(WindowTest, WindowComesBackRaisedAndFocusedAfterAChildProgram) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  const fs::path shell = dir.meta / "shell.sh", editor = dir.meta / "b.exe";
  std::ofstream(shell) << "#!/bin/sh\ntouch '" << (dir.meta / "ran-shell").string() << "'; sleep 2\n";
  std::ofstream(editor) << "#!/bin/sh\ntouch '" << (dir.meta / "ran-editor").string() << "'; sleep 2\n";
  fs::permissions(shell, fs::perms::owner_all);
  fs::permissions(editor, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  e2e::Run menu = e2e::run(dir, "Enter");
  e2e::Run name_prompt = e2e::run(dir, "Enter A-F9");
  start_program({"--aspect=square"},
                {"COMSPEC=" + shell.string(), "PATH=" + dir.meta.string() + ":" + (path ? path : "/usr/bin:/bin")});
  send_key("Return");
  ASSERT_EQ(wait_for_screen(menu.shot, std::chrono::seconds(15)), 0) << "past the title";
  for (const char* key : {"alt+z", "alt+F9"}) {
    SCOPED_TRACE(key);
    const bool editing = std::string(key) == "alt+F9";
    send_key(key);
    if (editing) {   // the macro the editor opens
      ASSERT_EQ(wait_for_screen(name_prompt.shot, std::chrono::seconds(15)), 0) << "no prompt for the macro's name";
      send_text("m.scr");
      send_key("Return");
    }
    const fs::path ran = dir.meta / (editing ? "ran-editor" : "ran-shell");
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && !fs::exists(ran);)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(ran)) << "the child did not run: " << e2e::read_file(dir.meta / "halvoran.out");
    // Once it has ended the window is back, shown, in front and active.
    std::string visible, active;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      visible = run_tool({"xdotool", "search", "--onlyvisible", "--name", "^Halvoran$"}, env, dir.meta, 5);
      active = run_tool({"xdotool", "getactivewindow"}, env, dir.meta, 5);
      if (visible.find(window_id) != std::string::npos && active.substr(0, active.find('\n')) == window_id) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(visible.find(window_id), std::string::npos) << "still minimised";
    EXPECT_EQ(active.substr(0, active.find('\n')), window_id) << "not the active window";
    // The window manager may still pass the focus about for a moment (a key
    // pressed then loses its Alt), so the next key waits until it stays put.
    for (int steady = 0, tries = 0; steady < 3 && tries < 100; ++tries) {
      std::string focus = run_tool({"xdotool", "getwindowfocus"}, env, dir.meta, 5);
      steady = focus.substr(0, focus.find('\n')) == window_id ? steady + 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  end_program();
}

// A bad configuration line at start-up (halvoran.cfg, or --config FILE)
// with nothing but the window to talk to (standard input is /dev/null): the
// window opens on the text screen that shows the message and "Press Any
// Key To Continue", the key comes from the window, and the title follows.
TEST_F(WindowTest, ABadConfigurationLineShowsInTheWindowAndTheWindowTakesTheKey) {
  dir.write("other.cfg", "Halvoran V1.7\nPRINTER = LPT9\nDISPLAY = VGA64\n");
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "--config FILE" : "halvoran.cfg");
    std::vector<std::string> args = {"--aspect=square"};
    e2e::Options options;
    if (named) {
      dir.write("halvoran.cfg", e2e::kConfigVga64);
      args.insert(args.end(), {"--config", "other.cfg"});
      options.runner_options = {"--config", dir.file("other.cfg").string()};
    } else {
      dir.write("halvoran.cfg", dir.read("other.cfg"));
    }
    e2e::Run waiting = e2e::run(dir, "", {}, options);
    e2e::Run title = e2e::run(dir, "Space", {}, options);
    ASSERT_NE(waiting.screen().find("Invalid printer name in config file"), std::string::npos) << waiting.screen();
    start_program(args);
    EXPECT_EQ(wait_for_screen(waiting.shot, std::chrono::seconds(15)), 0);
    send_key("space");
    EXPECT_EQ(wait_for_screen(title.shot, std::chrono::seconds(15)), 0);
    end_program();
  }
}

// Settings from a larger screen (or a damaged file): the window opens
// within this one, and what is written back at exit fits it too.
TEST_F(WindowTest, RememberedSizeAndPlaceAreBroughtWithinTheScreen) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  fs::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "width 32768\nheight 32768\nx 60000\ny 60000\nshape square\nfullscreen no\n";
  start_program();
  std::string g = geometry();
  int w = 0, h = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(g.c_str(), "%dx%d@%d,%d", &w, &h, &x, &y), 4) << g;
  EXPECT_LE(w, 1920) << g;
  EXPECT_LE(h, 1440) << g;
  // On the screen (the window manager's frame may push it a little further).
  EXPECT_LT(x, 1920) << g;
  EXPECT_LT(y, 1440) << g;
  end_program();
  std::string saved = e2e::read_file(settings_file());
  ASSERT_EQ(std::sscanf(saved.c_str(), "width %d\nheight %d\n", &w, &h), 2) << saved;
  EXPECT_LE(w, 1920) << saved;
  EXPECT_LE(h, 1440) << saved;
}

// The bad line comes before DISPLAY = NONE: the window shows the message
// and takes the key, then closes, and the run goes on in the terminal (its
// input, /dev/null here, has ended: the program leaves with status 0).
TEST_F(WindowTest, AStartUpMessageBeforeDisplayNoneClosesTheWindowAfterItsKey) {
  dir.write("halvoran.cfg", "Halvoran V1.7\nPRINTER = LPT9\nDISPLAY = NONE\n");
  start_program({"--aspect=square"});
  send_key("space");
  bool gone = false;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && !gone;) {
    gone = run_tool({"xdotool", "search", "--name", "^Halvoran$"}, env, dir.meta, 5).empty();
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(gone) << "the window stayed";
  ASSERT_TRUE(program.wait(std::chrono::seconds(15))) << "the console run did not end";
  EXPECT_EQ(program.status, 0);
  std::string out = e2e::read_file(dir.meta / "halvoran.out");
  EXPECT_NE(out.find("Invalid printer name in config file\nPress Any Key To Continue"), std::string::npos) << out;
}

// Snap with a camera in the window: the left window follows the moving
// test picture on its own, with no key pressed, and Enter keeps one.
TEST_F(WindowTest, SnapShowsTheCameraLiveAndEnterKeepsThePicture) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  start_program({"--camera", "videotestsrc pattern=ball"});
  send_key("Escape");
  send_key("Escape");
  send_key("s");
  std::vector<e2e::Image> shots;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shots.push_back(window_shot());
  }
  EXPECT_NE(shots[0].rgb, shots[1].rgb) << "the window did not change by itself";
  EXPECT_NE(shots[1].rgb, shots[2].rgb) << "the window did not change by itself";
  send_key("Return");
  send_key("F3");
  send_text("out.im");
  send_key("Return");
  std::string im;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && im.size() != 16512;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    im = e2e::read_file(dir.file("out.im"));
  }
  ASSERT_EQ(im.size(), 16512u) << "Enter kept no picture that F3 saved";
  // The 4:3 picture fitted whole: black above it, the ball's picture in it.
  EXPECT_EQ(im.substr(128, 16 * 128), std::string(16 * 128, '\0'));
  EXPECT_NE(im.substr(128 + 16 * 128, 96 * 128), std::string(96 * 128, '\0'));
  end_program();
}

}  // namespace
