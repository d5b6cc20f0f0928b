// The one reset of every program-wide record, as start-up needs it and as
// tests use it between cases: the buffers, pop-ups, open .im slots, record
// files, region records and region database are let go (nothing drawn), then AppState, the
// ring, the region table, the menus, the name list, the window table and
// the cross, the display state, the find conditions and the hooks are put
// back to their start values. App's result and scratch planes are kept:
// start-up allocates them once. The platform's host side stays as the
// front-end set it.
#pragma once

void reset_program_state();

// The first half of the reset alone: the buffers, pop-ups, .im slots, record
// files, region database and name list let go (nothing drawn), the records
// left as they are. A run over many images closes each image's holdings
// while its output is still its own and leaves the rest to the next start.
void release_program_holdings();
