// The BIOS printer services on the host: a page printed on LPT1 or LPT2 is
// the screen (as vid_screen_rgb shows it) written to the next free file
// lpt1-NNNN.png or lpt2-NNNN.png in the current folder.
#include "platform/printer.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "platform/video.h"

namespace {
constexpr int kReady = 0x90;
constexpr int kNotReady = 0x29;

// The next page's file name, or empty when all 9999 are taken.
std::string next_page(int port) {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "lpt%d-%04d.png", port + 1, n);
    struct stat st;
    if (::lstat(name, &st) != 0) return name;
  }
  return "";
}
}  // namespace

int printer_status(int port) {
  if (port != 0 && port != 1) return kNotReady;
  std::string name = next_page(port);
  if (name.empty()) return kNotReady;
  // Ready means the page file could be created; finding that out creates
  // nothing, so no empty page is ever left behind.
  return safe_probe_host(name.c_str()) == SafeProbe::Missing ? kReady : kNotReady;
}

bool printer_print_screen(int port) {
  if (port != 0 && port != 1) return false;
  std::string name = next_page(port);
  if (name.empty()) return false;
  std::vector<uint8_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  vid_screen_rgb(rgb.data());
  if (!png_write_rgb(name, rgb.data(), kScreenWidth, kScreenHeight)) return false;
  host_log(("print " + name).c_str());
  return true;
}
