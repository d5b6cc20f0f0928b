// The line editor and the level slider as commands use them (Write
// config's file prompt, Rename Image, Threshold's slider), read back from
// the files written and the text grid, and the same dialogue on the
// console with DISPLAY = NONE.
#include <gtest/gtest.h>

#include "e2e/runner.h"
#include "e2e/app_support.h"
#include "support/case_names.h"

namespace {

using app_e2e::cells;

// Without images: the first Esc closes the title box, the second File.
const char kToBar[] = "Esc Esc ";
// Option, Write config: the prompt "Enter Configuration Filename".
const char kWriteConfig[] = "\"o\" \"w\" ";

struct EditCase {
  const char* keys;      // typed at the prompt
  const char* written;   // the configuration file written, "" for none
};
std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.keys; }

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, AnswersTheFilePromptOfWriteConfig) {
  const EditCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  const std::string original = dir.read("halvoran.cfg");
  e2e::Run r = e2e::run(dir, std::string(kToBar) + kWriteConfig + c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  std::vector<std::string> names = app_e2e::folder_names(dir);
  std::string written = c.written;
  if (written.empty() || written == "halvoran.cfg") {
    EXPECT_EQ(names, (std::vector<std::string>{"halvoran.cfg"}));
    if (written.empty()) EXPECT_EQ(dir.read("halvoran.cfg"), original);
    else EXPECT_EQ(app_e2e::config_value(dir, "halvoran.cfg", "PROFILE_LINE"), "64");
  } else {
    EXPECT_EQ(names.size(), 2u);
    std::string on_disk = app_e2e::find_name(dir, written);
    ASSERT_FALSE(on_disk.empty()) << "no " << written;
    EXPECT_EQ(app_e2e::text_file(dir, on_disk).rfind("Halvoran V1.7\nDISPLAY = VGA64\n", 0), 0u);
    EXPECT_EQ(dir.read("halvoran.cfg"), original);
  }
  // The prompt rows are blank again.
  EXPECT_EQ(cells(r, 22, 1, 38), std::string(38, ' ')) << r.screen();
  EXPECT_EQ(cells(r, 23, 1, 38), std::string(38, ' ')) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditor,
    ::testing::Values(
        // Enter first returns the default unchanged.
        EditCase{"Enter", "halvoran.cfg"},
        // A typed key replaces the default.
        EditCase{"\"out.cfg\" Enter", "out.cfg"},
        // An extended key first only erases the default.
        EditCase{"Down \"x.cfg\" Enter", "x.cfg"}, EditCase{"Left Right \"y.cfg\" Enter", "y.cfg"},
        EditCase{"\"abcd\" Backspace \"e.cfg\" Enter", "abce.cfg"},
        // Backspace at length 0 does nothing, also as the first key.
        EditCase{"Backspace \"z.cfg\" Enter", "z.cfg"},
        EditCase{"\"ab\" Backspace Backspace Backspace \"w.cfg\" Enter", "w.cfg"},
        // Only the first 35 typed characters count.
        EditCase{"\"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG\" Enter", "abcdefghijklmnopqrstuvwxyz012345678"},
        EditCase{"\"abcdefghijklmnopqrstuvwxyz0123456789\" Backspace \"Q\" Enter",
                 "abcdefghijklmnopqrstuvwxyz01234567Q"},
        // Esc, first or later, answers nothing: nothing is written.
        EditCase{"Esc", ""}, EditCase{"\"abc\" Esc", ""}, EditCase{"Down \"abc\" Esc", ""},
        // An empty answer after erasing the default writes nothing either.
        EditCase{"Down Enter", ""}), case_names::ByLabel());

struct ShownCase {
  const char* keys;
  const char* row23;   // the input row from column 1 (blanks follow)
};
std::ostream& operator<<(std::ostream& os, const ShownCase& c) { return os << c.keys; }

class LineEditorShows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(LineEditorShows, TheDefaultAndTheTypedTextOnTheInputRow) {
  const ShownCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, std::string(kToBar) + kWriteConfig + c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 22, 1, 29), "Enter Configuration Filename ") << r.screen();
  std::string row23 = c.row23;
  row23.resize(38, ' ');
  EXPECT_EQ(cells(r, 23, 1, 38), row23) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorShows,
    ::testing::Values(ShownCase{"", ">halvoran.cfg_"},
                      ShownCase{"\"a\"", ">a_"},
                      ShownCase{"\"ab\" Backspace", ">a_"},
                      ShownCase{"Down", ">_"},
                      ShownCase{"Down \"q\" Up", ">q_"},
                      // At 35 characters the cursor mark is gone.
                      ShownCase{"\"abcdefghijklmnopqrstuvwxyz0123456789\"",
                                ">abcdefghijklmnopqrstuvwxyz012345678"}), case_names::ByLabel());

