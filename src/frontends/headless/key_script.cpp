// Key script parsing: the tokenizer (quotes, comments, line counting) and
// the key names; the BIOS codes themselves come from bios_keys.
#include "frontends/headless/key_script.h"

#include <cctype>
#include <cstdlib>

#include "platform/bios_keys.h"

namespace {

// A key the PC sends nothing for.
constexpr BiosKey kNoKey{-1, -1};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

constexpr struct {
  const char* name;
  NamedKey key;
} kNames[] = {
    {"enter", NamedKey::Enter}, {"esc", NamedKey::Esc},     {"tab", NamedKey::Tab},   {"backspace", NamedKey::Backspace},
    {"space", NamedKey::Space}, {"up", NamedKey::Up},       {"down", NamedKey::Down}, {"left", NamedKey::Left},
    {"right", NamedKey::Right}, {"home", NamedKey::Home},   {"end", NamedKey::End},   {"pgup", NamedKey::PgUp},
    {"pgdn", NamedKey::PgDn},   {"ins", NamedKey::Ins},     {"del", NamedKey::Del},
};

bool function_key_number(const std::string& name, int& n) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] == '0') return false;
  for (std::size_t i = 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  n = std::atoi(name.c_str() + 1);
  return n >= 1 && n <= 10;
}

// A key name after its prefix: a named key, F1..F10, or (with a prefix) a
// letter or a digit.
bool named_key(const std::string& name, KeyMod mod, BiosKey& code) {
  int f = 0;
  if (function_key_number(name, f)) return bios_function_key(f, mod, code);
  for (const auto& k : kNames)
    if (name == k.name) return bios_named_key(k.key, mod, code);
  bool letter_or_digit = name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]));
  if (mod == KeyMod::None || !letter_or_digit) return false;
  if (bios_char_key(name[0], mod, code)) return true;
  // Ctrl with a digit other than 2 and 6: the PC's BIOS puts no key in its
  // buffer, so the key is accepted and never delivered.
  code = kNoKey;
  return mod == KeyMod::Ctrl && std::isdigit(static_cast<unsigned char>(name[0]));
}

// One bare word: a key name, a prefixed key, or ext:N.
bool word_key(const std::string& word, BiosKey& code) {
  std::string name = lower(word);
  if (name.rfind("ext:", 0) == 0) {
    std::string digits = name.substr(4);
    if (digits.empty() || digits.size() > 3) return false;
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int n = std::atoi(digits.c_str());
    if (n > 255) return false;
    code = {0, n};
    return true;
  }
  if (name.size() > 2 && name[1] == '-') {
    KeyMod mod = name[0] == 's' ? KeyMod::Shift : name[0] == 'c' ? KeyMod::Ctrl : name[0] == 'a' ? KeyMod::Alt : KeyMod::None;
    return mod != KeyMod::None && named_key(name.substr(2), mod, code);
  }
  return named_key(name, KeyMod::None, code);
}

}  // namespace

bool ks_parse(const std::string& script, std::vector<ScriptStep>& steps, std::string& error) {
  std::size_t i = 0, n = script.size();
  int line = 1;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  // Reads the next bare word (up to white space or a comment).
  auto read_word = [&]() {
    std::size_t start = i;
    while (i < n && !space(script[i]) && script[i] != '#') ++i;
    return script.substr(start, i - start);
  };
  // Skips white space and comments; counts lines.
  auto skip = [&]() {
    while (i < n) {
      if (script[i] == '\n') {
        ++line;
        ++i;
      } else if (space(script[i])) {
        ++i;
      } else if (script[i] == '#') {
        while (i < n && script[i] != '\n') ++i;
      } else {
        break;
      }
    }
  };

  for (;;) {
    skip();
    if (i >= n) return true;
    if (script[i] == '"') {
      int start_line = line;
      ++i;
      std::string text;
      bool closed = false;
      while (i < n) {
        char c = script[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (i < n && (script[i] == '"' || script[i] == '\\')) {
            c = script[i++];
          } else {
            line = start_line;
            return fail("a backslash in quotes must be followed by \" or \\");
          }
        }
        if (c == '\n') ++line;
        text += c;
      }
      if (!closed) {
        line = start_line;
        return fail("unterminated quoted text");
      }
      if (i < n && !space(script[i]) && script[i] != '#') return fail("text after closing quote");
      for (unsigned char c : text) {
        if (c == '\n') {
          steps.push_back({ScriptStep::Kind::Key, 13, Scan::Enter, {}});
          continue;
        }
        if (c > 126 || (c < 32 && c != '\t')) return fail("character " + std::to_string(c) + " cannot be typed");
        steps.push_back({ScriptStep::Kind::Key, c, bios_scan_of_ascii(c), {}});
      }
      continue;
    }
    std::string word = read_word();
    std::string name = lower(word);
    if (name == "@shot" || name == "@text") {
      int directive_line = line;
      skip();
      // The file name must follow on the same line.
      if (i >= n || line != directive_line) {
        line = directive_line;
        return fail(word + " needs a file name");
      }
      std::string file = read_word();
      if (file.empty()) return fail(word + " needs a file name");
      steps.push_back({name == "@shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::Text, 0, 0, file});
      continue;
    }
    BiosKey code{};
    if (!word_key(word, code)) return fail("unknown key \"" + word + "\"");
    if (code.ascii != kNoKey.ascii) steps.push_back({ScriptStep::Kind::Key, code.ascii, code.scan, {}});
  }
}
