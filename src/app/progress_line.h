// The progress line of a run over many images: images done, the rate and
// the time left, on standard error when it is a terminal and once the run
// has taken about a second; never otherwise, nor when the outputs
// themselves go to that terminal. Owns the line's state; other writers to
// standard error clear it first.
#pragma once

void progress_start(int total, bool outputs_on_terminal);
void progress_step(int done);     // after each image
void progress_clear();            // before another line goes to standard error
void progress_end();              // the last figures stay on their own line
