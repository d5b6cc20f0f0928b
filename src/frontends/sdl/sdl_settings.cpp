#include "frontends/sdl/sdl_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/dos_file.h"
#include "platform/safe_file.h"

namespace {

// Sizes and places within what any screen of today could show; the screen
// at hand narrows them further (window_settings_fit).
constexpr long kMaxSize = 32768, kMaxPlace = 65536;
// The file is a few short lines: what lies beyond these is not read, and a
// longer line is no setting.
constexpr std::size_t kMaxFileBytes = 4096, kMaxLineBytes = 64;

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

// The file's first bytes; empty unless it is a regular file (a FIFO or a
// device would make the start wait or read without end).
std::string head_of(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.resize(kMaxFileBytes);
    std::size_t got = 0;
    for (ssize_t n; got < text.size() && (n = ::read(fd, text.data() + got, text.size() - got)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return text;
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
  std::istringstream in(head_of(path));
  std::string line;
  int x = 0, y = 0;
  bool have_x = false, have_y = false;
  while (std::getline(in, line)) {
    if (line.size() > kMaxLineBytes) continue;
    std::istringstream words(line);
    std::string name, value, extra;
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
  if (have_x && have_y) {
    s.placed = true;
    s.x = x;
    s.y = y;
  }
  return s;
}

WindowSettings window_settings_fit(WindowSettings s, const ScreenArea& area, int min_w, int min_h) {
  if (area.w < min_w || area.h < min_h) return s;
  if (s.width > 0) {
    s.width = std::clamp(s.width, min_w, area.w);
    s.height = std::clamp(s.height, min_h, area.h);
  }
  if (s.placed) {
    int w = s.width > 0 ? s.width : min_w, h = s.height > 0 ? s.height : min_h;
    s.x = std::clamp(s.x, area.x, area.x + area.w - w);
    s.y = std::clamp(s.y, area.y, area.y + area.h - h);
  }
  return s;
}

bool window_settings_write(const std::string& path, const WindowSettings& s) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string text;
  if (s.width > 0 && s.height > 0) text += "width " + std::to_string(s.width) + "\nheight " + std::to_string(s.height) + "\n";
  if (s.placed) text += "x " + std::to_string(s.x) + "\ny " + std::to_string(s.y) + "\n";
  text += std::string("shape ") + picture_shape_name(s.shape) + "\nfullscreen " + (s.fullscreen ? "yes" : "no") + "\n";
  // Replaced whole, or the earlier file kept: never half of it.
  SafeFile f;
  if (!safe_open(f, path.c_str(), "wb")) return false;
  return safe_close(f, dos_fputs(text.c_str(), f.stream) == 0);
}
