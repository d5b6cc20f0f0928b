// The safe write: an exclusive temporary in the target's folder, renamed
// over the target's real file when complete; the same for whole folders.
#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/dos_file.h"
#include "platform/write_folder.h"

namespace {

constexpr int kLinkHops = 40;     // as the host gives up on a loop of links
constexpr int kTempTries = 100;   // random names to try before giving up
SafeTemporaries temporaries = SafeTemporaries::Unnamed;

std::string folder_of(const std::string& path) {
  std::size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// The file a path stands for once its links are followed to their end (which
// may not exist yet); empty for a loop. found, when asked for, is that
// file's status, st_mode 0 when there is none. named, when given, is the
// path's own status as the caller just looked (st_mode 0: nothing there).
std::string real_file(std::string path, struct stat* found = nullptr, const struct stat* named = nullptr) {
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat st;
    bool looked = hop == 0 && named;
    if (looked) st = *named;
    if (looked ? st.st_mode == 0 : ::lstat(path.c_str(), &st) != 0) {
      if (found) found->st_mode = 0;
      return path;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (found) *found = st;
      return path;
    }
    char link[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return "";
    link[n] = '\0';
    path = link[0] == '/' ? std::string(link) : folder_of(path) + "/" + link;
  }
  return "";
}

// Named temporaries in being, files and folders, removed by the handler if
// a signal ends the program while they exist; the handlers are in place
// only meanwhile, and a signal the program ignores is left alone. Every
// step that makes or names a temporary runs with those signals held back
// (Hold), so that no signal falls between a name appearing and its entry.
// Every signal whose default ends the process, SIGKILL (which nothing can
// catch) apart: a closed pipe or a user's signal too, and a fault.
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGXFSZ, SIGXCPU, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                            SIGVTALRM, SIGPROF, SIGSYS, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kPendingMax = 16;
char pending[kPendingMax][kSafeNameBytes];
bool pending_folder[kPendingMax];
volatile sig_atomic_t pending_count = 0;
struct sigaction before[kSignalCount];
bool installed[kSignalCount];

struct Hold {
  sigset_t was;
  Hold() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kSignals) sigaddset(&held, sig);
    ::sigprocmask(SIG_BLOCK, &held, &was);
  }
  ~Hold() { ::sigprocmask(SIG_SETMASK, &was, nullptr); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

// A folder and all it holds, from inside a signal handler: system calls
// only. Where the host cannot list a folder that way the folder stays.
void remove_tree(int at, const char* name) {
  if (::unlinkat(at, name, 0) == 0 || errno != EISDIR) return;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char entries[4096];
  for (long n; (n = ::syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
    for (long k = 0; k < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(entries + k);
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) remove_tree(fd, e->d_name);
      k += e->d_reclen;
    }
  }
  ::close(fd);
#endif
  ::unlinkat(at, name, AT_REMOVEDIR);
}

void remove_pending(int sig) {
  for (int i = 0; i < pending_count; ++i) {
    if (pending_folder[i]) remove_tree(AT_FDCWD, pending[i]);
    else ::unlink(pending[i]);
  }
  pending_count = 0;
  for (std::size_t k = 0; k < kSignalCount; ++k)
    if (installed[k] && kSignals[k] == sig) ::sigaction(sig, &before[k], nullptr);
  ::raise(sig);   // delivered on return, to what was there before
}

// Called with the signals held.
void watch(const char* temp, bool folder = false) {
  if (pending_count == kPendingMax) return;
  if (pending_count == 0) {
    for (std::size_t k = 0; k < kSignalCount; ++k) {
      struct sigaction now {};
      installed[k] = ::sigaction(kSignals[k], nullptr, &before[k]) == 0 && before[k].sa_handler != SIG_IGN;
      if (!installed[k]) continue;
      now.sa_handler = remove_pending;
      sigemptyset(&now.sa_mask);
      ::sigaction(kSignals[k], &now, nullptr);
    }
  }
  std::strcpy(pending[pending_count], temp);
  pending_folder[pending_count] = folder;
  pending_count = pending_count + 1;
}

void unwatch(const char* temp) {
  Hold hold;
  int n = pending_count;
  for (int i = 0; i < n; ++i) {
    if (std::strcmp(pending[i], temp) != 0) continue;
    if (i != n - 1) {
      std::strcpy(pending[i], pending[n - 1]);
      pending_folder[i] = pending_folder[n - 1];
    }
    pending_count = n - 1;
    break;
  }
  if (pending_count > 0 || n == 0) return;
  for (std::size_t k = 0; k < kSignalCount; ++k)
    if (installed[k]) ::sigaction(kSignals[k], &before[k], nullptr);
}

// A fresh name in the folder; unpredictable, so that nobody can plant a link
// under it in advance (the exclusive create refuses one anyway).
std::string random_name(const std::string& folder) {
  static std::mt19937_64 draw{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, "/~HV%08llX.TMP", static_cast<unsigned long long>(draw() & 0xFFFFFFFFull));
  return folder + name;
}

bool fits(const std::string& path) { return path.size() < static_cast<std::size_t>(kSafeNameBytes); }

// The temporary in the folder: unnamed where the host allows it and can
// name it later, else under a random name created exclusively without
// following a link. The descriptor, or -1. With keep the mode is set as
// given (the umask would cut it), else the host applies its umask to it.
// With shared an unnamed temporary's descriptor is f.unnamed itself, else
// a copy the caller may close.
int open_temp(SafeFile& f, const std::string& folder, mode_t mode, bool keep, bool unnamed, bool shared) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  // What the host offers is looked at once: a run writes many files.
  static const bool named_later = ::access("/proc/self/fd", X_OK) == 0;
  static bool gives_files = false;
  if (unnamed && temporaries != SafeTemporaries::Named && named_later) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    struct stat st;
    if (fd >= 0 && !gives_files && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);   // a host that opened something else than a new file
      fd = -1;
    }
    if (fd >= 0) {
      gives_files = true;
      f.unnamed = shared ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (f.unnamed >= 0 && (!keep || ::fchmod(fd, mode) == 0)) return fd;
      ::close(fd);
      if (f.unnamed >= 0 && f.unnamed != fd) ::close(f.unnamed);
      f.unnamed = -1;
      return -1;
    }
  }
