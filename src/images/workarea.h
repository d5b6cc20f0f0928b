// Alt-W: the interactive editor of App.WorkArea. An inverted outline over
// the LeftWindow shows the area; arrows move its bottom right corner, the
// shifted keypad digits its top left one; Enter keeps, Escape restores.
// The outline is put back from saved strips, so the image is untouched.
#pragma once

void workareacmd();
