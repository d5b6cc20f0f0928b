// The host options that every front-end takes, in one table: which words
// they are and what their values must be. halvoran takes them from the
// front of its command line; halvoran-headless among its own options,
// before `--`. Front-end specific options belong to their front-end.
#pragma once
#include <string>

// True when the word is a host option (each takes one value).
bool is_host_option(const std::string& word);
// Stores the option's value in HostOpts; false with the reason in why when
// the value cannot be used (a configuration file that cannot be read). The
// recording is only named here: it is created (rec_open) once the command
// line it records is known.
bool set_host_option(const std::string& option, const std::string& value, std::string& why);
// Takes the host options from the front of a command line and creates the
// recording, if one is asked for. Returns the
// index of the first word of the program's own command line, or -1 after
// printing the reason on standard error.
int take_host_options(int argc, char** argv);
