// File selection: listings and the input prompt with its ImagePath rule.
#include <gtest/gtest.h>

#include <vector>

#include "images/file_select.h"
#include "platform/dos_path.h"
#include "support/im_files.h"
#include "support/screen_text.h"
#include "support/system_state.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A valid image file whose pixels all hold one grey.
void write_image(const fs::path& path, uint8_t grey) {
  // A bare name such as b.im has an empty parent path, and there is no folder to create for it, so
  // only names with a folder part take this step.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  im_files::write(path, im_files::uniform(grey));
}

// List entries are numbered from 1, so the loop runs up to and including the count. The names are
// copied into strings, which lets a test compare the whole list at once.
std::vector<std::string> names() {
  std::vector<std::string> v;
  for (int k = 1; k <= listcount(&Names); ++k) v.emplace_back(listentry(&Names, k));
  return v;
}

// The input prompt answered with keys that end in a message box; the
// message row it leaves, once the box has waited for a key.
std::string refusal_after(const char* keys) {
  test_host::type(keys);
  try {
    askinput(0);
    ADD_FAILURE() << "no message box waited for a key";
  } catch (const OutOfKeys&) {
  }
  return screen_text::two_colour_cells(14, 1, 40);
}

// The display is on and the ring holds one buffer before a test body runs. The drive mapping is
// dropped in TearDown, which runs before the fixture's members are destroyed, so E never outlives
// the folder it points into.
struct FileSelect : ::testing::Test {
  void SetUp() override {
    system_state::reset(true);
    ASSERT_EQ(newbuffer(), 1);
  }
  void TearDown() override { dos_map_drive('E', ""); }
  TempFolder folder;
};

}  // namespace

// The names differ in case to show that matching ignores it. d.txt and e.imx must fail the
// pattern, and dir.im matches it but is a folder. The second listing goes into the same list and
// must replace the three names, not add to them.
TEST_F(FileSelect, ListsMatchingFilesInUpperCaseSorted) {
  for (const char* n : {"b.im", "A.IM", "c.Im", "d.txt", "e.imx"}) write_image(n, 1);
  fs::create_directory("dir.im");
  listfiles("*.im", &Names);
  EXPECT_EQ(names(), (std::vector<std::string>{"A.IM", "B.IM", "C.IM"}));
  listfiles("nothing*.im", &Names);
  EXPECT_EQ(listcount(&Names), 0);
}

// Names longer than DOS allows, as the program saves them and the command
// line loads them: listed, found when typed, and shown in the name field
// by their first 12 characters.
TEST_F(FileSelect, LongNamesAreListedLoadedAndShown) {
  write_image("coins-thresh.im", 60);
  write_image("a-camera-picture-of-2024-05-01.im", 70);
  listfiles("*.im", &Names);
  EXPECT_EQ(names(), (std::vector<std::string>{"A-CAMERA-PICTURE-OF-2024-05-01.IM", "COINS-THRESH.IM"}));
  test_host::type("coins-thresh.im\r");
  EXPECT_EQ(askinput(0), 1);
  EXPECT_STREQ(Ring.current->name, "COINS-THRESH.IM");
  EXPECT_EQ(Ring.current->plane[0], 60);
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 12), "COINS-THRESH");
  Ring.current->state = 0;
  test_host::type("a-*\r");
  EXPECT_EQ(askinput(0), 1);
  EXPECT_STREQ(App.InputName, "A-CAMERA-PICTURE-OF-2024-05-01.IM");
  EXPECT_EQ(Ring.current->plane[0], 70);
}

// A name that InputName could hold only cut is not cut into another name.
TEST_F(FileSelect, ANameTooLongToKeepWholeIsRefused) {
  write_image(std::string(90, 'x') + ".im", 80);
  std::string rows = refusal_after("x*\r");
  EXPECT_NE(rows.find("File name too long"), std::string::npos) << rows;
  EXPECT_EQ(Ring.current->state, 0);
}

// The numbers are padded to three digits, so name order equals number order: F000 to F098 are kept
// and F099 to F119 dropped. One byte of content will do, as nothing is loaded.
TEST_F(FileSelect, ListingOfMoreThan99FilesKeepsTheFirst99) {
  for (int i = 0; i < 120; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "F%03d.IM", i);
    std::ofstream(n) << "x";
  }
  listfiles("*.IM", &Names);
  ASSERT_EQ(listcount(&Names), 99);
  EXPECT_STREQ(listentry(&Names, 1), "F000.IM");
  EXPECT_STREQ(listentry(&Names, 99), "F098.IM");
}

TEST_F(FileSelect, APatternMatchingOneFileLoadsItWithoutTheDialog) {
  // A bare Enter accepts the pattern the prompt offers, the second answer is a wildcard with one
  // match, and the third is the plain name. All three must end in the same load.
  for (const char* answer : {"\r", "o*.im\r", "one.im\r"}) {
    // Starting over gives the round an empty buffer, so the image of the round before can neither
    // satisfy the checks nor bring up the overwrite question.
    system_state::reset(true);
    ASSERT_EQ(newbuffer(), 1);
    write_image("one.im", 90);
    write_image("two.txt", 1);
    test_host::type(answer);
    EXPECT_EQ(askinput(0), 1) << answer;   // no key is left for a dialog: it never opened
    EXPECT_STREQ(App.InputName, "ONE.IM");
    EXPECT_STREQ(Ring.current->name, "ONE.IM");
    EXPECT_EQ(Ring.current->plane[700], 90);
    EXPECT_EQ(window_depth(), 0);
  }
}

