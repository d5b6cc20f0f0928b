// End to end: the shell escape through COMSPEC and the editor with the
// screen put back afterwards, and Print Screen writing pages with both
// images as negatives.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <fstream>

#include "e2e/runner.h"
#include "support/sample_data.h"

namespace {

// An environment variable set for the programs the test starts.
struct Env {
  std::string name, old;
  bool had;
  Env(const char* n, const std::string& value) : name(n), had(getenv(n) != nullptr) {
    if (had) old = getenv(n);
    setenv(n, value.c_str(), 1);
  }
  ~Env() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

struct ShellPrint : ::testing::Test {
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.copy_in(sample_data::image("cat.im"));
    dir.copy_in(sample_data::help_file());
  }
  // A script in the meta folder that writes its arguments to args.txt.
  std::string recorder(const std::string& name) const {
    std::string path = (dir.meta / name).string();
    std::string out = (dir.meta / "args.txt").string();
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << "'\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string capture(const std::string& name) const { return "@text " + (dir.meta / name).string() + " "; }
  std::string shot(const std::string& name) const { return "@shot " + (dir.meta / name).string() + " "; }
  std::string meta(const std::string& name) const { return e2e::read_file(dir.meta / name); }
  e2e::TempDir dir;
};

// The grid without the two bottom text rows (prompt and message row).
std::string above_dialog(const std::string& grid) {
  std::vector<std::string> lines = e2e::split_lines(grid);
  std::string out;
  for (std::size_t i = 0; i < lines.size() && i < 21; ++i) out += lines[i] + "\n";
  return out;
}

}  // namespace

TEST_F(ShellPrint, AltZRunsTheComspecInterpreterAndRestoresTheScreen) {
  Env comspec("COMSPEC", recorder("shell.sh"));
  e2e::Run r = e2e::run(dir, capture("before") + "A-Z", {"cat.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(meta("args.txt"), "/c\n\\COMMAND\n");
  EXPECT_TRUE(r.logged("spawn " + (dir.meta / "shell.sh").string() + " /c \\COMMAND"));
  EXPECT_EQ(r.screen(), meta("before"));
  // The Option menu opens on Suspend afterwards: Enter runs it again.
  e2e::Run menu = e2e::run(dir, "A-Z A-O Enter", {"cat.im"});
  EXPECT_EQ(std::count_if(menu.log.begin(), menu.log.end(), [](const std::string& l) { return l.rfind("spawn", 0) == 0; }),
            2);
}

TEST_F(ShellPrint, AltZInsideHelpComesBackToTheHelpPage) {
  Env comspec("COMSPEC", recorder("shell.sh"));
  e2e::Run r = e2e::run(dir, "F1 " + capture("help") + "A-Z", {"cat.im"});
  EXPECT_EQ(meta("args.txt"), "/c\n\\COMMAND\n");
  EXPECT_EQ(r.screen(), meta("help"));
}

TEST_F(ShellPrint, AltF9WithoutAnEditorSaysCommandComNotFound) {
  Env path("PATH", (dir.meta).string());   // no b.exe and no b there
  e2e::Run r = e2e::run(dir, capture("before") + "A-F9 \"m.scr\" Enter", {"cat.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.screen_has("COMMAND.COM not found")) << r.screen();
  // Behind the message box the screen is the one from before.
  std::vector<std::string> now = e2e::split_lines(r.screen()), before = e2e::split_lines(meta("before"));
  ASSERT_EQ(now.size(), before.size());
  for (std::size_t i = 0; i < now.size(); ++i)
    if (i < 12 || (i > 16 && i < 21)) {
      EXPECT_EQ(now[i], before[i]) << "line " << i;
    }
}

TEST_F(ShellPrint, AltF9RunsTheEditorOnThePathWithTheMacroName) {
  Env path("PATH", (dir.meta).string());
  recorder("b.exe");
  e2e::Run r = e2e::run(dir, capture("before") + "A-F9 \"edges.scr\" Enter", {"cat.im"});
  EXPECT_EQ(meta("args.txt"), "edges.scr\n");
  EXPECT_EQ(above_dialog(r.screen()), above_dialog(meta("before")));
}

TEST_F(ShellPrint, PrintScreenWritesBothImagesAsNegatives) {
  // F5 copies the image to the right window, so both windows hold one.
  e2e::Run r = e2e::run(dir, "F5 " + shot("before.png") + "A-P", {"cat.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.logged("print lpt1-0001.png"));
  e2e::Image page = e2e::read_png(dir.file("lpt1-0001.png"));
  e2e::Image before = e2e::read_png(dir.meta / "before.png");
  ASSERT_EQ(page.width, 320);
  ASSERT_EQ(before.width, 320);
  // Grey level i of 64 shows as DAC value i; its negative is 63 - i.
  auto level = [](int red) { return (red * 63 + 127) / 255; };
  auto dac = [](int i) { return (i * 255 + 31) / 63; };
  int differing = 0;
  for (int y = 20; y < 148; ++y)
    for (int x : {0, 64, 127, 192, 250, 319}) {
      int i = level(before.pixel(x, y).r);
      EXPECT_EQ(page.pixel(x, y).r, dac(63 - i)) << x << "," << y;
      differing += page.pixel(x, y).r != before.pixel(x, y).r;
    }
  EXPECT_GT(differing, 0);
  // Outside the images the page is the screen, and afterwards the screen
  // is exactly as before.
  EXPECT_EQ(page.pixel(10, 8), before.pixel(10, 8));
  EXPECT_EQ(r.shot.rgb, before.rgb);
}

TEST_F(ShellPrint, PrintScreenWhenNoPageCanBeWrittenSaysPrinterIsNotReady) {
  // Every page name is taken.
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "lpt1-%04d.png", n);
    std::ofstream(dir.file(name));
  }
  e2e::Run r = e2e::run(dir, "F5 " + shot("before.png") + "A-P", {"cat.im"});
  EXPECT_TRUE(r.screen_has("Printer is Not Ready")) << r.screen();
  EXPECT_FALSE(std::any_of(r.log.begin(), r.log.end(), [](const std::string& l) { return l.rfind("print", 0) == 0; }));
  e2e::Image before = e2e::read_png(dir.meta / "before.png");
  EXPECT_EQ(r.pixel(64, 60), before.pixel(64, 60));   // not inverted
}

// Every child program (the shell escape, the editor, a program that
// replaces the workbench), each a script that runs the shell command
// `report` with its output going to shell.txt, editor.txt or replaced.txt
// in the meta folder. The workbench starts through /bin/sh -c `start`,
// which ends by exec-ing the runner with the keys.
struct ChildPrograms : ShellPrint {
  e2e::Process run(const std::string& report, const std::string& start) {
    const std::string to = "> '" + dir.meta.string() + "/";
    auto child = [&](const std::string& path, const std::string& out) {
      std::ofstream(path) << "#!/bin/sh\n" << report << to << out << "'\n";
      ::chmod(path.c_str(), 0755);
    };
    child((dir.meta / "shell.sh").string(), "shell.txt");
    child((dir.meta / "b.exe").string(), "editor.txt");
    child((dir.meta / "replace.sh").string(), "replaced.txt");
    dir.write("run.scr", "run " + (dir.meta / "replace.sh").string() + "\n");
    Env comspec("COMSPEC", (dir.meta / "shell.sh").string());
    const std::string keys = "A-Z A-F9 \"m.scr\" Enter F9 \"run.scr\" Enter F10";
    return e2e::run_process({"/bin/sh", "-c", start + "exec \"$0\" --type \"$1\" -- cat.im", e2e::headless_binary(), keys},
                            dir.path);
  }
  static constexpr const char* kChildren[] = {"shell.txt", "editor.txt", "replaced.txt"};
};

// Each child starts with what the workbench itself was given: the same
// ignored and blocked signals (whatever the program set for its own use,
// the file size limit's signal among them) and the same file size limit.
TEST_F(ChildPrograms, GetTheHostsSignalsAndFileSizeLimitBack) {
  const std::string report = "{ grep -E '^Sig(Ign|Blk)' /proc/self/status; ulimit -f; } ";
  Env path("PATH", dir.meta.string() + ":/usr/bin:/bin");
  // The workbench's own start: SIGPIPE ignored and a file size limit, as a
  // host may give them; the wrapper reports them as it hands over.
  e2e::Process p = run(report, "trap '' PIPE; ulimit -f 40960; " + report + "> '" + dir.meta.string() + "/start.txt'; ");
  const std::string start = meta("start.txt");
  std::size_t ignored = start.find("SigIgn:\t");
  ASSERT_NE(ignored, std::string::npos) << start;
  ASSERT_TRUE(std::stoull(start.substr(ignored + 8, 16), nullptr, 16) & (1ull << (SIGPIPE - 1))) << start;
  ASSERT_NE(start.find("\n40960\n"), std::string::npos) << start;
  for (const char* out : kChildren) EXPECT_EQ(meta(out), start) << out << p.err;
}

// Each child finds the running workbench's own folder first on its PATH,
// before the PATH it was given (and once only when it is there already),
// so that a shell started from the workbench runs its tools by name.
TEST_F(ChildPrograms, FindTheWorkbenchsOwnFolderFirstOnThePath) {
  const std::string given = dir.meta.string() + ":/usr/bin:/bin";
  const std::string bin = HALVORAN_BIN_DIR;
  for (const std::string& start : {given, bin + ":" + given}) {
    SCOPED_TRACE(start);
    Env path("PATH", start);
    e2e::Process p = run("printf '%s\\n' \"$PATH\" ", "");
    for (const char* out : kChildren) EXPECT_EQ(meta(out), bin + ":" + given + "\n") << out << p.err;
  }
}
