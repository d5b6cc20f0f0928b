// The window's parts that need no window: its own keys against the
// program's whole key table, the picture's size and scaling in each shape,
// and the settings file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/sdl/sdl_host_keys.h"
#include "frontends/sdl/sdl_keys.h"
#include "frontends/sdl/sdl_picture.h"
#include "frontends/sdl/sdl_settings.h"
#include "frontends/sdl/sdl_shot.h"
#include "platform/dos_file.h"
#include "support/temp_folder.h"

namespace {

// Checks the parts of the SDL front-end that work without opening a window. The key tests read the
// source tree as text: program_scan_codes collects the scan codes the program knows, and a sweep
// over keys and modifiers checks that sdl_host_key claims none of them. The picture tests compare
// picture_fit with worked sizes and then examine each pixel that picture_draw makes from its
// result. The screenshot and settings tests write into temporary folders; they change the current
// folder and the environment, which belong to the whole process.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened inserts nothing, so the result is an empty string and no error;
  // program_scan_codes then finds no table and returns an empty set.
  text << in.rdbuf();
  return text.str();
}

// Keys the program reads by their character, whose scan codes the table
// names too: it never reads these as extended codes.
const char* const kCharacterKeys[] = {"Esc", "Backspace", "Tab", "Enter", "Space"};

// The extended codes the program reads: every constant of the scan code
// table in the platform's BIOS key header, which the program's key
// handling (menus, dialogs, browsers, slider, work area, help) uses alone.
std::set<int> program_scan_codes() {
  std::string s = read_text(std::string(HALVORAN_SOURCE_DIR) + "/src/platform/bios_keys.h");
  // Both markers must stand in the header exactly like this, spaces included, or the table is not
  // found.
  std::size_t begin = s.find("namespace Scan {"), end = s.find("}  // namespace Scan");
  std::set<int> codes;
  if (begin == std::string::npos || end == std::string::npos) return codes;
  std::string table = s.substr(begin, end - begin);
  // Only decimal constants are understood: "Up = 72" gives the name Up and the code 72, while a
  // value written 0x48 would be read as 0.
  std::regex entry(R"((\w+) = (\d+))");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    bool character = std::find(std::begin(kCharacterKeys), std::end(kCharacterKeys), name) != std::end(kCharacterKeys);
    // With the character keys left in, a window key that yields one of their scan codes with
    // character 0 would wrongly count as a key of the program.
    if (!character) codes.insert(std::stoi((*it)[2]));
  }
  return codes;
}

TEST(WindowKeys, TheProgramReadsCharacterKeysByTheirCharacterOnly) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(HALVORAN_SOURCE_DIR) + "/src")) {
    // The front-ends and the BIOS tables turn keys into codes; the rest is
    // the program, which reads these keys by their character.
    const std::string path = entry.path().string();
    // Directories are skipped here too. The pattern ends in a dot so that it covers the BIOS key
    // header and its source file alike.
    if (!entry.is_regular_file() || path.find("/frontends/") != std::string::npos ||
        path.find("/platform/bios_keys.") != std::string::npos)
      continue;
    std::string text = read_text(entry.path());
    // This is a plain text search, so even a mention in a comment, or a longer name with the same
    // beginning, fails the test.
    for (const char* name : kCharacterKeys)
      EXPECT_EQ(text.find(std::string("Scan::") + name), std::string::npos) << entry.path() << " reads Scan::" << name;
  }
}