TEST_F(FileSelect, SeveralMatchesArePickedFromTheDialog) {
  write_image("a.im", 10);
  write_image("b.im", 20);
  write_image("c.im", 30);
  // The first Enter accepts the offered pattern and opens the list on A.IM, Down moves to B.IM,
  // and the second Enter picks it.
  test_host::type("\r");
  test_host::key(Scan::Down);
  test_host::type("\r");
  EXPECT_EQ(askinput(0), 1);
  EXPECT_STREQ(App.InputName, "B.IM");
  EXPECT_EQ(Ring.current->plane[0], 20);
  EXPECT_EQ(vid_get_pixel(10, 30), grey_colour(20));   // drawn in the left window
}

// Both files answer to the same name, so only the grey tells them apart: 7 comes from imgs, 9 from
// the current folder.
TEST_F(FileSelect, ImagePathIsSearchedBeforeTheCurrentFolder) {
  write_image("imgs/x.im", 7);
  write_image("x.im", 9);
  set_text(App.ImagePath, "imgs");
  test_host::type("x.im\r");
  EXPECT_EQ(askinput(0), 1);
  EXPECT_STREQ(App.InputName, "X.IM");   // named relative to ImagePath
  EXPECT_EQ(Ring.current->plane[0], 7);
}

TEST_F(FileSelect, PickedNamesKeepTheFolderTheyWereFoundIn) {
  write_image("imgs/sub/p.im", 11);
  write_image("imgs/sub/q.im", 12);
  write_image("elsewhere/r.im", 13);
  write_image("elsewhere/s.im", 14);
  set_text(App.ImagePath, "imgs");
  struct Case { std::string answer; std::string input_name; int grey; };
  const Case cases[] = {
      {"sub\\*.im", "sub\\Q.IM", 12},   // below ImagePath: relative to it
      {"e:*.im", "e:S.IM", 14},        // on another drive: the drive stays
  };
  dos_map_drive('E', (folder.path + "/elsewhere").c_str());
  for (const Case& c : cases) {
    // State 0 marks the buffer as empty; otherwise the image loaded by the first case would make
    // the second one ask before overwriting.
    Ring.current->state = 0;
    test_host::type(c.answer + "\r");
    // End goes to the last of the two names, so a dialog that simply returned its first entry
    // would fail. For the first case the list is P.IM, Q.IM, and the pick gives sub\Q.IM with grey
    // 12.
    test_host::key(Scan::End);
    test_host::type("\r");
    EXPECT_EQ(askinput(0), 1) << c.answer;
    EXPECT_EQ(std::string(App.InputName), c.input_name);
    EXPECT_EQ(Ring.current->plane[0], c.grey) << c.answer;
  }
}

// With ImagePath set to a drive alone, the picked name is not shortened to a relative one. The
// folder part stays as typed, in lower case, while the file name comes from the listing in upper
// case.
TEST_F(FileSelect, APickBelowABareDriveImagePathKeepsItsDrive) {
  write_image("elsewhere/sub/p.im", 21);
  write_image("elsewhere/sub/q.im", 22);
  dos_map_drive('E', (folder.path + "/elsewhere").c_str());
  set_text(App.ImagePath, "e:");
  test_host::type("e:\\sub\\*.im\r");
  test_host::key(Scan::Down);
  test_host::type("\r");
  EXPECT_EQ(askinput(0), 1);
  EXPECT_STREQ(App.InputName, "e:\\sub\\Q.IM");
  EXPECT_EQ(Ring.current->plane[0], 22);
}

TEST_F(FileSelect, NoMatchSaysSoAndLoadsNothing) {
  std::string rows = refusal_after("none*.im\r");
  EXPECT_NE(rows.find("No file(s): none*.im"), std::string::npos) << rows;
  restore_all();
  test_host::type("none*.im\r ");
  EXPECT_EQ(askinput(0), 0);
  EXPECT_EQ(Ring.current->state, 0);
}

TEST_F(FileSelect, APatternWithAControlCharacterIsRefused) {
  write_image("a.im", 10);
  std::string rows = refusal_after("a\t*.im\r");   // Ctrl-I typed into the pattern
  EXPECT_NE(rows.find("Invalid file name"), std::string::npos) << rows;
  EXPECT_EQ(Ring.current->state, 0);
}

TEST_F(FileSelect, EscapeInThePromptOrDialogLoadsNothing) {
  write_image("a.im", 10);
  write_image("b.im", 20);
  test_host::type("\x1b");
  EXPECT_EQ(askinput(0), 0);
  EXPECT_STREQ(App.InputName, "");
  test_host::type("\r\x1b");   // the empty name is offered as *.im again; Escape in the list
  EXPECT_EQ(askinput(0), 0);
  // Accepting the prompt stores the pattern in InputName at once; cancelling the list afterwards
  // does not take it back.
  EXPECT_STREQ(App.InputName, "*.im");
  EXPECT_EQ(Ring.current->state, 0);
}

// Both calls are cancelled at the prompt, so the flag alone decides whether the box opened
// beforehand is gone (depth 0) or still there (depth 1).
TEST_F(FileSelect, TheCloseFlagClosesTheOpenPullDown) {
  open_box(10, 0, 40, 29);   // a pull-down
  test_host::type("\x1b");
  askinput(1);
  EXPECT_EQ(window_depth(), 0);
  open_box(10, 0, 40, 29);
  test_host::type("\x1b");
  askinput(0);
  EXPECT_EQ(window_depth(), 1);
}

