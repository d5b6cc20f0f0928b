// The host options that every front-end takes, in one table: which words
// they are and what their values must be. halvoran takes them from the
// front of its command line; halvoran-headless among its own options,
// before `--`. Each takes its value either way, `--opt=value` or
// `--opt value`. A front-end's own options are passed in beside them.
#pragma once
#include <string>

// An option of one front-end: its word, its value's name in the usage, and
// what takes the value (false with the reason in why).
struct FrontEndOption {
  const char* name;
  const char* value_name;
  bool (*take)(const std::string& value, std::string& why);
};

// True when the word is a host option (each takes one value but the flags).
bool is_host_option(const std::string& word);
// True when the host option takes no value (`--replace`).
bool is_host_flag(const std::string& word);
// Stores the option's value in HostOpts; false with the reason in why when
// the value cannot be used (a configuration file that cannot be read, a
// macro that is no macro). The recording is only named here: it is created
// (rec_open) once the command line it records is known.
bool set_host_option(const std::string& option, const std::string& value, std::string& why);
// Once every option is set: what the options mean together, given the
// images that follow them, and then the recording created if one is asked
// for. False with the reason in why.
bool finish_host_options(int images, char** image, std::string& why);
// Splits "--opt=value" into its two halves; false for any other word.
bool split_option(const std::string& word, std::string& option, std::string& value);
// Takes the host options and the front-end's own from the front of a
// command line, and creates the recording if one is asked for. Returns the
// index of the first word of the program's own command line; 0 after
// --help printed the usage on standard output; -1 after printing the reason
// in one line on standard error (and the usage, for an unknown option).
int take_host_options(int argc, char** argv, const FrontEndOption* own = nullptr, int own_count = 0);
