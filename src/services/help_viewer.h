// The help viewer: pages of halvoran.hlp (a vlr file whose root record is
// the topic index) shown in a pop-up box, with links selected by the arrow
// keys and followed with Enter. Owns the three help arrays (topic index,
// page text, links), which live for the whole run; the file is open only
// while help_topic runs.
#pragma once

constexpr const char* kHelpFileName = "halvoran.hlp";

// Shows topic n and runs the viewer until Esc; nothing while DisplayOn is 0.
void help_topic(int n);
