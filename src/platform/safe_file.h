// Replacing a file without putting its earlier bytes at risk: the new
// content goes to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), which is renamed over the target only
// when every write and the close succeeded, and removed otherwise. Used for
// .im images, PNG pages and captures, and the configuration file.
#pragma once
#include <cstddef>

struct DosFile;

// A free temporary name in the folder of target (DOS names: '\' or '/'
// separate folders); false when the name would not fit or none is free.
bool safe_temp_name(const char* target, char* temp, std::size_t size);
// Renames temp over target when ok, else removes temp; true when renamed.
bool safe_commit(const char* temp, const char* target, bool ok);

constexpr int kSafeNameBytes = 1024;   // host paths of captures may be long

// One file being replaced: open, write through stream, then close.
struct SafeFile {
  DosFile* stream = nullptr;
  char temp[kSafeNameBytes] = "";
  char target[kSafeNameBytes] = "";
};
// Opens a temporary for target in mode ("w", "wb"); the stream, or null.
DosFile* safe_open(SafeFile& f, const char* target, const char* mode);
// Closes the stream and commits: true when target holds the new bytes.
// ok false (the caller saw a write fail) keeps the earlier file.
bool safe_close(SafeFile& f, bool ok = true);
