// The window's own settings, kept between runs in a small text file in the
// user's configuration folder ($XDG_CONFIG_HOME/halvoran/window.cfg, or
// ~/.config/halvoran/window.cfg): the window's size and place (as it was
// last shown as a window, also when it ended in fullscreen), its shape and
// whether it was fullscreen. One "name value" line each; a line that is
// missing, unknown, too long or out of range leaves that setting at its
// default, so a damaged file never stops the program. Only a regular file
// is read, and only its first few kilobytes (a FIFO or a link to a device
// never holds up the start); what is read is brought within the screen at
// hand (window_settings_fit). The file is replaced through the platform's
// safe file, so a failed write keeps the earlier one.
#pragma once
#include <string>

#include "frontends/sdl/sdl_picture.h"

struct WindowSettings {
  int width = 0, height = 0;   // 0: the default size for the shape
  bool placed = false;         // x and y hold a place
  int x = 0, y = 0;
  PictureShape shape = PictureShape::FourThree;
  bool fullscreen = false;
};

// Empty when neither XDG_CONFIG_HOME nor HOME says where it goes.
std::string window_settings_path();
WindowSettings window_settings_read(const std::string& path);
// The part of a screen a window may take (a display's usable bounds).
struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
};
// The settings within the area: a size no larger than the area (no smaller
// than min_w x min_h), a place where the whole window lies in it. An area
// smaller than the minimum changes nothing.
WindowSettings window_settings_fit(WindowSettings s, const ScreenArea& area, int min_w, int min_h);
// Creates the folder if need be; replaces the file whole. False on failure.
bool window_settings_write(const std::string& path, const WindowSettings& s);
