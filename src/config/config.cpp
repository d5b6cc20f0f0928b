// Reading and writing the configuration file into and out of App.
#include "config/config.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/command_table.h"
#include "core/host_options.h"
#include "core/menu_table.h"
#include "images/ring.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/safe_file.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

constexpr int kLineMax = 254;
const char kConfigFile[] = "halvoran.cfg";

// DISPLAY = NONE was read: drawing stays off whatever the reader did meanwhile.
bool display_none_read = false;

void upcase(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

bool ends_word(char c) { return c == ' ' || c == '\t' || c == '=' || c == '\n' || c == '\r' || c == '\0'; }

// Splits "KEY = VALUE": the key ends at a blank or '=', blanks and equal
// signs follow, and the value ends at a blank, an '=' or the line end.
bool split_line(char* line, char** key, char** value) {
  char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  *key = p;
  while (!ends_word(*p)) ++p;
  if (p == *key) return false;
  char* key_end = p;
  while (*p == ' ' || *p == '\t' || *p == '=') ++p;
  *value = p;
  while (!ends_word(*p)) ++p;
  bool has_value = p != *value;
  *p = '\0';
  *key_end = '\0';
  return has_value;
}

// The first word of the first line must be HALVORAN.
bool first_line_ok(DosFile* f) {
  char line[kLineMax + 1];
  if (!dos_fgets(line, sizeof line, f)) return false;
  char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  char* word = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
  *p = '\0';
  upcase(word);
  return std::strcmp(word, "HALVORAN") == 0;
}

// Acts on one key; a rejected value shows its message when asked to.
void apply(const char* key, const char* value, bool messages) {
  auto complain = [messages](const char* text) { if (messages) message_box("%s", text); };
  auto path = [value](char* field, int capacity) {
    set_text(field, capacity, std::strcmp(value, "NULL") == 0 ? "" : value);
  };
  if (std::strcmp(key, "DISPLAY") == 0) {
    if (std::strcmp(value, "CGA") == 0) App.DisplayCode = kDisplayCga;
    else if (std::strcmp(value, "EGA4") == 0) App.DisplayCode = kDisplayEga4;
    else if (std::strcmp(value, "VGA64") == 0) App.DisplayCode = kDisplayVga64;
    else if (std::strcmp(value, "NONE") == 0) {
      App.DisplayCode = kDisplayNone;
      App.DisplayOn = 0;
      display_none_read = true;
    }
    else complain("Invalid graphics mode in config file");
  } else if (std::strcmp(key, "BINARY_THRESH") == 0 || std::strcmp(key, "PROFILE_LINE") == 0) {
    if (!std::isdigit(static_cast<unsigned char>(value[0]))) complain("Invalid threshold in config file");
    else if (key[0] == 'B') set_text(App.ThresholdText, value);
    else set_text(App.ProfileLineText, value);
  } else if (std::strcmp(key, "RESULT_WINDOW") == 0) {
    if (std::strcmp(value, "RIGHT") == 0 || std::strcmp(value, "LEFT") == 0) {
      bool left = value[0] == 'L';
      App.ResultLeftRequested = left;
      // Before the windows exist only the request is kept (start-up applies
      // it); afterwards the side moves with its marker, as Tab moves it.
      bool now_left = App.ResultWindow == App.LeftWindow;
      if ((App.LeftWindow || App.RightWindow) && now_left != left) toggleresult();
    } else {
      complain("Invalid result window in config file");
    }
  } else if (std::strcmp(key, "IMAGE_PATH") == 0) { path(App.ImagePath, kImagePathMax);
  } else if (std::strcmp(key, "WORKING_PATH") == 0) { path(App.WorkingPath, kWorkingPathMax);
  } else if (std::strcmp(key, "COMMAND_PATH") == 0) { path(App.CommandPath, kCommandPathMax);
  } else if (std::strcmp(key, "CURRENT_PATH") == 0) { path(App.CurrentPath, kCurrentPathMax);
  } else if (std::strcmp(key, "PRINTER") == 0) {
    if (std::strcmp(value, "LPT1") == 0) App.PrinterPort = 0;
    else if (std::strcmp(value, "LPT2") == 0) App.PrinterPort = 1;
    else complain("Invalid printer name in config file");
  }
}

// CAMERA = SOURCE: the source is the rest of the line as written, blanks,
// equal signs and case kept (a GStreamer description has all three).
bool camera_line(const char* line) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  const char* key = p;
  while (!ends_word(*p)) ++p;
  if (p - key != 6 || strncasecmp(key, "CAMERA", 6) != 0) return false;
  while (*p == ' ' || *p == '\t' || *p == '=') ++p;
  std::size_t n = std::strlen(p);
  while (n > 0 && std::isspace(static_cast<unsigned char>(p[n - 1]))) --n;
  if (n > 0) set_text(App.CameraSource, std::string(p, n).c_str());
  return true;
}

