// The record file table and the vstr arrays: registration from index 5,
// the limit of the table, the CurrentFile stack, transfers, the messages,
// and the array operations with their fatal tag check.
#include "records/vstr.h"
#include "unit/macro/macro_fixture.h"

using namespace macro_test;

namespace {

class RecordFiles : public MacroTest {};

TEST_F(RecordFiles, StandardStreamsComeFirstAndTheFirstOpenIsFive) {
  // -1 means that no file of the program's own is open; the standard streams never count as
  // current here.
  EXPECT_EQ(rf_current(), -1);
  const char* names[] = {"stdin", "stdout", "stderr", "stdaux", "stdprn"};
  for (int i = 0; i < kFirstOwnFile; ++i) {
    DosFile* stream = nullptr;
    const char* name = nullptr;
    int size = 0;
    ASSERT_EQ(rf_info(i, &stream, &name, &size), 0);
    EXPECT_STREQ(name, names[i]);
    EXPECT_EQ(size, 1);
  }
  // Each output pointer may be null when the caller wants only the result.
  EXPECT_EQ(rf_info(0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rf_open("a.txt", "wt", 1), 5);
  EXPECT_EQ(rf_current(), 5);
}

TEST_F(RecordFiles, SixteenthOpenFindsTheTableFull) {
  // The table has 20 slots, five of them taken by the standard streams, so 15 opens fill indexes 5
  // to 19.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(rf_open(("f" + std::to_string(i)).c_str(), "w", 1), 5 + i);
  // console_messages returns only what was printed since it was last called, so each check sees
  // just the new messages.
  EXPECT_EQ(console_messages(), Messages{});
  EXPECT_EQ(rf_open("f15", "w", 1), -1);
  EXPECT_EQ(console_messages(), Messages{"Too many files open"});
  EXPECT_FALSE(std::filesystem::exists("f15"));   // the open that found no slot leaves no file
  EXPECT_EQ(rf_current(), 19);
}

TEST_F(RecordFiles, ClosingMakesTheFileRegisteredBeforeItCurrent) {
  int a = rf_open("a", "w", 1), b = rf_open("b", "w", 1), c = rf_open("c", "w", 1);
  ASSERT_EQ(b, 6);
  EXPECT_EQ(rf_close(c), 0);
  EXPECT_EQ(rf_current(), b);
  // Index arithmetic, whatever slot was closed.
  EXPECT_EQ(rf_close(a), 0);
  // Each close takes one off the current index, and a result below 5 becomes -1: 7, 6, 5, -1. The
  // index passed to rf_close plays no part.
  EXPECT_EQ(rf_current(), 5);
  EXPECT_EQ(rf_close(b), 0);
  EXPECT_EQ(rf_current(), -1);
  EXPECT_EQ(rf_open("d", "w", 1), 5);   // the lowest free slot again
}

TEST_F(RecordFiles, BadIndexesAreReportedWithTheirNumber) {
  EXPECT_EQ(rf_check(-1), 0);
  EXPECT_EQ(rf_check(20), 0);
  // Index 7 lies inside the table but has no open file, and it is reported just like one out of
  // range.
  EXPECT_EQ(rf_check(7), 0);
  EXPECT_EQ(rf_close(-1), -1);
  EXPECT_EQ(rf_transfer(9, 0, nullptr, 1, 1), -1);
  EXPECT_EQ(console_messages(),
            (Messages{"Internal--Illegal file index=-1", "Internal--Illegal file index=20",
                      "Internal--Illegal file index=7", "Internal--Illegal file index=-1",
                      "Internal--Illegal file index=9"}));
  EXPECT_EQ(rf_open("no-such-folder/x.txt", "r", 1), -1);
  EXPECT_EQ(console_messages(), Messages{"Could not open no-such-folder/x.txt"});
}

TEST_F(RecordFiles, TransfersStartWhereTheStreamStandsOrAtTheRecord) {
  int f = rf_open("data.bin", "w+b", 2);
  ASSERT_EQ(f, 5);
  // Record -1 means no seek, and the last argument chooses writing (1) or reading (0). The cast is
  // needed because both directions share one non-const buffer parameter.
  EXPECT_EQ(rf_transfer(f, -1, const_cast<char*>("abcdefgh"), 4, 1), 4);
  char buf[9] = {};
  EXPECT_EQ(rf_transfer(f, 1, buf, 2, 0), 2);   // record 1 starts at byte 2
  EXPECT_STREQ(buf, "cdef");
  std::memset(buf, 0, sizeof buf);
  // The stream stands at byte 6 of 8, so only one of the three records asked for can be read, and
  // the result counts whole records.
  EXPECT_EQ(rf_transfer(f, -1, buf, 3, 0), 1);  // on from there: one whole record is left
  EXPECT_STREQ(buf, "gh");
  EXPECT_EQ(rf_transfer(f, 0, buf, 1, 0), 1);
  EXPECT_EQ(std::string(buf, 2), "ab");
  EXPECT_EQ(rf_seek(f, -3, 0), -1);
  EXPECT_EQ(console_messages(), Messages{"File: data.bin record -3"});
}

TEST_F(RecordFiles, PrintfCutsAtTheBufferAndTextModeWritesCrLf) {
  int f = rf_open("out.txt", "wt", 1);
  // The result counts the characters formatted, five here, and not the carriage return that text
  // mode adds in the file.
  EXPECT_EQ(rf_printf(f, "%d-%s\n", 42, "x"), 5);
  std::string long_text(300, 'y');
  EXPECT_EQ(rf_printf(f, "%s", long_text.c_str()), 255);
  EXPECT_EQ(rf_close(f), 0);
  EXPECT_EQ(read_file("out.txt"), "42-x\r\n" + std::string(255, 'y'));
}

TEST_F(RecordFiles, FailedCloseIsReportedAndFreesTheSlot) {
  int f = rf_open("full.txt", "wt", 1);
  // The text is longer than the three bytes of space, so it cannot all reach the disk, and the
  // close has to report that.
  dos_set_disk_space(3);
  rf_printf(f, "more than three bytes");
  EXPECT_EQ(rf_close(f), -1);
  Messages m = console_messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], std::to_string(ENOSPC) + " - full.txt");
  EXPECT_EQ(rf_current(), -1);
  EXPECT_EQ(rf_check(f), 0);   // no stream left to close twice
}

