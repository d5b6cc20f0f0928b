// .im image files for tests: the 128-byte header the program writes, whole
// files of a plane, of one grey or of a function of the pixel position,
// reading one or its plane, and writing them out.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace im_files {

using Bytes = std::vector<uint8_t>;
constexpr int kSide = 128;   // a plane is kSide x kSide bytes

// The header for `records` records of `record_length` bytes.
inline Bytes header(int records = kSide, int record_length = kSide) {
  Bytes h(128, 0);
  h[0] = 0x61;
  h[2] = 1;
  h[8] = 8;
  h[114] = 1;
  h[116] = 1;
  h[118] = static_cast<uint8_t>(records);
  h[119] = static_cast<uint8_t>(records >> 8);
  h[120] = static_cast<uint8_t>(record_length);
  h[121] = static_cast<uint8_t>(record_length >> 8);
  return h;
}

// The header, then the plane.
inline Bytes file(const Bytes& plane) {
  Bytes f = header();
  f.resize(f.size() + plane.size());
  std::copy(plane.begin(), plane.end(), f.end() - static_cast<std::ptrdiff_t>(plane.size()));
  return f;
}

// A whole plane of one grey, under a header of `records` records.
inline Bytes uniform(uint8_t grey, int records = kSide) {
  Bytes f = header(records);
  f.resize(f.size() + kSide * kSide, grey);
  return f;
}

// A plane whose pixel (x, y) is grey(x, y) (taken modulo 256).
inline Bytes of(const std::function<int(int x, int y)>& grey) {
  Bytes plane(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) plane[static_cast<std::size_t>(y * kSide + x)] = static_cast<uint8_t>(grey(x, y) & 0xFF);
  return file(plane);
}

// Every byte of a file, and the plane of a whole .im file (what follows its
// header; empty when the file is shorter).
inline Bytes bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Bytes plane_of(const std::filesystem::path& p) {
  Bytes all = bytes_of(p);
  if (all.size() < 128 + kSide * kSide) return {};
  return Bytes(all.begin() + 128, all.begin() + 128 + kSide * kSide);
}

// A plane with a pattern that differs for each seed and from row to row.
inline Bytes pattern_plane(int seed) {
  Bytes p(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) p[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + seed + i / kSide);
  return p;
}

inline void write(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

}  // namespace im_files
