// The .im reader and writer, loading and saving, with the display off
// (messages go to the console capture of the test host).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "images/imfile.h"
#include "images/imio.h"
#include "images/ring.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
#include "support/im_files.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

using im_files::bytes_of;
using im_files::pattern_plane;

// Copies the plane, so the result stays valid when a later load or close changes the ring. It
// needs a current buffer: call it only once something has been added or loaded.
std::vector<uint8_t> current_plane() { return {Ring.current->plane, Ring.current->plane + kPlaneBytes}; }

// Runs each test in a temporary folder of its own, with the ring, the file slots and the simulated
// limits put back afterwards. Keys for prompts and message boxes are queued before the call that
// asks for them.
class ImFile : public ::testing::Test {
 protected:
  void SetUp() override {
    system_state::reset(false);
    // The slot table is global, so a slot left open by an earlier test would shift the slot
    // numbers that some tests check; -1 closes all slots.
    imclose(-1);
  }
  void TearDown() override {
    // The limits are lifted here and not only at the end of a test, because a failed ASSERT leaves
    // the test early and would pass a full disk or heap on to the next one.
    dos_set_disk_space(-1);
    heap_set_limit(0);
    imclose(-1);
    while (Ring.count > 0) closebuffer(0);
  }
  // A buffer holding a known image, as after a load.
  void buffer_with(const std::vector<uint8_t>& plane, const char* name) { ASSERT_TRUE(system_state::add_buffer(plane, name)); }
  bool said(const std::string& text) const { return test_host::console().find(text) != std::string::npos; }

  TempFolder folder;
  // Initialised from folder, so it has to be declared after it.
  fs::path dir = folder.path;
};

TEST_F(ImFile, SavedFileHasTheFormatsBytesAndReadsBackTheSamePlane) {
  std::vector<uint8_t> plane = pattern_plane(3);
  buffer_with(plane, "A.IM");
  // The leading blanks are not part of the name: the file is made as a.im.
  saveimage("  a.im", Ring.current->plane);

  std::vector<uint8_t> bytes = bytes_of(dir / "a.im");
  // A header of 128 bytes and 128 records of 128 bytes: 128 + 16384 = 16512.
  ASSERT_EQ(bytes.size(), 16512u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 128), im_files::header(128, 128));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.end()), plane);
  EXPECT_EQ(TempFolder::names_in(dir), std::vector<std::string>{"a.im"});   // no temporary left behind

  // With the ring empty the load makes its own buffer and has no image to ask about, so no key is
  // queued.
  closebuffer(0);
  loadimage(0, 0, "a.im");
  ASSERT_EQ(Ring.count, 1);
  EXPECT_EQ(Ring.current->state, 1);
  EXPECT_STREQ(Ring.current->name, "A.IM");
  EXPECT_EQ(current_plane(), plane);
  // Mode 0 marks a free slot; saving and loading must both have closed theirs.
  for (const ImioSlot& s : Imio) EXPECT_EQ(s.mode, 0);
}

TEST_F(ImFile, SaveGoesIntoTheWorkingPathUnlessTheNameIsAbsolute) {
  fs::create_directory(dir / "out");
  // The folder on disk is "out": the working path, too, is matched in any case.
  set_text(App.WorkingPath, "OUT");
  std::vector<uint8_t> plane = pattern_plane(9);
  buffer_with(plane, "B.IM");
  saveimage("b.im", Ring.current->plane);
  EXPECT_EQ(bytes_of(dir / "out" / "b.im"), im_files::file(plane));
  std::string absolute = (dir / "abs.im").string();
  saveimage(absolute.c_str(), Ring.current->plane);
  EXPECT_EQ(bytes_of(dir / "abs.im"), im_files::file(plane));
}