TEST(WindowKeys, NoKeyOfTheProgramIsTakenByTheWindow) {
  std::set<int> scans = program_scan_codes();
  // Without this guard an empty set would let every "not read by the program" check below pass
  // without testing anything.
  ASSERT_GT(scans.size(), 40u) << "the scan code table was not found";
  std::vector<SDL_Keycode> syms;
  // SDL's key codes for printable characters equal their ASCII values, so 32 to 126 covers
  // letters, digits and punctuation.
  for (SDL_Keycode c = 32; c < 127; ++c) syms.push_back(c);
  for (SDL_Keycode c : {SDLK_RETURN, SDLK_ESCAPE, SDLK_TAB, SDLK_BACKSPACE, SDLK_UP, SDLK_DOWN, SDLK_LEFT,
                        SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE,
                        SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                        SDLK_KP_8, SDLK_KP_9, SDLK_KP_PERIOD, SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_KP_MULTIPLY,
                        SDLK_KP_DIVIDE, SDLK_KP_ENTER, SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6,
                        SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12})
    syms.push_back(c);
  // The pairs at the end make sure that a second modifier does not trigger a window key meant for
  // one alone. With three lock states each key is tried in 30 ways.
  const Uint16 mods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT, KMOD_RALT,
                         KMOD_LSHIFT | KMOD_LCTRL, KMOD_LSHIFT | KMOD_LALT, KMOD_LCTRL | KMOD_LALT};
  // What the PC BIOS gives for the keys the window may take: F11 and F12
  // with each modifier, and Alt-Enter (an enhanced keyboard's code).
  const std::set<int> bios_f11_f12 = {0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C};
  int taken = 0;
  for (SDL_Keycode sym : syms)
    for (Uint16 lock : {KMOD_NONE, KMOD_NUM, KMOD_CAPS})
      for (Uint16 m : mods) {
        Uint16 mod = static_cast<Uint16>(m | lock);
        if (sdl_host_key(sym, mod) == HostKey::None) continue;
        // The exact total is checked after the loops: 3 lock states times 6 combinations is 18. A
        // window key that also answered to Ctrl, say, would raise it even if the program never
        // reads that code.
        ++taken;
        BiosKey key;
        // The key table does not know F11 and F12, so there is no converted code to look up; the
        // codes the BIOS would give are checked against the program's set instead.
        if (sym == SDLK_F11 || sym == SDLK_F12) {
          EXPECT_FALSE(sdl_key_to_bios(sym, mod, key)) << sym << "/" << mod;
          for (int scan : bios_f11_f12) EXPECT_EQ(scans.count(scan), 0u) << "the program reads " << scan;
          continue;
        }
        // Any other key the window takes gives the program an extended
        // code it never reads (and no character).
        ASSERT_TRUE(sdl_key_to_bios(sym, mod, key)) << sym << "/" << mod;
        // The set holds only codes of extended keys, so its lookup proves nothing for a key that
        // carries a character; the character must be 0 as well.
        EXPECT_EQ(key.ascii, 0) << sym << "/" << mod;
        EXPECT_EQ(scans.count(key.scan), 0u) << "the window takes the program's key " << key.scan;
      }
  // Alt-Enter (either Alt, any lock), F11, Shift-F11 (either Shift), F12.
  EXPECT_EQ(taken, 3 * (2 + 1 + 2 + 1));
  // The sweep only shows that these keys are taken; here each is tied to its action.
  EXPECT_EQ(sdl_host_key(SDLK_RETURN, KMOD_LALT), HostKey::Fullscreen);
  EXPECT_EQ(sdl_host_key(SDLK_F11, KMOD_NONE), HostKey::Fullscreen);
  EXPECT_EQ(sdl_host_key(SDLK_F11, KMOD_LSHIFT), HostKey::Shape);
  EXPECT_EQ(sdl_host_key(SDLK_F12, KMOD_NONE), HostKey::Screenshot);
}

