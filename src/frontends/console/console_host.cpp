// Placeholder until the console front-end lands.
#include "frontends/console/console_host.h"
void console_host_install() {}
