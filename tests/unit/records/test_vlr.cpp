// Variable-length record files: the block layout of new records, reading
// back into vstr arrays of the right and the wrong shape, reusing given-back
// blocks, and damaged files (loops, short chains, addresses past the end)
// that must fail cleanly instead of hanging or reporting stale bytes.
#include "records/vlr.h"

#include <cstring>
#include <fstream>

#include "records/vstr.h"
#include "platform/heap.h"
#include "unit/macro/macro_fixture.h"

using namespace macro_test;

namespace {

using Bytes = std::vector<uint8_t>;

int32_t le32(const Bytes& b, std::size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
void put_le32(Bytes& b, std::size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Bytes file_bytes(const std::string& name) {
  std::string s = read_file(name);
  return Bytes(s.begin(), s.end());
}
void write_bytes(const std::string& name, const Bytes& b) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

Bytes pattern(int n, int seed = 0) {
  Bytes b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
  return b;
}

struct Vlr : MacroTest {
  vstr v;
  void TearDown() override {
    if (v.data) vstr_free(&v);
    MacroTest::TearDown();
  }
  // v holds these bytes as elements of one byte.
  void hold(const Bytes& b) {
    if (v.data) vstr_free(&v);
    ASSERT_TRUE(vstr_init(&v, b.empty() ? 1 : static_cast<int>(b.size()), 1, 10));
    if (!b.empty()) std::memcpy(v.data, b.data(), b.size());
    v.count = static_cast<uint16_t>(b.size());
  }
  int32_t store(int file, const Bytes& b) {
    hold(b);
    int32_t at = -1;
    EXPECT_EQ(vlr_store(file, &v, &at), 0);
    return at;
  }
  VlrHeader header(int file) {
    VlrHeader h;
    EXPECT_EQ(vlr_read_header(file, &h), 0);
    return h;
  }
  // Reads a record into a fresh growing byte array.
  Bytes read_back(int file, int32_t at, int32_t* result = nullptr) {
    vstr r;
    EXPECT_TRUE(vstr_init(&r, 4, 1, 16));
    int32_t got = vlr_read(file, &r, at);
    if (result) *result = got;
    Bytes out(r.data, r.data + r.count);
    vstr_free(&r);
    return out;
  }
};

// Walks a chain in the raw file: the L of each block.
std::vector<int> chain_lengths(const Bytes& file, int32_t at) {
  std::vector<int> ls;
  while (at != 0 && ls.size() < 100) {
    ls.push_back(file[static_cast<std::size_t>(at)]);
    EXPECT_EQ(file[static_cast<std::size_t>(at) + 1], 253) << "sync byte of block at " << at;
    at = le32(file, static_cast<std::size_t>(at) + 2);
  }
  return ls;
}

TEST_F(Vlr, NewFileGetsTheHeaderOfItsFirstAddress) {
  int f = vlr_open("n.vlr", "w+b", 32);
  ASSERT_GE(f, 0);
  VlrHeader h = header(f);
  EXPECT_EQ(h.free_head, 32);
  EXPECT_EQ(h.end, 32);
  EXPECT_EQ(h.root, 0);
  EXPECT_EQ(h.count, 0);
}

TEST_F(Vlr, StoredRecordsAreLaidOutInFullAndLastBlocks) {
  struct Case { int bytes; std::vector<int> lengths; };
  const Case cases[] = {
      {0, {17}},              // length word and 10 spare bytes
      {248, {255}},           // exactly one full block, next 0
      {249, {255, 16}},       // a full block and a last one of payload 11
      {600, {255, 255, 117}}, // 602 bytes: two full, then 102 + 10 spare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::filesystem::remove("r.vlr");
    int f = vlr_open("r.vlr", "w+b", 32);
    ASSERT_GE(f, 0);
    Bytes data = pattern(c.bytes);
    int32_t at = store(f, data);
    EXPECT_EQ(at, 32);
    VlrHeader h = header(f);
    int32_t read_result = -2;
    EXPECT_EQ(read_back(f, at, &read_result), data);
    EXPECT_EQ(read_result, c.bytes);
    ASSERT_EQ(rf_close(f), 0);

    Bytes file = file_bytes("r.vlr");
    EXPECT_EQ(chain_lengths(file, at), c.lengths);
    int32_t end = 32;
    for (int l : c.lengths) end += l + 1;
    EXPECT_EQ(h.end, end);
    EXPECT_EQ(h.free_head, end);   // no free blocks
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(static_cast<int32_t>(file.size()), end);
    // The first block's payload starts with the data length.
    EXPECT_EQ(file[38] | file[39] << 8, c.bytes);
  }
}

TEST_F(Vlr, ReadingIntoTheWrongShapeFails) {
  int f = vlr_open("s.vlr", "w+b", 32);
  int32_t ten = store(f, pattern(10));
  int32_t four = store(f, pattern(4));

  vstr words;
  ASSERT_TRUE(vstr_init(&words, 8, 4, 4));
  test_host::console().clear();
  EXPECT_EQ(vlr_read(f, &words, ten), -1);
  EXPECT_EQ(words.count, 0);
  EXPECT_EQ(test_host::console(),
            "Data length doesn't jive with vstr type.\r\nData len = 10, element size = 4\r\n");
  vstr_free(&words);

  // A fixed-size array of one 2-byte element cannot take two elements.
  vstr fixed;
  ASSERT_TRUE(vstr_init(&fixed, 1, 2, 0));
  EXPECT_EQ(vlr_read(f, &fixed, four), -1);
  EXPECT_EQ(fixed.count, 0);
  EXPECT_EQ(fixed.capacity, 1);
  vstr_free(&fixed);

  // Address 0 is the empty record.
  int32_t result = -2;
  EXPECT_TRUE(read_back(f, 0, &result).empty());
  EXPECT_EQ(result, 0);
}

// A growable array that finds no memory for the record says so apart from
// a damaged file, so that the caller can go on.
TEST_F(Vlr, ReadingWithoutMemoryToGrowIsNoDamage) {
  int f = vlr_open("m.vlr", "w+b", 32);
  int32_t big = store(f, pattern(600));
  vstr bytes;
  ASSERT_TRUE(vstr_init(&bytes, 1, 1, 1));
  heap_set_limit(heap_in_use() + 100);
  EXPECT_EQ(vlr_read(f, &bytes, big), kVlrNoMemory);
  heap_set_limit(0);
  EXPECT_EQ(bytes.count, 0);
  EXPECT_EQ(vlr_read(f, &bytes, big), 600);
  vstr_free(&bytes);
}

TEST_F(Vlr, DeletedBlocksAreReusedByTheNextStore) {
  int f = vlr_open("d.vlr", "w+b", 32);
  int32_t a = store(f, pattern(600, 1));
  int32_t b = store(f, pattern(30, 2));
  int32_t end = header(f).end;
  ASSERT_EQ(vlr_delete(f, a), 0);
  VlrHeader h = header(f);
  EXPECT_EQ(h.free_head, a);
  EXPECT_EQ(h.count, 1);

  int32_t c = store(f, pattern(600, 3));
  EXPECT_EQ(c, a);
  h = header(f);
  EXPECT_EQ(h.end, end);          // nothing appended
  EXPECT_EQ(h.free_head, end);    // the free list is used up
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(read_back(f, c), pattern(600, 3));
  EXPECT_EQ(read_back(f, b), pattern(30, 2));

  // A larger record takes the free blocks and goes on at the end.
  ASSERT_EQ(vlr_delete(f, b), 0);
  int32_t d = store(f, pattern(300, 4));
  EXPECT_EQ(d, b);
  EXPECT_EQ(read_back(f, d), pattern(300, 4));
  EXPECT_EQ(read_back(f, c), pattern(600, 3));
  EXPECT_GT(header(f).end, end);
  EXPECT_EQ(header(f).free_head, header(f).end);
}

TEST_F(Vlr, RewriteGivesBackOnlyBlocksItNoLongerNeeds) {
  int f = vlr_open("w.vlr", "w+b", 32);
  int32_t a = store(f, pattern(100, 1));
  int32_t b = store(f, pattern(100, 2));
  VlrHeader before = header(f);

  // Same size: no block is given back, the free list stays empty (and
  // the next store does not land on the header).
  hold(pattern(100, 5));
  ASSERT_EQ(vlr_rewrite(f, a, &v, 0, 0), 0);
  EXPECT_EQ(header(f).free_head, before.end);
  int32_t c = store(f, pattern(20, 6));
  EXPECT_EQ(c, before.end);
  EXPECT_EQ(read_back(f, a), pattern(100, 5));
  EXPECT_EQ(read_back(f, b), pattern(100, 2));
  EXPECT_EQ(read_back(f, c), pattern(20, 6));

  // Shrinking a three-block record gives its tail back, in front of the
  // blocks already free.
  int32_t big = store(f, pattern(600, 7));
  ASSERT_EQ(vlr_delete(f, c), 0);
  hold(pattern(10, 8));
  ASSERT_EQ(vlr_rewrite(f, big, &v, 0, 0), 0);
  VlrHeader h = header(f);
  EXPECT_EQ(h.free_head, big + 256);
  EXPECT_EQ(read_back(f, big), pattern(10, 8));
  int32_t end = h.end;
  // The freed tail (250 + 112 bytes of room) and the old free block (32)
  // take a record of 380 bytes and its length word.
  int32_t d = store(f, pattern(380, 9));
  EXPECT_EQ(d, big + 256);
  EXPECT_EQ(header(f).end, end);
  EXPECT_EQ(header(f).free_head, end);
  EXPECT_EQ(read_back(f, d), pattern(380, 9));
  EXPECT_EQ(read_back(f, a), pattern(100, 5));
}

// A hand-made file: header, then blocks at the given addresses.
struct RawFile {
  Bytes bytes = Bytes(32, 0);
  int32_t block(int length, int32_t next, const Bytes& payload) {
    int32_t at = static_cast<int32_t>(bytes.size());
    Bytes b(static_cast<std::size_t>(length) + 1, 0);
    b[0] = static_cast<uint8_t>(length);
    b[1] = 253;
    put_le32(b, 2, next);
    std::copy(payload.begin(), payload.end(), b.begin() + 6);
    bytes.insert(bytes.end(), b.begin(), b.end());
    put_le32(bytes, 0, static_cast<int32_t>(bytes.size()));
    put_le32(bytes, 4, static_cast<int32_t>(bytes.size()));
    return at;
  }
};

Bytes with_length(int length, const Bytes& data) {
  Bytes p(data.size() + 2);
  p[0] = static_cast<uint8_t>(length & 0xFF);
  p[1] = static_cast<uint8_t>(length >> 8);
  std::copy(data.begin(), data.end(), p.begin() + 2);
  return p;
}

TEST_F(Vlr, AHeaderThatCannotReachTheDiskIsReported) {
  // /dev/full takes the bytes into the stream's buffer and refuses them
  // when they are flushed: the header that opening for writing puts down
  // fails, and so does the open.
  EXPECT_EQ(vlr_open("/dev/full", "w+b", 32), -1);
  EXPECT_NE(test_host::console().find("Writing vlr header data in /dev/full\r\n"), std::string::npos)
      << test_host::console();
}

TEST_F(Vlr, DamagedChainsFailWithWhatWasCopied) {
  RawFile raw;
  // Claims 1000 bytes but points back at itself.
  int32_t loop = raw.block(20, 32, with_length(1000, pattern(13)));
  // Claims 40 bytes but the chain ends after 13.
  int32_t short_chain = raw.block(20, 0, with_length(40, pattern(13)));
  // Holds its 5 bytes in the first block; the loop after it is never read.
  int32_t done = static_cast<int32_t>(raw.bytes.size());
  raw.block(20, done, with_length(5, pattern(5)));
  // Points past the end of the file.
  int32_t outside = raw.block(20, 99999, with_length(30, pattern(13)));
  // A first block too short for its length word.
  int32_t tiny = raw.block(6, 0, {1});
  // A broken sync byte.
  int32_t bad_sync = raw.block(20, 0, with_length(3, pattern(3)));
  raw.bytes[static_cast<std::size_t>(bad_sync) + 1] = 0x42;
  write_bytes("bad.vlr", raw.bytes);

  int f = vlr_open("bad.vlr", "rb", 32);
  ASSERT_GE(f, 0);
  struct Case { int32_t at; int32_t result; std::size_t copied; };
  const Case cases[] = {
      {loop, -1, 0},   // checked below
      {short_chain, -1, 13},
      {done, 5, 5},
      {outside, -1, 13},
      {tiny, -1, 0},
      {bad_sync, -1, 0},
      {static_cast<int32_t>(raw.bytes.size()) + 10, -1, 0},
      {-5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    int32_t result = -2;
    Bytes got = read_back(f, c.at, &result);
    if (c.at == loop) {
      // The loop is found once the chain has read more block bytes than
      // the file holds after its 16-byte header: the looping block (21
      // bytes with its length byte) is read as many whole times as fit,
      // giving 13 bytes the first time (after the length word) and 15 each
      // time after.
      const std::size_t visits = (raw.bytes.size() - 16) / 21;
      EXPECT_EQ(result, -1);
      EXPECT_EQ(got.size(), 13 + (visits - 1) * 15);
      continue;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(got.size(), c.copied);
  }
  EXPECT_NE(test_host::console().find("Sync byte error at " + std::to_string(bad_sync) + "\r\n"), std::string::npos);
  // Deleting a looping chain fails instead of walking for ever.
  rf_close(f);
  f = vlr_open("bad.vlr", "r+b", 32);
  EXPECT_EQ(vlr_delete(f, loop), -1);
}

}  // namespace
