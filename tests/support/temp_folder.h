// A fresh temporary folder that a test works in: made and entered at
// construction, left and removed with everything in it at destruction.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

struct TempFolder {
  std::string path;      // absolute
  std::string old_cwd;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvoran-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
  }
  ~TempFolder() {
    // No throwing from a destructor: a folder left behind is the lesser harm.
    std::error_code ec;
    std::filesystem::current_path(old_cwd, ec);
    std::filesystem::remove_all(path, ec);
  }
  // The names of what a folder holds, sorted.
  static std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};
