#include "app/wiring.h"

#include "app/dispatch.h"
#include "core/hooks.h"
#include "ops/plots.h"

void start_record_files() {}

void wire_up_calls() {
  Up.hot_key = hot_key;
  Up.clear_plot = clear_plot;
}
