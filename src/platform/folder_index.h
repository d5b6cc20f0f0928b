// The entries of a host folder by their names in upper case, so that a
// name in another case costs the same in a folder of 100,000 entries as in
// one of ten. A folder is read once; the kernel's change notices (inotify)
// then keep its index exact for whatever any program creates, renames or
// deletes there, this one included. Where no notices can be had (another
// system, the watch limit reached, a network folder whose changes from
// other machines no notice reports) the folder is read at every lookup.
#pragma once
#include <string>

// The entry of folder ("" the current one) that equals name without regard
// to case, the first in byte order when several do; empty when none does.
std::string folder_spelling(const std::string& folder, const std::string& name);
