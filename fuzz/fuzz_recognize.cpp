// The recognition database reader on arbitrary databases: the regions of
// a fixed image are matched with `recognize all` or `recognize first` (the
// first byte chooses) against the rest of the input as the database.
#include "macro_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  macro_harness_init("fuzz-recognize");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::FILE* db = std::fopen("f.db", "wb");
  if (!db) return 0;
  std::fwrite(data + 1, 1, size - 1, db);
  std::fclose(db);
  const std::string macro = std::string("contour at 128\nfind regions where ( area > 0 )\nopen database f.db\n") +
                            (data[0] & 1 ? "recognize first\n" : "recognize all\n") + "close database\n";
  macro_harness_run(reinterpret_cast<const uint8_t*>(macro.data()), macro.size());
  return 0;
}
