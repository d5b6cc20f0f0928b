// Temporary file beside the target, rename on success.
#include "platform/safe_file.h"

#include <cstdio>
#include <cstring>

#include "platform/dos_file.h"

// Opening claims the first numbered name in the target's folder that cannot be opened for reading;
// closing folds any stream error into ok, so a failed write deletes the temporary instead of
// renaming it.
bool safe_temp_name(const char* target, char* temp, std::size_t size) {
  std::size_t cut = 0;
  for (std::size_t i = 0; target[i]; ++i)
    if (target[i] == '\\' || target[i] == '/' || (i == 1 && target[i] == ':')) cut = i + 1;
  // The name made below needs 11 bytes with its terminator; with size 1024, a folder part of up to
  // 1010 characters passes.
  if (cut + 13 >= size) return false;
  for (int k = 0; k < 1000; ++k) {
    std::memcpy(temp, target, cut);
    std::snprintf(temp + cut, size - cut, "~HV%03d.TMP", k);
    DosFile* f = dos_fopen(temp, "rb");
    if (!f) return true;
    dos_fclose(f);
  }
  return false;
}

bool safe_commit(const char* temp, const char* target, bool ok) {
  if (ok && dos_rename(temp, target) == 0) return true;
  dos_remove(temp);
  return false;
}

DosFile* safe_open(SafeFile& f, const char* target, const char* mode) {
  f = SafeFile{};
  if (std::strlen(target) >= sizeof f.target) return nullptr;
  std::strcpy(f.target, target);
  if (!safe_temp_name(target, f.temp, sizeof f.temp)) return nullptr;
  f.stream = dos_fopen(f.temp, mode);
  return f.stream;
}

bool safe_close(SafeFile& f, bool ok) {
  if (!f.stream) return false;
  // The error flag also catches an earlier failed write that the caller did not notice.
  if (dos_fflush(f.stream) != 0 || dos_ferror(f.stream)) ok = false;
  if (dos_fclose(f.stream) != 0) ok = false;
  // A repeated close now returns false at the top instead of committing twice.
  f.stream = nullptr;
  return safe_commit(f.temp, f.target, ok);
}
