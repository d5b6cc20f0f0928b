// hlpc, the help compiler: reads the readable help source files, checks
// them and writes the help file through the vlr layer, so that the file is
// exactly what the viewer reads. The file is written under a temporary name
// and renamed at the end, so a failed run leaves no half-built help file
// and says so in one line.
//
//   hlpc -o build/samples/halvoran.hlp data/help/*.txt
//   hlpc --help
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "records/record_file.h"
#include "records/vlr.h"
#include "records/vstr.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/safe_file.h"
#include "source.h"
#include "write_help.h"

namespace {
int first_errno = 0;                    // the reason of the first fault the libraries met

const char kUsage[] = "usage: hlpc -o OUTPUT.hlp SOURCE.txt ...\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// A command line that cannot be taken: one line that says why, then the usage.
int refuse(const std::string& why) {
  std::fprintf(stderr, "hlpc: %s\n", why.c_str());
  return usage();
}

bool read_text(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> inputs;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 == argc) return refuse("-o needs a file name");
    else if (std::strcmp(argv[i], "-o") == 0 && !output.empty()) return refuse("-o is given twice");
    else if (std::strcmp(argv[i], "-o") == 0) output = argv[++i];
    else if (argv[i][0] == '-') return refuse(std::string("unknown option ") + argv[i]);
    else inputs.push_back(argv[i]);
  }
  if (argc == 1) return usage();
  if (output.empty()) return refuse("no output: give -o OUTPUT.hlp");
  if (inputs.empty()) return refuse("no source file");

  // The record file library reports its faults through the console and
  // waits for a key; here a fault is told in one line at the end, with the
  // reason the system gave when the first fault happened.
  Host.console_write = [](const char*, std::size_t) {
    if (first_errno == 0) first_errno = errno;
  };
  Host.wait_key = [] { kb_push_key(13, 28); };
  App.DisplayOn = 0;
  rf_init();

  HelpSource source;
  for (const std::string& input : inputs) {
    std::string text;
    if (!read_text(input, text)) {
      std::fprintf(stderr, "hlpc: cannot read %s\n", input.c_str());
      return 1;
    }
    parse_help_source(input, text, source);
  }
  check_help_links(source);
  if (source.topics.empty()) source.errors.push_back("hlpc: no topics in the source");
  if (!source.errors.empty()) {
    for (const std::string& e : source.errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "hlpc: %zu error(s); %s not written\n", source.errors.size(), output.c_str());
    return 1;
  }
  SafeFile temporary;
  errno = 0;
  bool written = safe_named_temp(temporary, output.c_str()) && write_help(temporary.temp, source);
  if (first_errno == 0) first_errno = errno;
  if (!safe_close(temporary, written)) {
    if (first_errno == 0) first_errno = errno;
    std::fprintf(stderr, "hlpc: could not write %s: %s\n", output.c_str(),
                 first_errno ? std::strerror(first_errno) : "the help file could not be built");
    return 1;
  }
  return 0;
}
