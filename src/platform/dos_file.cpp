// DOS buffered streams over host stdio. Text mode is done here, a byte at a
// time: "\n" goes out as CR LF; on reading CR LF comes back as "\n" and
// Ctrl-Z ends the text. The standard streams talk to the console, and so do
// the device names (CON, NUL, PRN, LPT1, LPT2) wherever they are opened.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/write_folder.h"

namespace {
enum class Kind { Disk, ConsoleIn, ConsoleOut, Null };
}

// A file's bytes read whole: not cleared before the read fills them.
struct ReadBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

struct DosFile {
  Kind kind = Kind::Disk;
  std::FILE* host = nullptr;
  bool text = true;
  bool eof = false;      // the end was read (or Ctrl-Z in text mode)
  bool error = false;
  int error_number = 0;  // errno of the first failure, given again by close and flush
  long append_start = -1; // appending: the length the file had, given back if a write fails
  std::string line;      // stdin: the rest of the line typed last
  std::size_t line_pos = 0;
  // A file read whole, read from memory (host is null then) up to its end,
  // as a stream over a fixed buffer would: pos is where the next read begins.
  std::shared_ptr<const ReadBytes> bytes;
  std::size_t pos = 0;
};

namespace {
DosFile make_standard(Kind kind) {
  DosFile f;
  f.kind = kind;
  return f;
}
DosFile std_in = make_standard(Kind::ConsoleIn);
DosFile std_out = make_standard(Kind::ConsoleOut);
DosFile std_err = make_standard(Kind::ConsoleOut);
DosFile std_aux = make_standard(Kind::Null);
DosFile std_prn = make_standard(Kind::Null);

long disk_space = -1;   // bytes that may still be written; -1 without limit
long disk_writes = 0;   // write calls on disk files since the start
long fail_write_at = 0; // the write call that is to fail; 0: none

bool is_standard(const DosFile* f) {
  return f == &std_in || f == &std_out || f == &std_err || f == &std_aux || f == &std_prn;
}

// Marks the stream failed, keeping the number of its first failure: the
// calls made since (a message on the console) may have changed errno.
void fail(DosFile* f) {
  if (!f->error) f->error_number = errno;
  f->error = true;
}

// One raw byte onto a disk file, counting it against the space left.
bool put_raw(DosFile* f, int byte) {
  if (disk_space == 0) {
    errno = ENOSPC;
    fail(f);
    return false;
  }
  if (!f->host) errno = EBADF;   // a file read whole takes no bytes
  if (!f->host || std::fputc(byte, f->host) == EOF) {
    fail(f);
    return false;
  }
  if (disk_space > 0) --disk_space;
  return true;
}

int get_console_byte(DosFile* f) {
  if (f->line_pos >= f->line.size()) {
    if (f->eof) return -1;
    char buf[256];
    con_gets(buf, sizeof buf - 1);
    if (buf[0] == '\0' && kb_input_ended()) {
      f->eof = true;
      return -1;
    }
    f->line = buf;
    f->line += '\n';
    f->line_pos = 0;
  }
  return static_cast<unsigned char>(f->line[f->line_pos++]);
}
}  // namespace

void dos_size_limit_fails_writes() {
#ifdef SIGXFSZ
  ::signal(SIGXFSZ, SIG_IGN);
#endif
}

void dos_set_disk_space(long bytes) { disk_space = bytes < 0 ? -1 : bytes; }

namespace {

// DOS finds its devices by the name part alone: in any folder, with any
// extension, in any case. Returns "CON", "NUL", "LPT1", "LPT2" or null; PRN
// is LPT1.
const char* device_of(const char* name) {
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  std::string stem;
  for (const char* p = base; *p && *p != '.'; ++p) stem += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  static const char* const kDevices[][2] = {{"CON", "CON"}, {"NUL", "NUL"}, {"PRN", "LPT1"}, {"LPT1", "LPT1"}, {"LPT2", "LPT2"}};
  for (const auto& d : kDevices)
    if (stem == d[0]) return d[1];
  return nullptr;
}

// The console reads standard input and writes standard output; NUL takes
// everything and gives nothing. Text sent to a printer goes, in text mode,
// to lpt1.txt or lpt2.txt in the current folder, beside the printed pages;
// a printer has nothing to read.
// What an appending stream adds is all or nothing: the length the file had
// is kept, and a close after a failed write cuts the file back to it.
void mark_append_start(DosFile* f) {
  if (std::fseek(f->host, 0, SEEK_END) == 0) f->append_start = std::ftell(f->host);
}

DosFile* open_device(const char* device, bool reading) {
  auto* f = new DosFile;
  std::string dev = device;
  if (dev == "CON") {
    f->kind = reading ? Kind::ConsoleIn : Kind::ConsoleOut;
  } else if (dev == "NUL" || reading) {
    f->kind = Kind::Null;
  } else {
    f->host = std::fopen(dev == "LPT1" ? "lpt1.txt" : "lpt2.txt", "ab");
    if (!f->host) {
      delete f;
      return nullptr;
    }
    mark_append_start(f);
  }
  return f;
}

}  // namespace

