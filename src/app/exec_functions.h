// The Exec menu's editable list: Add function picks one of the seventeen
// available functions into the next free slot, Del function removes one.
// Changes only MenuBar[Exec]; nothing is saved between runs.
#pragma once

struct AvailableFunction { const char* text; char code; char hotkey; };
constexpr int kAvailableFunctions = 17;
extern const AvailableFunction AvailableFunctions[kAvailableFunctions];

void add_function();
void del_function();
