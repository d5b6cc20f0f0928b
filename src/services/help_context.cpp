// The command codes of the menu items (and the menus' own letters) and the
// help topic each one opens.
#include "services/help_context.h"

#include "services/help_viewer.h"

namespace {
struct CodeTopic {
  char code;
  int topic;
};
constexpr CodeTopic kCodeTopics[] = {
    {0, 25},    {'!', 11},  {'*', 14},  {'+', 45},  {'-', 46},  {'1', 12},  {'2', 12},  {'3', 10},
    {'4', 15},  {'5', 16},  {'6', 17},  {'7', 18},  {'8', 19},  {'9', 20},  {'?', 13},  {'A', 4},
    {'B', 26},  {'C', 28},  {'D', 30},  {'E', 31},  {'F', 32},  {'I', 33},  {'O', 36},  {'P', 23},
    {'R', 38},  {'S', 21},  {'T', 39},  {'V', 5},   {'W', 41},  {'X', 42},  {'Z', 44},  {'c', 27},
    {'d', 29},  {'h', 8},   {'j', 9},   {'n', 34},  {'o', 35},  {'p', 7},   {'r', 37},  {'t', 6},
    {'v', 24},  {'w', 40},  {'x', 22},  {'z', 43},
};
}  // namespace

int context_topic(int c) {
  for (const CodeTopic& entry : kCodeTopics)
    if (static_cast<unsigned char>(entry.code) == (c & 0xFF) && (c & ~0xFF) == 0) return entry.topic;
  return -1;
}

void context_help(int c) {
  int topic = context_topic(c);
  if (topic >= 0) help_topic(topic);
}
