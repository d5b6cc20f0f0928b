// DOS names on the host: separators, drives, case-insensitive resolution,
// and the directory search with DOS wildcards.
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/folder_index.h"

namespace {
// Turns DOS names into host paths and runs wildcard searches over host folders. dos_host_path
// swaps a drive letter for its entry in this shared map, then walks the components, correcting the
// case of those it finds. dos_findfirst resolves the folder part that way, filters the entries
// through dos_wildcard_match and stores a sorted list in the caller's DosFind. give_next hands out
// that list one match at a time, and dos_findclose must be called at the end to free it.
std::map<char, std::string> drives;   // upper-case letter -> host folder

bool is_sep(char c) { return c == '/' || c == '\\'; }

bool exists(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An empty base adds no separator, which keeps a relative name relative.
std::string join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// Gives name its spelling inside folder: exact first, else the first entry
// in sorted order that differs only in case. False when neither is there
// (name is left as it is). st is the exact spelling's status, st_mode 0
// when it was not found so.
bool resolve_component(const std::string& folder, std::string& name, struct stat& st) {
  if (exists(join(folder, name), st)) return true;
  st.st_mode = 0;
  if (name == "." || name == "..") return false;
  std::string spelled = folder_spelling(folder, name);
  if (spelled.empty()) return false;
  name = spelled;
  return true;
}

// One wildcard part (name or extension): '*' any run, '?' one character;
// trailing '?' may also match nothing, as in DOS.
bool match_part(const char* p, const char* s) {
  for (;;) {
    if (*p == '\0') return *s == '\0';
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return true;
      // Tries the rest of the pattern at each later position: for "*B" against "AB" it fails at
      // "AB" and succeeds at "B".
      for (; *s; ++s)
        if (match_part(p, s)) return true;
      return match_part(p, s);
    }
    if (*s == '\0') {
      while (*p == '?') ++p;
      return *p == '\0';
    }
    if (*p != '?' &&
        std::toupper(static_cast<unsigned char>(*p)) != std::toupper(static_cast<unsigned char>(*s)))
      return false;
    ++p;
    ++s;
  }
}

struct Match {
  std::string name;   // upper case
  long size;
};
using MatchList = std::vector<Match>;

// The index moves on only when a match is given, so calls after the last one keep failing with
// ENOENT.
bool give_next(DosFind* find) {
  auto* list = static_cast<MatchList*>(find->matches);
  if (!list || find->index < 0 || find->index >= static_cast<int>(list->size())) {
    errno = ENOENT;
    return false;
  }
  const Match& m = (*list)[static_cast<std::size_t>(find->index++)];
  std::snprintf(find->name, sizeof find->name, "%s", m.name.c_str());
  find->size = m.size;
  return true;
}
}  // namespace

void dos_map_drive(char letter, const char* host_dir) {
  char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (!host_dir || !*host_dir) {
    drives.erase(key);
  } else {
    drives[key] = host_dir;
  }
}

std::string dos_host_path(const char* name) {
  struct stat found;
  return dos_host_path(name, &found);
}

std::string dos_host_path(const char* name, struct stat* found) {
  found->st_mode = 0;
  if (!name || !*name) return "";
  const char* rest = name;
  std::string path;
  if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    auto it = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    if (it == drives.end()) return "";
    path = it->second;
    rest = name + 2;
    while (is_sep(*rest)) ++rest;
  } else if (is_sep(name[0])) {
    path = "/";
  }
  bool trailing = false;
  bool resolving = true;   // stop looking once a folder does not exist
  while (*rest) {
    const char* end = rest;
    while (*end && !is_sep(*end)) ++end;
    std::string comp(rest, end);
    trailing = *end != '\0';
    rest = end;
    while (is_sep(*rest)) ++rest;
    if (comp.empty()) continue;
    if (resolving) resolving = resolve_component(path, comp, *found);
    if (!resolving || S_ISLNK(found->st_mode)) found->st_mode = 0;
    path = join(path, comp);
  }
  if (path.empty()) return ".";   // a drive root or only separators: the folder itself
  if (trailing && path.back() != '/') path += '/';
  return path;
}

bool dos_wildcard_match(const char* pattern, const char* name) {
  std::string pat(pattern), nm(name);
  if (pat == "*.*" || pat == "*") return true;
  std::size_t pdot = pat.rfind('.');
  // Without a dot the pattern is held against the whole name, extension included: "READ*" matches
  // "README.TXT".
  if (pdot == std::string::npos) return match_part(pat.c_str(), nm.c_str());
  std::size_t ndot = nm.rfind('.');
  std::string nbase = ndot == std::string::npos ? nm : nm.substr(0, ndot);
  std::string next = ndot == std::string::npos ? "" : nm.substr(ndot + 1);
  return match_part(pat.substr(0, pdot).c_str(), nbase.c_str()) &&
         match_part(pat.substr(pdot + 1).c_str(), next.c_str());
}

int dos_findfirst(const char* pattern, DosFind* find) {
  // Frees the list of an earlier search, so one DosFind can be used again. Its matches field must
  // be null or come from a previous search.
  dos_findclose(find);
  std::string pat(pattern ? pattern : "");
  std::size_t cut = pat.find_last_of("/\\");
  // "A:*.PIC" has no separator, so the cut falls on the colon: folder "A:", pattern "*.PIC".
  if (cut == std::string::npos && pat.size() >= 2 && pat[1] == ':') cut = 1;
  std::string folder = cut == std::string::npos ? "" : pat.substr(0, cut + 1);
  std::string wild = cut == std::string::npos ? pat : pat.substr(cut + 1);
  if (wild.empty()) wild = "*.*";
  find->folder = folder;
  find->pattern = wild;
  std::string host = folder.empty() ? "." : dos_host_path(folder.c_str());
  auto* list = new MatchList;
  // From here find owns the list, even when the search fails below.
  find->matches = list;
  find->index = 0;
  DIR* dir = host.empty() ? nullptr : ::opendir(host.c_str());
  if (!dir) {
    errno = ENOENT;
    return -1;
  }
  while (dirent* e = ::readdir(dir)) {
    // Hidden names are left out, as DOS leaves out hidden files.
    if (e->d_name[0] == '.' || std::strlen(e->d_name) >= sizeof find->name) continue;
    if (!dos_wildcard_match(wild.c_str(), e->d_name)) continue;
    struct stat st;
    // stat follows links, unlike exists, so a link to an ordinary file is listed.
    if (::stat(join(host, e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    list->push_back({upper(e->d_name), static_cast<long>(st.st_size)});
  }
  ::closedir(dir);
  // Sorting also puts equal names side by side, which std::unique below depends on.
  std::sort(list->begin(), list->end(), [](const Match& a, const Match& b) { return a.name < b.name; });
  // Names that differ only in case would read the same file: keep one.
  list->erase(std::unique(list->begin(), list->end(),
                          [](const Match& a, const Match& b) { return a.name == b.name; }),
              list->end());
  return give_next(find) ? 0 : -1;
}

int dos_findnext(DosFind* find) { return give_next(find) ? 0 : -1; }

void dos_findclose(DosFind* find) {
  delete static_cast<MatchList*>(find->matches);
  find->matches = nullptr;
  // With a null list and index 0, a second close does nothing and dos_findnext reports ENOENT.
  find->index = 0;
}