// A disk that is really full (the host's /dev/full refuses every write):
// the close reports the write error's number even when other calls (a
// message on the console) have left errno otherwise since.
TEST_F(RecordFiles, AFailedCloseGivesTheWriteErrorsNumber) {
  int f = rf_open("/dev/full", "wt", 1);
  ASSERT_GE(f, 0);
  rf_printf(f, "lines");
  EXPECT_EQ(rf_flush(f), -1);
  // Overwrites errno between the failed flush and the close, so the close can name ENOSPC only
  // from a number kept with the file.
  errno = ENOTTY;
  EXPECT_EQ(rf_close(f), -1);
  const std::string full = std::to_string(ENOSPC) + " - /dev/full";
  // One message comes from the flush and one from the close.
  EXPECT_EQ(console_messages(), (Messages{full, full}));
}

// --- vstr -----------------------------------------------------------------------

std::vector<int> ints(vstr* v) {
  std::vector<int> out;
  for (int i = 0; i < v->count; ++i) out.push_back(*reinterpret_cast<int*>(vstr_element(v, i)));
  return out;
}

// Each test sets up v itself and leaves freeing it to TearDown, which skips an array without
// storage.
class Vstr : public MacroTest {
 protected:
  vstr v;
  void TearDown() override {
    if (v.data) vstr_free(&v);
    MacroTest::TearDown();
  }
};

TEST_F(Vstr, InsertAppendsMovesUpAndGrows) {
  ASSERT_EQ(vstr_init(&v, 2, sizeof(int), 3), 1);
  int a[] = {1, 2};
  int b[] = {9};
  EXPECT_EQ(vstr_insert(&v, 0, a, 2), 1);
  // Two elements fill the capacity of 2, so one more grows it by the larger of the growth step and
  // the number inserted, to 5.
  EXPECT_EQ(vstr_insert(&v, 1, b, 1), 1);    // grows by max(3, 1)
  EXPECT_EQ(v.capacity, 5);
  EXPECT_EQ(vstr_insert(&v, 50, b, 1), 1);   // past the end: appended
  EXPECT_EQ(ints(&v), (std::vector<int>{1, 9, 2, 9}));
  EXPECT_EQ(vstr_insert(&v, -1, b, 1), 0);
}

