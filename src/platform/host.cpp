// The table of host hooks and the two calls every front-end shares.
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

HostHooks Host;

void host_exit(int code) {
  std::fflush(stdout);
  if (Host.at_exit) Host.at_exit(code);
  std::exit(code);
}

void host_log(const char* line) {
  if (Host.log_event) Host.log_event(line);
}
