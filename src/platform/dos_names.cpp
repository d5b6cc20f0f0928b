// The DOS path helpers: joining, the closing separator, folder and file parts.
#include "platform/dos_names.h"

#include <cstring>

// Builds and splits DOS paths in caller-owned, zero-terminated buffers. Joining goes through
// addslash and append_cut down to copy_cut, which does the cutting, so an overlong result is
// shortened without notice. dirpart takes whatever file_part leaves in front, so the two always
// split a path at the same place.
bool is_path_separator(char c) { return c == '\\' || c == '/'; }

bool is_absolute_name(const char* name) { return is_path_separator(name[0]) || (name[0] && name[1] == ':'); }

// memmove lets text overlap out; a size of zero or less leaves out untouched.
void copy_cut(char* out, int size, const char* text) {
  if (size <= 0) return;
  std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
  std::memmove(out, text, n);
  out[n] = 0;
}

void append_cut(char* out, int size, const char* text) {
  std::size_t len = std::strlen(out);
  if (len + 1 >= static_cast<std::size_t>(size)) return;
  copy_cut(out + len, size - static_cast<int>(len), text);
}

const char* file_part(const char* path) {
  const char* p = path;
  // A colon counts only at index 1, so "C:A.IM" gives "A.IM" while "AB:C" stays whole.
  for (int i = 0; path[i]; ++i)
    if (is_path_separator(path[i]) || (i == 1 && path[i] == ':')) p = path + i + 1;
  return p;
}

void addslash(char* path, int size) {
  std::size_t n = std::strlen(path);
  // An empty path means the current folder; a separator added here would turn it into the root.
  if (n == 0) return;
  // Already ends in a separator: the root "\", a drive root "C:\" or "C:\IMG\".
  if (is_path_separator(path[n - 1])) return;
  append_cut(path, size, "\\");
}

void joinpath(char* dir, const char* name, int size) {
  if (!name) return;
  if (is_absolute_name(name)) {
    copy_cut(dir, size, name);
    return;
  }
  if (!*name) name = "*.*";
  addslash(dir, size);
  append_cut(dir, size, name);
}

// The closing separator or drive colon stays: "C:\IMG\A.IM" gives "C:\IMG\", "C:A.IM" gives "C:".
void dirpart(const char* path, char* out, int size) {
  std::size_t end = static_cast<std::size_t>(file_part(path) - path);
  if (end > static_cast<std::size_t>(size - 1)) end = static_cast<std::size_t>(size - 1);
  std::memmove(out, path, end);
  out[end] = 0;
}

bool dos_name_allowed(const char* name, bool pattern) {
  // Read as unsigned, bytes above 0x7F don't fall under the control character test.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (*p < 0x20 || *p == 0x7F || std::strchr("\"<>|", *p)) return false;
    if (!pattern && (*p == '*' || *p == '?')) return false;
  }
  return true;
}

void shown_name(const char* name, char (&out)[kShownName + 1]) {
  std::size_t n = std::strlen(name);
  if (n <= static_cast<std::size_t>(kShownName)) {
    std::memcpy(out, name, n + 1);
    return;
  }
  const char* dot = std::strrchr(name, '.');
  std::size_t ext = dot && dot != name && std::strlen(dot) <= 4 ? std::strlen(dot) : 0;
  // For COINS-THRESH.IM ext is 3, dot included, so stem is 12 - 1 - 3 = 8.
  std::size_t stem = static_cast<std::size_t>(kShownName) - 1 - ext;
  std::memcpy(out, name, stem);
  out[stem] = '~';
  std::memcpy(out + stem + 1, name + n - ext, ext);
  out[kShownName] = '\0';
}
