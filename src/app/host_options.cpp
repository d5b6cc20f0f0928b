#include "app/host_options.h"

#include <cstdio>

#include "core/host_options.h"
#include "macro/recorder.h"
#include "platform/dos_file.h"

bool is_host_option(const std::string& word) { return word == "--config" || word == "--record"; }

bool set_host_option(const std::string& option, const std::string& value, std::string& why) {
  if (option == "--config") {
    // A named configuration that is not there is a mistake, not a default.
    DosFile* f = dos_fopen(value.c_str(), "r");
    if (!f) {
      why = "cannot read the configuration file " + value;
      return false;
    }
    dos_fclose(f);
    HostOpts.config_file = value;
    return true;
  }
  // Created once the command line it records is known.
  HostOpts.record_file = value;
  return true;
}

int take_host_options(int argc, char** argv) {
  int i = 1;
  while (i < argc && is_host_option(argv[i])) {
    std::string why;
    if (i + 1 >= argc) why = std::string(argv[i]) + " needs a value";
    else set_host_option(argv[i], argv[i + 1], why);
    if (!why.empty()) {
      std::fprintf(stderr, "halvoran: %s\n", why.c_str());
      return -1;
    }
    i += 2;
  }
  if (std::string why; !rec_open(argc - i, argv + i, why)) {
    std::fprintf(stderr, "halvoran: %s\n", why.c_str());
    return -1;
  }
  return i;
}
