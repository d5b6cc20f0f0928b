// Loading an .im file or a picture into the current buffer, saving a plane
// as .im or PNG, probing, over IMIO; the commands that ask for the names are file_commands.h's.
#include "images/imfile.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "display/window_table.h"
#include "images/imio.h"
#include "images/pictures/decode.h"
#include "images/pictures/encode.h"
#include "images/pictures/picture_file.h"
#include "images/ring.h"
#include "platform/bios_keys.h"
#include "platform/codec_module.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/png_file.h"
#include "platform/run_time_module.h"
#include "platform/safe_file.h"
#include "tui/messages.h"

// Changed by saveimage alone in this file, and only after a save that finished.
SavedImages Saved;

namespace {

const char* skip_blanks(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// A picture that is not a .im, fitted as halvoran-im import fits it by
// default; false leaves the plane as it was, with why.
bool read_picture(const char* path, uint8_t* plane, std::string& error) {
  std::vector<uint8_t> bytes;
  return read_file_bytes(path, bytes, error) && picture_to_plane(bytes, FitMode::Fit, plane, error);
}

// What the user is told of a picture that could not be read: a shortage
// of memory, a picture beyond the size limit and a missing picture module
// as such (the module by its name: its path and the loader's reason would
// not fit the box), anything else as a file the workbench cannot take.
void show_read_failure(const std::string& why) {
  if (why == kNoMemoryReason) message_box("Not Enough Memory");
  else if (why.starts_with(kTooLargePrefix)) message_box("%s", why.c_str());
  else if (why.starts_with(kModuleMissingPrefix)) message_box("%s%s", kModuleMissingPrefix, kCodecModuleFile);
  else message_box("Error: Incompatible file");
}

// The buffer's name for a loaded picture: its own with the extension .im,
// so that saving it offers a .im name, never the picture's.
const char* im_name(const char* shortname, char* out) {
  copy_cut(out, kPathSize, shortname);
  if (char* dot = std::strrchr(out, '.')) *dot = 0;
  append_cut(out, kPathSize, ".im");
  return out;
}

// A picture name (encode.h) gets an 8-bit grey picture of that format,
// every other name a .im; each is written beside the name and put in
// place only when complete. 0, or -1 with the write error shown.
int write_plane(const char* path, const uint8_t* plane) {
  const PictureKind kind = picture_kind_of(path);
  if (kind != PictureKind::Im) {
    std::string error;
    if (kind == PictureKind::Png ? png_write_grey(path, plane, 128, 128) : write_picture(path, kind, plane, error))
      return 0;
    message_box("%s", kWriteErrorText);
    return -1;
  }
  int slot = imopen(path, 'w', 128);
  if (slot < 0) return -1;
  writeimage(slot, plane, 128, 128);
  return imfinish(slot);
}

// For writing: 1 usable, 0 the user declined, -1 the file cannot be
// written. Nothing is created: the system's probe made the empty file at
// once, which an interrupted or failed save then left behind.
int probe_for_writing(const char* path) {
  switch (safe_probe(path)) {
    case SafeProbe::Missing: return 1;
    case SafeProbe::Refused: return -1;
    case SafeProbe::Writable: break;
  }
  for (;;) {
    int key = message_box("File exists, Overwrite?:(y/n/ESC)");
    if (key == 'N' || key == 'n' || key == Ascii::Esc) return 0;
    if (key == 'Y' || key == 'y') return 1;
  }
}

// Shows why a name cannot be an image file: characters no file name may
// hold, a device (reading one and writing one would not be the same
// thing), or a path with the folder it lies in that would have to be cut,
// and so name another file. True for a usable name.
bool usable_name(const char* name, const char* folder) {
  if (!dos_name_allowed(name, false)) {
    message_box("%s", kBadNameText);
    return false;
  }
  if (std::strlen(folder) + 1 + std::strlen(name) >= static_cast<std::size_t>(kPathSize)) {
    message_box("%s", kLongNameText);
    return false;
  }
  if (dos_is_device(name)) {
    message_box("%s is a device, not a file", name);
    return false;
  }
  return true;
}

// Reads the file open in `slot` (none when -1) into the current buffer.
void read_slot(int slot, const char* shortname, const char* path, int redraw, int window) {
  if (slot < 0) return;
  status_box("Reading %s", shortname);
  ImageBuffer* b = Ring.current;
  char picture_name[kPathSize];
  bool is_im = imreclen(slot) == 128 && imnrec(slot) == 128;
  std::string why;
  if (is_im || read_picture(path, b->plane, why)) {
    if (is_im) readimage(slot, b->plane);
    b->state = 1;
    namebuffer(is_im ? shortname : im_name(shortname, picture_name));
    close_status();
    if (redraw == 1) {
      if (App.DisplayOn) showplane(static_cast<DisplayWindow>(window), b->plane);
      showname();
    }
  } else {
    close_status();
    b->state = 0;
    show_read_failure(why);
  }
  imclose(slot);
}

}  // namespace

int probefile(const char* path, int forwriting) {
  // Found without opening it: the file is opened once, to be read.
  if (!forwriting) return dos_file_readable(path) ? 1 : 0;
  return probe_for_writing(path) == 1 ? 1 : 0;
}

void loadimage(int redraw, int window, const char* name) {
  if (Ring.count == 0 && newbuffer() < 0) {
    message_box("Not Enough Memory");
    return;
  }
  name = skip_blanks(name);
  if (!*name || !usable_name(name, App.ImagePath)) return;
  char full[kPathSize];
  copy_cut(full, kPathSize, App.ImagePath);
  joinpath(full, name);
  char shortname[kPathSize];
  copy_cut(shortname, kPathSize, file_part(name));
  // With no question to ask before the image goes in, the file is opened
  // at once, without looking it up first only to open it after; whatever
  // does not open goes the way that tells why.
  DosFile* opened = current_has_image() ? nullptr : dos_fopen_file(full, "rb");
  if (opened) {
    read_slot(imopen_opened(full, opened), shortname, full, redraw, window);
  } else if (probefile(full, 0)) {
    readfile(shortname, full, redraw, window);
  } else if (name[1] != ':' && probefile(name, 0)) {
    readfile(shortname, name, redraw, window);
  } else {
    message_box("No file(s): %s", name);
  }
}

bool take_current_buffer() {
  if (!current_has_image()) return true;
  int key;
  do {
    key = message_box2("Image Exists in Buffer", "Overwrite? [y/n/ESC]");
  } while (key != 'y' && key != 'n' && key != Ascii::Esc);
  if (key == Ascii::Esc) return false;
  if (key == 'n' && newbuffer() < 0) {
    message_box("Not Enough Memory For New Buffer");
    return false;
  }
  return true;
}

void readfile(const char* shortname, const char* path, int redraw, int window) {
  if (!take_current_buffer()) return;
  read_slot(imopen(path, 'r', 0), shortname, path, redraw, window);
}

void saveimage(const char* name, const uint8_t* plane) {
  name = skip_blanks(name);
  if (!*name || !usable_name(name, App.WorkingPath)) return;
  char path[kPathSize];
  if (is_absolute_name(name)) {
    copy_cut(path, kPathSize, name);
  } else {
    copy_cut(path, kPathSize, App.WorkingPath);
    addslash(path);
    append_cut(path, kPathSize, name);
  }
  int usable = probe_for_writing(path);
  if (usable == 0) return;
  if (usable < 0) {
    message_box("%s", kWriteErrorText);
    return;
  }
  status_box("Writing %s", name);
  int result = write_plane(path, plane);
  close_status();
  if (result == 0) {
    Saved.count += 1;
    copy_cut(Saved.last_name, kPathSize, name);
  }
}
