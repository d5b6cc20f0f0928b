// File selection: the directory listing and the input prompt.
#include "images/file_select.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "images/imfile.h"
#include "images/list_dialog.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// True when `dir` lies inside `base` (whole folder names, without regard to
// case or to which separator is used); *rest is then the part below base.
bool inside(const char* dir, const char* base, const char** rest) {
  std::size_t n = std::strlen(base);
  std::size_t i = 0;
  for (; i < n; ++i) {
    char a = dir[i], b = base[i];
    if (!a) return false;
    bool same = is_path_separator(a) && is_path_separator(b);
    if (!same && std::toupper(static_cast<unsigned char>(a)) != std::toupper(static_cast<unsigned char>(b))) return false;
  }
  // "C:\IMG" holds "C:\IMG\SUB\" but not "C:\IMGX\"; a base that ends in a
  // separator or a drive colon already ends on a folder boundary.
  if (!is_path_separator(base[n - 1]) && base[n - 1] != ':') {
    if (!is_path_separator(dir[i])) return false;
    ++i;
  }
  *rest = dir + i;
  return true;
}

// The directory part to put before a picked name so that it is found again
// through `base` (ImagePath or CurrentPath): nothing for a file right in
// base, the sub-folder for one below it, the whole dir for one elsewhere.
void name_prefix(const char* dir, const char* base, char* out, int size) {
  const char* rest = dir;
  if (*base && !inside(dir, base, &rest)) rest = dir;
  // Below a bare drive ("C:") the rest may start at the root; on its own it
  // would lose the drive, so the whole dir is kept.
  if (is_path_separator(*rest)) rest = dir;
  std::snprintf(out, static_cast<std::size_t>(size), "%s", rest);
}

// False (said) when the name would not fit InputName whole: a cut name
// would load another file, or none.
bool set_input_name(const char* prefix, const char* name) {
  if (std::strlen(prefix) + std::strlen(name) > static_cast<std::size_t>(kInputNameMax)) {
    message_box("%s", kLongNameText);
    return false;
  }
  copy_cut(App.InputName, sizeof App.InputName, prefix);
  append_cut(App.InputName, sizeof App.InputName, name);
  return true;
}

}  // namespace

NameList* listfiles(const char* pattern, NameList* list) {
  clearlist(list);
  DosFind find;
  // The list holds 99 names; a directory with more matching files offers
  // the first 99 of the sorted listing.
  for (int more = dos_findfirst(pattern, &find); more == 0; more = dos_findnext(&find))
    if (listadd(find.name, list) != 1) break;
  dos_findclose(&find);
  return list;
}

int askinput(int close) {
  int result = 0;
  if (!App.InputName[0]) set_text(App.InputName, "*.im");
  const char* answer = prompt("Enter Input Filename", App.InputName);
  set_text(App.InputName, answer ? answer : "");
  if (App.InputName[0] && !dos_name_allowed(App.InputName, true)) {
    message_box("%s", kBadNameText);
  } else if (App.InputName[0]) {
    char full[kPathSize], dir[kPathSize], prefix[kPathSize];
    std::snprintf(full, sizeof full, "%s", App.ImagePath);
    joinpath(full, App.InputName, sizeof full);
    dirpart(full, dir, sizeof dir);
    listfiles(full, &Names);
    int n = listcount(&Names);
    name_prefix(dir, App.ImagePath, prefix, sizeof prefix);
    const char* picked = nullptr;
    if (n == 0) {
      message_box("No file(s): %s", App.InputName);
    } else if (n == 1) {
      picked = listentry(&Names, 1);
    } else {
      int index = 0;
      picked = filelist(&Names, &index);
    }
    if (picked && set_input_name(prefix, picked)) result = 1;
  }
  if (close) restore_window();
  if (!result) return 0;
  loadimage(1, App.LeftWindow, App.InputName);
  return current_has_image() ? 1 : 0;
}

void choose_input_name(const char* pattern) {
  if (!dos_name_allowed(pattern, true)) {
    message_box("%s", kBadNameText);
    return;
  }
  char work[kPathSize], dir[kPathSize], prefix[kPathSize];
  std::snprintf(work, sizeof work, "%s", App.CurrentPath);
  joinpath(work, pattern, sizeof work);
  dirpart(work, dir, sizeof dir);
  listfiles(work, &Names);
  int index = 0;
  const char* picked = filelist(&Names, &index);
  if (!picked) return;
  name_prefix(dir, App.CurrentPath, prefix, sizeof prefix);
  set_input_name(prefix, picked);
}