TEST(WindowPicture, FitsTheLargestCrispPictureInEachShape) {
  const struct {
    int area_w, area_h;
    PictureShape shape;
    // In the order x, y, w, h, factor_x, factor_y. A square 1000x700 area holds 3 times 320x200,
    // 960x600, with margins of 40 / 2 = 20 and 100 / 2 = 50. In four-three the height of 700
    // allows a width of 933, and the factors are the whole parts of 933 / 320 and 700 / 200, so 2
    // and 3.
    Picture want;
  } cases[] = {
      {960, 600, PictureShape::Square, {0, 0, 960, 600, 3, 3}},
      {1000, 700, PictureShape::Square, {20, 50, 960, 600, 3, 3}},
      {320, 240, PictureShape::Square, {0, 20, 320, 200, 1, 1}},
      {1600, 1200, PictureShape::FourThree, {0, 0, 1600, 1200, 5, 6}},
      {1920, 1200, PictureShape::FourThree, {160, 0, 1600, 1200, 5, 6}},
      {3840, 2400, PictureShape::FourThree, {320, 0, 3200, 2400, 10, 12}},
      {1000, 700, PictureShape::FourThree, {33, 0, 933, 700, 2, 3}},
      {960, 720, PictureShape::FourThree, {0, 0, 960, 720, 3, 3}},
      {800, 1000, PictureShape::FourThree, {0, 200, 800, 600, 2, 3}},
  };
  for (const auto& c : cases) {
    Picture p = picture_fit(c.area_w, c.area_h, c.shape);
    SCOPED_TRACE(std::to_string(c.area_w) + "x" + std::to_string(c.area_h));
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.w, c.want.w);
    EXPECT_EQ(p.h, c.want.h);
    EXPECT_EQ(p.factor_x, c.want.factor_x);
    EXPECT_EQ(p.factor_y, c.want.factor_y);
  }
}

