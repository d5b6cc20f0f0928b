/*
 * Turns a text file of name and value lines into WindowSettings and back. Reading starts from the
 * defaults and overwrites only what parses, so an absent file simply gives the defaults. Size and
 * place are each checked as a pair after the last line, since their halves arrive on separate
 * lines. Writing fills a second file beside the first and swaps it in only once it is complete.
 */
#include "frontends/sdl/sdl_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sizes and places within what any screen of today could show.
constexpr long kMaxSize = 32768, kMaxPlace = 65536;

// Accepts text only if all of it is a number within lo to hi: "640px" stops at 'p' and fails, and
// a value too large for long sets errno. On failure out is unchanged.
bool number(const std::string& text, long lo, long hi, int& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string window_settings_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The convention: a relative XDG_CONFIG_HOME is ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/halvoran/window.cfg";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/halvoran/window.cfg";
  return "";
}

WindowSettings window_settings_read(const std::string& path) {
  WindowSettings s;
  std::ifstream in(path);
  std::string line;
  int x = 0, y = 0;
  bool have_x = false, have_y = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, value, extra;
    // Needs exactly two words, so blank lines and "x 10 20" are skipped. If a name comes twice,
    // the last valid line wins.
    if (!(words >> name >> value) || (words >> extra)) continue;
    int v = 0;
    if (name == "width" && number(value, 320, kMaxSize, v)) s.width = v;
    else if (name == "height" && number(value, 200, kMaxSize, v)) s.height = v;
    else if (name == "x" && number(value, -kMaxPlace, kMaxPlace, v)) x = v, have_x = true;
    else if (name == "y" && number(value, -kMaxPlace, kMaxPlace, v)) y = v, have_y = true;
    else if (name == "shape") picture_shape_parse(value.c_str(), s.shape);
    else if (name == "fullscreen" && (value == "yes" || value == "no")) s.fullscreen = value == "yes";
  }
  // A size or a place is used only whole.
  if (s.width == 0 || s.height == 0) s.width = s.height = 0;
  // Flags are needed because 0 and negative numbers are real places, unlike a size, where 0 means
  // none.
  if (have_x && have_y) {
    s.placed = true;
    s.x = x;
    s.y = y;
  }
  return s;
}

bool window_settings_write(const std::string& path, const WindowSettings& s) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::path file(path);
  // The error is not checked here: without the folder the stream below cannot open, and the test
  // after close returns false.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    if (s.width > 0 && s.height > 0) out << "width " << s.width << "\nheight " << s.height << "\n";
    if (s.placed) out << "x " << s.x << "\ny " << s.y << "\n";
    out << "shape " << picture_shape_name(s.shape) << "\nfullscreen " << (s.fullscreen ? "yes" : "no") << "\n";
    // Closing before the test flushes the buffer, so a full disk is noticed before the rename.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  // A rename replaces the file whole, so a crash never leaves half of it.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
