// The headless runner's contract on the real program: the title screen as
// text and PNG, exit 3 when the keys run out, 2 for a bad script, captures
// at directives, the log, --dir, and DISPLAY = NONE.
#include <poll.h>
#include <pty.h>
#include <termios.h>

#include <gtest/gtest.h>


#include "e2e/runner.h"

namespace {

TEST(HeadlessRunner, KeysRunningOutEndWithStatus3AndTheTitleScreen) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run r = e2e::run(dir, "");
  EXPECT_EQ(r.status, 3) << r.err;
  ASSERT_EQ(r.text.size(), 25u);
  EXPECT_TRUE(r.screen_has("Halvoran V1.7")) << r.screen();
  EXPECT_TRUE(r.screen_has("Press Any Key To Continue")) << r.screen();
  EXPECT_EQ(r.shot.width, 320);
  EXPECT_EQ(r.shot.height, 200);
  EXPECT_TRUE(r.log.empty());
}

TEST(HeadlessRunner, AltXEndsTheProgramWithCodeZeroAndLogsIt) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run r = e2e::run(dir, "Enter A-X Esc Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log.back(), "exit 0");
  // The capture shows the last screen before the program left graphics.
  EXPECT_EQ(r.shot.width, 320);
  EXPECT_TRUE(r.screen_has("File")) << r.screen();
}

TEST(HeadlessRunner, BadScriptExits2WithTheLineAndRunsNothing) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run r = e2e::run(dir, "Enter\n\"x\" # fine\nA-F11\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(r.shot.width, 0);
}

TEST(HeadlessRunner, DirectiveCapturesMatchTheEndCaptureAtTheSameMoment) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run r = e2e::run(dir, "@shot first.png @text first.txt Enter @text second.txt");
  EXPECT_EQ(r.status, 3);
  e2e::Image first = e2e::read_png(dir.file("first.png"));
  ASSERT_EQ(first.width, 320);
  EXPECT_NE(dir.read("first.txt").find("Press Any Key To Continue"), std::string::npos);
  // The title box is gone after Enter; the end capture is the same moment as second.txt.
  EXPECT_EQ(dir.read("second.txt").find("Press Any Key To Continue"), std::string::npos);
  EXPECT_EQ(dir.read("second.txt"), r.screen());
  EXPECT_NE(first.rgb, r.shot.rgb);
}

TEST(HeadlessRunner, DisplayNoneDrawsNothingAndStillReadsTheScript) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  e2e::Run r = e2e::run(dir, "A-X");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.shot.width, 320);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(r.pixel(x, y), (e2e::Rgb{0, 0, 0}));
  ASSERT_EQ(r.text.size(), 25u);
  for (const std::string& line : r.text) EXPECT_EQ(line, std::string(40, ' '));
}

TEST(HeadlessRunner, DirFindsTheConfigurationThereWhileCapturesStayAtTheStart) {
  e2e::TempDir dir;
  dir.write("sub/halvoran.cfg", e2e::kConfigVga64);
  e2e::Options options;
  options.runner_options = {"--dir", "sub"};
  e2e::Run r = e2e::run(dir, "@text grid.txt", {}, options);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(r.screen_has("Halvoran V1.7"));
  EXPECT_TRUE(dir.exists("grid.txt"));
  EXPECT_FALSE(dir.exists("sub/grid.txt"));
}

// The window front-end with DISPLAY = NONE runs on the console: keys come
// from a pipe byte by byte, and once it has ended every key is Esc, so the
// run ends by itself with code 0 instead of hanging.
TEST(ConsoleFrontEnd, EndedInputLeavesTheProgramWithCodeZero) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "DISPLAY=", "SDL_VIDEODRIVER=x11"};
  for (const char* input : {"", "x", "\r\n"}) {
    e2e::Process p = e2e::run_process({std::string(HALVORAN_BIN_DIR) + "/halvoran"}, dir.path, input, env, 30);
    EXPECT_FALSE(p.timed_out) << "input " << input;
    EXPECT_EQ(p.status, 0) << "input " << input << ": " << p.err;
  }
}

// In a terminal the console host reads keys in raw mode, turns escape
// sequences into keys (Esc x is Alt-X) and leaves the terminal as it was.
TEST(ConsoleFrontEnd, TerminalKeysArriveRawAndTheTerminalIsRestored) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl((std::string(HALVORAN_BIN_DIR) + "/halvoran").c_str(), "halvoran", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto canonical = [&] {
    termios t{};
    return tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) != 0;
  };
  auto drain = [&] {
    char buf[256];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && read(master, buf, sizeof buf) > 0) {
    }
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (canonical() && std::chrono::steady_clock::now() < deadline) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(canonical()) << "the terminal never went raw";
  ASSERT_EQ(write(master, "\x1b[A", 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(write(master, "\x1bx", 2), 2);
  int status = -1;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "Alt-X did not end the program";
      break;
    }
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(canonical()) << "raw mode was left on";
  close(master);
}

// A display driver that cannot open a window ends the program with its one
// line, as a missing display does.
TEST(WindowFrontEnd, NoWindowFromTheDriverSaysSoAndEnds) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"};
  e2e::Process p = e2e::run_process({std::string(HALVORAN_BIN_DIR) + "/halvoran"}, dir.path, "", env, 30);
  EXPECT_FALSE(p.timed_out);
  EXPECT_EQ(p.status, 1) << p.out << p.err;
  EXPECT_EQ(p.err.rfind("halvoran: no window can be opened: ", 0), 0u) << p.err;
}

}  // namespace