void dos_fail_write_at(long n) { fail_write_at = n; }

long dos_disk_writes() { return disk_writes; }

DosFile* dos_fopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  char base = mode[0];
  if (base != 'r' && base != 'w' && base != 'a') {
    errno = EINVAL;
    return nullptr;
  }
  bool plus = std::strchr(mode, '+') != nullptr;
  bool binary = std::strchr(mode, 'b') != nullptr;
  if (const char* device = device_of(name)) return open_device(device, base == 'r' && !plus);
  std::string path = dos_written_path(name, base != 'r' || plus);
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  char host_mode[4] = {base, plus ? '+' : 'b', plus ? 'b' : '\0', '\0'};
  std::FILE* host = std::fopen(path.c_str(), host_mode);
  if (!host) return nullptr;
  // The host opens a folder for reading; DOS refuses it, as the system expects.
  struct stat st;
  if (::fstat(::fileno(host), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(host);
    errno = EACCES;
    return nullptr;
  }
  auto* f = new DosFile;
  f->host = host;
  f->text = !binary;
  if (base == 'a') mark_append_start(f);
  return f;
}

DosFile* dos_fdopen(int fd, const char* mode) {
  bool binary = std::strchr(mode, 'b') != nullptr;
  std::FILE* host = ::fdopen(fd, mode[0] == 'r' ? "rb" : "wb");
  if (!host) {
    ::close(fd);
    return nullptr;
  }
  auto* f = new DosFile;
  f->host = host;
  f->text = !binary;
  return f;
}

