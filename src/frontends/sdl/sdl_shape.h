// The two shapes of the screen's pixels, by their names on the command
// line and in the settings file. Linked into the executable too, which
// reads --aspect before any window is wanted.
#pragma once

enum class PictureShape { Square, FourThree };

const char* picture_shape_name(PictureShape shape);   // "4:3" or "square"
bool picture_shape_parse(const char* name, PictureShape& out);
