// IMIO slots and the shared transfer buffer. The buffer holds the data of
// one slot at a time: a window of the file while reading, the bytes not yet
// written while writing. Handing it to another slot first flushes it.
#include "images/imio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/plane.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
#include "platform/safe_file.h"
#include "tui/messages.h"

ImioSlot Imio[kImioSlots];

namespace {

uint8_t TransferBuffer[kImFileBytes];
int transfer_owner = -1;   // slot whose bytes the buffer holds, -1 none
long transfer_start = 0;   // file offset of TransferBuffer[0]
int transfer_length = 0;   // valid bytes (reading) or bytes to write (writing)
bool transfer_pending = false;

bool slot_in_use(int slot) { return slot >= 0 && slot < kImioSlots && Imio[slot].mode != 0; }

long record_offset(const ImioSlot& s) { return kImHeaderBytes + static_cast<long>(s.recno) * s.reclen; }

// Puts pending bytes on the disk; a short write marks the owner's file failed.
void flush_transfer() {
  if (transfer_owner >= 0 && transfer_pending) {
    ImioSlot& s = Imio[transfer_owner];
    if (dos_fseek(s.stream, transfer_start, SEEK_SET) != 0 ||
        dos_fwrite(TransferBuffer, 1, static_cast<std::size_t>(transfer_length), s.stream) !=
            static_cast<std::size_t>(transfer_length))
      s.failed = true;
  }
  transfer_owner = -1;
  transfer_pending = false;
  transfer_length = 0;
}

// Copies n bytes from file offset pos; bytes past the end of the file get
// the fill value.
void buffered_read(int slot, long pos, uint8_t* out, long n, uint8_t fill) {
  ImioSlot& s = Imio[slot];
  while (n > 0) {
    bool covered = transfer_owner == slot && !transfer_pending && pos >= transfer_start &&
                   pos < transfer_start + transfer_length;
    if (!covered) {
      bool past_end = transfer_owner == slot && !transfer_pending && pos >= transfer_start &&
                      transfer_length < kImFileBytes;
      if (!past_end) {
        flush_transfer();
        transfer_owner = slot;
        transfer_start = pos;
        transfer_length = 0;
        if (dos_fseek(s.stream, pos, SEEK_SET) == 0)
          transfer_length = static_cast<int>(dos_fread(TransferBuffer, 1, kImFileBytes, s.stream));
        past_end = transfer_length == 0;
      }
      if (past_end) {
        std::memset(out, fill, static_cast<std::size_t>(n));
        return;
      }
    }
    long avail = transfer_start + transfer_length - pos;
    long k = n < avail ? n : avail;
    std::memcpy(out, TransferBuffer + (pos - transfer_start), static_cast<std::size_t>(k));
    out += k;
    pos += k;
    n -= k;
  }
}

// Queues n bytes for file offset pos; a full buffer goes to the disk at once.
void buffered_write(int slot, long pos, const uint8_t* data, long n) {
  while (n > 0) {
    bool follows = transfer_owner == slot && transfer_pending && pos == transfer_start + transfer_length &&
                   transfer_length < kImFileBytes;
    if (!follows) {
      flush_transfer();
      transfer_owner = slot;
      transfer_pending = true;
      transfer_start = pos;
      transfer_length = 0;
    }
    long room = kImFileBytes - transfer_length;
    long k = n < room ? n : room;
    std::memcpy(TransferBuffer + transfer_length, data, static_cast<std::size_t>(k));
    transfer_length += static_cast<int>(k);
    data += k;
    pos += k;
    n -= k;
  }
}

void release(ImioSlot& s) {
  if (transfer_owner == &s - Imio) {
    transfer_owner = -1;
    transfer_pending = false;
    transfer_length = 0;
  }
  s = ImioSlot{};
}

// imopen, reading from `opened` when given (dos_fclose'd when the slot
// cannot take it).
int open_slot(const char* name, int mode, int reclen, DosFile* opened) {
  int slot = 0;
  while (slot < kImioSlots && Imio[slot].mode != 0) ++slot;
  if (slot == kImioSlots) {
    if (opened) dos_fclose(opened);
    message_box("Too many open files");
    return -1;
  }
  ImioSlot& s = Imio[slot];
  s = ImioSlot{};
  s.mode = static_cast<char>(mode);
  s.fname = s.target;
  uint8_t* work = static_cast<uint8_t*>(far_alloc(kImHeaderBytes));
  if (!work) {
    if (opened) dos_fclose(opened);
    message_box("Not Enough Memory");
    release(s);
    return -1;
  }
  std::memset(work, 0, kImHeaderBytes);
  bool ok = false;
  bool fits = name && std::strlen(name) < sizeof s.target;
  if (fits) std::strcpy(s.target, name);
  if (mode == 'r') {
    if (opened && !fits) dos_fclose(opened);
    s.stream = !fits ? nullptr : opened ? opened : dos_fopen_file(name, "rb");
    if (!s.stream) {
      message_box("Error Opening File");
    } else {
      buffered_read(slot, 0, work, kImHeaderBytes, 0);
      s.nrec = static_cast<uint16_t>(work[118] | work[119] << 8);
      s.reclen = static_cast<uint16_t>(work[120] | work[121] << 8);
      s.recno = 0;   // the next record lies at offset 128
      ok = true;
    }
  } else if (mode == 'w') {
    // The new file is written under a temporary name; imclose renames it.
    // Deliberately not the create-or-truncate of the target that this once
    // was: that destroyed the earlier file before a byte of the new one was
    // written, and a failed write left half an image in its place.
    s.stream = fits ? safe_open(s.written, name, "wb") : nullptr;
    if (!s.stream) {
      message_box("Error Opening File");
    } else {
      s.reclen = static_cast<uint16_t>(reclen);
      s.nrec = 0;
      s.recno = 0;
      buffered_write(slot, 0, work, kImHeaderBytes);   // placeholder for the header
      ok = true;
    }
  } else {
    message_box("Internal Error: IMIO1");
  }
  far_free(work);
  if (!ok) {
    release(s);
    return -1;
  }
  return slot;
}

}  // namespace

