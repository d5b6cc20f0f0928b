// Program execution and the environment of DOS. Arguments are always passed
// as a vector, never pasted into a shell command line.
#pragma once

// Starts a program and waits for it; the program is searched as given,
// then (for a bare name) in the current folder and along PATH. argv[0] is
// the name the child sees; argv ends with null. Returns the child's exit
// code, or -1 with errno (ENOENT when the program is not found).
int dos_spawn(const char* program, const char* const argv[]);
// Runs the command interpreter named by COMSPEC with the given arguments:
// argv holds only the arguments, ends with null, and may be empty; the
// interpreter's name is put in front. When COMSPEC is unset the host's
// shell /bin/sh gets the arguments; when COMSPEC names a program that cannot
// be run, /bin/sh starts interactive, without them (they were meant for the
// other interpreter). The child's exit code, or -1 when it cannot start.
int dos_spawn_comspec(const char* const argv[]);
// Replaces the running program (searched as dos_spawn does; logged as
// "exec ARGS..."); returns -1 only when that fails.
int dos_exec(const char* program, const char* const argv[]);
// A run over many images must outlive the program it hands over to: from
// now on dos_exec runs the program as a child and waits, and its end ends
// this program with the child's status (host_exit), as the replaced process
// would have ended.
void dos_exec_waits();
const char* dos_getenv(const char* name);   // COMSPEC, PATH; null when unset
