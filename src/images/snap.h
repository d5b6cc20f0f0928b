// Snap: with a camera set up (App.CameraSource, else the host's own: the
// page's camera once switched on), its picture live in the
// LeftWindow until Enter keeps it in the current buffer, as Load Image
// puts a file there, or Esc leaves buffers and window as they were; and
// one picture without the live view for the macro statement. Without a
// camera, the system's own answer. Talks through tui/, draws through
// display/, takes pictures through platform/camera.h.
#pragma once
#include <cstdint>

// How many pictures were kept, for their names SNAP1.IM, SNAP2.IM, ...
// Lives for the whole run (reset with the program's state).
struct SnapState {
  long kept = 0;
};
extern SnapState Snaps;

// A camera's picture made grey and fitted whole into a plane, as Load
// Image makes a picture file.
struct CameraPicture;
void snap_fit(const CameraPicture& picture, uint8_t* plane);

void snapcmd();
// One picture into the current buffer: 1 when it was taken (also when the
// overwrite question then kept the buffer), 0 when no camera could give one.
int snapimage();