#else
  (void)unnamed;
  (void)shared;
#endif
  for (int k = 0; k < kTempTries; ++k) {
    std::string temp = random_name(folder);
    if (!fits(temp)) return -1;
    int fd, failure;
    {
      Hold hold;
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      failure = errno;
      if (fd >= 0) {
        std::strcpy(f.temp, temp.c_str());
        watch(f.temp);
      }
    }
    if (fd < 0 && failure == EEXIST) continue;
    if (fd < 0) return -1;
    if (!keep || ::fchmod(fd, mode) == 0) return fd;
    ::close(fd);
    Hold hold;
    ::unlink(f.temp);
    unwatch(f.temp);
    f.temp[0] = '\0';
    return -1;
  }
  return -1;
}

// Puts the named temporary at the target: over it, or only where no file is.
bool place(const char* temp, const char* target, bool replace) {
  if (replace) return ::rename(temp, target) == 0;
  if (::link(temp, target) == 0) {
    ::unlink(temp);
    return true;
  }
  // A host without hard links: the check and the rename are not one step.
  struct stat st;
  if (errno == EEXIST || ::lstat(target, &st) == 0) return false;
  return ::rename(temp, target) == 0;
}

// Links the open file fd under name. By the descriptor itself where the
// host lets this user do so (the path through /proc costs a lookup of the
// descriptor's entry there, a new one for every file), else through /proc;
// which of the two works is learnt from the first file named.
bool link_descriptor(int fd, const char* name) {
#if defined(AT_EMPTY_PATH) && !defined(__EMSCRIPTEN__)
  static bool by_path = false;   // the descriptor was refused this user
  bool by_descriptor = temporaries == SafeTemporaries::Unnamed && !by_path;
  if (by_descriptor && ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
  // Refused for want of the right (ENOENT, as for a missing folder), or a
  // failure of the name's own, which the path through /proc meets again.
  if (by_descriptor && errno != ENOENT && errno != EPERM) return false;
#endif
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW) != 0) return false;
#if defined(AT_EMPTY_PATH) && !defined(__EMSCRIPTEN__)
  if (by_descriptor) by_path = true;
