// IMIO: the record files behind .im images. Ten slots (the slot index is the
// handle), one 16512-byte transfer buffer shared by all of them, so a whole
// image moves in one transfer. A file opened 'w' is written beside its real
// name and put in place by imclose only when it is complete, so a failed
// write never spoils an earlier file. File I/O only through dos_file.h.
#pragma once
#include <cstdint>

#include "platform/safe_file.h"

struct DosFile;

constexpr int kImioSlots = 10;
constexpr int kImHeaderBytes = 128;
constexpr int kImFileBytes = kImHeaderBytes + 128 * 128;   // 16512, the transfer buffer
constexpr int kImNameSize = 256;                            // longest name a slot keeps, with the terminator

// One open file. The first six fields are the system's own; the rest carry
// the write-beside-and-rename that keeps earlier files safe.
struct ImioSlot {
  char mode = 0;                 // 'r', 'w', or 0 when the slot is free
  const char* fname = nullptr;   // the name given to imopen (points at target)
  DosFile* stream = nullptr;
  uint16_t reclen = 0;           // from the header (reading) or the caller (writing)
  uint16_t nrec = 0;             // from the header (reading) or records written (writing)
  uint16_t recno = 0;            // next record to read or write
  char target[kImNameSize] = ""; // the name as given
  SafeFile written;              // 'w': the temporary that imclose puts in place
  bool failed = false;           // 'w': a transfer failed; imclose discards the file
};

extern ImioSlot Imio[kImioSlots];

int imopen(const char* name, int mode, int reclen);   // slot 0..9, or -1 (message shown)
// imopen(name, 'r', 0) over a stream the caller has already opened on that
// name with dos_fopen_file; the slot owns it (closed here on failure).
int imopen_opened(const char* name, DosFile* stream);
int imread(int slot, uint8_t* buffer, int r);          // r = -1: the next record; 0 or -1
int imwrite(int slot, const uint8_t* buffer);          // appends one record; 0 or -1
void imclose(int slot);                                // -1 closes every slot in use
// imclose with its outcome: 0, or -1 when a 'w' file could not be completed
// (the message "Error Writing File" has been shown and nothing was replaced).
int imfinish(int slot);
// The 128 header bytes of a written file: the format's fixed words and the
// record count and length (little-endian); the rest zero.
void im_write_header(uint8_t* header, int nrec, int reclen);
int imnrec(int slot);
int imreclen(int slot);
// Reads all records, record i at plane + i * reclen, never past the 16384
// bytes of a plane.
void readimage(int slot, uint8_t* plane);
void writeimage(int slot, const uint8_t* plane, int count, int reclen);

// The text shown when a written file could not be completed.
inline constexpr const char* kWriteErrorText = "Error Writing File";