TEST_F(ImFile, ShortFileLoadsWithWhiteForMissingPixels) {
  std::vector<uint8_t> f = im_files::header(128, 128);
  // 300 pixels are two whole records and 44 bytes of a third (2 * 128 + 44), so the file ends
  // inside a record. The values wrap at 256: pixel 299 holds 43.
  for (int i = 0; i < 300; ++i) f.push_back(static_cast<uint8_t>(i));
  im_files::write(dir / "short.im", f);
  loadimage(0, 0, "short.im");
  ASSERT_EQ(Ring.current->state, 1);
  std::vector<uint8_t> p = current_plane();
  for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], static_cast<uint8_t>(i)) << i;
  for (int i = 300; i < kPlaneBytes; ++i) ASSERT_EQ(p[i], 255) << i;
}

TEST_F(ImFile, HeaderIsJudgedOnlyByItsRecordCountAndLength) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    bool accepted;
  };
  std::vector<uint8_t> odd_start = im_files::header(128, 128);
  // Only bytes 118 to 127 keep their header values, so this file can be accepted only if nothing
  // before them is checked.
  for (int i = 0; i < 118; ++i) odd_start[i] = 0xEE;
  std::vector<Case> cases = {
      {"64 records", im_files::header(64, 128), false},
      {"records of 64 bytes", im_files::header(128, 64), false},
      {"zero header of an interrupted write", std::vector<uint8_t>(128, 0), false},
      {"any first bytes", odd_start, true},
      {"header cut short", std::vector<uint8_t>(odd_start.begin(), odd_start.begin() + 119), false},
  };
  std::vector<uint8_t> old_plane = pattern_plane(1), new_plane = pattern_plane(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (Ring.count > 0) closebuffer(0);
    test_host::console().clear();
    buffer_with(old_plane, "OLD.IM");
    std::vector<uint8_t> f = c.header;
    // The header of 119 bytes gets no pixels after it, as they would fill it up to full length and
    // the file would no longer end inside its header.
    if (f.size() == 128) f.insert(f.end(), new_plane.begin(), new_plane.end());
    im_files::write(dir / "t.im", f);
    test_host::type(c.accepted ? "y" : "y ");   // overwrite the image in the buffer; close the message
    loadimage(0, 0, "t.im");
    EXPECT_EQ(Ring.count, 1);
    if (c.accepted) {
      EXPECT_EQ(Ring.current->state, 1);
      EXPECT_EQ(current_plane(), new_plane);
      EXPECT_STREQ(Ring.current->name, "T.IM");
      EXPECT_FALSE(said("Incompatible"));
    } else {
      EXPECT_TRUE(said("Error: Incompatible file"));
      // The question was answered with y before the header was refused, so the buffer counts as
      // empty although its plane and name are still the old ones.
      EXPECT_EQ(Ring.current->state, 0);            // even though it held an image
      EXPECT_EQ(current_plane(), old_plane);        // its plane is unchanged
      EXPECT_STREQ(Ring.current->name, "OLD.IM");
    }
  }
}

TEST_F(ImFile, NamesAreFoundInAnyCaseAndImagePathIsSearchedFirst) {
  std::vector<uint8_t> here = pattern_plane(10), there = pattern_plane(20);
  im_files::write(dir / "x.im", im_files::file(here));
  loadimage(0, 0, "X.IM");
  EXPECT_EQ(current_plane(), here);

  fs::create_directory(dir / "img");
  im_files::write(dir / "img" / "x.im", im_files::file(there));
  set_text(App.ImagePath, "IMG");
  // State 0 marks the buffer as empty, so the next load goes into it without the overwrite
  // question, for which no key is queued.
  Ring.current->state = 0;
  loadimage(0, 0, "X.IM");
  EXPECT_EQ(current_plane(), there);

  fs::remove(dir / "img" / "x.im");
  Ring.current->state = 0;
  loadimage(0, 0, "X.IM");   // missing in the ImagePath: the current folder
  EXPECT_EQ(current_plane(), here);

  test_host::type(" ");
  // x.im does lie in the current folder, but a name with a drive does not fall back to it.
  loadimage(0, 0, "A:X.IM");  // a drive is searched alone
  EXPECT_TRUE(said("No file(s): A:X.IM"));
  test_host::console().clear();
  test_host::type(" ");
  loadimage(0, 0, "nothere.im");
  EXPECT_TRUE(said("No file(s): nothere.im"));
  // No key is queued, so a message box here would run out of keys and fail the test.
  loadimage(0, 0, "   ");       // blanks only: nothing happens
  EXPECT_EQ(Ring.count, 1);
}

