// NameList: the one list of heap-allocated names behind every list dialog
// (file listings, buffer names, the available functions). Each user empties
// it first; the entries in use come first and a null pointer ends them.
#pragma once

constexpr int kNameListSlots = 100;   // so at most 99 names

struct NameList {
  char* names[kNameListSlots] = {};
};

extern NameList Names;   // the shared list

NameList* clearlist(NameList* list);                  // frees every name
NameList* addname(const char* name, NameList* list);  // heap copy at the end; null when full or out of memory
int listcount(const NameList* list);
const char* listentry(const NameList* list, int k);   // 1-based; null outside 1..listcount
