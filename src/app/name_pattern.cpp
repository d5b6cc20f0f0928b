#include "app/name_pattern.h"

#include <cstring>

namespace {

const char* const kTokens[] = {"{}", "{.}", "{/}", "{/.}"};

// As parallel does it: the last dot of the last part and what follows,
// when that is not empty.
std::string without_extension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size() || name.find('/', dot) != std::string::npos) return name;
  return name.substr(0, dot);
}

std::string without_folder(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "." and ".." are folders already there, and nothing leaves the folder
// the pattern names: none of them is a file of the image's own.
bool own_name(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

}  // namespace

std::string expand_name_pattern(const std::string& pattern, const std::string& name) {
  struct Replacement {
    const char* token;
    std::string value;
  } const replacements[] = {{kTokens[0], name},
                            {kTokens[1], without_extension(name)},
                            {kTokens[2], without_folder(name)},
                            {kTokens[3], without_extension(without_folder(name))}};
  std::string out;
  for (const Replacement& r : {replacements[2], replacements[3]})
    if (!own_name(r.value) && pattern.find(r.token) != std::string::npos) return "";
  for (std::size_t i = 0; i < pattern.size();) {
    const Replacement* hit = nullptr;
    for (const Replacement& r : replacements)
      if (pattern.compare(i, std::strlen(r.token), r.token) == 0) hit = &r;
    if (hit) {
      out += hit->value;
      i += std::strlen(hit->token);
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

bool has_name_replacement(const std::string& pattern) {
  for (const char* token : kTokens)
    if (pattern.find(token) != std::string::npos) return true;
  return false;
}