TEST_F(ImFile, LoadingOverAnImageAsksFirst) {
  std::vector<uint8_t> old_plane = pattern_plane(1), new_plane = pattern_plane(2);
  im_files::write(dir / "new.im", im_files::file(new_plane));
  buffer_with(old_plane, "OLD.IM");

  test_host::type("Y\x1b");   // upper case is no answer; Esc declines
  loadimage(0, 0, "new.im");
  EXPECT_EQ(Ring.count, 1);
  EXPECT_EQ(current_plane(), old_plane);
  EXPECT_TRUE(said("Image Exists in Buffer"));

  test_host::type("n");      // into a new buffer, the old one left alone
  loadimage(0, 0, "new.im");
  ASSERT_EQ(Ring.count, 2);
  EXPECT_EQ(current_plane(), new_plane);
  EXPECT_STREQ(Ring.current->name, "NEW.IM");
  // The new buffer becomes the current one, while the old one stays first in the ring.
  EXPECT_EQ(std::vector<uint8_t>(Ring.first->plane, Ring.first->plane + kPlaneBytes), old_plane);

  // Back to a single buffer, which still holds an image, so the question comes up again.
  closebuffer(0);
  test_host::type("y");      // overwrite in place
  loadimage(0, 0, "new.im");
  EXPECT_EQ(Ring.count, 1);
  EXPECT_EQ(current_plane(), new_plane);
}

TEST_F(ImFile, NoBufferForAnAnswerNShowsItsMessage) {
  im_files::write(dir / "new.im", im_files::file(pattern_plane(2)));
  buffer_with(pattern_plane(1), "OLD.IM");
  // 100 bytes are far too few for a plane of 16384. Of the two keys, n asks for a new buffer and
  // the blank closes the message.
  heap_set_limit(heap_in_use() + 100);
  test_host::type("n ");
  loadimage(0, 0, "new.im");
  EXPECT_TRUE(said("Not Enough Memory For New Buffer"));
  EXPECT_EQ(Ring.count, 1);
  EXPECT_STREQ(Ring.current->name, "OLD.IM");

  closebuffer(0);   // an empty ring and no room for its first buffer
  heap_set_limit(heap_in_use() + 100);
  test_host::console().clear();
  // An empty ring holds no image to ask about, so the only key needed is the one that closes the
  // message.
  test_host::type(" ");
  loadimage(0, 0, "new.im");
  EXPECT_TRUE(said("Not Enough Memory"));
  EXPECT_EQ(Ring.count, 0);
}

TEST_F(ImFile, SavingOverAnExistingFileAsksFirst) {
  std::vector<uint8_t> old_plane = pattern_plane(4), new_plane = pattern_plane(5);
  im_files::write(dir / "keep.im", im_files::file(old_plane));
  buffer_with(new_plane, "KEEP.IM");

  test_host::type("q\x1b");   // another key asks again; Esc writes nothing
  saveimage("KEEP.IM", Ring.current->plane);
  EXPECT_EQ(bytes_of(dir / "keep.im"), im_files::file(old_plane));
  EXPECT_TRUE(said("File exists, Overwrite?:(y/n/ESC)"));

  // Unlike the question before a load, this one takes upper case as an answer.
  test_host::type("N");
  saveimage("KEEP.IM", Ring.current->plane);
  EXPECT_EQ(bytes_of(dir / "keep.im"), im_files::file(old_plane));

  test_host::type("Y");
  saveimage("KEEP.IM", Ring.current->plane);
  EXPECT_EQ(bytes_of(dir / "keep.im"), im_files::file(new_plane));
  // Saving as KEEP.IM replaced the file found as keep.im; it did not add a second one in other
  // case.
  EXPECT_EQ(TempFolder::names_in(dir), std::vector<std::string>{"keep.im"});
}

