// A macro over many images in one process (`--each MACRO.scr IMAGE...`):
// for every image the program as at a fresh start, without a display, the
// image loaded as the command line loads it and the macro run as the
// command line runs it. Each image's standard output goes where --out says
// and the files its macro writes where --files says, both made under
// temporary names and put in place only when the image went through
// without a message (over earlier ones with --replace); the program's
// messages go to standard error against the image ("a.im: job.scr:3: Error
// at contuor") instead of into the output. A failed load or a memory
// shortage ends that image; every other message is reported and the macro
// goes on, as it would have. Owns the run's counts; replaces Host.at_exit
// while an image runs, so that the program's end ends the image only.
#pragma once

// Runs HostOpts.each_macro over argv[1..argc), a "-" among them standing
// for the lines of standard input, and returns the exit status: 0 when
// every image went through, else 1 after a summary line.
int each_image_run(int argc, char** argv);
// The report hook (core/hooks.h) for the image being run.
void each_image_report(const char* text);