namespace {

// A file up to this size is read whole in one call and read on from memory.
constexpr off_t kWholeReadMax = 1 << 20;

DosFile* memory_stream(std::shared_ptr<const ReadBytes> bytes, const char* mode) {
  auto* f = new DosFile;
  f->text = std::strchr(mode, 'b') == nullptr;
  f->bytes = std::move(bytes);
  return f;
}

// The bytes of the open file fd, which holds size bytes as it was last
// seen; a file that has grown meanwhile is read to its end.
bool read_whole(int fd, off_t size, ReadBytes& bytes) {
  std::size_t room = static_cast<std::size_t>(size) + 1;
  bytes.data.reset(new char[room]);
  std::size_t got = 0;
  for (;;) {
    ssize_t n = ::read(fd, bytes.data.get() + got, room - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got += static_cast<std::size_t>(n);
    // A short read of an ordinary file is its end.
    if (got < room) break;
    std::unique_ptr<char[]> more(new char[room * 2]);
    std::memcpy(more.get(), bytes.data.get(), got);
    bytes.data = std::move(more);
    room *= 2;
  }
  bytes.size = got;
  return true;
}

// Opens the host path of an ordinary file for reading, refusing whatever
// else it names without waiting on it; its status in st.
int open_ordinary(const std::string& path, struct stat& st) {
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (path.empty()) errno = ENOENT;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// The bytes of the open ordinary file, which is then closed; null (errno
// set) when the read failed.
std::shared_ptr<const ReadBytes> read_and_close(int fd, const struct stat& st) {
  auto bytes = std::make_shared<ReadBytes>();
  bool read = read_whole(fd, st.st_size, *bytes);
  int saved = errno;
  ::close(fd);
  errno = saved;
  return read ? bytes : nullptr;
}

// The host path of a name and the status of what it leads to; false when
// there is nothing there.
bool host_status(const char* name, std::string& path, struct stat& st) {
  path = dos_written_path(name, false, &st);
  return !path.empty() && (st.st_mode != 0 || ::stat(path.c_str(), &st) == 0);
}
}  // namespace

bool dos_file_readable(const char* name) {
  if (!name || device_of(name)) return false;
  std::string path;
  struct stat st;
  return host_status(name, path, st) && S_ISREG(st.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

namespace {

// A file read whole and the state it was read in; a file of the same
// state holds the same bytes.
struct KeptFile {
  std::string path;
  struct stat st;
  std::shared_ptr<const ReadBytes> bytes;
};
std::vector<KeptFile> kept_files;
constexpr std::size_t kKeptMax = 8;

bool same_state(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A file changed in the last seconds may change again without its times
// moving on (the clock of a file's times is coarse, a second or two on
// some disks): it is read again next time. Every change of a file moves its
// ctime, which nobody can set back.
bool settled(const struct stat& st) {
  std::timespec now{};
  return ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && now.tv_sec - st.st_ctim.tv_sec > 2;
}

KeptFile* kept_file(const std::string& path) {
  for (KeptFile& k : kept_files)
    if (k.path == path) return &k;
  return nullptr;
}

void keep(const std::string& path, const struct stat& st, std::shared_ptr<const ReadBytes> bytes) {
  KeptFile* k = kept_file(path);
  if (!k) {
    if (kept_files.size() >= kKeptMax) kept_files.erase(kept_files.begin());
    k = &kept_files.emplace_back();
    k->path = path;
  }
  k->st = st;
  k->bytes = std::move(bytes);
}

// An ordinary file for reading: a small one read whole (or taken as kept,
// when keeping and it has not changed since), a larger one from the disk.
DosFile* read_stream(const char* name, const char* mode, bool keeping) {
  if (!name || device_of(name)) {
    errno = ENODEV;
    return nullptr;
  }
  std::string path;
  struct stat st;
  if (keeping) {
    if (!host_status(name, path, st)) {
      if (path.empty()) errno = ENOENT;
      return nullptr;
    }
    // Not even opened otherwise: opening a FIFO would let its writer go on
    // to write into a pipe nobody reads.
    if (!S_ISREG(st.st_mode)) {
      errno = EINVAL;
      return nullptr;
    }
    KeptFile* k = kept_file(path);
    if (k && same_state(k->st, st)) return memory_stream(k->bytes, mode);
  } else {
    path = dos_written_path(name, false);
  }
  int fd = open_ordinary(path, st);
  if (fd < 0) return nullptr;
  if (st.st_size > kWholeReadMax) {
    ::fcntl(fd, F_SETFL, 0);   // of the flags F_SETFL changes, only O_NONBLOCK was set
    return dos_fdopen(fd, mode);
  }
  std::shared_ptr<const ReadBytes> bytes = read_and_close(fd, st);
  if (!bytes) return nullptr;
  if (keeping && settled(st)) keep(path, st, bytes);
  return memory_stream(std::move(bytes), mode);
}

}  // namespace

DosFile* dos_fopen_file(const char* name, const char* mode) { return read_stream(name, mode, false); }

DosFile* dos_fopen_kept(const char* name, const char* mode) { return read_stream(name, mode, true); }

int dos_fclose(DosFile* f) {
  if (!f) return -1;
  if (is_standard(f)) return 0;
  bool failed = f->error || (f->host && std::ferror(f->host));
  if (failed && f->append_start >= 0) {
    std::fflush(f->host);
    if (::ftruncate(::fileno(f->host), f->append_start) != 0 && !f->error_number) f->error_number = errno;
  }
  if (f->host && std::fclose(f->host) != 0 && !failed) {
    failed = true;
    f->error_number = errno;
  }
  if (failed && f->error_number) errno = f->error_number;
  delete f;
  return failed ? -1 : 0;
}

namespace {
// The next byte of a disk stream as it stands in the file, or EOF.
int raw_get(DosFile* f) {
  if (f->host) return std::fgetc(f->host);
  return f->pos < f->bytes->size ? static_cast<unsigned char>(f->bytes->data[f->pos++]) : EOF;
}

// Puts the byte raw_get gave last back in front.
void raw_unget(DosFile* f, int c) {
  if (f->host) std::ungetc(c, f->host);
  else --f->pos;
}
}  // namespace

int dos_fgetc(DosFile* f) {
  if (!f) return -1;
  switch (f->kind) {
    case Kind::ConsoleIn: return get_console_byte(f);
    case Kind::ConsoleOut:
    case Kind::Null: return -1;
    case Kind::Disk: break;
  }
  if (f->eof) return -1;
  int c = raw_get(f);
  if (c == EOF) {
    if (f->host && std::ferror(f->host)) fail(f);
    f->eof = true;
    return -1;
  }
  if (!f->text) return c;
  if (c == 0x1A) {   // Ctrl-Z ends the text; stay in front of it
    raw_unget(f, c);
    f->eof = true;
    return -1;
  }
  if (c == '\r') {
    int next = raw_get(f);
    if (next == '\n') return '\n';
    if (next != EOF) raw_unget(f, next);
  }
  return c;
}

namespace {
// Counts one write call on a disk file; false for the call that is to fail,
// which then fails as a device error would.
bool write_allowed(DosFile* f) {
  if (f->kind != Kind::Disk || ++disk_writes != fail_write_at) return true;
  errno = EIO;
  fail(f);
  return false;
}

int put_byte(unsigned char byte, DosFile* f) {
  switch (f->kind) {
    case Kind::ConsoleOut: con_write(reinterpret_cast<const char*>(&byte), 1); return byte;
    case Kind::Null: return byte;
    case Kind::ConsoleIn: errno = EBADF; fail(f); return -1;
    case Kind::Disk: break;
  }
  if (f->text && byte == '\n' && !put_raw(f, '\r')) return -1;
  return put_raw(f, byte) ? byte : -1;
}
}  // namespace

int dos_fputc(int c, DosFile* f) {
  if (!f || !write_allowed(f)) return -1;
  return put_byte(static_cast<unsigned char>(c), f);
}

std::size_t dos_fread(void* buf, std::size_t size, std::size_t n, DosFile* f) {
  if (!f || size == 0 || n == 0) return 0;
  if (f->kind == Kind::Disk && !f->text) {
    if (f->eof) return 0;
    std::size_t got;
    if (f->host) {
      got = std::fread(buf, size, n, f->host);
    } else {
      // What is left, a last part of an item too, as a stream reads it.
      std::size_t left = f->bytes->size - f->pos;
      std::size_t take = n <= left / size ? size * n : left;
      std::memcpy(buf, f->bytes->data.get() + f->pos, take);
      f->pos += take;
      got = take / size;
    }
    if (got < n) {
      if (f->host && std::ferror(f->host)) fail(f);
      f->eof = true;
    }
    return got;
  }
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t total = size * n, done = 0;
  while (done < total) {
    int c = dos_fgetc(f);
    if (c < 0) break;
    out[done++] = static_cast<unsigned char>(c);
  }
  return done / size;
}

std::size_t dos_fwrite(const void* buf, std::size_t size, std::size_t n, DosFile* f) {
  if (!f || size == 0 || n == 0) return 0;
  const auto* in = static_cast<const unsigned char*>(buf);
  std::size_t total = size * n;
  if (f->kind == Kind::ConsoleOut) {
    con_write(reinterpret_cast<const char*>(in), total);
    return n;
  }
  if (f->kind == Kind::Null) return n;
  if (!write_allowed(f)) return 0;
  if (f->kind == Kind::Disk && f->host && !f->text && disk_space < 0) {
    std::size_t put = std::fwrite(buf, size, n, f->host);
    if (put < n) fail(f);
    return put;
  }
  std::size_t done = 0;
  while (done < total && put_byte(in[done], f) >= 0) ++done;
  return done / size;
}

char* dos_fgets(char* buf, int size, DosFile* f) {
  if (!f || size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = dos_fgetc(f);
    if (c < 0) break;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n == 0 ? nullptr : buf;
}

int dos_fputs(const char* text, DosFile* f) {
  std::size_t n = std::strlen(text);
  return dos_fwrite(text, 1, n, f) == n ? 0 : -1;
}

int dos_fprintf(DosFile* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(copy);
    return -1;
  }
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, copy);
  va_end(copy);
  return dos_fwrite(text.data(), 1, static_cast<std::size_t>(n), f) == static_cast<std::size_t>(n) ? n : -1;
}

namespace {
// A file read whole seeks within its bytes, to its end at most.
bool seek_in_memory(DosFile* f, long offset, int whence) {
  long size = static_cast<long>(f->bytes->size);
  long from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long>(f->pos) : size;
  if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset < -from || offset > size - from) {
    errno = EINVAL;
    return false;
  }
  f->pos = static_cast<std::size_t>(from + offset);
  return true;
}
}  // namespace

int dos_fseek(DosFile* f, long offset, int whence) {
  if (!f || f->kind != Kind::Disk) return -1;
  if (f->host ? std::fseek(f->host, offset, whence) != 0 : !seek_in_memory(f, offset, whence)) return -1;
  f->eof = false;
  return 0;
}

long dos_ftell(DosFile* f) {
  if (!f || f->kind != Kind::Disk) return -1;
  return f->host ? std::ftell(f->host) : static_cast<long>(f->pos);
}

int dos_feof(DosFile* f) { return f && f->eof ? 1 : 0; }

int dos_ferror(DosFile* f) { return f && f->error ? 1 : 0; }

int dos_fflush(DosFile* f) {
  if (!f) return -1;
  if (f->kind != Kind::Disk) return 0;
  if (f->host && std::fflush(f->host) != 0) fail(f);
  if (!f->error) return 0;
  if (f->error_number) errno = f->error_number;
  return -1;
}

DosFile* dos_stdin() { return &std_in; }
DosFile* dos_stdout() { return &std_out; }
DosFile* dos_stderr() { return &std_err; }
DosFile* dos_stdaux() { return &std_aux; }
DosFile* dos_stdprn() { return &std_prn; }

int dos_remove(const char* name) {
  std::string path = dos_written_path(name, false);
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  return ::remove(path.c_str()) == 0 ? 0 : -1;
}

bool dos_is_device(const char* name) { return name && device_of(name); }

int dos_rename(const char* from, const char* to) {
  std::string src = dos_written_path(from, false);
  std::string dst = dos_written_path(to, true);
  if (src.empty() || dst.empty()) {
    errno = ENOENT;
    return -1;
  }
  return std::rename(src.c_str(), dst.c_str()) == 0 ? 0 : -1;
}
