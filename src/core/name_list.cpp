// The shared NameList: emptying it, adding names, counting and reading them.
#include "core/name_list.h"

#include <cstring>

#include "platform/heap.h"

// Names are heap copies owned by the list, and its length is not stored: listcount walks to the
// first null, so clearlist must null each slot it frees.
NameList Names;

NameList* clearlist(NameList* list) {
  for (char*& n : list->names) {
    far_free(n);
    n = nullptr;
  }
  return list;
}

int listcount(const NameList* list) {
  int n = 0;
  while (n < kNameListSlots && list->names[n]) ++n;
  return n;
}

NameList* addname(const char* name, NameList* list) {
  int n = listcount(list);
  // Slot 99 stays null as the end mark, so a 100th name is refused.
  if (n >= kNameListSlots - 1) return nullptr;
  std::size_t len = std::strlen(name);
  char* copy = static_cast<char*>(far_alloc(len + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, name, len + 1);
  list->names[n] = copy;
  return list;
}

const char* listentry(const NameList* list, int k) {
  // With an empty list the count is 0, so every k gives null.
  if (k < 1 || k > listcount(list)) return nullptr;
  return list->names[k - 1];
}