TEST_F(ImFile, FailedWriteShowsAMessageAndKeepsTheEarlierFile) {
  std::vector<uint8_t> old_plane = pattern_plane(4);
  im_files::write(dir / "keep.im", im_files::file(old_plane));
  buffer_with(pattern_plane(5), "KEEP.IM");

  // 5000 bytes would hold the header and 38 whole records (128 + 38 * 128 = 4992), well short of
  // the 16512 needed.
  dos_set_disk_space(5000);   // the disk fills up in the middle of the image
  test_host::type("y ");
  saveimage("keep.im", Ring.current->plane);
  EXPECT_TRUE(said(kWriteErrorText));
  EXPECT_EQ(bytes_of(dir / "keep.im"), im_files::file(old_plane));
  EXPECT_EQ(TempFolder::names_in(dir), std::vector<std::string>{"keep.im"});

  test_host::console().clear();
  test_host::type(" ");
  saveimage("fresh.im", Ring.current->plane);   // a new name leaves no empty file
  EXPECT_TRUE(said(kWriteErrorText));
  EXPECT_EQ(TempFolder::names_in(dir), std::vector<std::string>{"keep.im"});
  dos_set_disk_space(-1);

  // A folder that cannot be written to: its "parent" is a plain file.
  im_files::write(dir / "plain", {1, 2, 3});
  test_host::console().clear();
  test_host::type(" ");
  saveimage("plain\\x.im", Ring.current->plane);
  EXPECT_TRUE(said(kWriteErrorText));
  EXPECT_EQ(bytes_of(dir / "plain"), (std::vector<uint8_t>{1, 2, 3}));
  for (const ImioSlot& s : Imio) EXPECT_EQ(s.mode, 0);
}

TEST_F(ImFile, SlotsAreReleasedAfterFailuresAndLimitedToTen) {
  test_host::type(std::string(10, ' '));
  // As many failures as there are slots: if each kept its slot, the load below would find none
  // free.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(imopen("missing.im", 'r', 0), -1);
  EXPECT_TRUE(said("Error Opening File"));
  std::vector<uint8_t> plane = pattern_plane(7);
  im_files::write(dir / "ok.im", im_files::file(plane));
  loadimage(0, 0, "ok.im");   // the eleventh still works
  EXPECT_EQ(current_plane(), plane);

  std::vector<int> slots;
  // The lowest free slot is given out first, so an empty table yields 0 to 9 in order.
  for (int i = 0; i < 10; ++i) slots.push_back(imopen("ok.im", 'r', 0));
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  test_host::console().clear();
  test_host::type(" ");
  EXPECT_EQ(imopen("ok.im", 'r', 0), -1);
  EXPECT_TRUE(said("Too many open files"));
  imclose(-1);
  for (const ImioSlot& s : Imio) EXPECT_EQ(s.mode, 0);

  heap_set_limit(heap_in_use() + 10);   // no room for the header work block
  test_host::console().clear();
  test_host::type(" ");
  EXPECT_EQ(imopen("ok.im", 'r', 0), -1);
  EXPECT_TRUE(said("Not Enough Memory"));
  heap_set_limit(0);
  // Getting slot 0 again shows that the open that ran out of memory did not keep it.
  EXPECT_EQ(imopen("ok.im", 'r', 0), 0);
  imclose(0);
}

