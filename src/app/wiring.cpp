#include "app/wiring.h"

#include "app/dispatch.h"
#include "core/hooks.h"
#include "records/record_file.h"
#include "ops/plots.h"
#include "ops/region_browser.h"
#include "services/dos_shell.h"
#include "services/help_context.h"
#include "services/help_viewer.h"
#include "services/print_screen.h"

void start_record_files() { rf_init(); }

void wire_up_calls() {
  Up.hot_key = hot_key;
  Up.clear_plot = clear_plot;
  Up.region_browser = region_browser;
  Up.help_topic = help_topic;
  Up.context_help = context_help;
  Up.dos_shell = dos_shell;
  Up.print_screen = print_screen;
}
