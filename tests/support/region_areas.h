// Expected region measures computed apart from the program: the areas of the
// connected regions of a thresholded plane by a plain flood fill, numbered
// as the region analysis labels them, so that tests of the analysis through
// macros and batch runs need no copied-in numbers.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace region_areas {

// Pixels at or above `level` are bright. Regions of the top-left pixel's
// colour (the frame colour) are 4-connected, the others 8-connected. Labels
// follow the raster order of each region's first pixel: the region holding
// the top-left pixel (the root, which the analysis does not list) is 2, the
// next 3, and so on. Gives label -> area in pixels, the root left out.
// The analysis frames the image with the frame colour first, so the outer
// rows and columns count as that colour whatever they hold.
inline std::map<int, int> of(const std::vector<uint8_t>& plane, int level, int side = 128) {
  std::vector<int> label(plane.size(), 0);
  const bool frame = plane[0] >= level;
  auto bright = [&](int at) {
    const int x = at % side, y = at / side;
    if (x == 0 || y == 0 || x == side - 1 || y == side - 1) return frame;
    return plane[static_cast<std::size_t>(at)] >= level;
  };
  std::map<int, int> areas;
  int next = 2;
  for (int start = 0; start < side * side; ++start) {
    if (label[static_cast<std::size_t>(start)]) continue;
    const int l = next++;
    const bool colour = bright(start);
    const bool four = colour == frame;
    std::vector<int> todo = {start};
    label[static_cast<std::size_t>(start)] = l;
    int area = 0;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      ++area;
      const int x = at % side, y = at / side;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (four && dx != 0 && dy != 0)) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
          const int n = ny * side + nx;
          if (label[static_cast<std::size_t>(n)] || bright(n) != colour) continue;
          label[static_cast<std::size_t>(n)] = l;
          todo.push_back(n);
        }
    }
    if (l != 2) areas[l] = area;
  }
  return areas;
}

}  // namespace region_areas
