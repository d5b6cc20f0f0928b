// DOS names on the host. Both separators work; a leading one makes the
// name absolute; a drive prefix ("A:") names a drive that does not exist
// unless mapped; every component is resolved without regard to case (the
// exact spelling first). Directory search matches DOS wildcards without
// regard to case, gives ordinary files only, upper case, sorted.
#pragma once
#include <string>

// The host path for a DOS name; for a name that does not exist yet the
// existing folders are resolved and the last component kept. Empty when the
// name lies on an unmapped drive.
std::string dos_host_path(const char* name);
void dos_map_drive(char letter, const char* host_dir);   // "C" -> a host folder

// DOS rules, case-insensitive: name and extension (after the last dot) are
// matched apart; '*' any run, '?' one character (trailing ones also none);
// "*.*" and "*" match every name, "*." names without an extension.
bool dos_wildcard_match(const char* pattern, const char* name);

struct DosFind {
  char name[13] = "";    // 8.3 name in upper case
  long size = 0;
  // Matches of the last find_first, sorted, and the next one to give.
  std::string folder;
  std::string pattern;
  int index = 0;
  void* matches = nullptr;
};

// Host names that an 8.3 name field cannot hold (longer than 12 characters)
// and hidden ones (a leading dot) are left out; names that differ only in
// case are given once. errno is ENOENT when nothing was found.
int dos_findfirst(const char* pattern, DosFind* find);   // 0 when a file was found
int dos_findnext(DosFind* find);                         // 0 when another was found
void dos_findclose(DosFind* find);                       // frees the match list
