// Files kept apart per image in a run over many images: while a folder is
// set, every relative name opened for writing (or renamed to) lands inside
// it, and a later open, rename or removal of a name written so finds it
// there; every other name is the folder's of the current directory, so the
// program still reads its inputs where they are. Owns the folder and the
// names written into it; dos_file calls it for every name it opens.
#pragma once
#include <sys/stat.h>

#include <string>

// Sets the folder (created by the caller) and forgets the names written
// into the one before; null or "" stops the mapping.
void dos_write_into(const char* folder);
// The name to use for a DOS name about to be opened, written when writing.
std::string dos_written_name(const char* name, bool writing);
// The same name as a host path (dos_path.h); empty when it has none. found
// as dos_host_path gives it.
std::string dos_written_path(const char* name, bool writing);
std::string dos_written_path(const char* name, bool writing, struct stat* found);