TEST(LineEditor, RenameImageStoresTheNameInUpperCaseAndShowsTwelve) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run ask = e2e::run(dir, std::string(kToBar) + "\"f\" \"r\"");
  EXPECT_EQ(cells(ask, 22, 1, 25), "Enter new name for image:") << ask.screen();
  EXPECT_EQ(cells(ask, 23, 1, 3), ">_ ") << ask.screen();

  e2e::Run named = e2e::run(dir, std::string(kToBar) + "\"f\" \"r\" \"abc.im\" Enter");
  EXPECT_EQ(app_e2e::name_field(named), "ABC.IM      ") << named.screen();
  EXPECT_FALSE(named.screen_has("Load Image F2")) << "the pull-down closed";
  EXPECT_EQ(cells(named, 22, 1, 25), std::string(25, ' '));

  e2e::Run longer = e2e::run(dir, std::string(kToBar) + "\"f\" \"r\" \"twentycharacters.abc\" Enter");
  EXPECT_EQ(app_e2e::name_field(longer), "TWENTYCHARAC") << longer.screen();
  EXPECT_EQ(cells(longer, 19, 20, 8), std::string(8, ' ')) << longer.screen();

  for (const char* keep : {"Esc", "\"xyz\" Esc", "Enter"}) {
    e2e::Run r = e2e::run(dir, std::string(kToBar) + "\"f\" \"r\" " + keep);
    EXPECT_EQ(app_e2e::name_field(r), "NONAME.IM   ") << keep << "\n" << r.screen();
  }
}

struct SliderCase {
  const char* keys;    // at the slider, which starts from 128
  const char* level;   // BINARY_THRESH written afterwards
};
std::ostream& operator<<(std::ostream& os, const SliderCase& c) { return os << c.keys; }

class LevelSlider : public ::testing::TestWithParam<SliderCase> {};

// Exec, Threshold; then Write config shows the level chosen.
TEST_P(LevelSlider, ChoosesTheThresholdLevel) {
  const SliderCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, std::string(kToBar) + "\"e\" \"t\" " + c.keys + " " + kWriteConfig + "\"out.cfg\" Enter");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSlider,
    ::testing::Values(SliderCase{"Enter", "128"}, SliderCase{"Right Right Right Right Right Enter", "133"},
                      SliderCase{"End Enter", "255"}, SliderCase{"End Right \"6\" Enter", "255"},
                      SliderCase{"Home Enter", "0"}, SliderCase{"Home Left \"4\" Enter", "0"},
                      SliderCase{"Left Enter", "127"}, SliderCase{"\"6\" Enter", "144"},
                      SliderCase{"\"4\" \"4\" Enter", "96"},
                      SliderCase{"Home Right Right Right Right Right Right Right Right Right Right \"4\" Enter", "0"},
                      SliderCase{"End \"4\" Left Enter", "238"}, SliderCase{"\"a\" Up Down PgUp Enter", "128"},
                      // Esc cancels: the threshold text is left empty.
                      SliderCase{"Right Esc", ""}), case_names::ByLabel());

TEST(LevelSlider, ShowsTheLabelValueScaleAndBar) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, std::string(kToBar) + "\"e\" \"t\" Right Right Right Right Right");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 22, 1, 27), "Enter threshold value: 133 ") << r.screen();
  EXPECT_EQ(cells(r, 23, 1, 1), "0") << r.screen();
  EXPECT_EQ(cells(r, 23, 35, 3), "255") << r.screen();
  // The bar: rows 2 to 4 of the slider window (y 185 to 187) from column 0
  // (x 18) to the value; the scale on row 7 (y 190).
  for (int i = 0; i <= 133; ++i) ASSERT_EQ(r.pixel(18 + i, 186), app_e2e::kWhite) << "column " << i;
  for (int i = 134; i <= 255; ++i) ASSERT_EQ(r.pixel(18 + i, 186), app_e2e::kBlack) << "column " << i;
  for (int i = 0; i <= 255; ++i) ASSERT_EQ(r.pixel(18 + i, 190), app_e2e::kWhite) << "column " << i;

  // The level chosen is the next slider's start; the slider leaves the
  // input row blank and the label for the command to clear.
  e2e::Run next = e2e::run(dir, std::string(kToBar) + "\"e\" \"t\" End Enter \"e\" \"t\"");
  EXPECT_EQ(cells(next, 22, 1, 27), "Enter threshold value: 255 ") << next.screen();
  e2e::Run done = e2e::run(dir, std::string(kToBar) + "\"e\" \"t\" End Enter");
  EXPECT_EQ(cells(done, 23, 1, 38), std::string(38, ' ')) << done.screen();
  EXPECT_EQ(cells(done, 22, 1, 38), std::string(38, ' ')) << done.screen();
  EXPECT_TRUE(app_e2e::all_black(done, 18, 183, 291, 190));
}

