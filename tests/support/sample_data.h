// The sample data a test copies into its own folder: the images and macros
// of data/ in the source tree, and the help file and demo folder as the
// build made them in build/samples. Never build/demo: users work there
// (the README's examples run in it), and what they leave must not change
// what a test sees. Needs HALVORAN_SOURCE_DIR and HALVORAN_SAMPLES_DIR.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sample_data {

inline std::filesystem::path image(const std::string& name) {
  return std::filesystem::path(HALVORAN_SOURCE_DIR) / "data" / "images" / name;
}
inline std::filesystem::path macro(const std::string& name) {
  return std::filesystem::path(HALVORAN_SOURCE_DIR) / "data" / "macros" / name;
}

// The names of every sample image (NAME.im), sorted.
inline std::vector<std::string> image_names() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(image("")))
    if (e.path().extension() == ".im") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The compiled help file. The build always makes it, so a test that needs
// it fails (never skips) without it.
inline std::filesystem::path help_file() { return std::filesystem::path(HALVORAN_SAMPLES_DIR) / "halvoran.hlp"; }

// Fills a folder with what build/demo holds before anyone works in it.
inline void copy_demo_folder(const std::filesystem::path& to) {
  std::filesystem::copy(HALVORAN_SAMPLES_DIR, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace sample_data
