// The dispatcher's two-image operations and Burns (codes '8', '4', '7', '6',
// '*'), whole: close the pull-down, check the ring ("Need Two Images For
// ..."), apply the destination rule, clear the message row.
#pragma once

int subtractcmd();
int addcmd();
int andcmd();
int orcmd();
int burnscmd();