TEST_F(Vstr, DeleteRules) {
  ASSERT_EQ(vstr_init(&v, 10, sizeof(int), 0), 1);
  int five[] = {0, 1, 2, 3, 4};
  ASSERT_EQ(vstr_insert(&v, 0, five, 5), 1);
  EXPECT_EQ(vstr_delete(&v, 1, 2), 1);
  EXPECT_EQ(ints(&v), (std::vector<int>{0, 3, 4}));
  // Three elements are left, so index 3 is already past the last one and the delete is refused.
  EXPECT_EQ(vstr_delete(&v, 3, 1), 0);
  EXPECT_EQ(vstr_delete(&v, 0, 0), 0);
  EXPECT_EQ(vstr_delete(&v, -1, 1), 0);
  vstr_reset(&v, 0, 0, 0);
  ASSERT_EQ(vstr_insert(&v, 0, five, 5), 1);
  EXPECT_EQ(vstr_delete(&v, 2, 10), 1);   // 10 at index 2 of 5 leaves 2
  EXPECT_EQ(ints(&v), (std::vector<int>{0, 1}));
}

TEST_F(Vstr, FixedSizeArraysNeitherResizeNorOverflow) {
  // A growth step of 0 makes the size fixed.
  ASSERT_EQ(vstr_init(&v, 2, sizeof(int), 0), 1);
  int three[] = {1, 2, 3};
  EXPECT_EQ(vstr_resize(&v, 8), 0);
  // An insert that does not fit is refused whole; the two elements that would fit are not stored
  // either.
  EXPECT_EQ(vstr_insert(&v, 0, three, 3), 0);
  EXPECT_EQ(v.count, 0);
  EXPECT_EQ(vstr_insert(&v, 0, three, 2), 1);
  EXPECT_EQ(ints(&v), (std::vector<int>{1, 2}));
}

TEST_F(Vstr, ResetKeepsStorageAndResizeKeepsElements) {
  ASSERT_EQ(vstr_init(&v, 4, sizeof(int), 1), 1);
  int four[] = {5, 6, 7, 8};
  vstr_insert(&v, 0, four, 4);
  uint8_t* storage = v.data;
  // The new shape is ignored while the array has storage: capacity stays 4, elements still read as
  // ints, and the resize below works, which a growth step of 0 would refuse.
  EXPECT_EQ(vstr_reset(&v, 99, 1, 0), 1);
  EXPECT_EQ(v.data, storage);
  EXPECT_EQ(v.capacity, 4);
  EXPECT_EQ(v.count, 0);
  // Reset left the bytes in place, so putting the count back brings the four elements into use
  // again for the resize.
  v.count = 4;
  EXPECT_EQ(vstr_resize(&v, 2), 1);
  EXPECT_EQ(ints(&v), (std::vector<int>{5, 6}));
  // One byte above the present use is too little for 100 ints, so the allocation must fail. A
  // limit of 0 lifts the restriction again.
  heap_set_limit(heap_in_use() + 1);
  EXPECT_EQ(vstr_resize(&v, 100), 0);   // no memory: unchanged
  EXPECT_EQ(v.capacity, 2);
  heap_set_limit(0);
}

TEST_F(Vstr, CopyIntoASmallerDestinationTakesTheSourceShape) {
  vstr source;
  ASSERT_EQ(vstr_init(&source, 8, sizeof(int), 4), 1);
  int six[] = {1, 2, 3, 4, 5, 6};
  vstr_insert(&source, 0, six, 6);
  // The destination is too small, has one-byte elements and a growth step of 0, yet the copy
  // succeeds because it takes over the source's shape.
  ASSERT_EQ(vstr_init(&v, 2, 1, 0), 1);
  EXPECT_EQ(vstr_copy(&v, &source), 1);
  EXPECT_EQ(v.element_size, sizeof(int));
  EXPECT_GE(v.capacity, 6);
  EXPECT_EQ(ints(&v), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  vstr_free(&source);
  EXPECT_EQ(vstr_free(&source), 1);   // freed twice: nothing to do
}

TEST_F(Vstr, OverwrittenTagEndsTheProgram) {
  ASSERT_EQ(vstr_init(&v, 2, 1, 0), 1);
  v.tag[0] = 'x';
  // The error message waits for a key, so the key is queued before the call that fails.
  kb_push_key('\r', Scan::Enter);
  // Under test the program's exit arrives as a ProgramExit exception, which lets the exit code be
  // checked.
  try {
    vstr_delete(&v, 0, 1);
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(test_host::console(), "Serious error: vstr not init'ed\nPress return ...");
  // Mends the tag so that TearDown passes vstr_free a valid array.
  v.tag[0] = '(';
}

}  // namespace