int imopen(const char* name, int mode, int reclen) { return open_slot(name, mode, reclen, nullptr); }

int imopen_opened(const char* name, DosFile* stream) { return open_slot(name, 'r', 0, stream); }

int imread(int slot, uint8_t* buffer, int r) {
  if (!slot_in_use(slot)) {
    message_box("Internal Error: IMIO#2");
    return -1;
  }
  ImioSlot& s = Imio[slot];
  if (r != -1 && r != s.recno) {
    if (r < 0 || r >= s.nrec) {
      message_box("Invalid File");
      return -1;
    }
    s.recno = static_cast<uint16_t>(r);
  }
  buffered_read(slot, record_offset(s), buffer, s.reclen, 255);
  ++s.recno;
  return 0;
}

int imwrite(int slot, const uint8_t* buffer) {
  if (!slot_in_use(slot)) {
    message_box("Internal Error: IMIO#3");
    return -1;
  }
  ImioSlot& s = Imio[slot];
  if (s.mode != 'w' || s.failed) return -1;
  buffered_write(slot, record_offset(s), buffer, s.reclen);
  if (s.failed) return -1;   // the buffer went to the disk and did not fit
  ++s.recno;
  ++s.nrec;
  return 0;
}

void im_write_header(uint8_t* header, int nrec, int reclen) {
  std::memset(header, 0, kImHeaderBytes);
  header[0] = 0x61;
  header[2] = 1;
  header[8] = 8;
  header[114] = 1;
  header[116] = 1;
  header[118] = static_cast<uint8_t>(nrec);
  header[119] = static_cast<uint8_t>(nrec >> 8);
  header[120] = static_cast<uint8_t>(reclen);
  header[121] = static_cast<uint8_t>(reclen >> 8);
}

int imfinish(int slot) {
  if (!slot_in_use(slot)) return 0;
  ImioSlot& s = Imio[slot];
  int result = 0;
  if (s.mode == 'w') {
    uint8_t header[kImHeaderBytes];
    im_write_header(header, s.nrec, s.reclen);
    if (transfer_owner == slot && transfer_pending && transfer_start == 0 && transfer_length >= kImHeaderBytes) {
      // The whole file is still in the buffer: one transfer writes it all.
      std::memcpy(TransferBuffer, header, kImHeaderBytes);
      flush_transfer();
    } else {
      if (transfer_owner == slot) flush_transfer();
      if (dos_fseek(s.stream, 0, SEEK_SET) != 0 || dos_fwrite(header, 1, kImHeaderBytes, s.stream) != kImHeaderBytes)
        s.failed = true;
    }
    s.stream = nullptr;
    if (!safe_close(s.written, !s.failed)) {
      message_box("%s", kWriteErrorText);
      result = -1;
    }
  } else {
    dos_fclose(s.stream);
  }
  release(s);
  return result;
}

void imclose(int slot) {
  if (slot == -1) {
    for (int i = 0; i < kImioSlots; ++i) imfinish(i);
    return;
  }
  imfinish(slot);
}

int imnrec(int slot) { return slot_in_use(slot) ? Imio[slot].nrec : 0; }
int imreclen(int slot) { return slot_in_use(slot) ? Imio[slot].reclen : 0; }

void readimage(int slot, uint8_t* plane) {
  if (!slot_in_use(slot)) return;
  // A header may claim more than a plane holds; the records that would not
  // fit are not read, so a strange file cannot overrun the plane. The
  // records follow one another, so they are taken in one transfer, split
  // only where the 16-bit record number wraps as imread's would.
  ImioSlot& s = Imio[slot];
  const long fitting = s.reclen == 0 ? s.nrec : kPlaneBytes / s.reclen;
  const long count = s.nrec < fitting ? s.nrec : fitting;
  for (long done = 0; done < count;) {
    const long run = std::min(count - done, 0x10000L - s.recno);
    buffered_read(slot, record_offset(s), plane + done * s.reclen, run * s.reclen, 255);
    s.recno = static_cast<uint16_t>(s.recno + run);
    done += run;
  }
}

void writeimage(int slot, const uint8_t* plane, int count, int reclen) {
  for (int i = 0; i < count; ++i)
    if (imwrite(slot, plane + static_cast<long>(i) * reclen) != 0) break;
}
