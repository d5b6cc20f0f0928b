// The configuration file: reading, the value checks and their messages,
// writing and reading back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "core/app_state.h"
#include "platform/dos_file.h"
#include "support/test_host.h"

namespace {

// Checks the configuration file's writer and its two readers, the menu's and the start-up one,
// through what they leave behind: settings in App, bytes on disk and text on the console. Each
// test starts from a fresh App with the display off, and works in a temporary folder of its own,
// so plain file names land there. A test that expects a message box pushes a key before the call,
// because the test host throws when the key queue is empty.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    test_host::install();
    App = AppState{};
    App.DisplayOn = 0;  // message boxes go to the console
    // Two different numbers let a test tell LEFT from RIGHT. The result starts on the right, so
    // reading LEFT shows as a change.
    App.LeftWindow = 1;
    App.RightWindow = 2;
    App.ResultWindow = 2;
    char tmpl[] = "/tmp/halvoran-config-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // getcwd allocates the buffer here, and TearDown frees it. It has to be taken before the chdir
    // below, or the way back is lost.
    old_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Leave the folder before it is deleted; old_ is freed only after this last use.
    ASSERT_EQ(chdir(old_), 0);
    free(old_);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  static void write(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  // A file that is missing reads as an empty string, so comparing with non-empty text also proves
  // that the file is there.
  static std::string read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Loads through the menu reader, answering every message box with a key.
  void load(const std::string& text) {
    write("t.cfg", text);
    // Eight keys cover up to eight messages from one load. Those not needed stay queued until the
    // next install.
    test_host::type(std::string(8, ' '));
    loadconfig("t.cfg");
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(ConfigFile, WrittenFileReadsBackToEverySetting) {
  // The values set here differ from the start values (CGA, 128, 64, right, port 0), so a setting
  // that was not written or not read back shows up below.
  App.DisplayCode = kDisplayEga4;
  set_text(App.ThresholdText, "99");
  set_text(App.ProfileLineText, "12");
  App.ResultWindow = App.LeftWindow;
  set_text(App.ImagePath, "C:\\IMG");
  set_text(App.CommandPath, "");
  App.PrinterPort = 1;
  saveconfig("out.cfg");
  // Ports count from 0, so port 1 is written as LPT2, and an empty path is written as NULL. Lines
  // end in CR LF.
  EXPECT_EQ(read("out.cfg"),
            "Halvoran V1.7\r\nDISPLAY = EGA4\r\nBINARY_THRESH = 99\r\nPROFILE_LINE = 12\r\n"
            "RESULT_WINDOW = LEFT\r\nIMAGE_PATH = C:\\IMG\r\nWORKING_PATH = NULL\r\n"
            "COMMAND_PATH = NULL\r\nCURRENT_PATH = NULL\r\nPRINTER = LPT2\r\n");

  // Back to the start values, so that what is checked next can only come from the file. The
  // windows are needed again because LEFT is read as whatever LeftWindow holds.
  App = AppState{};
  App.DisplayOn = 0;
  App.LeftWindow = 1;
  App.RightWindow = 2;
  App.ResultWindow = 2;
  loadconfig("out.cfg");
  EXPECT_EQ(App.DisplayCode, kDisplayEga4);
  EXPECT_STREQ(App.ThresholdText, "99");
  EXPECT_STREQ(App.ProfileLineText, "12");
  EXPECT_EQ(App.ResultWindow, App.LeftWindow);
  EXPECT_STREQ(App.ImagePath, "C:\\IMG");
  EXPECT_STREQ(App.CommandPath, "");
  EXPECT_EQ(App.PrinterPort, 1);
  EXPECT_TRUE(test_host::console().empty()) << test_host::console();
}

// A write that fails on the way (the disk fills up) says so and leaves the
// earlier file, or no file at all, and no temporary behind.
TEST_F(ConfigFile, FailedWriteSaysSoAndKeepsTheEarlierFile) {
  const std::string earlier = "Halvoran V1.7\r\nBINARY_THRESH = 77\r\n";
  write("halvoran.cfg", earlier);
  // A whole file takes about 190 bytes (192 in the round trip above), so none of these is enough,
  // not even 150.
  for (long space : {0L, 40L, 150L}) {
    SCOPED_TRACE(space);
    for (const char* name : {"halvoran.cfg", "new.cfg"}) {
      test_host::console().clear();
      test_host::type(" ");
      dos_set_disk_space(space);
      saveconfig(name);
      // Lifts the limit again: SetUp does not, and the last save of this test needs the room.
      dos_set_disk_space(-1);
      EXPECT_NE(test_host::console().find("Cannot write configuration file"), std::string::npos) << name;
      EXPECT_EQ(read("halvoran.cfg"), earlier) << name;
      EXPECT_FALSE(std::filesystem::exists("new.cfg")) << name;
      // The earlier file is the one entry allowed, whichever name was being saved.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "a temporary left behind";
    }
  }
  // With room the file is replaced whole.
  saveconfig("halvoran.cfg");
  // The earlier file had BINARY_THRESH on its second line, so DISPLAY there proves new content.
  EXPECT_EQ(read("halvoran.cfg").rfind("Halvoran V1.7\r\nDISPLAY = ", 0), 0u) << read("halvoran.cfg");
}

TEST_F(ConfigFile, WritingALinkedFileKeepsTheLinkAndTheFilesMode) {
  std::filesystem::create_directory("mine");
  write("mine/halvoran.cfg", "Halvoran V1.7\n");
  // Owner-only access differs from the usual mode of a new file, so a replacement that did not
  // carry the mode over would be noticed.
  std::filesystem::permissions("mine/halvoran.cfg", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink("mine/halvoran.cfg", "halvoran.cfg");
  App.PrinterPort = 1;
  saveconfig("halvoran.cfg");
  EXPECT_TRUE(std::filesystem::is_symlink("halvoran.cfg"));
  EXPECT_NE(read("mine/halvoran.cfg").find("PRINTER = LPT2"), std::string::npos);
  EXPECT_EQ(std::filesystem::status("mine/halvoran.cfg").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A relative link in another folder leads from that folder.
TEST_F(ConfigFile, ALinkInAnotherFolderLeadsFromThatFolder) {
  std::filesystem::create_directory("sub");
  write("sub/mine.cfg", "Halvoran V1.7\n");
  // The link's text is relative to sub. Resolved from the working folder it would create a
  // mine.cfg there, which the last check rules out.
  std::filesystem::create_symlink("mine.cfg", "sub/halvoran.cfg");
  App.PrinterPort = 1;
  saveconfig("sub/halvoran.cfg");
  EXPECT_TRUE(std::filesystem::is_symlink("sub/halvoran.cfg"));
  EXPECT_NE(read("sub/mine.cfg").find("PRINTER = LPT2"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("mine.cfg"));
}

TEST_F(ConfigFile, KeysAndValuesAreReadWithoutRegardToCase) {
  load("halvoran\ndisplay=vga64\nimage_path = c:\\images\nCOLOR = RED\nPRINTER\n");
  EXPECT_EQ(App.DisplayCode, kDisplayVga64);
  EXPECT_STREQ(App.ImagePath, "C:\\IMAGES");
  EXPECT_TRUE(test_host::console().empty()) << "unknown keys and lines without a value are silent";
}

TEST_F(ConfigFile, FirstWordMustBeTheProgramName) {
  // The first word must match whole: "HALVORAN-1" fails where "Halvoran V1.7" passes, and the
  // lines after it are not applied.
  load("HALVORAN-1\nDISPLAY = EGA4\n");
  EXPECT_EQ(App.DisplayCode, kDisplayCga);
  EXPECT_NE(test_host::console().find("Incompatible config file"), std::string::npos);
}

TEST_F(ConfigFile, RejectedValuesKeepTheSettingAndSayWhy) {
  struct Case { const char* line; const char* message; };
  const Case cases[] = {
      {"DISPLAY = HERCULES", "Invalid graphics mode in config file"},
      {"BINARY_THRESH = x12", "Invalid threshold in config file"},
      {"PROFILE_LINE = -1", "Invalid threshold in config file"},
      {"RESULT_WINDOW = UP", "Invalid result window in config file"},
      {"PRINTER = COM1", "Invalid printer name in config file"},
  };
  // App is not reset between the cases, so the checks after the loop catch a change made by any of
  // the lines.
  for (const Case& c : cases) {
    test_host::console().clear();
    load(std::string("Halvoran V1.7\n") + c.line + "\n");
    EXPECT_NE(test_host::console().find(c.message), std::string::npos) << c.line;
  }
  EXPECT_EQ(App.DisplayCode, kDisplayCga);
  EXPECT_STREQ(App.ThresholdText, "128");
  EXPECT_STREQ(App.ProfileLineText, "64");
  EXPECT_EQ(App.ResultWindow, App.RightWindow);
  EXPECT_EQ(App.PrinterPort, 0);
}

TEST_F(ConfigFile, OnlyTheFirstCharacterOfAThresholdIsChecked) {
  // The threshold is kept as text, so the X stays in it; "x12" above is refused for its first
  // character.
  load("Halvoran\nBINARY_THRESH = 12X\n");
  EXPECT_STREQ(App.ThresholdText, "12X");
}

TEST_F(ConfigFile, NoneTurnsTheDisplayOff) {
  // SetUp turned the display off, so it must be on here for the check to mean anything.
  App.DisplayOn = 1;
  write("t.cfg", "Halvoran\nDISPLAY = NONE\n");
  loadconfig("t.cfg");
  EXPECT_EQ(App.DisplayCode, kDisplayNone);
  EXPECT_EQ(App.DisplayOn, 0);
}

TEST_F(ConfigFile, OverlongValuesAreCutToTheirSetting) {
  std::string path(60, 'A');
  // Of the fourteen digits the first nine are kept.
  load("Halvoran\nIMAGE_PATH = " + path + "\nBINARY_THRESH = 12345678901234\n");
  EXPECT_EQ(std::string(App.ImagePath), path.substr(0, kImagePathMax));
  EXPECT_STREQ(App.ThresholdText, "123456789");
}

TEST_F(ConfigFile, MissingFileAtStartUpIsSilentAndInTheMenuSaysSo) {
  // No key is pushed for this call: start-up without a file must not stop at a message.
  startconfig();
  EXPECT_TRUE(test_host::console().empty());
  test_host::type(" ");
  loadconfig("absent.cfg");
  EXPECT_NE(test_host::console().find("Cannot open configuration file"), std::string::npos);
}

// Reading and writing a name mean the same: a device is refused on both
// sides, as are names that no file may have; nothing is made on the disk.
TEST_F(ConfigFile, DevicesAndBadNamesAreRefusedForLoadAndWrite) {
  // A device name counts in either case and with an extension too, so "nul.cfg" and "lpt2.CFG" are
  // refused like "NUL".
  for (const char* name : {"NUL", "CON", "PRN", "nul.cfg", "lpt2.CFG", "a\nb.cfg", "a\tb.cfg", "a|b.cfg"}) {
    bool bad = std::strpbrk(name, "\n\t|") != nullptr;
    const char* why = bad ? "Invalid file name" : "Cannot open configuration file";
    for (bool writing : {true, false}) {
      test_host::console().clear();
      test_host::type(" ");
      if (writing) saveconfig(name);
      else loadconfig(name);
      EXPECT_NE(test_host::console().find(why), std::string::npos) << name << (writing ? " written" : " read");
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// A FIFO or a link to an endless device is never read: start-up and Load
// config go on at once, as without the file.
TEST_F(ConfigFile, OnlyAnOrdinaryFileIsRead) {
  // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero has no end, so a
  // reader that did not check the file's kind would hang here.
  ASSERT_EQ(::mkfifo("halvoran.cfg", 0600), 0);
  startconfig();
  EXPECT_TRUE(test_host::console().empty());
  std::filesystem::create_symlink("/dev/zero", "zero.cfg");
  for (const char* name : {"halvoran.cfg", "zero.cfg"}) {
    test_host::console().clear();
    test_host::type(" ");
    loadconfig(name);
    EXPECT_NE(test_host::console().find("Cannot open configuration file"), std::string::npos) << name;
  }
}

TEST_F(ConfigFile, StartUpReadsTheResultSideBeforeTheWindowsExist) {
  // With no windows yet, LEFT has no number to be stored as; the wish is kept in
  // ResultLeftRequested and ResultWindow stays 0.
  App.LeftWindow = App.RightWindow = App.ResultWindow = 0;
  write("halvoran.cfg", "HALVORAN\nRESULT_WINDOW = LEFT\n");
  startconfig();
  EXPECT_TRUE(App.ResultLeftRequested);
  EXPECT_EQ(App.ResultWindow, 0);
}

}  // namespace

namespace {

TEST_F(ConfigFile, BadValuesAtStartUpAreReportedOnTheConsole) {
  App.DisplayOn = 1;
  // The bad PRINTER line comes first to show that reading goes on: DISPLAY after it still takes
  // effect.
  write("halvoran.cfg", "Halvoran\nPRINTER = COM1\nDISPLAY = VGA64\n");
  test_host::type(" ");
  startconfig();
  EXPECT_NE(test_host::console().find("Invalid printer name in config file"), std::string::npos);
  EXPECT_EQ(App.DisplayOn, 1) << "the display is still wanted";
  EXPECT_EQ(App.DisplayCode, kDisplayVga64);
}

TEST_F(ConfigFile, NoneAtStartUpKeepsTheDisplayOffEvenIfAnotherAdapterFollows) {
  App.DisplayOn = 1;
  // The later line sets the adapter code, but does not undo the NONE before it.
  write("halvoran.cfg", "Halvoran\nDISPLAY = NONE\nDISPLAY = EGA4\n");
  startconfig();
  EXPECT_EQ(App.DisplayOn, 0);
  EXPECT_EQ(App.DisplayCode, kDisplayEga4);
}

}  // namespace
