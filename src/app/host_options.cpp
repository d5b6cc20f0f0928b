#include "app/host_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/name_pattern.h"
#include "core/app_state.h"
#include "core/host_options.h"
#include "macro/recorder.h"
#include "platform/dos_file.h"

namespace {

const char* const kHostOptions[] = {"--config", "--record", "--each", "--out", "--files", "--replace", "--camera"};
const char* const kHostFlags[] = {"--replace"};   // options without a value

// An ordinary file that can be read: a FIFO or a device would hang or
// flood start-up instead.
bool readable(const std::string& name) {
  DosFile* f = dos_fopen_file(name.c_str(), "r");
  if (!f) return false;
  dos_fclose(f);
  return true;
}

bool ends_with(const std::string& text, const char* end) {
  std::size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

void print_usage(std::FILE* to, const FrontEndOption* own, int own_count) {
  std::string extra;
  for (int i = 0; i < own_count; ++i) extra += std::string(" [") + own[i].name + " " + own[i].value_name + "]";
  std::fprintf(to,
               "usage: halvoran [--config FILE] [--camera SOURCE] [--record FILE.scr]%s [IMAGE ...] [MACRO.scr]\n"
               "       halvoran [--config FILE] --each MACRO.scr [--out PATTERN] [--files PATTERN] [--replace] IMAGE ...\n"
               "IMAGE - stands for the names on standard input, one a line\n"
               "PATTERN names one file or folder per image: {} the image, {.} without its extension,\n"
               "{/} without its folder, {/.} without either\n"
               "--replace replaces the outputs of an earlier run, each once its new one is complete\n",
               extra.c_str());
}

}  // namespace

bool is_host_option(const std::string& word) {
  for (const char* o : kHostOptions)
    if (word == o) return true;
  return false;
}

bool is_host_flag(const std::string& word) {
  for (const char* o : kHostFlags)
    if (word == o) return true;
  return false;
}

bool split_option(const std::string& word, std::string& option, std::string& value) {
  std::size_t eq = word.find('=');
  if (word.compare(0, 2, "--") != 0 || eq == std::string::npos) return false;
  std::string name = word.substr(0, eq);
  value = word.substr(eq + 1);
  option = name;   // may be the word itself
  return true;
}

bool set_host_option(const std::string& option, const std::string& value, std::string& why) {
  if (option == "--config") {
    // A named configuration that is not there is a mistake, not a default.
    if (!readable(value)) {
      why = "cannot read the configuration file " + value;
      return false;
    }
    HostOpts.config_file = value;
    return true;
  }
  if (option == "--each") {
    // The command line runs a last name as a macro only when it ends so.
    if (!ends_with(value, ".scr")) why = "--each takes a macro ending in .scr, not \"" + value + "\"";
    else if (!HostOpts.record_file.empty()) why = "--each does not go with --record";
    else if (!readable(value)) why = "cannot read the macro " + value;
    else HostOpts.each_macro = value;
    return why.empty();
  }
  if (option == "--replace") {
    if (!value.empty()) why = "--replace takes no value";
    HostOpts.replace_outputs = why.empty();
    return why.empty();
  }
  if (option == "--out" || option == "--files") {
    if (!has_name_replacement(value)) {
      why = option + " needs {}, {.}, {/} or {/.} to keep the images apart, not \"" + value + "\"";
      return false;
    }
    (option == "--out" ? HostOpts.out_pattern : HostOpts.files_pattern) = value;
    return true;
  }
  if (option == "--camera") {
    // The source as a configuration line could hold it.
    if (value.empty() || value.size() > kCameraSourceMax)
      why = "--camera takes a GStreamer source of 1 to " + std::to_string(kCameraSourceMax) + " characters";
    else HostOpts.camera = value;
    return why.empty();
  }
  if (!HostOpts.each_macro.empty()) {
    why = "--record does not go with --each";
    return false;
  }
  // Created once the command line it records is known.
  HostOpts.record_file = value;
  return true;
}

bool finish_host_options(int images, char** image, std::string& why) {
  bool each = !HostOpts.each_macro.empty();
  // Standard input can be read once only.
  bool input_twice = each && std::count_if(image, image + images, [](const char* n) { return std::strcmp(n, "-") == 0; }) > 1;
  if (!each && !HostOpts.out_pattern.empty()) why = "--out goes with --each";
  else if (!each && !HostOpts.files_pattern.empty()) why = "--files goes with --each";
  else if (!each && HostOpts.replace_outputs) why = "--replace goes with --each";
  else if (each && images == 0) why = "--each needs at least one image";
  else if (input_twice) why = "- (the names on standard input) is given twice";
  return why.empty() && rec_open(images, image, why);
}

int take_host_options(int argc, char** argv, const FrontEndOption* own, int own_count) {
  // Every option is read before any is used, so that a mistake anywhere
  // creates nothing; the recording is created last.
  std::vector<std::pair<std::string, std::string>> given;
  std::string why;
  int i = 1;
  for (; i < argc && why.empty(); ++i) {
    std::string word = argv[i], option = word, value;
    if (word == "--") {
      ++i;
      break;
    }
    if (word.compare(0, 2, "--") != 0) break;
    if (word == "--help") {
      print_usage(stdout, own, own_count);
      return 0;
    }
    bool joined = split_option(word, option, value);
    bool known = is_host_option(option);
    for (int k = 0; k < own_count; ++k) known = known || option == own[k].name;
    if (!known) why = "unknown option " + option;
    else if (!joined && is_host_flag(option)) given.emplace_back(option, "");
    else if (!joined && i + 1 >= argc) why = option + " needs a value";
    else given.emplace_back(option, joined ? value : argv[++i]);
  }
  for (const auto& [option, value] : given) {
    const FrontEndOption* mine = nullptr;
    for (int k = 0; k < own_count; ++k)
      if (option == own[k].name) mine = &own[k];
    if (mine ? !mine->take(value, why) : !set_host_option(option, value, why)) break;
  }
  if (why.empty()) finish_host_options(argc - i, argv + i, why);
  if (why.empty()) return i;
  // A value that cannot be used is one line; a word that is no option
  // shows what the options are.
  std::fprintf(stderr, "halvoran: %s\n", why.c_str());
  if (why.rfind("unknown option", 0) == 0) print_usage(stderr, own, own_count);
  return -1;
}
