/*
 * Maps a relative name into the set folder when it is being written or its key is already among
 * those written, and returns it unchanged otherwise. dos_written_name decides, and both
 * dos_written_path forms turn its result into a host path. Setting a folder empties the set of
 * keys.
 */
#include "platform/write_folder.h"

#include <cctype>
#include <string>
#include <unordered_set>

#include "platform/dos_path.h"

namespace {
std::string folder;
std::unordered_set<std::string> written;   // names as DOS compares them

// Folds case and slashes, so out\a.im and OUT/A.IM share one key.
std::string dos_key(const char* name) {
  std::string key;
  for (const char* p = name; *p; ++p) key += *p == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return key;
}
}  // namespace

void dos_write_into(const char* to) {
  folder = to ? to : "";
  written.clear();
}

std::string dos_written_name(const char* name, bool writing) {
  // An absolute name (or one on a drive) is where the macro says it is.
  if (folder.empty() || name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) return name;
  std::string key = dos_key(name);
  if (writing) written.insert(key);
  else if (!written.count(key)) return name;
  return folder + "/" + name;
}

std::string dos_written_path(const char* name, bool writing) {
  return dos_host_path(dos_written_name(name, writing).c_str());
}

std::string dos_written_path(const char* name, bool writing, struct stat* found) {
  return dos_host_path(dos_written_name(name, writing).c_str(), found);
}
