// Folder indexes kept exact by inotify. A lookup asks the kernel for the
// watch of the folder the path names now (one call, which also gives the
// folder's identity), takes in every notice queued so far, and then looks
// the name up. Notices are queued by the call that changes the folder,
// before it returns, so a file another program has made is known by the
// time this one looks. An index is built after its watch is set, and the
// notices of changes made while the folder was being read are applied on
// top, each one setting its name present or absent as it now is.
#include "platform/folder_index.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define HALVORAN_HAVE_INOTIFY 1
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace {

// Upper-case name -> the folder's entries of that name, in any case.
using Index = std::unordered_multimap<std::string, std::string>;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const char* host_folder(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

std::string first_of(const Index& index, const std::string& name) {
  std::string best;
  auto [from, to] = index.equal_range(upper(name));
  for (auto it = from; it != to; ++it)
    if (best.empty() || it->second < best) best = it->second;
  return best;
}

// Reads the folder into index; false when it cannot be read.
bool read_folder(const std::string& folder, Index& index) {
  DIR* dir = ::opendir(host_folder(folder));
  if (!dir) return false;
  while (dirent* e = ::readdir(dir)) index.emplace(upper(e->d_name), e->d_name);
  ::closedir(dir);
  return true;
}

std::string spelling_by_reading(const std::string& folder, const std::string& name) {
  Index index;
  return read_folder(folder, index) ? first_of(index, name) : "";
}

#ifdef HALVORAN_HAVE_INOTIFY

constexpr std::size_t kMaxFolders = 64;   // watches held at once; more start the set afresh
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

struct Indexes {
  int notices = -2;   // the inotify descriptor; -2 not opened yet, -1 none to be had
  std::unordered_map<int, Index> by_watch;
} Kept;

// A forked child shares the parent's notice queue, and whatever one of them
// reads the other never sees: the child starts again with a queue of its own.
void start_again_in_child() {
  if (Kept.notices >= 0) ::close(Kept.notices);
  Kept.notices = -2;
  Kept.by_watch.clear();
}

bool open_notices() {
  if (Kept.notices == -2) {
    Kept.notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Kept.notices >= 0) ::pthread_atfork(nullptr, nullptr, start_again_in_child);
  }
  return Kept.notices >= 0;
}

void forget_all() {
  for (const auto& kept : Kept.by_watch) ::inotify_rm_watch(Kept.notices, kept.first);
  Kept.by_watch.clear();
}

void erase_entry(Index& index, const std::string& name) {
  auto [from, to] = index.equal_range(upper(name));
  for (auto it = from; it != to; ++it)
    if (it->second == name) {
      index.erase(it);
      return;
    }
}

void apply(const inotify_event& notice) {
  if (notice.mask & IN_Q_OVERFLOW) {   // notices were lost: every folder is read again
    Kept.by_watch.clear();
    return;
  }
  auto kept = Kept.by_watch.find(notice.wd);
  if (kept == Kept.by_watch.end()) return;
  if (notice.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
    Kept.by_watch.erase(kept);
    return;
  }
  if (notice.len == 0) return;
  std::string name = notice.name;
  Index& index = kept->second;
  erase_entry(index, name);
  if (notice.mask & (IN_CREATE | IN_MOVED_TO)) index.emplace(upper(name), name);
}

// Takes in every notice queued so far.
void catch_up() {
  alignas(inotify_event) char buf[65536];
  for (;;) {
    ssize_t got = ::read(Kept.notices, buf, sizeof buf);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* notice = reinterpret_cast<const inotify_event*>(buf + at);
      apply(*notice);
      at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
    }
    // Room left for another notice: the queue was empty when read.
    if (static_cast<std::size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf) return;
  }
}

// Folders whose changes made on other machines no notice reports.
bool is_network_folder(const std::string& folder) {
  struct statfs fs;
  if (::statfs(host_folder(folder), &fs) != 0) return true;
  static const long kNetwork[] = {NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, static_cast<long>(0xFF534D42) /* CIFS */,
                                  static_cast<long>(0xFE534D42) /* SMB2 */, V9FS_MAGIC, FUSE_SUPER_MAGIC,
                                  CODA_SUPER_MAGIC, AFS_SUPER_MAGIC};
  return std::find(std::begin(kNetwork), std::end(kNetwork), static_cast<long>(fs.f_type)) != std::end(kNetwork);
}

// A watch of the folder the path names now; when the host's limit of
// watches is reached, those held are given up for it.
int watch_of(const std::string& folder) {
  int watch = ::inotify_add_watch(Kept.notices, host_folder(folder), kWatched);
  if (watch < 0 && errno == ENOSPC && !Kept.by_watch.empty()) {
    forget_all();
    watch = ::inotify_add_watch(Kept.notices, host_folder(folder), kWatched);
  }
  return watch;
}

const Index* index_of(int watch) {
  auto kept = Kept.by_watch.find(watch);
  return kept == Kept.by_watch.end() ? nullptr : &kept->second;
}

// The folder's kept index, built when there is none; null when none can be kept.
const Index* kept_index(const std::string& folder) {
  if (!open_notices()) return nullptr;
  int watch = watch_of(folder);
  if (watch < 0) return nullptr;
  catch_up();
  if (const Index* index = index_of(watch)) return index;
  if (Kept.by_watch.size() >= kMaxFolders) {
    forget_all();
    watch = watch_of(folder);
    if (watch < 0) return nullptr;
  }
  // The folder is read only once its watch is set, so that no change is missed.
  Index index;
  if (is_network_folder(folder) || !read_folder(folder, index)) {
    ::inotify_rm_watch(Kept.notices, watch);
    return nullptr;
  }
  Kept.by_watch[watch] = std::move(index);
  catch_up();   // what changed while the folder was read
  return index_of(watch);
}

#endif

}  // namespace

std::string folder_spelling(const std::string& folder, const std::string& name) {
#ifdef HALVORAN_HAVE_INOTIFY
  if (const Index* index = kept_index(folder)) return first_of(*index, name);
#endif
  return spelling_by_reading(folder, name);
}