// A random screen shows any blur: each output pixel must lie between two
// neighbouring screen pixels across and two down, and each screen column
// and row must keep at least factor - 1 output columns and rows of its own.
TEST(WindowPicture, ScalesWithWholeBlocksOrMixesOnlyTwoNeighbours) {
  std::vector<uint8_t> screen(320 * 200 * 3);
  // The fixed seed gives the same screen on each run, so a failure can be repeated.
  std::mt19937 random(17);
  for (uint8_t& v : screen) v = static_cast<uint8_t>(random() & 255);
  // Three bytes a pixel, row after row: channel 0 of column 1 in row 2 is at (2 * 320 + 1) * 3 =
  // 1923.
  auto src = [&](int x, int y, int c) { return static_cast<int>(screen[(static_cast<std::size_t>(y) * 320 + x) * 3 + c]); };
  // 1600x1200 is an exact 5 by 6 enlargement; the other sizes leave a fraction in at least one
  // direction, such as 720 / 200 = 3.6, and so need mixing.
  for (auto size : {std::pair{1600, 1200}, std::pair{1000, 700}, std::pair{960, 720}, std::pair{1365, 1024}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    Picture p = picture_fit(size.first, size.second, PictureShape::FourThree);
    std::vector<uint8_t> out;
    picture_draw(screen.data(), p, out);
    // The loops below index out by p.w and p.h, so a wrong size must stop the test here.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(p.w) * p.h * 3);
    std::vector<int> own_cols(320), own_rows(200);
    long outside = 0;
    for (int y = 0; y < p.h; ++y) {
      // The centre of the output row decides which screen row it belongs to. At a height of 700,
      // row 0 maps to 0.14 and row 3 to 3.5 * 200 / 700 = 1. The half keeps the result below 200
      // on the last row.
      int r = static_cast<int>((y + 0.5) * 200 / p.h);
      for (int x = 0; x < p.w; ++x) {
        int c = static_cast<int>((x + 0.5) * 320 / p.w);
        bool pure = true, within = false;
        // A pixel may be mixed with the neighbour on either side, so all four 2 by 2 blocks that
        // contain its own screen pixel are tried, and one that fits is enough.
        for (int dy : {-1, 0})
          for (int dx : {-1, 0}) {
            // At the edges a block shrinks instead of leaving the screen: column 319 with dx 0 has
            // x0 and x1 both 319.
            int x0 = std::clamp(c + dx, 0, 319), x1 = std::min(x0 + 1, 319);
            int y0 = std::clamp(r + dy, 0, 199), y1 = std::min(y0 + 1, 199);
            bool ok = true;
            for (int ch = 0; ch < 3; ++ch) {
              int v = out[(static_cast<std::size_t>(y) * p.w + x) * 3 + ch];
              int lo = std::min({src(x0, y0, ch), src(x1, y0, ch), src(x0, y1, ch), src(x1, y1, ch)});
              int hi = std::max({src(x0, y0, ch), src(x1, y0, ch), src(x0, y1, ch), src(x1, y1, ch)});
              // All three channels must fit the same block; testing them apart would accept a
              // colour put together from different neighbours. The bounds are inclusive, so an
              // unmixed pixel fits.
              ok = ok && v >= lo && v <= hi;
            }
            within = within || ok;
          }
        for (int ch = 0; ch < 3; ++ch) pure = pure && out[(static_cast<std::size_t>(y) * p.w + x) * 3 + ch] == src(c, r, ch);
        // Counted rather than reported one by one, as a bad scaler could fail on over a million
        // pixels.
        if (!within) ++outside;
        // A column (row) of its own: pure along the whole first row (column).
        if (y == 0 && pure) ++own_cols[static_cast<std::size_t>(c)];
        if (x == 0 && pure) ++own_rows[static_cast<std::size_t>(r)];
      }
    }
    EXPECT_EQ(outside, 0);
    // At 933 columns factor_x is 2, so each screen column must keep one unmixed output column; at
    // 1600 it must keep at least 4 of its 5.
    for (int c = 0; c < 320; ++c) EXPECT_GE(own_cols[c], p.factor_x - 1) << "column " << c;
    for (int r = 0; r < 200; ++r) EXPECT_GE(own_rows[r], p.factor_y - 1) << "row " << r;
  }
}

TEST(WindowPicture, AFirstWindowIsAsLargeOnADenseDisplayAsOnAPlainOne) {
  const struct {
    PictureShape shape;
    float dpi;
    int usable_w, usable_h;
    // The expected sizes are a base of 960x720 or 960x600 times the density over 96, rounded: 110
    // / 96 gives 1 and 163 / 96 gives 2. At 288 dpi 3 times 720 is 2160, more than the usable
    // 2100, so the size drops to 2 times.
    int w, h;
  } cases[] = {
      {PictureShape::FourThree, 0, 0, 0, 960, 720},          // density unknown
      {PictureShape::FourThree, 96, 1920, 1050, 960, 720},
      {PictureShape::Square, 110, 1920, 1050, 960, 600},      // rounds to plain
      {PictureShape::FourThree, 192, 3840, 2100, 1920, 1440},
      {PictureShape::Square, 163, 3840, 2100, 1920, 1200},    // a 27-inch 4K screen
      {PictureShape::FourThree, 288, 3840, 2100, 1920, 1440},  // 3x does not fit, 2x does
      {PictureShape::FourThree, 192, 1366, 740, 960, 720},    // nothing larger fits
  };
  for (const auto& c : cases) {
    WindowSize s = picture_first_window(c.shape, c.dpi, c.usable_w, c.usable_h);
    EXPECT_EQ(s.w, c.w) << c.dpi << " dpi";
    EXPECT_EQ(s.h, c.h) << c.dpi << " dpi";
  }
}

TEST(WindowPicture, WholePicturesForScreenshots) {
  // The screen's 320x200 is enlarged 5 by 6 for four-three and 5 by 5 for square. These sizes
  // return in the names of the screenshot files below.
  Picture tall = picture_whole(PictureShape::FourThree), square = picture_whole(PictureShape::Square);
  EXPECT_EQ(tall.w, 1600);
  EXPECT_EQ(tall.h, 1200);
  EXPECT_EQ(square.w, 1600);
  EXPECT_EQ(square.h, 1000);
}

TEST(WindowShot, AFolderThatTakesNoFilesGivesNoName) {
  TempFolder dir;
  std::filesystem::path gone = std::filesystem::path(dir.path) / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  // Once the current folder is removed, no file can be created in it, even by root, whom
  // permission bits would not stop.
  std::filesystem::remove(gone);
  std::vector<uint8_t> screen(320 * 200 * 3, 7);
  EXPECT_EQ(sdl_shot_save(screen.data(), PictureShape::FourThree), "");
  std::filesystem::current_path(dir.path);
  // The failed attempt used up no number. A save leaves two files, and the returned name is the
  // one without the size.
  EXPECT_EQ(sdl_shot_save(screen.data(), PictureShape::FourThree), "halvoran-0001.png");
  EXPECT_TRUE(std::filesystem::exists("halvoran-0001-1600x1200.png"));
  // The number goes up although the shape, and so the size in the second name, is different.
  EXPECT_EQ(sdl_shot_save(screen.data(), PictureShape::Square), "halvoran-0002.png");
  EXPECT_TRUE(std::filesystem::exists("halvoran-0002-1600x1000.png"));
}

// The screenshot and its large copy are a pair: when the second cannot be
// written whole, the first goes again, and the number is free next time.
TEST(WindowShot, APairThatCannotBeWrittenWholeLeavesNeither) {
  TempFolder dir;
  std::vector<uint8_t> screen(320 * 200 * 3);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
  ASSERT_EQ(sdl_shot_save(screen.data(), PictureShape::FourThree), "halvoran-0001.png");
  long raw = static_cast<long>(std::filesystem::file_size("halvoran-0001.png"));
  long large = static_cast<long>(std::filesystem::file_size("halvoran-0001-1600x1200.png"));
  std::filesystem::remove("halvoran-0001.png");
  std::filesystem::remove("halvoran-0001-1600x1200.png");
  dos_set_disk_space(raw + large / 2);
  EXPECT_EQ(sdl_shot_save(screen.data(), PictureShape::FourThree), "");
  dos_set_disk_space(-1);
  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_EQ(sdl_shot_save(screen.data(), PictureShape::FourThree), "halvoran-0001.png");
}

// GoogleTest builds a new fixture for each test, so no test sees another's settings file.
struct SettingsTest : ::testing::Test {
  TempFolder dir;
  std::string path() const { return (std::filesystem::path(dir.path) / "window.cfg").string(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // test reads it; earlier content is replaced.
  void write(const std::string& text) const { std::ofstream(path()) << text; }
};

TEST_F(SettingsTest, WrittenSettingsReadBack) {
  // Size, placement flag, shape and fullscreen all differ from the defaults, so a reader that
  // returned only defaults would fail. The negative x stands for a window partly off the left
  // edge.
  WindowSettings s;
  s.width = 1000;
  s.height = 700;
  s.placed = true;
  s.x = -20;
  s.y = 35;
  s.shape = PictureShape::Square;
  s.fullscreen = true;
  // The extra folder level has not been made by the test, so the write has to create it.
  std::string nested = (std::filesystem::path(dir.path) / "halvoran" / "window.cfg").string();
  ASSERT_TRUE(window_settings_write(nested, s));
  WindowSettings r = window_settings_read(nested);
  EXPECT_EQ(r.width, 1000);
  EXPECT_EQ(r.height, 700);
  EXPECT_TRUE(r.placed);
  EXPECT_EQ(r.x, -20);
  EXPECT_EQ(r.y, 35);
  EXPECT_EQ(r.shape, PictureShape::Square);
  EXPECT_TRUE(r.fullscreen);
  EXPECT_FALSE(std::filesystem::exists(nested + ".new"));
}

TEST_F(SettingsTest, MissingOrDamagedSettingsGiveTheDefaults) {
  const struct {
    const char* what;
    // A size or place counts only as a pair: "width 800" without a height keeps the default width,
    // and x without y leaves placed false. Extra words spoil a line, so "width 800 600" is not
    // taken as 800.
    const char* text;
  } cases[] = {
      {"empty", ""},
      {"binary", "\x01\x02\xff\xfe width"},
      {"out of range", "width 10\nheight 99999999\nx 1e9\ny -\nshape round\nfullscreen maybe\n"},
      {"half a size and half a place", "width 800\nx 10\n"},
      {"trailing words", "width 800 600\nheight 600 x\nshape 4:3 square\n"},
  };
  WindowSettings defaults;
  for (const auto& c : cases) {
    write(c.text);
    WindowSettings r = window_settings_read(path());
    EXPECT_EQ(r.width, defaults.width) << c.what;
    EXPECT_EQ(r.height, defaults.height) << c.what;
    EXPECT_FALSE(r.placed) << c.what;
    EXPECT_EQ(r.shape, defaults.shape) << c.what;
    EXPECT_FALSE(r.fullscreen) << c.what;
  }
  WindowSettings missing = window_settings_read((std::filesystem::path(dir.path) / "none.cfg").string());
  // The cases above compare with a default object and would follow any change to it; these two
  // lines pin the actual values.
  EXPECT_EQ(missing.width, 0);
  EXPECT_EQ(missing.shape, PictureShape::FourThree);
  // A good line among damaged ones still counts.
  write("garbage\nshape square\nwidth x\n");
  // Each line is judged alone: the unreadable width does not cost the valid shape.
  EXPECT_EQ(window_settings_read(path()).shape, PictureShape::Square);
}

TEST_F(SettingsTest, TheFileLivesInTheXdgConfigurationFolder) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate the pointers getenv returned. Afterwards
  // the pointers serve only to tell whether a variable was set.
  std::string keep_xdg = old_xdg ? old_xdg : "", keep_home = old_home ? old_home : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(window_settings_path(), "/cfg/halvoran/window.cfg");
  // The XDG rules accept only absolute paths, so a relative value counts as unset and the path
  // falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(window_settings_path(), "/home/u/.config/halvoran/window.cfg");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(window_settings_path(), "/home/u/.config/halvoran/window.cfg");
  unsetenv("HOME");
  // With neither variable there is no place for the file: the path is empty, and writing to an
  // empty path reports failure.
  EXPECT_EQ(window_settings_path(), "");
  EXPECT_FALSE(window_settings_write("", WindowSettings{}));
  // Both variables are unset at this point, so one that was not set before needs no restoring.
  if (old_xdg) setenv("XDG_CONFIG_HOME", keep_xdg.c_str(), 1);
  if (old_home) setenv("HOME", keep_home.c_str(), 1);
}

// Settings from another screen, or a damaged file, are brought within the
// screen at hand: the size no larger than it, the window wholly on it.
TEST(SettingsFit, SizeAndPlaceComeWithinTheScreen) {
  const ScreenArea screen{0, 30, 1920, 1050};   // a panel above
  const struct {
    const char* what;
    int w, h;
    bool placed;
    int x, y;
    int want_w, want_h, want_x, want_y;
  } cases[] = {
      {"fits", 1000, 700, true, 100, 100, 1000, 700, 100, 100},
      {"too large", 32768, 32768, true, 0, 0, 1920, 1050, 0, 30},
      {"off to the right and below", 800, 600, true, 5000, 5000, 800, 600, 1120, 480},
      {"off to the left and above", 800, 600, true, -900, -700, 800, 600, 0, 30},
      {"just inside the far corner", 800, 600, true, 1120, 480, 800, 600, 1120, 480},
      {"one past it", 800, 600, true, 1121, 481, 800, 600, 1120, 480},
      {"too small", 320, 200, false, 0, 0, 320, 240, 0, 0},
      {"not placed", 2500, 600, false, 0, 0, 1920, 600, 0, 0},
  };
  for (const auto& c : cases) {
    WindowSettings s;
    s.width = c.w;
    s.height = c.h;
    s.placed = c.placed;
    s.x = c.x;
    s.y = c.y;
    WindowSettings f = window_settings_fit(s, screen, 320, 240);
    EXPECT_EQ(f.width, c.want_w) << c.what;
    EXPECT_EQ(f.height, c.want_h) << c.what;
    EXPECT_EQ(f.placed, c.placed) << c.what;
    EXPECT_EQ(f.x, c.want_x) << c.what;
    EXPECT_EQ(f.y, c.want_y) << c.what;
  }
  // No size remembered stays so; a screen below the minimum changes nothing.
  WindowSettings none;
  EXPECT_EQ(window_settings_fit(none, screen, 320, 240).width, 0);
  WindowSettings big;
  big.width = big.height = 5000;
  EXPECT_EQ(window_settings_fit(big, ScreenArea{0, 0, 100, 100}, 320, 240).width, 5000);
}

// Only a regular file is read, and only its head: a FIFO (which would make
// the start wait for a writer), a link to /dev/zero (which never ends) and
// a huge file come back at once, and a line longer than any setting counts
// for nothing.
TEST_F(SettingsTest, OnlyTheHeadOfARegularFileIsRead) {
  ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
  EXPECT_EQ(window_settings_read(path()).width, 0);
  // Not even what a writer put into it.
  int writer = open(path().c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "width 800\nheight 600\n", 21), 21);
  EXPECT_EQ(window_settings_read(path()).width, 0);
  close(writer);
  std::filesystem::remove(path());
  std::filesystem::create_symlink("/dev/zero", path());
  EXPECT_EQ(window_settings_read(path()).width, 0);
  std::filesystem::remove(path());
  write("width 800\nheight 600\nshape square\n" + std::string(64 << 20, 'x') + "\nfullscreen yes\n");
  WindowSettings r = window_settings_read(path());
  EXPECT_EQ(r.width, 800);
  EXPECT_EQ(r.shape, PictureShape::Square);
  EXPECT_FALSE(r.fullscreen) << "read beyond the head";
  write("width 800" + std::string(60, ' ') + "\nheight 600\nshape" + std::string(53, ' ') + "square\n");
  r = window_settings_read(path());
  EXPECT_EQ(r.width, 0) << "a line of 69 characters is no setting";
  EXPECT_EQ(r.shape, PictureShape::Square) << "one of 64 is";
}

// Each write of the settings failing in turn: the earlier file stays as it
// was and nothing else is left in the folder; a link planted at any name
// beside it leads nowhere the write goes.
TEST_F(SettingsTest, AFailedWriteKeepsTheEarlierFileAndLeavesNothing) {
  WindowSettings s;
  s.width = 1000;
  s.height = 700;
  s.shape = PictureShape::Square;
  const std::string earlier = "width 800\nheight 600\n";
  write(earlier);
  const std::string outside = (std::filesystem::path(dir.path) / "outside").string();
  std::ofstream(outside) << "mine";
  std::filesystem::create_symlink(outside, path() + ".new");
  long before = dos_disk_writes();
  ASSERT_TRUE(window_settings_write(path(), s));
  const long writes = dos_disk_writes() - before;
  ASSERT_GT(writes, 0);
  const std::string whole = read_text(path());
  EXPECT_EQ(read_text(outside), "mine");
  for (long n = 1; n <= writes; ++n) {
    write(earlier);
    dos_fail_write_at(dos_disk_writes() + n);
    EXPECT_FALSE(window_settings_write(path(), s)) << n;
    dos_fail_write_at(0);
    EXPECT_EQ(read_text(path()), earlier) << n;
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"outside", "window.cfg", "window.cfg.new"})) << n;
  }
  EXPECT_EQ(whole.find("width 1000\nheight 700\n"), 0u) << whole;
}

}  // namespace
