// Starting children: missing programs, arguments as a vector, PATH, COMSPEC.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/dos_exec.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {
// Writes a shell script into the current folder under the given name and makes it executable. Each
// test constructs its TempFolder first, so the relative name lands there.
void script(const char* name, const std::string& body) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before its mode is changed and before a test starts it.
  std::ofstream(name) << "#!/bin/sh\n" << body << "\n";
  ::chmod(name, 0755);
}
// Sets an environment variable for the test's scope.
struct EnvVar {
  std::string name;
  std::string old;
  // Tells a variable that was unset from one that was set but empty; old alone would be an empty
  // string in both cases.
  bool had;
  // A null value removes the variable for the scope. The old value is copied into a string before
  // the change, since the pointer from getenv may not survive a setenv.
  EnvVar(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value) ::setenv(n, value, 1); else ::unsetenv(n);
  }
  ~EnvVar() {
    if (had) ::setenv(name.c_str(), old.c_str(), 1); else ::unsetenv(name.c_str());
  }
};
}  // namespace

TEST(DosExec, MissingProgramGivesMinusOneAndEnoent) {
  TempFolder tmp;
  test_host::install();
  const char* argv[] = {"b", "X.SCR", nullptr};
  // Cleared first, so the ENOENT below must come from this call.
  errno = 0;
  EXPECT_EQ(dos_spawn("b.exe", argv), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(test_host::events().empty());            // nothing was started
}

TEST(DosExec, SpawnFindsTheProgramHereAndPassesArgumentsAsAVector) {
  TempFolder tmp;
  test_host::install();
  // Every argument is printed with a bar after it, so one split at its space would show as an
  // extra bar. The search below starts at the bar after $0 and so does not depend on how the
  // script's own name is given.
  script("B.EXE", "printf '%s|' \"$0\" \"$@\" > args.txt; exit 3");
  // A shell between parent and child would expand $HOME and run ls as a second command; the child
  // must see both as plain text.
  const char* argv[] = {"b", "MY FILE.SCR", "$HOME;ls", nullptr};
  EXPECT_EQ(dos_spawn("b.exe", argv), 3);                // found without regard to case
  std::ifstream in("args.txt");
  std::string args;
  std::getline(in, args);
  EXPECT_NE(args.find("|MY FILE.SCR|$HOME;ls|"), std::string::npos) << args;
  ASSERT_EQ(test_host::events().size(), 1u);
  // The event shows argv[0], here "b", and not the file name "b.exe".
  EXPECT_EQ(test_host::events()[0], "spawn b MY FILE.SCR $HOME;ls");
}

TEST(DosExec, SpawnSearchesPathForABareName) {
  TempFolder tmp;
  test_host::install();
  ::mkdir("bin", 0755);
  // The script is in bin and not in the current folder, so only the PATH search can find it.
  script("bin/tool", "exit 5");
  EnvVar path("PATH", (tmp.path + "/bin:/usr/bin:/bin").c_str());
  const char* argv[] = {"tool", nullptr};
  EXPECT_EQ(dos_spawn("tool", argv), 5);
}

TEST(DosExec, ComspecRunsTheNamedInterpreterOrTheShell) {
  TempFolder tmp;
  test_host::install();
  script("interp", "echo \"$@\" > ran.txt");
  // Unlike argv in the other tests, this list has no program name in front: "/c" reaches the
  // interpreter as its first argument.
  const char* args[] = {"/c", "\\COMMAND", nullptr};
  {
    EnvVar comspec("COMSPEC", (tmp.path + "/interp").c_str());
    EXPECT_EQ(dos_spawn_comspec(args), 0);
    std::ifstream in("ran.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "/c \\COMMAND");
  }
  {
    EnvVar comspec("COMSPEC", nullptr);
    const char* sh_args[] = {"-c", "exit 4", nullptr};
    EXPECT_EQ(dos_spawn_comspec(sh_args), 4);
  }
  {
    // Not there: the shell stands in, without the interpreter's arguments,
    // reading its commands from standard input.
    EnvVar comspec("COMSPEC", "C:\\COMMAND.COM");
    std::ofstream("commands.txt") << "exit 6\n";
    // The child inherits descriptor 0, so the test's own standard input is kept in a duplicate and
    // put back after the call.
    int saved = ::dup(0);
    int in = ::open("commands.txt", O_RDONLY);
    ASSERT_GE(in, 0);
    ::dup2(in, 0);
    EXPECT_EQ(dos_spawn_comspec(args), 6);
    ::dup2(saved, 0);
    ::close(in);
    ::close(saved);
  }
}

TEST(DosExec, HostHooksSurroundTheChild) {
  TempFolder tmp;
  test_host::install();
  // The hooks write to the same list as the spawn event, so one comparison proves the order of all
  // three.
  Host.before_child = [] { test_host::events().push_back("before"); };
  Host.after_child = [] { test_host::events().push_back("after"); };
  script("ok", "exit 0");
  const char* argv[] = {"ok", nullptr};
  EXPECT_EQ(dos_spawn("ok", argv), 0);
  EXPECT_EQ(test_host::events(), (std::vector<std::string>{"before", "spawn ok", "after"}));
}

TEST(DosExec, ExecOfAMissingProgramReturnsMinusOne) {
  TempFolder tmp;
  test_host::install();
  const char* argv[] = {"nothing", nullptr};
  EXPECT_EQ(dos_exec("nothing-here", argv), -1);
  EXPECT_EQ(errno, ENOENT);
}
