// Shared set-up for the macro tests: a fresh temporary folder as the current
// directory, drawing off (DISPLAY = NONE), input ended so that every key is
// Esc, a fresh record file table, and a runner that writes a macro text to
// a file, runs it and returns the message boxes it showed, in order.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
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

// Records for a hand-made region table (labels 3.. with the given areas).
struct FakeRegions {
  RegionRecord records[kRegionTableSize];
  void make(const std::vector<int>& areas, int root_area = 10000) {
    for (RegionRecord*& r : Regions.RegionTable) r = nullptr;
    records[kRootLabel] = RegionRecord{};
    records[kRootLabel].label = 253;
    records[kRootLabel].area = static_cast<int16_t>(root_area);
    records[kRootLabel].selected = 1;
    Regions.RegionTable[kRootLabel] = &records[kRootLabel];
    int label = kFirstRegionLabel;
    for (int area : areas) {
      RegionRecord& r = records[label];
      r = RegionRecord{};
      r.label = static_cast<int16_t>(label);
      r.area = static_cast<int16_t>(area);
      r.perimeter = static_cast<int16_t>(label * 4);
      r.minx = static_cast<int16_t>(label);
      r.miny = static_cast<int16_t>(label + 10);
      r.maxx = static_cast<int16_t>(label + 20);
      r.maxy = static_cast<int16_t>(label + 30);
      r.colour = static_cast<int16_t>(label % 2);
      r.holes = static_cast<int16_t>(label % 3);
      r.selected = 1;
      Regions.RegionTable[label] = &r;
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
  for (int i = kFirstOwnFile; i < kFileTableSize; ++i)
    if (FileTable[i].stream) dos_fclose(FileTable[i].stream);
  for (FileSlot& slot : FileTable) slot.stream = nullptr;
  rf_init();
  close_database();
  for (RegionRecord*& r : Regions.RegionTable) r = nullptr;
  Regions.RegionCount = 0;
  Regions.RegionsExist = 0;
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