// Reads the lines after the first; a line longer than the limit is read on
// as further lines, as a fixed-size line reader does.
void read_entries(DosFile* f, bool messages) {
  char line[kLineMax + 1];
  while (dos_fgets(line, sizeof line, f)) {
    if (camera_line(line)) continue;
    char *key, *value;
    if (!split_line(line, &key, &value)) continue;
    upcase(key);
    upcase(value);
    apply(key, value, messages);
  }
}

void ask_config_name() {
  const char* answer = prompt("Enter Configuration Filename", App.ConfigName);
  set_text(App.ConfigName, answer);
}

}  // namespace

void readconfig(DosFile* stream) {
  if (first_line_ok(stream)) read_entries(stream, true);
}

void startconfig() {
  // `--config FILE` names another file than the one in the current folder.
  // Kept between the images of a run over many, read again once changed.
  DosFile* f = dos_fopen_kept(HostOpts.config_file.empty() ? kConfigFile : HostOpts.config_file.c_str(), "r");
  if (!f) return;
  // The display is not up yet, so a message about a bad value takes its
  // console form instead of waiting for a key on a screen nobody sees.
  int16_t display_on = App.DisplayOn;
  App.DisplayOn = 0;
  display_none_read = false;
  readconfig(f);
  App.DisplayOn = display_none_read ? 0 : display_on;
  dos_fclose(f);
}

void startcamera() {
  if (!HostOpts.camera.empty()) set_text(App.CameraSource, HostOpts.camera.c_str());
}

void loadconfig(const char* name) {
  if (!name || !*name) return;
  if (!dos_name_allowed(name, false)) {
    message_box("%s", kBadNameText);
    return;
  }
  // Only an ordinary file: a device or a FIFO would be read from as a file
  // is not, and Write config refuses them likewise.
  DosFile* f = dos_fopen_file(name, "r");
  if (!f) {
    message_box("Cannot open configuration file");
    return;
  }
  if (first_line_ok(f)) read_entries(f, true);
  else message_box("Incompatible config file");
  dos_fclose(f);
}

void saveconfig(const char* name) {
  if (!name || !*name) return;
  if (!dos_name_allowed(name, false)) {
    message_box("%s", kBadNameText);
    return;
  }
  // Written beside its name and renamed at the end, so that a failed
  // write leaves the earlier file as it was.
  SafeFile out;
  DosFile* f = safe_open(out, name, "w");
  if (!f) {
    message_box("Cannot open configuration file");
    return;
  }
  const char* display = App.DisplayCode == kDisplayEga4 ? "EGA4"
                        : App.DisplayCode == kDisplayVga64 ? "VGA64"
                        : App.DisplayCode == kDisplayNone ? "NONE" : "CGA";
  auto path = [](const char* p) { return *p ? p : "NULL"; };
  dos_fprintf(f, "Halvoran V1.7\n");
  dos_fprintf(f, "DISPLAY = %s\n", display);
  dos_fprintf(f, "BINARY_THRESH = %s\n", App.ThresholdText);
  dos_fprintf(f, "PROFILE_LINE = %s\n", App.ProfileLineText);
  dos_fprintf(f, "RESULT_WINDOW = %s\n", App.ResultWindow == App.RightWindow ? "RIGHT" : "LEFT");
  dos_fprintf(f, "IMAGE_PATH = %s\n", path(App.ImagePath));
  dos_fprintf(f, "WORKING_PATH = %s\n", path(App.WorkingPath));
  dos_fprintf(f, "COMMAND_PATH = %s\n", path(App.CommandPath));
  dos_fprintf(f, "CURRENT_PATH = %s\n", path(App.CurrentPath));
  dos_fprintf(f, "PRINTER = %s\n", App.PrinterPort == 0 ? "LPT1" : "LPT2");
  if (*App.CameraSource) dos_fprintf(f, "CAMERA = %s\n", App.CameraSource);
  // A write that did not reach the disk is not reported as done.
  if (!safe_close(out)) message_box("Cannot write configuration file");
}

void loadconfigcmd() {
  ask_config_name();
  loadconfig(App.ConfigName);
  clear_message();
  restore_all();
  remember_command(kMenuOption, kCodeLoadConfig);
}

void saveconfigcmd() {
  ask_config_name();
  saveconfig(App.ConfigName);
  clear_message();
  restore_all();
  remember_command(kMenuOption, kCodeWriteConfig);
}
