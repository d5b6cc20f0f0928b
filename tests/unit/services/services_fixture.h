// Shared set-up for the services tests: a fresh temporary folder, the VGA
// screen with its two image windows, a fresh record file table, keys fed
// one at a time with a screen copy at every wait, and a builder for small
// help files written through the vlr layer.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/menu_table.h"
#include "display/window_table.h"
#include "images/ring.h"
#include "records/record_file.h"
#include "records/vlr.h"
#include "records/vstr.h"
#include "platform/dos_file.h"
#include "services/help_file.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "unit/tui/key_feed.h"

namespace services_test {

using feed::ext;
using feed::kEnter;
using feed::kEsc;

inline ImagePlane* result_plane() { static ImagePlane p[kPlaneBytes]; return p; }

using system_state::free_ring;

struct ServicesTest : ::testing::Test {
  TempFolder folder;
  void SetUp() override {
    free_ring();
    probe::fresh_display(7);
    App.LeftWindow = dopen(20, 0, 128, 128);
    App.RightWindow = dopen(20, 192, 128, 128);
    App.ResultWindow = App.RightWindow;
    App.ResultImage = result_plane();
    std::memset(App.ResultImage, 0, kPlaneBytes);
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    free_ring();
    restore_all();
  }
  // Files of the program still open (help must close its file).
  int open_files() const {
    int n = 0;
    for (int i = kFirstOwnFile; i < kFileTableSize; ++i) n += FileTable[i].stream != nullptr;
    return n;
  }
};

// A help file made by the test: topic n's page text and links.
struct HelpBuilder {
  struct Topic {
    std::string text;
    std::vector<HelpLink> links;
  };
  std::vector<Topic> topics;

  static int32_t store(int file, const void* bytes, int n, int element_size) {
    vstr v;
    int count = n / element_size;
    EXPECT_TRUE(vstr_init(&v, count ? count : 1, element_size, 4));
    if (n) std::memcpy(v.data, bytes, static_cast<std::size_t>(n));
    v.count = static_cast<uint16_t>(count);
    int32_t at = 0;
    EXPECT_EQ(vlr_store(file, &v, &at), 0);
    vstr_free(&v);
    return at;
  }
  static void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  static void put32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  void write(const char* name = "halvoran.hlp") const {
    int f = vlr_open(name, "w+b", 32);
    ASSERT_GE(f, 0);
    std::vector<uint8_t> index(topics.size() * kTopicEntryBytes, 0);
    for (std::size_t n = 0; n < topics.size(); ++n) {
      const Topic& t = topics[n];
      int32_t text = store(f, t.text.data(), static_cast<int>(t.text.size()), 1);
      std::vector<uint8_t> links;
      for (const HelpLink& l : t.links) {
        put16(links, l.first_col);
        put16(links, l.first_row);
        put16(links, l.last_col);
        put16(links, l.last_row);
        put16(links, l.target);
      }
      int32_t link_record = links.empty() ? 0 : store(f, links.data(), static_cast<int>(links.size()), kLinkEntryBytes);
      put32(&index[n * kTopicEntryBytes + kTopicTextAt], text);
      put32(&index[n * kTopicEntryBytes + kTopicLinksAt], link_record);
    }
    int32_t root = store(f, index.data(), static_cast<int>(index.size()), kTopicEntryBytes);
    VlrHeader h;
    ASSERT_EQ(vlr_read_header(f, &h), 0);
    h.root = root;
    ASSERT_EQ(vlr_write_header(f, &h), 0);
    ASSERT_EQ(rf_close(f), 0);
  }
};

// A one-row link over columns c1..c2 of page row r leading to topic.
inline HelpLink link_to(int topic, int r, int c1, int c2) {
  return HelpLink{static_cast<int16_t>(c1), static_cast<int16_t>(r), static_cast<int16_t>(c2),
                  static_cast<int16_t>(r), static_cast<uint16_t>(topic + kLinkTargetBias)};
}

}  // namespace services_test
