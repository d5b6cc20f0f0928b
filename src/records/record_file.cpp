// The record file table. Messages go to message boxes; the standard streams
// are registered first so that the program's own files start at index 5.
#include "records/record_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/dos_file.h"
#include "platform/heap.h"
#include "platform/safe_file.h"
#include "tui/messages.h"

FileSlot FileTable[kFileTableSize];
int16_t CurrentFile = -1;

namespace {
const char* slot_name(int index) {
  const char* name = FileTable[index].name;
  return name ? name : "";
}

// A file opened to be written anew, not a device nor a host device such
// as /dev/null: the ones whose earlier content a failed write could lose.
bool replaced_on_writing(const char* name, const char* mode) {
  return mode[0] == 'w' && !std::strchr(mode, '+') && safe_probe(name) != SafeProbe::Refused;
}

// Closes a slot's stream, putting a replaced file in place when ok; false
// when the data could not be written whole.
bool close_stream(FileSlot& slot, bool ok) {
  if (!slot.replacing) return dos_fclose(slot.stream) == 0 && ok;
  bool placed = safe_close(*slot.replacing, ok);
  slot.replacing->~SafeFile();
  far_free(slot.replacing);
  slot.replacing = nullptr;
  return placed;
}

bool close_at_exit_registered = false;
}  // namespace

void rf_init() {
  // What the program wrote and never closed is put in place when it ends.
  if (!close_at_exit_registered) close_at_exit_registered = std::atexit(rf_close_all) == 0;
  for (FileSlot& slot : FileTable) {
    far_free(slot.name);
    slot = FileSlot{};
  }
  rf_register(dos_stdin(), "stdin", 1);
  rf_register(dos_stdout(), "stdout", 1);
  rf_register(dos_stderr(), "stderr", 1);
  rf_register(dos_stdaux(), "stdaux", 1);
  rf_register(dos_stdprn(), "stdprn", 1);
  CurrentFile = -1;
}

int rf_register(DosFile* stream, const char* name, int record_size) {
  for (int i = 0; i < kFileTableSize; ++i) {
    FileSlot& slot = FileTable[i];
    if (slot.stream) continue;
    // The name is copied, so the caller's text may change afterwards.
    std::size_t length = std::strlen(name ? name : "");
    slot.name = static_cast<char*>(far_alloc(length + 1));
    if (slot.name) std::memcpy(slot.name, name ? name : "", length + 1);
    slot.stream = stream;
    slot.record_size = static_cast<uint16_t>(record_size);
    CurrentFile = static_cast<int16_t>(i);
    return i;
  }
  message_box("Too many files open");
  return -1;
}

void rf_release(int index) {
  if (index < 0 || index >= kFileTableSize) return;
  FileSlot& slot = FileTable[index];
  far_free(slot.name);
  slot = FileSlot{};
}

int rf_check(int index) {
  if (index >= 0 && index < kFileTableSize && FileTable[index].stream) return 1;
  message_box("Internal--Illegal file index=%d", index);
  return 0;
}

int rf_info(int index, DosFile** stream, const char** name, int* record_size) {
  if (!rf_check(index)) return -1;
  const FileSlot& slot = FileTable[index];
  if (stream) *stream = slot.stream;
  if (name) *name = slot_name(index);
  if (record_size) *record_size = slot.record_size;
  return 0;
}

int rf_open(const char* name, const char* mode, int record_size) {
  // A record file is read only from an ordinary file: a FIFO or a device
  // under its name would leave the reader waiting for ever.
  bool reading = std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0;
  FileSlot opened;
  if (replaced_on_writing(name, mode)) {
    void* block = far_alloc(sizeof(SafeFile));
    opened.replacing = block ? new (block) SafeFile : nullptr;
    opened.stream = opened.replacing ? safe_open(*opened.replacing, name, mode) : nullptr;
  } else {
    opened.stream = reading ? dos_fopen_file(name, mode) : dos_fopen(name, mode);
  }
  if (!opened.stream) {
    if (opened.replacing) close_stream(opened, false);
    message_box("Could not open %s", name);
    return -1;
  }
  int index = rf_register(opened.stream, name, record_size);
  // A stream that found no slot is closed again rather than left open
  // where nobody can reach it.
  if (index < 0) close_stream(opened, false);
  else FileTable[index].replacing = opened.replacing;
  return index;
}

int rf_close(int index) {
  if (!rf_check(index)) return -1;
  FileSlot& slot = FileTable[index];
  int failed = close_stream(slot, !slot.write_failed) ? 0 : -1;
  int error_number = errno;
  // The stream is gone whether or not its data could be written, so the
  // slot is given up in both cases; a failure is still reported.
  if (failed) message_box("%d - %s", error_number, slot_name(index));
  CurrentFile = static_cast<int16_t>(CurrentFile - 1 < kFirstOwnFile ? -1 : CurrentFile - 1);
  rf_release(index);
  return failed ? -1 : 0;
}

int rf_flush(int index) {
  if (!rf_check(index)) return -1;
  FileSlot& slot = FileTable[index];
  if (dos_fflush(slot.stream) == 0 && !dos_ferror(slot.stream)) return 0;
  int error_number = errno;
  if (!slot.write_failed) message_box("%d - %s", error_number, slot_name(index));
  slot.write_failed = true;
  return -1;
}

int rf_seek(int index, int32_t record, int origin) {
  if (!rf_check(index)) return -1;
  const FileSlot& slot = FileTable[index];
  long offset = static_cast<long>(static_cast<int64_t>(record) * slot.record_size);
  if (dos_fseek(slot.stream, offset, origin == 1 ? SEEK_CUR : SEEK_SET) != 0) {
    message_box("File: %s record %ld", slot_name(index), static_cast<long>(record));
    return -1;
  }
  return 0;
}

int rf_transfer(int index, int32_t record, void* buffer, int count, int direction) {
  if (!rf_check(index)) return -1;
  FileSlot& slot = FileTable[index];
  int8_t direction_now = direction == 1 ? 1 : 2;
  // The seek positions the stream between a read and a write. Moving by
  // nothing between two transfers the same way changes nothing, and is
  // left out: on a host stream it would flush the buffer every time.
  int sought = 0;
  if (record != -1) sought = rf_seek(index, record, 0);
  else if (slot.last_direction != 0 && slot.last_direction != direction_now) sought = rf_seek(index, 0, 1);
  if (sought != 0) return -1;
  slot.last_direction = direction_now;
  if (count <= 0 || slot.record_size == 0) return 0;
  std::size_t moved = direction == 1 ? dos_fwrite(buffer, slot.record_size, static_cast<std::size_t>(count), slot.stream)
                                     : dos_fread(buffer, slot.record_size, static_cast<std::size_t>(count), slot.stream);
  return static_cast<int>(moved);
}

int rf_current() { return CurrentFile; }

int rf_printf(int index, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  int wanted = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (wanted < 0) return 0;
  int length = wanted < static_cast<int>(sizeof text) ? wanted : static_cast<int>(sizeof text) - 1;
  rf_transfer(index, -1, text, length, 1);
  return length;
}

void rf_flush_all() {
  for (int i = kFirstOwnFile; i < kFileTableSize; ++i) {
    FileSlot& slot = FileTable[i];
    if (!slot.stream) continue;
    dos_fflush(slot.stream);
    if (slot.replacing) safe_settle(*slot.replacing);
  }
}

void rf_close_all() {
  for (int i = kFirstOwnFile; i < kFileTableSize; ++i) {
    FileSlot& slot = FileTable[i];
    if (!slot.stream) continue;
    close_stream(slot, !slot.write_failed);
    rf_release(i);
  }
}
