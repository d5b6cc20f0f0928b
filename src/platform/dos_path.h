// DOS names on the host. Both separators work; a leading one makes the
// name absolute; a drive prefix ("A:") names a drive that does not exist
// unless mapped; every component is resolved without regard to case (the
// exact spelling first). Directory search matches DOS wildcards without
// regard to case, gives ordinary files only, upper case, sorted.
#pragma once
#include <sys/stat.h>

#include <string>

// The host path for a DOS name; for a name that does not exist yet the
// existing folders are resolved and the last component kept. Empty when the
// name lies on an unmapped drive.
std::string dos_host_path(const char* name);
// The same, and in found the status of what the name leads to where the
// resolution has seen it already (st_mode 0 where it has not: a name not
// there, found in another case, or a link), so that it need not be asked again.
std::string dos_host_path(const char* name, struct stat* found);
void dos_map_drive(char letter, const char* host_dir);   // "C" -> a host folder

// DOS rules, case-insensitive: name and extension (after the last dot) are
// matched apart; '*' any run, '?' one character (trailing ones also none);
// "*.*" and "*" match every name, "*." names without an extension.
bool dos_wildcard_match(const char* pattern, const char* name);

struct DosFind {
  char name[256] = "";   // the name in upper case, as long as the host's
  long size = 0;
  // Matches of the last find_first, sorted, and the next one to give.
  std::string folder;
  std::string pattern;
  int index = 0;
  void* matches = nullptr;
};

// Hidden names (a leading dot) are left out; a name longer than DOS allows
// is given whole, as the program saves and the command line loads such
// names; names that differ only in case are given once. errno is ENOENT
// when nothing was found.
int dos_findfirst(const char* pattern, DosFind* find);   // 0 when a file was found
int dos_findnext(DosFind* find);                         // 0 when another was found
void dos_findclose(DosFind* find);                       // frees the match list
