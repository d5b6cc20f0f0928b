// The record file table: up to 20 open streams addressed by a small index,
// each with a name and a fixed record size, and the CurrentFile that the
// macro output goes to. Slots 0-4 hold the five standard streams from
// rf_init on; the program's own files take slots from 5. Failures are
// reported in message boxes and answered with -1.
#pragma once
#include <cstdint>

struct DosFile;
struct SafeFile;

struct FileSlot {
  DosFile* stream = nullptr;   // none marks a free slot
  // A disk file opened for writing gets its new content beside it, put in
  // place at the close only when every write went through: a failed write
  // leaves the earlier file as it was (safe_file.h). Far heap, owned here.
  SafeFile* replacing = nullptr;
  char* name = nullptr;        // far-heap copy owned by the slot
  uint16_t record_size = 0;    // record n starts at byte n x record_size
  int8_t last_direction = 0;   // of the last transfer: 1 write, 2 read, 0 none yet
  bool write_failed = false;   // a failed write was reported (once a file)
};

constexpr int kFileTableSize = 20;
constexpr int kFirstOwnFile = 5;   // below this are the standard streams

extern FileSlot FileTable[kFileTableSize];
// Index registered last, or -1; closing any file lowers it by one (a stack).
extern int16_t CurrentFile;

void rf_init();
int rf_register(DosFile* stream, const char* name, int record_size);   // index or -1
void rf_release(int index);
int rf_check(int index);                                                // 1 or 0
int rf_info(int index, DosFile** stream, const char** name, int* record_size);  // 0 or -1
int rf_open(const char* name, const char* mode, int record_size);      // index or -1
// Sends what was written to the disk; the first failure of a file is
// reported as at close ("errno - name"). 0 or -1.
int rf_flush(int index);
int rf_close(int index);                                                // 0 or -1
int rf_seek(int index, int32_t record, int origin);                     // origin 0 start, 1 current
// Record -1 transfers where the stream stands; direction 1 writes, any other reads.
// Returns the whole records moved, or -1.
int rf_transfer(int index, int32_t record, void* buffer, int count, int direction);
int rf_current();
// Formats into a 256-byte buffer (cut at 255 characters) and writes it at
// the stream's position; returns the length written.
int rf_printf(int index, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Flushes every file the program opened, and puts each one being replaced
// in place (before another program runs and may read it).
void rf_flush_all();
// Closes every file the program opened, without a message (a failure was
// told at its write): a program reset, and the end of the program.
void rf_close_all();
