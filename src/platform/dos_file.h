// DOS buffered streams. A mode without 'b' is DOS text mode: "\n" is written
// as CR LF, CR LF reads as "\n" and Ctrl-Z ends the text. Names are DOS
// names mapped onto the host (dos_path.h). The five standard streams are
// stdin, stdout, stderr, stdaux and stdprn.
#pragma once
#include <cstddef>

struct DosFile;

DosFile* dos_fopen(const char* name, const char* mode);   // "r", "w", "a", "r+", with 'b'; null on failure
int dos_fclose(DosFile* f);                                // 0, or -1 when the data could not be written
std::size_t dos_fread(void* buf, std::size_t size, std::size_t n, DosFile* f);
std::size_t dos_fwrite(const void* buf, std::size_t size, std::size_t n, DosFile* f);
int dos_fgetc(DosFile* f);                                 // -1 at the end
int dos_fputc(int c, DosFile* f);
char* dos_fgets(char* buf, int size, DosFile* f);          // null at the end
int dos_fputs(const char* text, DosFile* f);
int dos_fprintf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_fseek(DosFile* f, long offset, int whence);        // SEEK_SET, SEEK_CUR, SEEK_END
long dos_ftell(DosFile* f);
int dos_feof(DosFile* f);
int dos_ferror(DosFile* f);
int dos_fflush(DosFile* f);

DosFile* dos_stdin();
DosFile* dos_stdout();
DosFile* dos_stderr();
DosFile* dos_stdaux();
DosFile* dos_stdprn();

// A disk stream over an open host descriptor, which it then owns (the safe
// write's temporaries); mode as for dos_fopen. Null on failure (fd closed).
DosFile* dos_fdopen(int fd, const char* mode);
// Opens an ordinary disk file for reading ("r" or "rb"): a device name, a
// folder, a FIFO or a host device is refused (null, errno set) without
// waiting on it, so that a settings file can never hang or flood a reader.
DosFile* dos_fopen_file(const char* name, const char* mode);
// The same for a file read again and again (the configuration, a macro):
// its bytes are kept and read from the disk again only once the file has
// changed (its size, times or identity). Null for whatever dos_fopen_file
// refuses.
DosFile* dos_fopen_kept(const char* name, const char* mode);
// True when dos_fopen_file would open the name, found without opening it.
bool dos_file_readable(const char* name);

int dos_remove(const char* name);                  // 0 on success
int dos_rename(const char* from, const char* to);  // 0 on success; replaces an existing 'to'
// True when dos_fopen takes the name for a device (CON, NUL, PRN, LPT1,
// LPT2 in any folder, with any extension, in any case), not a disk file.
bool dos_is_device(const char* name);

// A write past the host's file size limit (ulimit -f) fails like a write to
// a full disk, with its message, instead of ending the program; called once
// at start-up. Child programs get the host's default back (dos_exec).
void dos_size_limit_fails_writes();

// Fault injection for tests: after this many more bytes written to disk
// files, every write fails as on a full disk (-1: no limit, the default).
void dos_set_disk_space(long bytes);
// Fault injection for tests: the n-th write call (fputc, fwrite, fputs,
// fprintf) on a disk file since the start (1-based) fails as a device error
// (0: none), and the count of those calls so far.
void dos_fail_write_at(long n);
long dos_disk_writes();
