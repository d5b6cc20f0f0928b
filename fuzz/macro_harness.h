// The macro interpreter with drawing off over a fixed ring of two images,
// shared by the fuzz targets that reach it: children never start (`run` is
// stopped on its way out, `suspend` and `print screen` have no hook) and
// every question is answered with Escape. Kept files: shapes.db, a.im.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program_reset.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/region_table.h"
#include "images/ring.h"
#include "macro/macro_reader.h"
#include "macro/region_db.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "records/record_file.h"

#include "fuzz_folder.h"

namespace {
struct Stopped {};   // thrown where the program would end or start a child

ImagePlane result_plane[kPlaneBytes];
ImagePlane scratch_plane[kPlaneBytes];

// Squares and a ring so that region analysis finds something.
void draw_fixture(ImagePlane* p, int seed) {
  std::memset(p, 20, kPlaneBytes);
  for (int k = 0; k < 6; ++k) {
    int x0 = 8 + k * 19, y0 = 10 + (k * 37 + seed * 11) % 90, s = 6 + (k * 5 + seed) % 10;
    for (int y = y0; y < y0 + s && y < 128; ++y)
      for (int x = x0; x < x0 + s && x < 128; ++x) p[y * 128 + x] = static_cast<uint8_t>(200 + k);
  }
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      int dx = x - 64, dy = y - 100, d = dx * dx + dy * dy;
      if (d > 100 && d < 300) p[y * 128 + x] = 240;
    }
}

// The two fixture images in the empty ring that reset_program_state leaves.
void fill_ring() {
  for (int i = 0; i < 2; ++i) {
    newbuffer();
    draw_fixture(Ring.current->plane, i);
    Ring.current->state = 1;
    namebuffer(i ? "B.IM" : "A.IM");
  }
}

void clean_folder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz_folder(), ec)) {
    std::string name = entry.path().filename().string();
    if (name != "shapes.db" && name != "a.im") std::filesystem::remove_all(entry.path(), ec);
  }
}
}  // namespace

namespace {

void macro_harness_init(const char* folder_name) {
  fuzz_enter_folder(folder_name);
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  Host.at_exit = [](int) { throw Stopped{}; };
  Host.before_child = [] { throw Stopped{}; };
  std::FILE* db = std::fopen("shapes.db", "w");
  std::fputs("3 2\n1 4\n30 10 0 0 Small\n100 40 0 0 Large\n180 50 1 1 Ring\n", db);
  std::fclose(db);
}

void close_macro_files() {
  for (int i = kFirstOwnFile; i < kFileTableSize; ++i)
    if (FileTable[i].stream) rf_close(i);
  CurrentFile = -1;
  close_database();
}

// Runs one macro text from a fresh state and cleans up after it.
void macro_harness_run(const uint8_t* text, std::size_t size) {
  reset_program_state();
  App.DisplayOn = 0;
  App.DisplayCode = kDisplayNone;
  App.ResultImage = result_plane;
  App.ScratchPlane = scratch_plane;
  heap_set_limit(0);
  kb_flush();
  kb_set_input_ended(true);
  fill_ring();
  std::FILE* f = std::fopen("f.scr", "wb");
  if (!f) return;
  if (size) std::fwrite(text, 1, size, f);
  std::fclose(f);
  DosFile* macro = dos_fopen("f.scr", "r");
  if (!macro) return;
  try {
    run_program(macro);
  } catch (const Stopped&) {
  }
  dos_fclose(macro);
  close_macro_files();
  clean_folder();
}
}  // namespace
