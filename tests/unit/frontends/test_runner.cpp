// The headless runner's contract, run in a child process around a small
// probe program: exit 3 when the script runs out, 2 for a bad script or
// command line, captures at the right moment, the log, --dir, --heap-limit
// and where names are resolved.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/runner.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/png_file.h"
#include "platform/video.h"

namespace fs = std::filesystem;

namespace {

// Echoes typed characters on row 1 of a VGA screen; row 2 holds the
// program arguments and whether 1000 bytes of far heap could be had.
// '!' beeps, '$' logs a printed page, 'q' leaves with code 7, Alt-X with 0.
void probe_program(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "console") {
    con_puts("no display\n");
    char line[40];
    con_gets(line, 39);
    con_printf("got [%s]\n", line);
    host_exit(4);
  }
  std::ofstream("started.txt") << "yes";
  gr_setvideomode(kModeVga);
  gr_settextcolor(15);
  std::string info = far_alloc(1000) ? "Y" : "N";
  for (int i = 1; i < argc; ++i) info += std::string(" ") + argv[i];
  gr_settextposition(2, 1);
  gr_outtext(info.c_str());
  int col = 1;
  for (;;) {
    int c = kb_getch();
    if (c == 0) {
      if (kb_getch() == Scan::AltX) host_exit(0);
      continue;
    }
    if (c == '!') {
      Host.beep(1000);
    } else if (c == '$') {
      host_log("print lpt1-0001.png");
    } else if (c == 'q') {
      gr_setvideomode(kModeText);
      host_exit(7);
    } else {
      char s[2] = {static_cast<char>(c), 0};
      gr_settextposition(1, col++);
      gr_outtext(s);
    }
  }
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

struct RunnerTest : ::testing::Test {
  fs::path dir;
  std::string out, err;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "halvoran-runner-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the runner with these arguments in a child started in dir.
  int run(std::vector<std::string> args, const std::string& stdin_text = "") {
    std::ofstream(dir / ".stdin") << stdin_text;
    args.insert(args.begin(), "halvoran-headless");
    std::fflush(nullptr);   // the child must not write this process's buffered output again
    pid_t pid = fork();
    if (pid == 0) {
      int in = open((dir / ".stdin").c_str(), O_RDONLY);
      int o = open((dir / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(120);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      int status = headless_run(static_cast<int>(args.size()), argv.data(), probe_program);
      std::fflush(nullptr);
      _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out = slurp(dir / ".stdout");
    err = slurp(dir / ".stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
  }
  std::string text(const std::string& name) { return slurp(dir / name); }
};

TEST_F(RunnerTest, ScriptRunningOutEndsWithStatus3AndCapturesTheScreen) {
  EXPECT_EQ(run({"--type", "\"hi\" # a comment", "--shot", "s.png", "--text", "t.txt"}), 3);
  std::string grid = text("t.txt");
  EXPECT_EQ(first_line(grid), "hi" + std::string(38, ' '));
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(png_read_rgb((dir / "s.png").string(), rgb, w, h, error)) << error;
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  // Some pixel of the 'h' cell is white, the cell right of "hi" all black.
  bool white = false, other = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      white = white || rgb[(y * 320 + x) * 3] == 255;
      other = other || rgb[(y * 320 + 16 + x) * 3] != 0;
    }
  EXPECT_TRUE(white);
  EXPECT_FALSE(other);
}

TEST_F(RunnerTest, ProgramEndWritesLastGraphicsScreenLogAndItsExitCode) {
  EXPECT_EQ(run({"--type", "\"ab!\" \"!\" \"$c\" \"q\" \"never\"", "--log", "log.txt", "--text", "t.txt"}), 7);
  EXPECT_EQ(text("log.txt"), "beep\nbeep\nprint lpt1-0001.png\nexit 7\n");
  EXPECT_EQ(first_line(text("t.txt")), "abc" + std::string(37, ' '));
  EXPECT_EQ(run({"--type", "A-X", "--log", "log.txt"}), 0);
  EXPECT_EQ(text("log.txt"), "exit 0\n");
}

// A capture or the log that could not be written ends the run with 4, the
// message naming the file, whether the program ended or the script ran out.
TEST_F(RunnerTest, UnwritableCaptureOrLogExits4AndNamesTheFile) {
  const struct {
    std::vector<std::string> args;
    const char* file;
  } cases[] = {
      {{"--type", "A-X", "--shot", "none/s.png"}, "none/s.png"},
      {{"--type", "\"q\"", "--text", "none/t.txt"}, "none/t.txt"},
      {{"--type", "\"a\" @shot none/d.png \"b\""}, "none/d.png"},
      {{"--type", "@text none/d.txt A-X"}, "none/d.txt"},
      {{"--type", "\"!\" A-X", "--log", "/dev/full"}, "/dev/full"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 4) << c.file;
    EXPECT_NE(err.find(std::string("cannot write ")), std::string::npos) << err;
    EXPECT_NE(err.find(c.file), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot write", err.find("cannot write") + 1), std::string::npos) << "said once: " << err;
  }
}

TEST_F(RunnerTest, CaptureDirectivesSeeExactlyTheKeysBeforeThem) {
  EXPECT_EQ(run({"--type", "@text zero.txt \"a\" @text one.txt \"b\" @shot two.png @text two.txt"}), 3);
  EXPECT_EQ(first_line(text("zero.txt")), std::string(40, ' '));
  EXPECT_EQ(first_line(text("one.txt")), "a" + std::string(39, ' '));
  EXPECT_EQ(first_line(text("two.txt")), "ab" + std::string(38, ' '));
  EXPECT_TRUE(fs::exists(dir / "two.png"));
}

TEST_F(RunnerTest, BadScriptExits2WithItsLineBeforeTheProgramStarts) {
  EXPECT_EQ(run({"--type", "Enter\n\"ok\"\n  Bogus", "--text", "t.txt"}), 2);
  EXPECT_EQ(err, "halvoran-headless: key script line 3: unknown key \"Bogus\"\n");
  EXPECT_FALSE(fs::exists(dir / "started.txt"));
  EXPECT_FALSE(fs::exists(dir / "t.txt"));
}

TEST_F(RunnerTest, BadCommandLinesExit2) {
  // Names of files are given from the folder the runner started in.
  const struct { std::vector<std::string> args; std::string why; } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--keys"}, "--keys needs a value"},
      {{"--keys", "missing.txt"}, "cannot read the key script missing.txt"},
      {{"--heap-limit", "12k"}, "--heap-limit needs a number of bytes, not 12k"},
      {{"--keys", "k.txt", "--type", "Esc"}, "give either --keys or --type, not both"},
      {{"--dir", "no/such/folder"}, "cannot change to no/such/folder: No such file or directory"},
      {{"--log", "no/such/folder/log"}, "cannot write the log " + (dir / "no/such/folder/log").string()},
      {{"--fail-alloc", "first"}, "--fail-alloc needs a number, not first"},
      {{"--fail-write", "-1"}, "--fail-write needs a number, not -1"},
  };
  std::ofstream(dir / "k.txt") << "Esc";
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.args[0];
    // The reason, then the usage.
    EXPECT_EQ(err.substr(0, err.find('\n')), "halvoran-headless: " + c.why);
    EXPECT_EQ(err.find("\nusage: halvoran-headless [--keys FILE | --type SCRIPT]"), err.find('\n')) << err;
    EXPECT_FALSE(fs::exists(dir / "started.txt")) << c.args[0];
  }
}

TEST_F(RunnerTest, CapturesThatCannotBeWrittenAreReported) {
  EXPECT_EQ(run({"--type", "Esc", "--shot", "no/such/folder/s.png", "--text", "no/such/folder/t.txt"}), 4);
  for (const char* name : {"s.png", "t.txt"}) {
    const std::string line = "halvoran-headless: cannot write " + (dir / "no/such/folder" / name).string() + "\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}

TEST_F(RunnerTest, KeysComeFromAFileOrStandardInput) {
  std::ofstream(dir / "k.txt") << "\"xy\"\n# done\n";
  EXPECT_EQ(run({"--keys", "k.txt", "--text", "t.txt"}), 3);
  EXPECT_EQ(first_line(text("t.txt")), "xy" + std::string(38, ' '));
  EXPECT_EQ(run({"--keys", "-", "--text", "t.txt"}, "\"z\" \"q\""), 7);
  EXPECT_EQ(first_line(text("t.txt")), "z" + std::string(39, ' '));
  // Without a script the first wait ends the run.
  EXPECT_EQ(run({"--text", "t.txt"}), 3);
}

TEST_F(RunnerTest, DirChangesTheProgramFolderButNamesStayRelativeToTheStart) {
  fs::create_directory(dir / "work");
  EXPECT_EQ(run({"--dir", "work", "--text", "t.txt", "--type", "\"a\" @text u.txt \"q\"", "--log", "l.txt"}), 7);
  EXPECT_TRUE(fs::exists(dir / "work" / "started.txt"));
  EXPECT_FALSE(fs::exists(dir / "started.txt"));
  EXPECT_TRUE(fs::exists(dir / "t.txt"));
  EXPECT_TRUE(fs::exists(dir / "u.txt"));
  EXPECT_TRUE(fs::exists(dir / "l.txt"));
}

TEST_F(RunnerTest, ProgramArgumentsFollowTheOptionsAndHeapLimitApplies) {
  EXPECT_EQ(run({"--text", "t.txt", "--", "one", "--two"}), 3);
  std::string grid = text("t.txt");
  EXPECT_EQ(grid.substr(41, 40), "Y one --two" + std::string(29, ' '));
  EXPECT_EQ(run({"--heap-limit", "999", "--text", "t.txt", "img.im"}), 3);
  EXPECT_EQ(text("t.txt").substr(41, 8), "N img.im");
  // A cap of 0 bytes is a cap too, not "no limit".
  EXPECT_EQ(run({"--heap-limit", "0", "--text", "t.txt"}), 3);
  EXPECT_EQ(text("t.txt").substr(41, 1), "N");
}

// The fault options reach the platform's hooks, and --counts tells how
// many allocations and disk writes the run made.
TEST_F(RunnerTest, FaultOptionsFailTheNamedAllocationAndCountsAreWritten) {
  EXPECT_EQ(run({"--counts", "c.txt", "--text", "t.txt"}), 3);
  EXPECT_EQ(text("t.txt").substr(41, 1), "Y");
  EXPECT_EQ(text("c.txt"), "allocations 1\nwrites 0\n");
  EXPECT_EQ(run({"--fail-alloc", "1", "--text", "t.txt"}), 3);
  EXPECT_EQ(text("t.txt").substr(41, 1), "N");
  EXPECT_EQ(run({"--fail-alloc", "2", "--text", "t.txt"}), 3);
  EXPECT_EQ(text("t.txt").substr(41, 1), "Y");
}

TEST_F(RunnerTest, ConsoleProgramWritesToStdoutAndReadsTheScript) {
  EXPECT_EQ(run({"--type", "\"abc\" Backspace Enter", "--", "console"}), 4);
  EXPECT_EQ(out, "no display\nabc\b \b\ngot [ab]\n");
}

}  // namespace
