// Shared pieces of the benchmark programs: drawing off with the result and
// scratch planes in place, a run folder made once a program and removed
// when it ends, and running a forked child in that folder, output silenced.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/app_state.h"

namespace bench {

inline ImagePlane result_plane[kPlaneBytes];
inline ImagePlane scratch_plane[kPlaneBytes];

// Drawing off; the operations write to the planes above.
inline void drawing_off() {
  App.DisplayOn = 0;
  App.ResultImage = result_plane;
  App.ScratchPlane = scratch_plane;
}

// A fresh folder prefix-XXXXXX under the temporary directory, removed when
// this program ends (a forked child ending leaves it). One a program: the
// caller keeps it in a static.
inline std::filesystem::path make_run_folder(const char* prefix) {
  // Plain storage, so that the exit handler finds the name whatever the
  // order in which objects are destroyed at exit.
  static char name[4096];
  static pid_t owner = 0;
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (owner != 0 || pattern.size() >= sizeof name || !mkdtemp(pattern.data())) std::abort();
  std::copy(pattern.begin(), pattern.end(), name);
  owner = getpid();
  std::atexit([] {
    std::error_code ec;
    if (getpid() == owner) std::filesystem::remove_all(name, ec);
  });
  return pattern;
}

// Starts body in a forked child working in `folder`, with its input and
// output on /dev/null; the child's pid. A body that returns ends the child
// with status 125.
template <typename Body>
pid_t start_child(const std::filesystem::path& folder, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    body();
    _exit(125);
  }
  return pid;
}

// The exit status of a child that start_child started, or -1 if it did not exit.
inline int wait_child(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child as start_child does and waits for it: its exit status.
template <typename Body>
int in_child(const std::filesystem::path& folder, Body body) {
  return wait_child(start_child(folder, body));
}

}  // namespace bench
