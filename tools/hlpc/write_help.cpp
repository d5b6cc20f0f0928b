// Writing the help file of a parsed source through the vlr layer: every
// topic's page and links as records, then the topic index as the root, each
// record read back to make sure the file says what was meant.
#include "write_help.h"

#include <algorithm>
#include <cstring>

#include "records/record_file.h"
#include "records/vlr.h"
#include "records/vstr.h"

namespace {
constexpr int32_t kFirstAddress = 32;   // the viewer opens the file with this

// Stores bytes as one record (whole elements of element_size) and reads it
// back to make sure the file says what was meant. The address, or -1.
int32_t store_record(int file, const std::vector<uint8_t>& bytes, int element_size) {
  int count = static_cast<int>(bytes.size()) / element_size;
  vstr v;
  if (!vstr_init(&v, count > 0 ? count : 1, element_size, 16)) return -1;
  if (!bytes.empty()) std::memcpy(v.data, bytes.data(), bytes.size());
  v.count = static_cast<uint16_t>(count);
  int32_t address = -1;
  if (vlr_store(file, &v, &address) != 0) address = -1;
  vstr back;
  bool same = address >= 0 && vstr_init(&back, 1, element_size, 16) &&
              vlr_read(file, &back, address) == static_cast<int32_t>(bytes.size()) &&
              (bytes.empty() || std::memcmp(back.data, bytes.data(), bytes.size()) == 0);
  if (back.data) vstr_free(&back);
  vstr_free(&v);
  return same ? address : -1;
}

void put32(std::vector<uint8_t>& out, std::size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

}  // namespace

bool write_help(const std::string& name, const HelpSource& source) {
  int file = vlr_open(name.c_str(), "w+b", kFirstAddress);
  if (file < 0) return false;
  int last = source.topics.empty() ? -1 : source.topics.rbegin()->first;
  std::vector<uint8_t> index(static_cast<std::size_t>(last + 1) * kTopicEntryBytes, 0);
  bool ok = true;
  for (const auto& [number, topic] : source.topics) {
    std::size_t at = static_cast<std::size_t>(number) * kTopicEntryBytes;
    std::memcpy(&index[at], topic.title.c_str(), std::min<std::size_t>(topic.title.size(), kTopicNameBytes - 1));
    int32_t text = store_record(file, topic.page, 1);
    std::vector<uint8_t> links = link_entries(topic);
    int32_t link_record = links.empty() ? 0 : store_record(file, links, kLinkEntryBytes);
    if (text < 0 || link_record < 0) {
      ok = false;
      break;
    }
    put32(index, at + kTopicTextAt, text);
    put32(index, at + kTopicLinksAt, link_record);
  }
  VlrHeader header;
  int32_t root = ok ? store_record(file, index, kTopicEntryBytes) : -1;
  ok = root >= 0 && vlr_read_header(file, &header) == 0;
  if (ok) {
    header.root = root;
    ok = vlr_write_header(file, &header) == 0;
  }
  return rf_close(file) == 0 && ok;
}
