// Writing and reading 8-bit RGB or grey PNG files through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height);
// The same with a pHYs chunk giving the pixel's shape: phys_x : phys_y
// pixels per unit across and down (6 : 5 for pixels 1.2 times as tall as
// wide; 0 : 0 for none). Without replace it fails rather than replace a
// file of that name, even one that appeared while it was being written.
bool png_write_rgb_aspect(const std::string& path, const uint8_t* rgb, int width, int height, int phys_x,
                          int phys_y, bool replace = true);
bool png_write_grey(const std::string& path, const uint8_t* grey, int width, int height);
// Reads any PNG as 8-bit RGB; false with a reason on failure.
bool png_read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height, std::string& error);