#endif
  return true;
}

// Gives the unnamed temporary the target's name: straight to it when it
// must be new, else under a fresh name first and renamed over the target.
bool name_unnamed(int fd, const char* target, bool replace) {
  if (!replace) return link_descriptor(fd, target);
  std::string folder = folder_of(target);
  // The name it has between the two steps is never left by a signal.
  Hold hold;
  for (int k = 0; k < kTempTries; ++k) {
    std::string temp = random_name(folder);
    if (!fits(temp)) return false;
    if (!link_descriptor(fd, temp.c_str())) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), target) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }
  return false;
}

// Puts the temporary, unnamed or named, at the target; once placed it is
// forgotten, so that only a temporary that was not placed is left to remove.
bool put_in_place(SafeFile& f) {
  if (f.unnamed >= 0) {
    if (!name_unnamed(f.unnamed, f.target, f.replace)) return false;
    ::close(f.unnamed);
    f.unnamed = -1;
    return true;
  }
  Hold hold;
  if (!f.temp[0] || !place(f.temp, f.target, f.replace)) return false;
  unwatch(f.temp);
  f.temp[0] = '\0';
  return true;
}

}  // namespace

void safe_use_temporaries(SafeTemporaries kind) { temporaries = kind; }

SafeProbe safe_probe_host(const char* host_path) {
  std::string real = real_file(host_path ? host_path : "");
  if (real.empty()) return SafeProbe::Refused;
  struct stat st;
  if (::stat(real.c_str(), &st) == 0)
    return S_ISREG(st.st_mode) && ::access(real.c_str(), W_OK) == 0 ? SafeProbe::Writable : SafeProbe::Refused;
  if (errno != ENOENT) return SafeProbe::Refused;
  // A folder that was removed (no links left) takes no file, whatever its
  // permissions say.
  std::string folder = folder_of(real);
  bool open_folder = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0;
  return open_folder && ::access(folder.c_str(), W_OK | X_OK) == 0 ? SafeProbe::Missing : SafeProbe::Refused;
}

SafeProbe safe_probe(const char* name) {
  // A device is no file to write: it is refused as its reading is.
  if (dos_is_device(name)) return SafeProbe::Refused;
  std::string host = dos_written_path(name, true);
  return host.empty() ? SafeProbe::Refused : safe_probe_host(host.c_str());
}

namespace {
// The temporary for a target, with the target's permissions when it has
// one; the descriptor, or -1.
int begin(SafeFile& f, const char* host_path, bool replace, bool unnamed, bool shared = false,
          const struct stat* named = nullptr) {
  f = SafeFile{};
  f.replace = replace;
  struct stat st;
  std::string real = real_file(host_path ? host_path : "", &st, named);
  if (real.empty() || !fits(real)) return -1;
  std::strcpy(f.target, real.c_str());
  bool exists = st.st_mode != 0;
  // Only an ordinary file is replaced: a folder, a device or a FIFO is not.
  if (exists && !S_ISREG(st.st_mode)) return -1;
  // A new file gets what the host gives one (0666 less the umask).
  mode_t perms = exists ? static_cast<mode_t>(st.st_mode & 07777) : 0666;
  int fd = open_temp(f, folder_of(real), perms, exists, unnamed, shared);
  // The owner and group stay too where the host lets the program give them
  // (a program run by the administrator); elsewhere they are the user's anyway.
  if (fd >= 0 && exists && ::fchown(fd, st.st_uid, st.st_gid) == 0 && (perms & 06000)) ::fchmod(fd, perms);
  return fd;
}
}  // namespace

