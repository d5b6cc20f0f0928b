// The region database: format lists and the output file, and the
// recognition database. Literals are written byte for byte with their
// escapes, never through a format, so a per cent sign or a long literal
// comes out as written.
#include "macro/region_db.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/line_table.h"
#include "core/region_table.h"
#include "macro/macro_reader.h"
#include "records/record_file.h"
#include "ops/regions.h"
#include "platform/dos_file.h"
#include "tui/messages.h"

RecognitionDatabase Database;

namespace {
struct FieldName {
  const char* name;
  FieldKind kind;
  int uses;   // bit 0 regions, bit 1 lines
};
constexpr int kRegionField = 1, kLineField = 2, kEveryField = 3;
// Tried in this order, each over its own length only (x1 before x).
constexpr FieldName kFieldNames[] = {
    {"id", FieldKind::Id, kEveryField},          {"area", FieldKind::Area, kRegionField},
    {"perimeter", FieldKind::Perimeter, kRegionField}, {"left", FieldKind::Left, kRegionField},
    {"top", FieldKind::Top, kRegionField},       {"right", FieldKind::Right, kRegionField},
    {"bottom", FieldKind::Bottom, kRegionField}, {"name", FieldKind::Name, kEveryField},
    {"colour", FieldKind::Colour, kRegionField}, {"x1", FieldKind::X1, kLineField},
    {"y1", FieldKind::Y1, kLineField},           {"x2", FieldKind::X2, kLineField},
    {"y2", FieldKind::Y2, kLineField},           {"length", FieldKind::Length, kLineField},
    {"angle", FieldKind::Angle, kLineField},     {"x", FieldKind::X, kRegionField},
    {"y", FieldKind::Y, kRegionField},           {"holes", FieldKind::Holes, kRegionField},
};

FormatList Scratch;   // the list of the statement being run

bool ends_text(const char* p) { return *p == '\0' || *p == '\n'; }
bool is_comment(const char* p) { return p[0] == '-' && p[1] == '-'; }

// Items past the nineteenth are dropped; the list goes on.
FormatItem* add_item(FormatList* list, FieldKind kind) {
  if (list->count >= kMaxFormatItems) return nullptr;
  FormatItem* item = &list->items[list->count++];
  item->kind = kind;
  item->text[0] = '\0';
  return item;
}

// Moves to the first line after a final comma that holds something:
// blank lines and comment lines are passed over. Null at the end of file.
// A comma at the cut of a long line goes on with the line's next piece.
const char* continuation_line(bool after_comment) {
  for (bool first = true;; first = false) {
    // What is left of a comment line (its further pieces too) belongs to
    // no list.
    if (after_comment || !first) skip_line_rest();
    const char* p = read_raw_line();
    if (!p) return nullptr;
    while (*p == ' ') ++p;
    if (!ends_text(p) && !is_comment(p)) return p;
  }
}

// "\n" a line end, "\t" four blanks, "\r" nothing; any other character,
// a lone backslash too, as it stands. Appended to the text being built.
void add_literal(std::string& out, const char* text) {
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\\' && (p[1] == 'n' || p[1] == 't' || p[1] == 'r')) {
      ++p;
      if (*p == 'n') out += '\n';
      else if (*p == 't') out += "    ";
    } else {
      out += *p;
    }
  }
}

// One transfer for everything a statement writes for one region (or for
// the whole string): nothing is cut and the stream is not moved between items.
void write_text(const std::string& text) {
  if (!text.empty()) rf_transfer(rf_current(), -1, const_cast<char*>(text.data()), static_cast<int>(text.size()), 1);
}

int field_value(const RegionRecord* r, FieldKind kind) {
  switch (kind) {
    case FieldKind::Area: return r->area;
    case FieldKind::Perimeter: return r->perimeter;
    case FieldKind::Left: return r->minx;
    case FieldKind::Top: return r->miny;
    case FieldKind::Right: return r->maxx;
    case FieldKind::Bottom: return r->maxy;
    case FieldKind::Colour: return r->colour;   // 1 white, 0 black, as the recognition database counts it
    case FieldKind::X: return r->xcenter;
    case FieldKind::Y: return r->ycenter;
    case FieldKind::Holes: return r->holes;
    default: break;   // the list's own items and the fields of a line
  }
  return 0;
}

