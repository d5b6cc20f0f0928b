// The Exec menu's editable list: Add function picks one of the available
// functions (the Exec rows of the command table) into the next free slot,
// Del function removes one. Changes only MenuBar[Exec]; nothing is saved
// between runs.
#pragma once

void add_function();
void del_function();
