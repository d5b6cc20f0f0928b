// Shared set-up for the macro tests: a fresh temporary folder as the current
// directory, drawing off (DISPLAY = NONE), input ended so that every key is
// Esc, a fresh record file table, and a runner that writes a macro text to
// a file, runs it and returns the message boxes it showed, in order.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/region_table.h"
#include "macro/interpreter.h"
#include "macro/macro_reader.h"
#include "records/record_file.h"
#include "macro/region_db.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "support/system_state.h"
#include "support/temp_folder.h"

namespace macro_test {

inline std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

// The texts of the message boxes shown on the console since the last call.
inline std::vector<std::string> console_messages() {
  static const std::string kPress = "Press Any Key To Continue";
  std::vector<std::string> messages;
  std::string& text = test_host::console();
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(kPress, start)) != std::string::npos; start = at + kPress.size()) {
    std::string box = text.substr(start, at - start);
    if (!box.empty() && box.back() == '\n') box.pop_back();
    messages.push_back(box);
  }
  text.clear();
  return messages;
}

// A hand-made region table (labels 3.. with the given areas), its records
// taken from the heap as the analysis takes them.
struct FakeRegions {
  static RegionRecord& record(int label) {
    return *(Regions.RegionTable[label] = new (far_alloc(sizeof(RegionRecord))) RegionRecord());
  }
  void make(const std::vector<int>& areas, int root_area = 10000) {
    for (RegionRecord*& r : Regions.RegionTable) {
      far_free(r);
      r = nullptr;
    }
    RegionRecord& root = record(kRootLabel);
    root.label = 253;
    root.area = static_cast<int16_t>(root_area);
    root.selected = 1;
    int label = kFirstRegionLabel;
    for (int area : areas) {
      RegionRecord& r = record(label);
      r.label = static_cast<int16_t>(label);
      r.area = static_cast<int16_t>(area);
      r.perimeter = static_cast<int16_t>(label * 4);
      r.minx = static_cast<int16_t>(label);
      r.miny = static_cast<int16_t>(label + 10);
      r.maxx = static_cast<int16_t>(label + 20);
      r.maxy = static_cast<int16_t>(label + 30);
      r.colour = static_cast<int16_t>(label % 2);
      r.holes = static_cast<int16_t>(label % 3);
      r.xcenter = static_cast<int16_t>(label + 40);
      r.ycenter = static_cast<int16_t>(label + 50);
      r.selected = 1;
      ++label;
    }
    Regions.RegionCount = static_cast<int16_t>(label);
    Regions.RegionsExist = 1;
  }
  std::vector<int> selected() const {
    std::vector<int> labels;
    for (int i = kRootLabel; i < Regions.RegionCount; ++i)
      if (Regions.RegionTable[i] && Regions.RegionTable[i]->selected) labels.push_back(i);
    return labels;
  }
};

using system_state::free_ring;

// Start-up state without a display; every key read is Esc.
inline void reset_state() {
  system_state::reset(false);
  kb_set_input_ended(true);
  App.DisplayCode = kDisplayNone;
  test_host::console().clear();
}

struct MacroTest : ::testing::Test {
  TempFolder folder;
  FakeRegions regions;
  void SetUp() override { reset_state(); }
  void TearDown() override {
    for (int i = kFirstOwnFile; i < kFileTableSize; ++i)
      if (FileTable[i].stream) rf_close(i);
    close_database();
    free_ring();
  }

  // Runs the text as a macro file; the message boxes it showed.
  std::vector<std::string> run(const std::string& text) {
    write_file("m.scr", text);
    DosFile* f = dos_fopen("m.scr", "r");
    EXPECT_NE(f, nullptr);
    test_host::console().clear();
    run_program(f);
    dos_fclose(f);
    return console_messages();
  }
};

using Messages = std::vector<std::string>;

}  // namespace macro_test