// The text of one segment's line field: end points as "%d", the length
// and the angle (degrees from the rightward column axis, counted towards
// the top of the image, 0 up to but not including 180) with one decimal.
std::string line_field(const LineSegment& l, FieldKind kind) {
  const double dx = l.x2 - l.x1, dy = l.y1 - l.y2;   // rows grow downwards
  double value = 0;
  switch (kind) {
    case FieldKind::X1: return std::to_string(l.x1);
    case FieldKind::Y1: return std::to_string(l.y1);
    case FieldKind::X2: return std::to_string(l.x2);
    case FieldKind::Y2: return std::to_string(l.y2);
    case FieldKind::Length: value = std::sqrt(dx * dx + dy * dy); break;
    case FieldKind::Angle:
      value = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
      if (value < 0) value += 180.0;
      if (value >= 179.95) value = 0;   // what would print as 180.0 is the same direction as 0
      break;
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The list's items for one row: literals, the current buffer's name, the
// row's number for `id`, and the other fields through `field`.
template <class Field>
void add_items(std::string& out, const FormatList* list, int id, Field field) {
  for (int i = 0; i < list->count; ++i) {
    const FormatItem& item = list->items[i];
    if (item.kind == FieldKind::Literal) add_literal(out, item.text);
    else if (item.kind == FieldKind::Name) out += Ring.current && Ring.current->name ? Ring.current->name : "";
    else if (item.kind == FieldKind::Id) out += std::to_string(id);
    else out += field(item.kind);
  }
}

// --- the recognition database, read one character at a time --------------

int db_getc() {
  if (Database.pushed_back >= 0) {
    int c = Database.pushed_back;
    Database.pushed_back = -1;
    return c;
  }
  return Database.stream ? dos_fgetc(Database.stream) : -1;
}

void db_unget(int c) {
  if (c >= 0) Database.pushed_back = c;
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Whitespace, an optional sign, the digits: a 16-bit number. False at the
// end of the file or where something other than a number stands.
bool read_number(int16_t* value) {
  int c = db_getc();
  while (is_space(c)) c = db_getc();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = db_getc();
  }
  if (!is_digit(c)) {
    db_unget(c);
    return false;
  }
  uint32_t v = 0;
  while (is_digit(c)) {
    v = v * 10u + static_cast<uint32_t>(c - '0');
    c = db_getc();
  }
  db_unget(c);
  *value = static_cast<int16_t>(static_cast<uint16_t>(negative ? 0u - v : v));
  return true;
}

// A single word; characters past the 255th are read and dropped.
bool read_name(char* name) {
  int c = db_getc();
  while (is_space(c)) c = db_getc();
  if (c < 0) return false;
  int n = 0;
  while (c >= 0 && !is_space(c)) {
    if (n < kRecordNameMax) name[n++] = static_cast<char>(c);
    c = db_getc();
  }
  name[n] = '\0';
  db_unget(c);
  return true;
}

void skip_record_line() {
  int c = db_getc();
  while (c >= 0 && c != '\n') c = db_getc();
}

int feature_value(const RegionRecord* r, int code, bool* known) {
  *known = true;
  switch (code) {
    case 1: return r->area;
    case 2: return r->perimeter;
    case 3: return r->colour;
    case 4: return r->holes;
    default: *known = false; return 0;
  }
}

struct Record {
  int16_t expected[kMaxFeatures];
  int16_t tolerance[kMaxFeatures];
};

// Bounds are taken in full int range so that expected +- tolerance cannot wrap.
bool region_matches(const RegionRecord* r, const Record& record) {
  int stored = Database.feature_count < kMaxFeatures ? Database.feature_count : kMaxFeatures;
  for (int i = 0; i < stored; ++i) {
    bool known = false;
    int value = feature_value(r, Database.feature_codes[i], &known);
    if (!known) continue;
    int low = record.expected[i] - record.tolerance[i];
    int high = record.expected[i] + record.tolerance[i];
    if (value < low || value > high) return false;
  }
  return true;
}

// Reads the numbers of one record; features past the tenth are read and
// always match (their codes were not kept).
bool read_record(Record* record) {
  for (int i = 0; i < Database.feature_count; ++i) {
    int16_t e = 0, t = 0;
    if (!read_number(&e) || !read_number(&t)) return false;
    if (i < kMaxFeatures) {
      record->expected[i] = e;
      record->tolerance[i] = t;
    }
  }
  return true;
}
}  // namespace

int parse_format_list(const char* text, FormatList* list, FieldUse use) {
  const int uses = use == FieldUse::Line ? kLineField : kRegionField;
  list->count = 0;
  const char* p = text ? text : "";
  for (;;) {
    char c = *p;
    if (c == '"') {
      const char* close = std::strchr(p + 1, '"');
      if (!close) {
        message_box("Syntax Error in Format String");
        return 0;
      }
      if (FormatItem* item = add_item(list, FieldKind::Literal)) {
        std::size_t length = static_cast<std::size_t>(close - (p + 1));
        if (length >= sizeof item->text) length = sizeof item->text - 1;
        std::memcpy(item->text, p + 1, length);
        item->text[length] = '\0';
      }
      p = close + 1;
    } else if (c == ' ') {
      ++p;
    } else if (c == ',') {
      ++p;
      while (*p == ' ') ++p;
      if (ends_text(p) || is_comment(p)) {
        p = continuation_line(is_comment(p));
        if (!p) {
          message_box("Unexpected end of file");
          return 0;
        }
      }
    } else if (is_comment(p) || c == '\0' || c == '\n' || c == '\r') {
      return 1;
    } else if (c >= 'a' && c <= 'z') {
      const FieldName* found = nullptr;
      for (const FieldName& f : kFieldNames)
        if ((f.uses & uses) && std::strncmp(p, f.name, std::strlen(f.name)) == 0) {
          found = &f;
          break;
        }
      if (found) {
        add_item(list, found->kind);
        p += std::strlen(found->name);
      } else {
        message_box("Invalid field");
        while (*p && *p != ' ' && *p != ',') ++p;
      }
    } else {
      message_box("Invalid field in write");
      ++p;
    }
  }
}

void write_string() {
  if (!parse_format_list(rest_of_line(), &Scratch)) {
    message_box("NULL Field list");
    return;
  }
  if (rf_current() == -1) {
    message_box("No file open");
    return;
  }
  std::string out;
  for (int i = 0; i < Scratch.count; ++i)
    if (Scratch.items[i].kind == FieldKind::Literal) add_literal(out, Scratch.items[i].text);
  write_text(out);
  rf_flush(rf_current());   // a full disk is told at the statement that met it
}

namespace {
// What a row writer checks, in this order, before its rows: its list, that
// the analysis ran, that it left a row, an open file. False after the
// message of the first that fails.
bool rows_writable(FieldUse use, bool exist, const char* not_exist, bool found, const char* not_found) {
  const char* problem = nullptr;
  if (!parse_format_list(rest_of_line(), &Scratch, use)) problem = "NULL Field list";
  else if (!exist) problem = not_exist;
  else if (!found) problem = not_found;
  else if (rf_current() == -1) problem = "No file open";
  if (problem) message_box("%s", problem);
  return !problem;
}
}  // namespace

void write_region() {
  const bool exist = Regions.RegionsExist;
  if (!rows_writable(FieldUse::Region, exist, "No regions exist", exist && next_selected(kRootLabel) != -1,
                     "No regions found"))
    return;
  std::string out;
  for (int n = next_selected(kRootLabel); n != -1; n = next_selected(n)) {
    out.clear();
    const RegionRecord* r = Regions.RegionTable[n];
    add_items(out, &Scratch, n, [r](FieldKind kind) { return std::to_string(field_value(r, kind)); });
    write_text(out);
  }
  rf_flush(rf_current());
}

void write_lines() {
  if (!rows_writable(FieldUse::Line, Lines.LinesExist, "No lines exist", Lines.count > 0, "No lines found")) return;
  std::string out;
  for (int i = 0; i < Lines.count; ++i) {
    out.clear();
    const LineSegment& l = Lines.lines[i];
    add_items(out, &Scratch, i + 1, [&l](FieldKind kind) { return line_field(l, kind); });
    write_text(out);
  }
  rf_flush(rf_current());
}

int open_file(const char* name) { return rf_open(name, "wt", 1) >= 0 ? 1 : 0; }

void close_file() { rf_close(rf_current()); }

int open_database(const char* name) {
  set_text(Database.name, sizeof Database.name - 1, name);
  close_database();
  // Only an ordinary file, as for a macro: a FIFO or a device never ends.
  Database.stream = dos_fopen_file(name, "r");
  if (!Database.stream) {
    message_box("Couldn't Open File");
    return 0;
  }
  int16_t r = 0, m = 0;
  if (!read_number(&r)) r = 0;
  if (read_number(&m) && m > 0) Database.feature_count = m;
  Database.record_count = r > 0 ? r : 0;
  for (int i = 0; i < Database.feature_count; ++i) {
    int16_t code = 0;
    if (!read_number(&code)) {
      // A header that breaks off holds no usable records.
      Database.record_count = 0;
      break;
    }
    if (i < kMaxFeatures) Database.feature_codes[i] = code;
  }
  return 1;
}

void close_database() {
  if (Database.stream) dos_fclose(Database.stream);
  Database.stream = nullptr;
  Database.record_count = 0;
  Database.feature_count = 0;
  Database.pushed_back = -1;
}

void recognize(int first_only) {
  static char name[kRecordNameMax + 1];
  bool matched = false;
  for (int r = 0; Database.stream && r < Database.record_count; ++r) {
    Record record{};
    if (!read_record(&record)) break;
    bool name_read = false;
    bool stop = false;
    for (int n = next_selected(0); n != -1 && !stop; n = next_selected(n)) {
      if (!region_matches(Regions.RegionTable[n], record)) continue;
      if (!name_read) {
        if (!read_name(name)) {
          stop = true;
          break;
        }
        name_read = true;
      }
      note_box(name);
      matched = true;
      if (first_only) {
        skip_record_line();
        return;
      }
    }
    if (stop) break;
    skip_record_line();
  }
  if (!matched) note_box("No Match Found");
}
