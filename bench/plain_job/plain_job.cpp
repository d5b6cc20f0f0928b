// The batch job of bench_batch written as a user would write it in plain
// C++, for the figures beside the workbench's own process: read a .im file
// (128-byte header, then 128 x 128 grey bytes), threshold it above 100,
// label its regions, and write one line per region of more than 10 pixels:
// label, area, perimeter and bounding box. It links neither the workbench
// nor OpenCV: only the C++ library, as an ordinary program does.
//
// The regions are the workbench's: the plane's border takes the colour of
// its top-left pixel; regions of that colour are 4-connected, the others
// 8-connected; a lone pixel belongs to the region around it; labels count
// from 3 in the order a row-by-row scan meets the regions, the one around
// the border not counted. The perimeter is the length of the contour traced
// clockwise from the region's first pixel (see trace).
//
// usage: plain_job IMAGE.im OUTPUT.txt
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

constexpr int kSide = 128;
constexpr int kHeader = 128;
constexpr int kNone = -1;
constexpr int kLone = -2;   // a lone pixel, counted in the region around it after the scan

// Neighbours clockwise from the north-west (8), and from the north (4).
struct Neighbours {
  int count;
  std::array<int, 8> dx, dy;
};
constexpr Neighbours kEight = {8, {-1, 0, 1, 1, 1, 0, -1, -1}, {-1, -1, -1, 0, 1, 1, 1, 0}};
constexpr Neighbours kFour = {4, {0, 1, 0, -1}, {-1, 0, 1, 0}};

struct Region {
  int label = 0;
  int value = 0;
  int area = 0;
  int perimeter = 0;
  int left = kSide, top = kSide, right = -1, bottom = -1;
};

struct Image {
  std::vector<uint8_t> binary = std::vector<uint8_t>(kSide * kSide);
  std::vector<int> region = std::vector<int>(kSide * kSide, kNone);   // index into regions
  int frame = 0;

  bool inside(int x, int y) const { return x >= 0 && x < kSide && y >= 0 && y < kSide; }
  int at(int x, int y) const { return binary[y * kSide + x]; }
  const Neighbours& neighbours(int value) const { return value == frame ? kFour : kEight; }
};

// Marks the region of (x0, y0) with index `id`; its pixel count.
int fill(Image& image, int x0, int y0, int id) {
  const int value = image.at(x0, y0);
  const Neighbours& nb = image.neighbours(value);
  std::vector<int> stack = {y0 * kSide + x0};
  image.region[y0 * kSide + x0] = id;
  int count = 0;
  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    ++count;
    const int x = p % kSide, y = p / kSide;
    for (int d = 0; d < nb.count; ++d) {
      const int nx = x + nb.dx[d], ny = y + nb.dy[d];
      if (!image.inside(nx, ny) || image.at(nx, ny) != value || image.region[ny * kSide + nx] != kNone) continue;
      image.region[ny * kSide + nx] = id;
      stack.push_back(ny * kSide + nx);
    }
  }
  return count;
}

// Traces the outline of region `id` clockwise from its first pixel (the
// search around each pixel starts left of the way it came in); sets the
// perimeter (the pixels visited) and the box. The trace ends at the pixel
// whose search comes to the stop pixel (the start, or for 4-connected
// regions the pixel left of it), or back on the start to leave it the way
// it first did, which a 4-connected trace counts as one more step.
void trace(const Image& image, int x0, int y0, int id, Region& r) {
  const Neighbours& nb = image.neighbours(r.value);
  const bool four = nb.count == 4;
  // Where the search starts, by the direction the trace came in.
  auto first_look = [&](int d) { return four ? (d + 3) % 4 : (d % 2 == 0 ? (d + 6) % 8 : (d + 7) % 8); };
  int x = x0, y = y0;
  int came = four ? 1 : 3;   // as if the trace came in eastwards
  int first_step = kNone;
  const int stop_x = four ? x0 - 1 : x0;
  int steps = 0;
  for (;;) {
    int d = first_look(came);
    int next = kNone;
    bool at_stop = false;
    for (int tried = 0; tried < nb.count; ++tried, d = (d + 1) % nb.count) {
      const int nx = x + nb.dx[d], ny = y + nb.dy[d];
      if (nx == stop_x && ny == y0) at_stop = true;
      if (image.inside(nx, ny) && image.region[ny * kSide + nx] == id) {
        next = d;
        break;
      }
    }
    if (x == x0 && y == y0 && next == first_step && next != kNone) {
      if (four) ++steps;
      break;
    }
    ++steps;
    if (x < r.left) r.left = x;
    if (x > r.right) r.right = x;
    if (y < r.top) r.top = y;
    if (y > r.bottom) r.bottom = y;
    if (next == kNone || at_stop) break;
    if (first_step == kNone) first_step = next;
    came = next;
    x += nb.dx[next];
    y += nb.dy[next];
  }
  r.perimeter = steps;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes(kHeader + kSide * kSide);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return 1;

  Image image;
  for (int p = 0; p < kSide * kSide; ++p) image.binary[p] = static_cast<uint8_t>(bytes[kHeader + p]) > 100 ? 1 : 0;
  image.frame = image.binary[0];
  for (int i = 0; i < kSide; ++i) {
    image.binary[i] = image.binary[(kSide - 1) * kSide + i] = image.frame;
    image.binary[i * kSide] = image.binary[i * kSide + kSide - 1] = image.frame;
  }

  // Regions in the order the scan meets them; the first is the one around
  // the border. A lone pixel is counted in the region to its left.
  std::vector<Region> regions;
  std::vector<int> lone;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (image.region[y * kSide + x] != kNone) continue;
      const int id = static_cast<int>(regions.size());
      Region r;
      r.value = image.at(x, y);
      r.area = fill(image, x, y, id);
      if (r.area == 1 && id > 0) {
        image.region[y * kSide + x] = kLone;
        lone.push_back(y * kSide + x);
        continue;
      }
      r.label = id + 2;
      trace(image, x, y, id, r);
      regions.push_back(r);
    }
  for (int p : lone) {
    image.region[p] = image.region[p - 1];
    ++regions[image.region[p]].area;
  }

  std::ofstream out(argv[2], std::ios::binary);
  for (std::size_t i = 1; i < regions.size(); ++i) {
    const Region& r = regions[i];
    if (r.area <= 10) continue;
    out << r.label << ' ' << r.area << ' ' << r.perimeter << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' '
        << r.bottom << "\r\n";
  }
  out.close();
  return out ? 0 : 1;
}
