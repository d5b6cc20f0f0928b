// Replacing a file without putting its earlier bytes at risk: the new
// content goes to a temporary file in the target's folder (so the rename
// cannot cross file systems), which takes the target's place only when every
// write and the close succeeded, and is removed otherwise. The temporary is
// created exclusively and never through a link; where the host allows, it
// has no name at all until it is complete, so an interrupted save leaves
// nothing behind. A target that is a link has its real file replaced and
// the link kept, as editors do; a replaced file keeps its permissions.
// Used for .im images, PNG pages and captures, the configuration file, the
// window settings, the recording and the outputs of a run over many images
// (a file written through standard output, and a folder of files).
#pragma once

struct DosFile;
struct stat;

constexpr int kSafeNameBytes = 1024;   // host paths of captures may be long

// What a write to a name would meet, found without creating anything.
enum class SafeProbe {
  Missing,    // no file yet, and the folder takes a new one
  Writable,   // an ordinary file that may be replaced
  Refused,    // cannot be written: no such folder, no permission, not an ordinary file
};
SafeProbe safe_probe(const char* name);            // a DOS name (dos_path.h); a device is Refused
SafeProbe safe_probe_host(const char* host_path);

// One file being written: open, write through stream, then close.
struct SafeFile {
  DosFile* stream = nullptr;
  int unnamed = -1;                   // the unnamed temporary, kept open to give it a name at the end
  char temp[kSafeNameBytes] = "";     // the named temporary, when the host has no unnamed ones
  char target[kSafeNameBytes] = "";   // host path of the file that is replaced (a link's real file)
  bool replace = true;                // false: the close fails rather than replace an existing file
  bool settled = false;               // safe_settle put it in place; the stream now writes there
};
// Opens a temporary for a DOS name in mode ("w", "wb"); the stream, or null
// (also for a device name: writing it would make a disk file of that name).
DosFile* safe_open(SafeFile& f, const char* name, const char* mode, bool replace = true);
// The same for a host path. With replace false (either) the file must still
// be new when it is closed: the close fails if another one took its name.
DosFile* safe_open_host(SafeFile& f, const char* host_path, const char* mode, bool replace = true);
// For a writer that opens the file itself by name (to read it back as it
// writes): an empty temporary named in f.temp, created exclusively, which
// safe_close then puts in place. False when none could be made.
bool safe_named_temp(SafeFile& f, const char* host_path);
// For a writer that writes through a descriptor (standard output): the
// temporary opened onto descriptor onto, which the caller moves elsewhere
// (or closes) before safe_close commits what was written; false (errno
// set) when none could be made. named, when given, is host_path's own
// status (lstat) as the caller just took it, st_mode 0 when nothing is
// there: the path is not looked at again.
bool safe_open_onto(SafeFile& f, const char* host_path, int onto, bool replace = true,
                    const struct stat* named = nullptr);
// Closes the stream and commits: true when target holds the new bytes.
// ok false (the caller saw a write fail) keeps the earlier file.
bool safe_close(SafeFile& f, bool ok = true);
// Puts what was written so far in place at once, before another program is
// to see it (the macro's run statement), and goes on writing to the file
// there directly; the close then only closes. False when it could not.
bool safe_settle(SafeFile& f);
// The whole content at once, through safe_open_host and safe_close.
bool safe_write_host(const char* host_path, const void* bytes, unsigned long size);

// A folder filled whole before it appears: made under a temporary name
// beside its place, removed with all it holds if a signal ends the program
// meanwhile, and put in place at the close, over an earlier folder (a
// link's real one) with replace, else only where nothing has the name.
struct SafeFolder {
  char temp[kSafeNameBytes] = "";
  char target[kSafeNameBytes] = "";
  bool replace = false;
};
// The temporary folder's host path in d.temp; false when none could be made.
bool safe_folder_open(SafeFolder& d, const char* host_path, bool replace);
// ok false removes the temporary and all it holds; true when the folder
// stands at its name with what was written into it.
bool safe_folder_close(SafeFolder& d, bool ok);

// For tests: the temporaries used where the host has unnamed ones, so that
// every way is tried on every host.
enum class SafeTemporaries {
  Unnamed,         // the default: unnamed, linked by their descriptor where the user may
  UnnamedByPath,   // unnamed, linked through /proc, as where the user may not
  Named,           // named, as on hosts without unnamed ones
};
void safe_use_temporaries(SafeTemporaries kind);
