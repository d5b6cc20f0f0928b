// The key script of the headless runner: white-space separated tokens
// ("text", key names with S-/C-/A- prefixes, ext:N, @shot FILE, @text FILE)
// and # comments, parsed into BIOS key codes and capture directives before
// the program starts. Names are case-insensitive; errors carry the line.
#pragma once
#include <string>
#include <vector>

struct ScriptStep {
  enum class Kind { Key, Shot, Text };
  Kind kind = Kind::Key;
  int ascii = 0;      // Key: ASCII byte, 0 for an extended key
  int scan = 0;       // Key: scan code
  std::string file;   // Shot / Text: the capture file as written
};

// Parses a whole script. On failure returns false with error set to
// "line N: ..." and steps holding what was read before the fault.
bool ks_parse(const std::string& script, std::vector<ScriptStep>& steps, std::string& error);

