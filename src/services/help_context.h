// Help for a command code: the table from the command codes of the menu
// items (and the menus' own letters) to help topics.
#pragma once

// The topic of command code c, or -1 when c has none.
int context_topic(int c);
// Shows the topic of command code c; nothing when c is not in the table.
void context_help(int c);
