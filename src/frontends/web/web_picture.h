// A picture opened in the page becomes a .im file in the program's folder,
// by the converter's own grey weights, area filter and .im layout, so it
// equals what `halvoran-im import` makes of the same pixels.
#pragma once
#include <cstdint>
#include <string>

#include "images/pictures/picture_fit.h"

// The grey values of unpremultiplied 8-bit RGBA pixels by the converter's
// weights, transparency laid over black.
void grey_of_rgba(const uint8_t* rgba, int width, int height, GreyImage& out);

// rgba: width x height unpremultiplied 8-bit pixels as the browser decoded
// them. False with a reason when the file cannot be written.
bool web_picture_to_im(const uint8_t* rgba, int width, int height, FitMode mode, const std::string& path,
                       std::string& error);

// The grey plane (kImPixels bytes) of an .im file by the workbench's rules
// of reading, for the page's Download as PNG. False with a reason.
bool web_im_to_plane(const std::string& path, uint8_t* plane, std::string& error);
