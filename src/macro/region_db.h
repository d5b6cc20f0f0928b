// The region database of the macro language: format lists (literals with
// the escapes \n \t \r and the fields id, area, perimeter, left, top, right,
// bottom, and name, colour, x, y, holes; for lines x1 y1 x2 y2 length
// angle), the output file written through the record file table, and the
// recognition database that selected regions are compared with, read
// strictly forward. Reads the RegionTable and the segment table; talks
// through message boxes.
#pragma once
#include <cstdint>

struct DosFile;

// Bottom is the last of the fields the statement always had; Name, the
// current buffer's name, is the one field that is no number. X1 to Angle
// are the fields of a line, for `write lines`.
enum class FieldKind : int16_t {
  Literal, Id, Area, Perimeter, Left, Top, Right, Bottom, Name, Colour, X, Y, Holes,
  X1, Y1, X2, Y2, Length, Angle
};
// Which statement a format list is for: each takes its own fields (and
// id, name and the literals); another's field is an invalid field.
enum class FieldUse : int16_t { Region, Line };

constexpr int kMaxFormatItems = 19;

struct FormatItem {
  FieldKind kind = FieldKind::Literal;
  char text[256] = "";   // literal items only
};

struct FormatList {
  int count = 0;
  FormatItem items[kMaxFormatItems];
};

constexpr int kMaxFeatures = 10;
constexpr int kDatabaseNameMax = 39;
constexpr int kRecordNameMax = 255;

struct RecognitionDatabase {
  char name[kDatabaseNameMax + 1] = "";
  DosFile* stream = nullptr;      // text-mode read stream, or none
  int16_t record_count = 0;       // R
  int16_t feature_count = 0;      // M
  int16_t feature_codes[kMaxFeatures] = {};  // 1 area, 2 perimeter, 3 colour, 4 holes
  int pushed_back = -1;           // one character read ahead, or -1
};

extern RecognitionDatabase Database;

// Parses a format list from text (the rest of a statement's line), reading
// continuation lines from the macro file after a final comma. 1 on success.
int parse_format_list(const char* text, FormatList* list, FieldUse use = FieldUse::Region);

void write_string();    // `write string` list; the list's lines are consumed
void write_region();    // `write region` list
void write_lines();     // `write lines` list: a row per segment of the last line extraction
int open_file(const char* name);     // 1, or 0 (statement rejected)
void close_file();
int open_database(const char* name); // 1, or 0 (statement rejected)
void close_database();
void recognize(int first_only);      // `recognize all` (0) / `recognize first` (1)
