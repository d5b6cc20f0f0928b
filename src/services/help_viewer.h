// The help viewer: pages of halvoran.hlp (a vlr file whose root record is
// the topic index) shown in a pop-up box, with links selected by the arrow
// keys and followed with Enter. Owns the three help arrays (topic index,
// page text, links), which live for the whole run; the file is open only
// while help_topic runs.
#pragma once
#include "services/help_file.h"

constexpr const char* kHelpFileName = "halvoran.hlp";

// Shows topic n and runs the viewer until Esc; nothing while DisplayOn is 0
// or when n is not in the topic index.
void help_topic(int n);

// The selection rules of Down and Up over n links from the selected link s:
// the nearest link on the next (previous) row, wrapping at the ends.
int help_link_down(const HelpLink* links, int n, int s);
int help_link_up(const HelpLink* links, int n, int s);
