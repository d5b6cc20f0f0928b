// Start-up wiring: the standard streams of the record-file table and the
// hooks of core/hooks.h.
#include "app/wiring.h"

#include "app/each_image.h"
#include "core/hooks.h"
#include "core/host_options.h"
#include "ops/plots.h"
#include "records/record_file.h"
#include "services/dos_shell.h"

void start_record_files() { rf_init(); }

void wire_up_calls() {
  Up.clear_plot = clear_plot;
  Up.dos_shell = dos_shell;
  if (!HostOpts.each_macro.empty()) Up.report = each_image_report;
}
