// A fresh temporary folder that a test works in: made and entered at
// construction, left and removed at destruction.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct TempFolder {
  std::string path;
  std::string old_cwd;
  TempFolder() {
    char tmpl[] = "/tmp/halvoran-platform-XXXXXX";
    path = ::mkdtemp(tmpl);
    old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
  }
  ~TempFolder() {
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};
