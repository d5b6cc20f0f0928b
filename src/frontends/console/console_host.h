// The console host: DISPLAY = NONE text on standard output and keys from the
// terminal (raw mode, escape sequences to scan codes) or from a pipe.
#pragma once

void console_host_install();