bool safe_named_temp(SafeFile& f, const char* host_path) {
  int fd = begin(f, host_path, true, false);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

DosFile* safe_open_host(SafeFile& f, const char* host_path, const char* mode, bool replace) {
  int fd = begin(f, host_path, replace, true);
  if (fd < 0) return nullptr;
  f.stream = dos_fdopen(fd, mode);
  if (!f.stream) safe_close(f, false);
  return f.stream;
}

DosFile* safe_open(SafeFile& f, const char* name, const char* mode, bool replace) {
  std::string host = dos_is_device(name) ? "" : dos_written_path(name, true);
  if (host.empty()) {
    f = SafeFile{};
    return nullptr;
  }
  return safe_open_host(f, host.c_str(), mode, replace);
}

bool safe_open_onto(SafeFile& f, const char* host_path, int onto, bool replace, const struct stat* named) {
  int fd = begin(f, host_path, replace, true, true, named);
  if (fd < 0) return false;
  bool moved = ::dup2(fd, onto) >= 0;
  int failure = errno;
  // An unnamed temporary's descriptor is the one that names it at the end.
  if (fd != f.unnamed) ::close(fd);
  if (moved) return true;
  safe_close(f, false);
  errno = failure;
  return false;
}

bool safe_close(SafeFile& f, bool ok) {
  if (f.stream) {
    if (dos_fflush(f.stream) != 0 || dos_ferror(f.stream)) ok = false;
    if (dos_fclose(f.stream) != 0) ok = false;
    f.stream = nullptr;
  } else if (!f.temp[0] && f.unnamed < 0) {
    ok = false;
  }
  bool placed = f.settled ? ok : ok && put_in_place(f);
  if (f.unnamed >= 0) ::close(f.unnamed);
  if (f.temp[0]) {
    Hold hold;
    ::unlink(f.temp);
    unwatch(f.temp);
  }
  f = SafeFile{};
  return placed;
}

bool safe_settle(SafeFile& f) {
  if (!f.stream || f.settled || dos_fflush(f.stream) != 0 || dos_ferror(f.stream)) return false;
  f.settled = put_in_place(f);
  return f.settled;
}

bool safe_write_host(const char* host_path, const void* bytes, unsigned long size) {
  SafeFile f;
  if (!safe_open_host(f, host_path, "wb")) return false;
  bool ok = dos_fwrite(bytes, 1, size, f.stream) == size;
  return safe_close(f, ok);
}

namespace {
// Puts the finished folder at the target. An earlier folder is swapped out
// in one step and then removed under the temporary's name; a host that
// cannot swap or refuse in one step checks first.
bool place_folder(const char* temp, const char* target, bool replace) {
  struct stat st;
  bool there = ::lstat(target, &st) == 0;
  if (there && !(replace && S_ISDIR(st.st_mode))) return false;
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
  int how = there ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, how) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (!there) return ::rename(temp, target) == 0;
  std::string old = random_name(folder_of(target));
  if (::rename(target, old.c_str()) != 0) return false;
  if (::rename(temp, target) != 0) {
    ::rename(old.c_str(), target);
    return false;
  }
  if (::rename(old.c_str(), temp) != 0) remove_tree(AT_FDCWD, old.c_str());
  return true;
}
}  // namespace

bool safe_folder_open(SafeFolder& d, const char* host_path, bool replace) {
  d = SafeFolder{};
  d.replace = replace;
  std::string real = real_file(host_path ? host_path : "");
  if (real.empty() || !fits(real)) return false;
  std::strcpy(d.target, real.c_str());
  for (int k = 0; k < kTempTries; ++k) {
    std::string temp = random_name(folder_of(real));
    if (!fits(temp)) return false;
    Hold hold;
    if (::mkdir(temp.c_str(), 0777) == 0) {
      std::strcpy(d.temp, temp.c_str());
      watch(d.temp, true);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool safe_folder_close(SafeFolder& d, bool ok) {
  if (!d.temp[0]) return false;
  bool placed = false;
  {
    Hold hold;
    placed = ok && place_folder(d.temp, d.target, d.replace);
  }
  // What is under the temporary's name now: this folder unplaced, or the
  // one it replaced.
  std::error_code ec;
  std::filesystem::remove_all(d.temp, ec);
  unwatch(d.temp);
  d = SafeFolder{};
  return placed;
}
