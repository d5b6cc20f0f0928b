/*
 * Converts shapes to names and back by exact, case-sensitive match; an unknown name returns false
 * and leaves out as it was.
 */
#include "frontends/sdl/sdl_shape.h"

#include <cstring>

const char* picture_shape_name(PictureShape shape) { return shape == PictureShape::Square ? "square" : "4:3"; }

bool picture_shape_parse(const char* name, PictureShape& out) {
  if (std::strcmp(name, "square") == 0) out = PictureShape::Square;
  else if (std::strcmp(name, "4:3") == 0) out = PictureShape::FourThree;
  else return false;
  return true;
}
