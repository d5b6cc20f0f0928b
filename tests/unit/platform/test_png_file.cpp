// PNG files: RGB and grey round trips, bad files refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/png_file.h"
#include "support/temp_folder.h"

// The grey half reuses back, w and h from the colour half, so the reader must replace the old 12
// bytes, not append to them. Each grey sample returns as three equal bytes: 128 becomes 128, 128,
// 128.
TEST(PngFile, RgbAndGreyRoundTripAsRgb) {
  TempFolder tmp;
  const uint8_t rgb[2 * 3 * 2] = {1, 2, 3, 250, 251, 252, 9, 8, 7, 0, 255, 0};
  ASSERT_TRUE(png_write_rgb("c.png", rgb, 2, 2));
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(png_read_rgb("c.png", back, w, h, error)) << error;
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, std::vector<uint8_t>(rgb, rgb + sizeof rgb));

  const uint8_t grey[3] = {0, 128, 255};
  ASSERT_TRUE(png_write_grey("g.png", grey, 3, 1));
  ASSERT_TRUE(png_read_rgb("g.png", back, w, h, error)) << error;
  EXPECT_EQ(back, (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255}));
}

// A PNG that cannot be written whole keeps the earlier file's bytes.
TEST(PngFile, FailedWriteKeepsTheEarlierFile) {
  TempFolder tmp;
  std::ofstream("c.png", std::ios::binary) << "earlier";
  std::vector<uint8_t> rgb(64 * 64 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
  dos_set_disk_space(100);   // less than the image needs
  EXPECT_FALSE(png_write_rgb("c.png", rgb.data(), 64, 64));
  // Lifts the limit, which would otherwise stay in force for later writes.
  dos_set_disk_space(-1);
  std::ifstream in("c.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "earlier");
  // One entry in the folder means that the failed write left no temporary file beside c.png.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST(PngFile, BadFilesAreRefusedWithAReason) {
  TempFolder tmp;
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(png_read_rgb("missing.png", back, w, h, error));
  EXPECT_FALSE(error.empty());
  std::ofstream("text.png") << "not a png at all";
  // Cleared so that the previous refusal's text cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(png_read_rgb("text.png", back, w, h, error));
  EXPECT_FALSE(error.empty());
  const uint8_t rgb[3 * 4] = {};
  ASSERT_TRUE(png_write_rgb("cut.png", rgb, 2, 2));
  std::ifstream in("cut.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Signature and header chunk take 8 + 25 = 33 bytes, so a cut at 40 ends 7 bytes into the next
  // chunk: the size is known but no pixels are. The temporary stream closes with the statement, so
  // the bytes are on disk before the read.
  std::ofstream("cut2.png", std::ios::binary) << bytes.substr(0, 40);
  error.clear();
  EXPECT_FALSE(png_read_rgb("cut2.png", back, w, h, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(png_write_rgb("no/such/dir/x.png", rgb, 2, 2));
}
