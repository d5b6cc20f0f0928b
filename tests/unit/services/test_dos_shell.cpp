// The shell and the editor: the command handed to the interpreter, the
// arguments as a vector (shell characters stay plain text), the screen put
// back afterwards, the Option menu's remembered item, the memory and
// start failures and their messages.
#include "services/dos_shell.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "services_fixture.h"

using namespace services_test;

namespace {

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A script that writes its arguments, one a line, to the file out.
std::string recorder(const std::string& name, const std::string& out) {
  std::string path = std::filesystem::absolute(name).string();
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << std::filesystem::absolute(out).string() << "'\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

bool spawned() {
  const auto& e = test_host::events();
  return std::any_of(e.begin(), e.end(), [](const std::string& s) { return s.rfind("spawn", 0) == 0; });
}

// Something on the screen to come back to.
void draw_something() {
  std::vector<uint8_t> plane(kPlaneBytes);
  for (int i = 0; i < kPlaneBytes; ++i) plane[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 3);
  pblock(App.LeftWindow, plane.data());
  dtext(1, 1, "File", App.TextColour);
}

struct Path {
  std::string old = getenv("PATH") ? getenv("PATH") : "";
  ~Path() { setenv("PATH", old.c_str(), 1); }
};

class Shell : public ServicesTest {};

TEST_F(Shell, CommandIsCommandPathWithSlashAndCommand) {
  struct Case { const char* path; const char* command; };
  const Case cases[] = {{"\\", "\\COMMAND"}, {"C:\\DOS", "C:\\DOS\\COMMAND"}, {"C:\\", "C:\\COMMAND"}, {"", "COMMAND"}};
  for (const Case& c : cases) {
    set_text(App.CommandPath, c.path);
    char command[80];
    shell_command(command);
    EXPECT_STREQ(command, c.command);
  }
}

TEST_F(Shell, ComspecRunsCommandAndTheScreenComesBack) {
  setenv("COMSPEC", recorder("rec.sh", "args.txt").c_str(), 1);
  draw_something();
  std::vector<uint8_t> before = probe::screen();
  dos_shell();
  EXPECT_EQ(slurp("args.txt"), "/c\n\\COMMAND\n");
  EXPECT_EQ(vid_mode(), kModeVga);
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(MenuBar[kMenuOption].remembered, 6);
  EXPECT_NE(test_host::console().find("Type exit to return"), std::string::npos);

  // Shell characters in the setting are only text for the interpreter.
  set_text(App.CommandPath, "x; touch pwned #");
  dos_shell();
  EXPECT_EQ(slurp("args.txt"), "/c\nx; touch pwned #\\COMMAND\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(Shell, MacroSuspendRunsTheShellAndCounts) {
  setenv("COMSPEC", recorder("rec.sh", "args.txt").c_str(), 1);
  EXPECT_EQ(suspendcmd(), 1);
  EXPECT_EQ(slurp("args.txt"), "/c\n\\COMMAND\n");
}

TEST_F(Shell, WithTheDisplayOffTheScreenModeIsLeftAlone) {
  setenv("COMSPEC", recorder("rec.sh", "args.txt").c_str(), 1);
  App.DisplayOn = 0;
  int mode = vid_mode();
  dos_shell();
  EXPECT_EQ(vid_mode(), mode);
  EXPECT_EQ(slurp("args.txt"), "/c\n\\COMMAND\n");
  EXPECT_EQ(MenuBar[kMenuOption].remembered, 1);
  EXPECT_NE(test_host::console().find("Halvoran is suspended.\r\nType exit to return to Halvoran.\r\n"),
            std::string::npos);
}

TEST_F(Shell, NoMemoryForTheScreenStartsNothing) {
  setenv("COMSPEC", recorder("rec.sh", "args.txt").c_str(), 1);
  set_text(App.MacroName, "m.scr");
  heap_set_limit(heap_in_use() + 20000);   // a message box, not a screen
  feed::keys({kEnter, kEnter, kEnter});
  dos_shell();
  edit_macro();   // its prompt takes Enter: the name stays m.scr
  heap_set_limit(0);
  const auto& shots = feed::shots();
  ASSERT_EQ(shots.size(), 3u);
  // Boxes show at most 33 characters.
  EXPECT_EQ(probe::cells(shots[0], 14, 4, 33), "Not Enough Memory to Suspend Prog");
  EXPECT_EQ(probe::cells(shots[2], 14, 4, 32), "Not Enough Memory to Load Editor");
  EXPECT_FALSE(spawned());
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

TEST_F(Shell, SpawnErrorsHaveTheirMessages) {
  struct Case { int error; const char* text; int col; };
  const Case cases[] = {{ENOENT, "COMMAND.COM not found", 10},
                        {E2BIG, "Environment too small", 10},
                        {ENOEXEC, "Invalid COMMAND.COM", 11},
                        {ENOMEM, "Not Enough Memory to Suspend Prog", 4}};
  for (const Case& c : cases) {
    feed::keys({kEnter});
    errno = c.error;
    report_spawn_error("Not Enough Memory to Suspend Program");
    ASSERT_EQ(feed::shots().size(), 1u);
    EXPECT_EQ(probe::cells(feed::shots()[0], 14, c.col, static_cast<int>(std::strlen(c.text))), c.text);
  }
  feed::keys({});
  errno = EACCES;
  report_spawn_error("x");   // no message: it would wait for a key
}

TEST_F(Shell, EditorGetsItsNameAndTheMacroFile) {
  Path path;
  setenv("PATH", "/nonexistent", 1);
  recorder("b", "args.txt");   // the host's name for b.exe
  draw_something();
  std::vector<uint8_t> before = probe::screen();
  std::vector<feed::Key> keys;
  feed::text(keys, "my;file.scr");
  keys.push_back(kEnter);
  feed::keys(keys);
  edit_macro();
  EXPECT_STREQ(App.MacroName, "my;file.scr");
  EXPECT_EQ(slurp("args.txt"), "my;file.scr\n");
  EXPECT_EQ(probe::screen(), before);
}

TEST_F(Shell, EscAtTheEditorPromptStartsNothing) {
  recorder("b.exe", "args.txt");
  set_text(App.MacroName, "old.scr");
  feed::keys({kEsc});
  edit_macro();
  EXPECT_STREQ(App.MacroName, "");
  EXPECT_FALSE(spawned());
  EXPECT_EQ(probe::cells(23, 2, 20), std::string(20, ' '));
}

TEST_F(Shell, MissingEditorIsReportedOnTheRestoredScreen) {
  Path path;
  setenv("PATH", "/nonexistent", 1);
  set_text(App.MacroName, "m.scr");
  draw_something();
  std::vector<uint8_t> before = probe::screen();
  feed::keys({kEnter, kEnter});
  edit_macro();
  ASSERT_EQ(feed::shots().size(), 2u);
  const std::vector<uint8_t>& box = feed::shots()[1];
  EXPECT_EQ(probe::cells(box, 14, 10, 21), "COMMAND.COM not found");
  // Outside the message box the screen is the one from before.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (y < 100 || y > 132) {
        ASSERT_EQ(box[static_cast<std::size_t>(y * 320 + x)], before[static_cast<std::size_t>(y * 320 + x)]);
      }
  EXPECT_EQ(probe::screen(), before);
}

}  // namespace
