#include "core/hooks.h"

UpCalls Up;

void up_help_topic(int topic) { if (Up.help_topic) Up.help_topic(topic); }
void up_context_help(int code) { if (Up.context_help) Up.context_help(code); }
void up_dos_shell() { if (Up.dos_shell) Up.dos_shell(); }
void up_print_screen() { if (Up.print_screen) Up.print_screen(); }
void up_clear_plot() { if (Up.clear_plot) Up.clear_plot(); }
void up_region_browser() { if (Up.region_browser) Up.region_browser(); }
int up_hot_key(int scan) { return Up.hot_key ? Up.hot_key(scan) : 0; }
