// The folder a fuzz target works in: made under the temporary folder
// ($TMPDIR; the fuzz run points it into the build folder) and entered, and
// removed with everything in it when the process ends normally.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path& fuzz_folder() {
  static std::filesystem::path folder;
  return folder;
}

inline void fuzz_enter_folder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  fuzz_folder() = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::current_path(fuzz_folder().parent_path(), ec);
    std::filesystem::remove_all(fuzz_folder(), ec);
  });
}
