// The headless runner: reads its options and the key script, installs a
// host whose keys come from the script, whose screen is captured to PNG and
// text, and whose events go to a log, then runs the program. Owns the
// runner's state; touches the Host table, the key queue and the heap limit.
#pragma once

using ProgramMain = void (*)(int argc, char** argv);

// Runs the program with the runner's command line. Returns (rather than
// exits) only with status 2 after a bad command line or key script; the
// program's own end and an exhausted script end the process.
int headless_run(int argc, char** argv, ProgramMain program);
