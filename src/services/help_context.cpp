// Help for a command code: a command's topic stands in its row of the
// command table; the codes that name no command have theirs here.
#include "services/help_context.h"

#include "core/command_table.h"
#include "services/help_viewer.h"

namespace {
struct CodeTopic {
  char code;
  int topic;
};
constexpr CodeTopic kOtherTopics[] = {
    {kCodeNone, kTopicGeneral}, {kCodeFileMenu, 32}, {kCodeExecMenu, 31},      {kCodeImagesMenu, 33},
    {kCodeOptionMenu, 36},      {kCodeExitMenu, kTopicExit}, {kCodeSnapTwo, kTopicSnap}, {kCodeRegions, 38},
};
}  // namespace

int context_topic(int c) {
  if ((c & ~0xFF) != 0) return -1;
  const char code = static_cast<char>(c);
  if (const Command* command = command_of(code)) return command->topic;
  for (const CodeTopic& entry : kOtherTopics)
    if (entry.code == code) return entry.topic;
  return -1;
}

void context_help(int c) {
  int topic = context_topic(c);
  if (topic >= 0) help_topic(topic);
}
