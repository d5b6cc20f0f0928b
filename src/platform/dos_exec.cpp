// Child programs: fork and exec with an argument vector (never a shell
// line), the program search of DOS (as given, else the current folder and
// PATH), and the command interpreter of COMSPEC with the host's shell
// standing in when it is unset or cannot be run. Every child finds the
// running program's own folder first on its PATH.
#include "platform/dos_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/host.h"

namespace {
bool is_program(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file of a program, or empty with errno ENOENT.
std::string find_program(const char* program) {
  if (!program || !*program) {
    errno = ENOENT;
    return "";
  }
  bool bare = std::strpbrk(program, "/\\:") == nullptr;
  std::string here = dos_host_path(program);
  if (is_program(here)) return bare ? "./" + here : here;
  if (bare) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string dir = dirs.substr(start, end - start);
      std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
      if (is_program(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  errno = ENOENT;
  return "";
}

// The environment of a child: the parent's, with the folder of the running
// program first on PATH, so that a shell started from the workbench runs
// this workbench's tools by their bare names.
struct ChildEnvironment {
  std::vector<std::string> entries;
  std::vector<char*> pointers;
};

void make_child_environment(ChildEnvironment& env) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  const std::string& folder = host_program_folder();
  if (!folder.empty() && rest.compare(0, folder.size() + 1, folder + ":") != 0 && rest != folder)
    rest = rest.empty() ? folder : folder + ":" + rest;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) env.entries.emplace_back(*e);
  env.entries.push_back("PATH=" + rest);
  for (std::string& entry : env.entries) env.pointers.push_back(entry.data());
  env.pointers.push_back(nullptr);
}

std::string joined(const char* word, const char* const argv[]) {
  std::string line = word;
  for (int i = 0; argv && argv[i]; ++i) {
    line += ' ';
    line += argv[i];
  }
  return line;
}

// Starts the host file with argv and waits: the exit code, or -1 with
// errno when it could not be started (the child reports exec's errno
// through a close-on-exec pipe).
int run_and_wait(const std::string& file, const char* const argv[]) {
#ifdef __EMSCRIPTEN__
  // A web page starts no processes: every child is as missing as a
  // program that is not found.
  (void)file;
  (void)argv;
  errno = ENOENT;
  return -1;
#endif
  ChildEnvironment env;
  make_child_environment(env);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  // Every stream, not only the console, so that the child finds each file
  // as the program has written it so far.
  std::fflush(nullptr);
  if (Host.before_child) Host.before_child();
  // The parent does not take the interrupt keys meant for the child.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    ::signal(SIGXFSZ, SIG_DFL);   // the program's own choice is not the child's
    ::close(report[0]);
    ::execve(file.c_str(), const_cast<char* const*>(argv), env.pointers.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  int result = -1, saved_errno = 0;
  if (pid < 0) {
    saved_errno = errno;
    ::close(report[0]);
    ::close(report[1]);
  } else {
    ::close(report[1]);
    int child_errno = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    bool started = got != static_cast<ssize_t>(sizeof child_errno);
    if (started) host_log(joined("spawn", argv).c_str());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!started) {
      saved_errno = child_errno;
    } else if (WIFEXITED(status)) {
      result = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      result = 128 + WTERMSIG(status);
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  if (Host.after_child) Host.after_child();
  if (result < 0) errno = saved_errno;
  return result;
}

// argv with a new first element.
std::vector<const char*> with_name(const char* name, const char* const argv[]) {
  std::vector<const char*> v{name};
  for (int i = 0; argv && argv[i]; ++i) v.push_back(argv[i]);
  v.push_back(nullptr);
  return v;
}
}  // namespace

int dos_spawn(const char* program, const char* const argv[]) {
  std::string file = find_program(program);
  if (file.empty()) return -1;
  const char* fallback[] = {program, nullptr};
  return run_and_wait(file, argv && argv[0] ? argv : fallback);
}

int dos_spawn_comspec(const char* const argv[]) {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) {
    std::string file = find_program(comspec);
    if (!file.empty()) {
      std::vector<const char*> args = with_name(comspec, argv);
      int result = run_and_wait(file, args.data());
      if (result >= 0 || (errno != ENOENT && errno != EACCES && errno != ENOEXEC)) return result;
    }
  }
  // Arguments meant for a COMSPEC interpreter that cannot run mean nothing
  // to the host's shell, which then starts interactive instead.
  const char* const none[] = {nullptr};
  bool stands_in = comspec && *comspec;
  std::vector<const char*> args = with_name("sh", stands_in ? none : argv);
  return run_and_wait("/bin/sh", args.data());
}

namespace {
bool exec_waits = false;
}

void dos_exec_waits() { exec_waits = true; }

int dos_exec(const char* program, const char* const argv[]) {
  std::string file = find_program(program);
  if (file.empty()) return -1;
  const char* fallback[] = {program, nullptr};
  const char* const* args = argv && argv[0] ? argv : fallback;
  if (exec_waits) {
    int status = run_and_wait(file, args);
    if (status >= 0) host_exit(status);
    return -1;
  }
#ifdef __EMSCRIPTEN__
  (void)args;
  errno = ENOENT;
  return -1;
#endif
  host_log(joined("exec", args).c_str());
  // The replaced process takes no buffers along: what an open file (a
  // macro's output, say) still holds is written now or lost.
  std::fflush(nullptr);
  if (Host.before_child) Host.before_child();
  // The program that replaces this one starts with the host's defaults.
  ChildEnvironment env;
  make_child_environment(env);
  void (*size_limit)(int) = ::signal(SIGXFSZ, SIG_DFL);
  ::execve(file.c_str(), const_cast<char* const*>(args), env.pointers.data());
  int err = errno;
  ::signal(SIGXFSZ, size_limit);
  if (Host.after_child) Host.after_child();
  errno = err;
  return -1;
}

const char* dos_getenv(const char* name) { return std::getenv(name); }
