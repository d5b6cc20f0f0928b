// Start-up wiring: the record-file table's standard streams and the calls
// that lower subsystems make into higher ones (core/hooks.h).
#pragma once

void start_record_files();
void wire_up_calls();