// BINARY_THRESH = 300 is the slider's start as written: Enter gives 300
// back, the threshold refuses it, and Write config keeps it.
TEST(LevelSlider, AConfiguredLevelBeyondTheScaleIsKeptAsWritten) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  dir.write("halvoran.cfg", std::string(e2e::kConfigVga64) + "BINARY_THRESH = 300\n");
  e2e::Run shown = e2e::run(dir, "\"e\" \"t\"", {"a.im"});
  EXPECT_EQ(cells(shown, 22, 1, 27), "Enter threshold value: 300 ") << shown.screen();
  e2e::Run refused = e2e::run(dir, "\"e\" \"t\" Enter", {"a.im"});
  // The box shows the first 33 characters of the message.
  EXPECT_TRUE(refused.screen_has("Invalid threshold value (Use 0-25")) << refused.screen();
  e2e::Run kept = e2e::run(dir, std::string("\"e\" \"t\" Enter Space ") + kWriteConfig + "\"out.cfg\" Enter", {"a.im"});
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), "300") << kept.screen();
}

// ---------------------------------------------------------------- the console

const e2e::Options kStdin = [] {
  e2e::Options o;
  o.keys_from_stdin = true;
  return o;
}();

TEST(ConsoleDialogue, MessagesPromptsAndTheSliderUseTheConsole) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  // File is open after the start (no title box): Esc to the bar, Snap and
  // its message, Threshold's level typed as a line, Write config to out.cfg.
  e2e::Run r = e2e::run(dir, "Esc \"s\" Space \"e\" \"t\" \"133\" Enter \"o\" \"w\" \"out.cfg\" Enter A-X", {}, kStdin);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" Camera Not Supported in Halvoran\nPress Any Key To Continue"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Enter Configuration Filename: halvoran.cfg"), std::string::npos) << r.out;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "DISPLAY"), "NONE");
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), "133");
  EXPECT_FALSE(r.logged("beep"));
  // Nothing was drawn.
  ASSERT_EQ(r.text.size(), 25u);
  for (const std::string& line : r.text) EXPECT_EQ(line, std::string(40, ' '));
}

struct ConsoleCase {
  const char* keys;
  const char* threshold;   // in out.cfg, "<none>" when no out.cfg is written
};
std::ostream& operator<<(std::ostream& os, const ConsoleCase& c) { return os << c.keys; }

class ConsoleLines : public ::testing::TestWithParam<ConsoleCase> {};

// A console prompt reads a whole line: Enter alone or Esc answers nothing,
// Backspace edits, at most 35 characters are kept.
TEST_P(ConsoleLines, AnswerThePromptsAsALine) {
  const ConsoleCase& c = GetParam();
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  e2e::Run r = e2e::run(dir, std::string("Esc ") + c.keys + " A-X", {}, kStdin);
  EXPECT_EQ(r.status, 0) << r.err;
  if (std::string(c.threshold) == "<none>") {
    EXPECT_EQ(app_e2e::folder_names(dir), (std::vector<std::string>{"halvoran.cfg"}));
  } else {
    EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), c.threshold);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLines,
    ::testing::Values(ConsoleCase{"\"o\" \"w\" Enter", "<none>"}, ConsoleCase{"\"o\" \"w\" \"out\" Esc", "<none>"},
                      ConsoleCase{"\"o\" \"w\" \"ouz\" Backspace \"t.cfg\" Enter", "128"},
                      ConsoleCase{"\"e\" \"t\" \"12\" Backspace \"7\" Enter \"o\" \"w\" \"out.cfg\" Enter", "17"},
                      ConsoleCase{"\"e\" \"t\" Esc \"o\" \"w\" \"out.cfg\" Enter", ""},
                      ConsoleCase{"\"e\" \"t\" Enter \"o\" \"w\" \"out.cfg\" Enter", ""}), case_names::ByLabel());

TEST(ConsoleDialogue, FileNameLongerThan35CharactersIsCut) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  e2e::Run r = e2e::run(dir, "Esc \"o\" \"w\" \"abcdefghijklmnopqrstuvwxyz0123456789XYZ\" Enter A-X", {}, kStdin);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(app_e2e::find_name(dir, "abcdefghijklmnopqrstuvwxyz012345678").empty());
}

}  // namespace