TEST_F(ImFile, RecordAccessChecksSlotAndRecordNumber) {
  std::vector<uint8_t> plane = pattern_plane(8);
  im_files::write(dir / "r.im", im_files::file(plane));
  uint8_t row[128];
  struct Case {
    const char* message;
    // A plain function pointer is enough, as the lambdas capture nothing; the row is handed in as
    // an argument.
    int (*call)(uint8_t*);
  };
  const Case cases[] = {
      {"Internal Error: IMIO#2", [](uint8_t* b) { return imread(3, b, -1); }},
      {"Internal Error: IMIO#3", [](uint8_t* b) { return imwrite(3, b); }},
      {"Internal Error: IMIO1", [](uint8_t*) { return imopen("r.im", 'x', 128); }},
  };
  for (const Case& c : cases) {
    test_host::console().clear();
    test_host::type(" ");
    EXPECT_EQ(c.call(row), -1);
    EXPECT_TRUE(said(c.message)) << c.message;
  }
  for (const ImioSlot& s : Imio) EXPECT_EQ(s.mode, 0);

  int slot = imopen("r.im", 'r', 0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(imnrec(slot), 128);
  EXPECT_EQ(imreclen(slot), 128);
  ASSERT_EQ(imread(slot, row, 5), 0);   // a chosen record, then the next one
  EXPECT_EQ(0, std::memcmp(row, &plane[5 * 128], 128));
  ASSERT_EQ(imread(slot, row, -1), 0);
  EXPECT_EQ(0, std::memcmp(row, &plane[6 * 128], 128));
  test_host::console().clear();
  test_host::type(" ");
  // Records count from 0, so 127 is the last one and 128 is the first number out of range.
  EXPECT_EQ(imread(slot, row, 128), -1);
  EXPECT_TRUE(said("Invalid File"));
  imclose(slot);
}

TEST_F(ImFile, OversizedHeaderCannotOverrunThePlane) {
  // 200 records of 128 bytes are 25600 bytes, more than the 16384 of a plane. imopen accepts such
  // a header, so readimage itself has to stop at the end of the plane.
  std::vector<uint8_t> f = im_files::header(200, 128);
  f.resize(128 + 200 * 128, 9);
  im_files::write(dir / "big.im", f);
  // The 256 bytes behind the plane hold a value that the file does not contain, so any write past
  // the end shows.
  std::vector<uint8_t> guarded(kPlaneBytes + 256, 0xAB);
  int slot = imopen("big.im", 'r', 0);
  ASSERT_GE(slot, 0);
  readimage(slot, guarded.data());
  imclose(slot);
  EXPECT_EQ(guarded[kPlaneBytes - 1], 9);
  for (int i = kPlaneBytes; i < kPlaneBytes + 256; ++i) ASSERT_EQ(guarded[i], 0xAB);
}

// readimage takes the records from the one the slot stands at, as imread
// one at a time would: past the end they are white, and the 16-bit record
// number wraps round to the first record.
TEST_F(ImFile, ReadImageGoesOnFromTheCurrentRecordAndWrapsAsRecordNumbersDo) {
  // Records run from 0 to 65534, which leaves 65535 as the one 16-bit number past the end.
  constexpr int kRecords = 65535;   // of one byte each
  std::vector<uint8_t> f = im_files::header(kRecords, 1);
  // The remainder stays below 251, so no stored pixel can be mistaken for the white 255 of a
  // missing record.
  for (int i = 0; i < kRecords; ++i) f.push_back(static_cast<uint8_t>(i % 251));
  im_files::write(dir / "long.im", f);
  int slot = imopen("long.im", 'r', 0);
  ASSERT_GE(slot, 0);
  uint8_t one = 0;
  ASSERT_EQ(imread(slot, &one, 65000), 0);   // the next record is 65001
  std::vector<uint8_t> plane(kPlaneBytes, 7);
  readimage(slot, plane.data());
  for (int k = 0; k < kPlaneBytes; ++k) {
    // With k = 533 this is record 65534, the last one; k = 534 gives 65535, which is white; k =
    // 535 wraps to record 0.
    const int record = (65001 + k) % 65536;
    ASSERT_EQ(plane[k], record < kRecords ? record % 251 : 255) << k;
  }
  ASSERT_EQ(imread(slot, &one, -1), 0);   // and the slot stands after them
  // The plane took 16384 records, so the next is 65001 + 16384 - 65536 = 15849, whose pixel is
  // 15849 % 251 = 36.
  EXPECT_EQ(one, (65001 + kPlaneBytes) % 65536 % 251);
  imclose(slot);
}

}  // namespace
