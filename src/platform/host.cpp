// The table of host hooks and the two calls every front-end shares.
#include "platform/host.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/dos_path.h"

// Sends what the system asks of its host through one table of optional hooks; an unset hook means
// nothing happens, or a fallback such as standard error or the system clock. The file questions
// turn DOS names into host paths first, then ask the file system. The folder lookups start from
// the running executable and keep their first answer until the process ends.
HostHooks Host;

void host_exit(int code) {
  std::fflush(stdout);
  // The hook runs before std::exit, while static objects still exist.
  if (Host.at_exit) Host.at_exit(code);
  std::exit(code);
}

void host_log(const char* line) {
  if (Host.log_event) Host.log_event(line);
}

void host_present() {
  if (Host.present) Host.present();
}

const char* host_camera_source() { return Host.camera_source ? Host.camera_source() : nullptr; }

void host_report(const char* text) {
  std::fflush(stdout);   // held console output comes before the report
  if (Host.report) Host.report(text);
  else std::fprintf(stderr, "halvoran: %s\n", text);
}

long long host_now_s() { return Host.now_s ? Host.now_s() : static_cast<long long>(std::time(nullptr)); }

HostFileKind host_file_kind(const char* name) {
  std::string path = dos_host_path(name);
  struct stat st;
  // lstat sees a link itself, so one that leads nowhere passes here and becomes Other below, not
  // None.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return HostFileKind::None;
  if (::stat(path.c_str(), &st) != 0) return HostFileKind::Other;
  return S_ISREG(st.st_mode) ? HostFileKind::Regular : HostFileKind::Other;
}

bool host_same_file(const char* a, const char* b) {
  std::string pa = dos_host_path(a), pb = dos_host_path(b);
  if (pa.empty() || pb.empty()) return false;
  struct stat sa, sb;
  bool has_a = ::stat(pa.c_str(), &sa) == 0, has_b = ::stat(pb.c_str(), &sb) == 0;
  // Device and inode together identify a file; when just one name exists, the two differ.
  if (has_a || has_b) return has_a && has_b && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  std::string ca = std::filesystem::weakly_canonical(std::filesystem::absolute(pa, ea), ea).string();
  std::string cb = std::filesystem::weakly_canonical(std::filesystem::absolute(pb, eb), eb).string();
  return !ea && !eb && strcasecmp(ca.c_str(), cb.c_str()) == 0;
}

const std::string& host_program_folder() {
  static const std::string folder = [] {
    char exe[4096];
    // readlink adds no terminating zero, so the string is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    std::string path(exe, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
  }();
  return folder;
}

const char* host_data_folder() {
  static const std::string folder = [] {
    const std::string& bin = host_program_folder();
    const std::size_t up = bin.find_last_of('/');
    // "/opt/bin" gives up = 4, so "/opt/demo" is tried first, then "/opt/share/halvoran".
    if (up == std::string::npos) return std::string();
    for (const char* beside : {"/demo", "/share/halvoran"}) {
      std::string candidate = bin.substr(0, up) + beside;
      struct stat st;
      if (::stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return candidate;
    }
    return std::string();
  }();
  return folder.empty() ? nullptr : folder.c_str();
}
