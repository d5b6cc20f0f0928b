// The headless runner: key scripts, captures, the event log.
#pragma once

int headless_run(int argc, char** argv);
