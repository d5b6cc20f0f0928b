// The table of host hooks and the two calls every front-end shares.
#include "platform/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

HostHooks Host;

void host_exit(int code) {
  std::fflush(stdout);
  if (Host.at_exit) Host.at_exit(code);
  std::exit(code);
}

void host_log(const char* line) {
  if (Host.log_event) Host.log_event(line);
}

const char* host_demo_folder() {
  static const std::string folder = [] {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    std::string path(exe, static_cast<std::size_t>(n));
    path.erase(path.find_last_of('/'));   // the executable's folder
    const std::size_t up = path.find_last_of('/');
    return up == std::string::npos ? std::string() : path.substr(0, up) + "/demo";
  }();
  return folder.empty() ? nullptr : folder.c_str();
}
