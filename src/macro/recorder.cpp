// The session recorder. An action is recorded from what it changed: the
// state a macro can see is taken before the action and compared after it,
// so a cancelled dialog (nothing changed) records nothing, and the values
// chosen in a dialog are read from where the command left them.
//
// Sections: the file; the state an action may change; the statements of
// each action; the entry points.
#include "macro/recorder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/host_options.h"
#include "core/region_table.h"
#include "images/imfile.h"
#include "macro/macro_reader.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/safe_file.h"
#include "tui/messages.h"

namespace {

// --- the file -------------------------------------------------------------------

// The recording: set up by rec_open, lives for the whole run.
struct Recording {
  SafeFile safe;                  // written beside the earlier recording until its first line is in
  DosFile* file = nullptr;        // safe.stream
  std::string name;               // as given to --record
  std::string title = "Halvoran";
  long exact_at = -1;             // where the header's "yes" stands
  bool exact = true;
  int depth = 0;                  // actions in progress; inner ones record nothing
  std::string image_path, working_path;   // at the start: recorded names resolve against them
  std::string macro;              // the macro running, its statements already written
  long macro_answers = 0;         // answers() when it started
  bool failed = false;            // a write failed and the recording stopped
};

// The reader takes a line in pieces of kLinePieceMax characters, its line
// end included; a longer statement would read back as two.
constexpr std::size_t kRecordedLineMax = kLinePieceMax - 1;

Recording rec;

// Keys read other than by message boxes and `wait`, which only wait for one.
long answers() { return kb_reads() - plain_keys(); }

void not_exact(const std::string& what);

// A write failed: the recording stops here. It is closed (what its buffer
// still held is lost) and opened again to correct what it already says: the
// header's answer turns to "no", and a line cut short by the failure becomes
// a comment, so that nothing in the file reads back as a statement that was
// not made. Then the user hears of it at once, on the message row and from
// the host (the headless runner ends with a status that says so).
void stopped(long line_start) {
  // Before its first line was in place the earlier recording is still there, untouched.
  bool begun = rec.safe.settled;
  safe_close(rec.safe, false);
  rec.file = nullptr;
  rec.failed = true;
  rec.exact = false;
  bool corrected = !begun;
  if (DosFile* f = begun ? dos_fopen(rec.name.c_str(), "r+b") : nullptr) {
    corrected = rec.exact_at < 0 || (dos_fseek(f, rec.exact_at, SEEK_SET) == 0 && dos_fputs(" no", f) == 0);
    if (corrected && dos_fseek(f, 0, SEEK_END) == 0 && dos_ftell(f) > line_start)
      corrected = dos_fseek(f, line_start, SEEK_SET) == 0 && dos_fputs("-- ", f) == 0;
    corrected = dos_fclose(f) == 0 && corrected;
  }
  clear_message();
  print_at(2, 23, "%.37s", "Cannot write the recording");
  std::string why = "cannot write the recording " + rec.name + "; it stops here";
  if (!begun) why = "cannot write the recording " + rec.name + "; nothing is recorded";
  else why += corrected ? " and says it does not replay exactly" : " and may end with a statement cut short";
  host_report(why.c_str());
}

// One line as it stands, flushed, so that the file is whole after each action.
void write_line(const std::string& line) {
  if (!rec.file) return;
  long start = dos_ftell(rec.file);
  std::string text = line + "\n";
  if (start < 0 || dos_fputs(text.c_str(), rec.file) != 0 || dos_fflush(rec.file) != 0 || dos_ferror(rec.file))
    stopped(start < 0 ? 0 : start);
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// A line the reader takes as it was written: printable characters only (a
// line feed or a Ctrl-Z in a typed name would end the line or the text) and
// short enough to be read as one piece.
bool reads_back(const std::string& line) {
  return line.size() <= kRecordedLineMax && std::none_of(line.begin(), line.end(), is_control);
}

void comment(const std::string& text) {
  std::string line = "-- " + text;
  std::replace_if(line.begin(), line.end(), is_control, '?');
  write_line(line.substr(0, kRecordedLineMax));
}

// A statement the recorder made up. One that would read back otherwise is
// left out, and the recording then says it is not exact.
void put(const std::string& statement) {
  if (reads_back(statement)) write_line(statement);
  else not_exact("a statement is left out: it holds a control character or is too long to be read back");
}

// What the language cannot say: a comment here, and the header's answer
// turns to "no" (written over in place, so the file stays written as it goes).
void not_exact(const std::string& what) {
  comment("not exact: " + what);
  if (!rec.file || !rec.exact || rec.exact_at < 0) return;
  rec.exact = false;
  long end = dos_ftell(rec.file);
  if (end < 0 || dos_fseek(rec.file, rec.exact_at, SEEK_SET) != 0 || dos_fputs(" no", rec.file) != 0 ||
      dos_fseek(rec.file, end, SEEK_SET) != 0 || dos_fflush(rec.file) != 0 || dos_ferror(rec.file))
    stopped(end < 0 ? 0 : end);
}

// A name that a statement takes as one word of its line: false, and the
// recording not exact, when it cannot be one (a statement naming it would
// read back as another).
bool word_for(const char* name, const char* what, std::string& word) {
  word = name;
  bool one_word = !word.empty() && word != "--" && word.find_first_of(" ,;") == std::string::npos && reads_back(word);
  if (!one_word) not_exact(std::string(what) + " \"" + word + "\": a statement cannot name it");
  return one_word;
}

// --- the state an action may change -------------------------------------------------

uint64_t hash_bytes(const void* data, std::size_t n, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

struct Buffer {
  uint64_t plane = 0;
  uint64_t name_state = 0;
  bool operator==(const Buffer&) const = default;
};

struct State {
  std::vector<Buffer> buffers;   // in ring order from Ring.first
  int current = -1;
  int marked = -1;               // index of the marked buffer, -1 none
  uint64_t result = 0;
  int16_t valid = 0;
  bool result_left = false;
  int16_t area[4] = {0, 0, 0, 0};
  uint64_t regions = 0;
  long saved = 0;
  bool operator==(const State&) const = default;
  int count() const { return static_cast<int>(buffers.size()); }
  bool current_had_image() const { return current >= 0 && (buffers[current].name_state & 1) != 0; }
};

uint64_t hash_regions() {
  uint64_t h = hash_bytes(&Regions.RegionCount, sizeof Regions.RegionCount);
  h = hash_bytes(&Regions.RegionsExist, sizeof Regions.RegionsExist, h);
  for (int i = kRootLabel; i < Regions.RegionCount && i < kRegionTableSize; ++i) {
    const RegionRecord* r = Regions.RegionTable[i];
    if (!r) continue;
    const int16_t fields[] = {r->colour, r->label, r->maxx, r->minx, r->maxy, r->miny, r->area,
                              r->xcenter, r->ycenter, r->holes, r->perimeter, r->selected,
                              static_cast<int16_t>(r->parent ? r->parent->label : -1)};
    h = hash_bytes(fields, sizeof fields, h);
  }
  return h;
}

State capture() {
  State s;
  const ImageBuffer* b = Ring.first;
  for (int i = 0; i < Ring.count; ++i, b = b->next) {
    Buffer one;
    one.plane = hash_bytes(b->plane, kPlaneBytes);
    // The low bit keeps the image state where current_had_image finds it.
    uint64_t named = b->name ? hash_bytes(b->name, std::strlen(b->name)) : 0;
    one.name_state = (named & ~1ull) | (b->state == 1 ? 1u : 0u);
    if (b == Ring.current) s.current = i;
    if (App.MarkedImage == b->plane) s.marked = i;
    s.buffers.push_back(one);
  }
  s.result = hash_bytes(App.ResultImage, kPlaneBytes);
  s.valid = App.ResultValid;
  s.result_left = App.ResultWindow == App.LeftWindow;
  const WorkAreaRect& w = App.WorkArea;
  s.area[0] = w.first_col;
  s.area[1] = w.first_row;
  s.area[2] = w.end_col;
  s.area[3] = w.end_row;
  s.regions = hash_regions();
  s.saved = Saved.count;
  return s;
}

State before;

// --- the statements of each action -----------------------------------------------------

void paths_as_at_start(const char* what, const char* path, const std::string& at_start) {
  if (at_start != path)
    not_exact(std::string(what) + " after the path changed to \"" + path + "\"; the replay uses its own configuration");
}

// A file picked or typed in the load prompt, in the form the prompt loaded
// it: `read image` resolves it through the ImagePath the same way.
void loaded(const State& now, bool into_new) {
  if (now == before) return;   // cancelled, or nothing found
  paths_as_at_start("an image was loaded", App.ImagePath, rec.image_path);
  std::string name;
  if (!word_for(App.InputName, "the image file", name)) return;
  std::string read = "read image " + name;
  if (into_new || now.count() > before.count()) {
    put("open image");
    put(read);
  } else if (!before.current_had_image()) {
    put(read);
  } else if (before.current == before.count() - 1) {
    // Overwritten after "Overwrite? y". The statement would ask again, but
    // the last buffer of the ring can be closed and opened again in place.
    put("close image");
    put("open image");
    put(read);
    if (before.marked == before.current) put("mark image");
  } else {
    not_exact("loaded over the image in the buffer; the statement asks \"Overwrite?\" again");
    put(read);
  }
}

void saved(const char* statement) {
  if (Saved.count == before.saved) return;
  paths_as_at_start("an image was written", App.WorkingPath, rec.working_path);
  if (std::string name; word_for(Saved.last_name, "the output file", name)) put(std::string(statement) + " " + name);
}

void when_changed(const State& now, const std::string& statement) {
  if (!(now == before)) put(statement);
}

// Which copy it was, from what it changed: a new buffer holding the current
// image or the result, the result, or the current image.
void copied(const State& now) {
  if (now == before) return;
  if (now.count() > before.count() && before.count() > 0)
    put(before.current >= 0 && now.buffers[now.current].plane == before.buffers[before.current].plane
            ? "copy left to new left"
            : "copy right to new left");
  else if (now.result != before.result || now.valid != before.valid)
    put("copy left to right");
  else
    put("copy right to left");
}

void result_side(const State& now) {
  if (now.result_left != before.result_left) put(now.result_left ? "set result to left" : "set result to right");
}

void next_buffers(const State& now) {
  if (now.count() != before.count() || now.current == before.current || now.count() == 0) return;
  int steps = (now.current - before.current + now.count()) % now.count();
  for (int i = 0; i < steps; ++i) put("display next image");
}

// A clear works only while there is a display: replayed in batch it
// leaves the result valid, or the left buffer holding its image.
void cleared(const State& now, const std::string& statement) {
  if (now == before) return;
  put(statement);
  not_exact("without a display (in batch) clearing changes nothing");
}

// Burns leaves its orientation picture in the destination only while there
// is a display, and `find lines` always writes the result image but, unlike
// the Burns item, leaves it no valid result.
void burns_lines(const State& now, const std::string& statement) {
  if (now == before) return;
  if (now.result_left) {
    not_exact("Burns lines in place in the left image; `find lines` always writes the result image");
    return;
  }
  put(statement);
  not_exact("without a display (in batch) Burns leaves the result image as it was, and after `find lines` "
            "the right window holds no result to copy, save or print");
}

// The statements of a command, by how its row in the command table says
// it is written.
void record_command(char code, const State& now) {
  const Command* command = command_of(code);
  if (!command) return;
  const std::string statement = command->statement ? command->statement : "";
  switch (command->record) {
    case Record::Nothing: return;
    case Record::WhenChanged: when_changed(now, statement); return;
    case Record::AtThreshold: when_changed(now, statement + " " + App.ThresholdText); return;
    case Record::Range:
      when_changed(now, statement + " " + std::to_string(App.RangeLow) + " to " + std::to_string(App.RangeHigh));
      return;
    case Record::Always: put(statement); return;
    case Record::Comment: comment(statement); return;
    case Record::Load: loaded(now, false); return;
    case Record::Save: saved(statement.c_str()); return;
    case Record::Rename:
      if (!(now == before))
        not_exact(std::string("renamed the image to ") + (Ring.current && Ring.current->name ? Ring.current->name : "")
                  + "; `rename image` asks for the name");
      return;
    case Record::Clear: cleared(now, statement); return;
    case Record::ResultSide: result_side(now); return;
    case Record::Copy: copied(now); return;
    case Record::Burns: burns_lines(now, statement); return;
    case Record::Camera:
      if (now == before) return;
      put(statement);
      not_exact("snap image takes a new picture from the camera");
      return;
    case Record::Directory: comment(statement + " " + App.InputName); return;
    case Record::Pathnames:
      comment(statement + ": image path \"" + App.ImagePath + "\", working path \"" + App.WorkingPath
              + "\", command path \"" + App.CommandPath + "\", current path \"" + App.CurrentPath + "\"");
      return;
    case Record::Config: comment(statement + ": " + App.ConfigName); return;
    case Record::ConfigLoaded:
      comment(statement + ": " + App.ConfigName);
      result_side(now);
      return;
  }
}

void record_key(int scan, const State& now) {
  switch (scan) {
    case Scan::F2: loaded(now, false); return;
    case Scan::ShiftF2: loaded(now, true); return;
    case Scan::F3: record_command(kCodeSaveImage, now); return;
    case Scan::ShiftF3: saved("write result"); return;
    case Scan::F4: record_command(kCodeNextImage, now); return;
    case Scan::AltW:
      if (!(now == before))
        put("set window to " + std::to_string(now.area[0]) + " " + std::to_string(now.area[1]) + " "
            + std::to_string(now.area[2]) + " " + std::to_string(now.area[3]));
      return;
    case Scan::F9: comment(std::string("chose the macro file ") + App.MacroName); return;
    case Scan::AltF9: comment(std::string("edited the macro file ") + App.MacroName); return;
    case Scan::F5: case Scan::F6: case Scan::ShiftF5: case Scan::ShiftF6: copied(now); return;
    case Scan::AltP: record_command(kCodePrintScreen, now); return;
    case Scan::AltD: comment("browsed the regions"); return;
    case Scan::AltZ: record_command(kCodeSuspend, now); return;
    case Scan::AltC: record_command(kCodeClearResult, now); return;
    case Scan::AltB: next_buffers(now); return;
    case Scan::AltM: when_changed(now, "mark image"); return;
    default: return;   // F10 and a macro named at start-up: rec_macro wrote its statements
  }
}

// True when the action that ends here is the outermost one.
bool leave() {
  if (!rec.file || rec.depth == 0) return false;
  return --rec.depth == 0;
}

}  // namespace

// --- the entry points -------------------------------------------------------------------

namespace {
constexpr char kFirstLine[] = "-- Halvoran session recorded ";

// An earlier recording may be replaced, and an empty file (nothing is lost);
// any other file is left alone, and anything that is not an ordinary file.
bool may_replace(const char* path) {
  DosFile* f = dos_fopen_file(path, "rb");
  if (!f) return false;
  char first[sizeof kFirstLine - 1];
  std::size_t got = dos_fread(first, 1, sizeof first, f);
  dos_fclose(f);
  return got == 0 || (got == sizeof first && std::memcmp(first, kFirstLine, sizeof first) == 0);
}

bool ends_in_scr(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".scr") == 0;
}
}  // namespace

bool rec_open(int count, char* const* words, std::string& why) {
  if (rec.file) safe_close(rec.safe, false);
  rec = Recording{};
  const std::string name = HostOpts.record_file;
  if (name.empty()) return true;
  const char* path = name.c_str();
  if (!ends_in_scr(name)) {
    why = "a recording's name ends in .scr, not " + name;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (host_same_file(path, words[i])) {
      why = "the recording " + name + " is also named on the command line";
      return false;
    }
  }
  if (host_file_kind(path) != HostFileKind::None && !may_replace(path)) {
    why = name + " is there and is not a recording; it is left as it is";
    return false;
  }
  rec.file = safe_open(rec.safe, path, "w");
  if (!rec.file) {
    why = "cannot create the recording " + name;
    return false;
  }
  rec.name = name;
  rec.title = "Halvoran - recording " + rec.name;
  return true;
}

bool rec_failed() { return rec.failed; }

void rec_abandon() {
  if (!rec.file || rec.safe.settled) return;
  safe_close(rec.safe, false);
  rec.file = nullptr;
  rec.failed = true;
  host_report(("the program ended before the recording " + rec.name + " began; nothing is recorded").c_str());
}

bool rec_on() { return rec.file != nullptr; }

void rec_start(int argc, char** argv) {
  if (!rec.file) return;
  rec.image_path = App.ImagePath;
  rec.working_path = App.WorkingPath;
  std::time_t t = static_cast<std::time_t>(host_now_s());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
  write_line(kFirstLine + std::string(when));
  // The earlier recording gives way only now that the new one has begun.
  if (rec.file && !safe_settle(rec.safe)) stopped(0);
  std::string replay = "halvoran";
  for (int i = 1; i < argc; ++i) {
    std::size_t n = std::strlen(argv[i]);
    bool macro = i == argc - 1 && n >= 4 && strcasecmp(argv[i] + n - 4, ".scr") == 0;
    if (!macro) replay += std::string(" ") + argv[i];
  }
  // Replayed from the folder that holds it and what the session started with.
  std::string file = rec.name.substr(rec.name.find_last_of("/\\") + 1);
  comment("Replay: " + replay + " " + file);
  // The answer is written over in place once the session turns out not exact.
  const std::string exactly = "-- Replays exactly: ";
  long at = dos_ftell(rec.file);
  write_line(exactly + "yes");
  if (rec.file) rec.exact_at = at + static_cast<long>(exactly.size());
  // Without a command line the program starts with one empty buffer; the
  // replay's command line names the recording, so it starts with none.
  if (argc < 2) {
    comment("The session began with the empty buffer NONAME.IM.");
    put("open image");
  }
}

void rec_before() {
  if (!rec.file) return;
  if (rec.depth++ == 0) before = capture();
}

void rec_command(char code) {
  if (leave()) record_command(code, capture());
}

void rec_key(int scan) {
  if (leave()) record_key(scan, capture());
}

void rec_buffer_key(int c) {
  if (leave()) when_changed(capture(), c == '+' ? "open image" : "close image");
}

void rec_help() {
  if (rec.file && rec.depth == 0) comment("read the help");
}

void rec_macro(const char* name) {
  if (!rec.file) return;
  // Read whole first: a macro may be the recording itself.
  DosFile* f = dos_fopen_file(name, "r");
  if (!f) return;
  std::vector<std::string> lines(1);
  for (int c; (c = dos_fgetc(f)) >= 0;) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += static_cast<char>(c);
  }
  dos_fclose(f);
  comment(std::string("ran the macro ") + name + ":");
  // A last line without a line end is not run by the reader.
  std::string unended = lines.back();
  lines.pop_back();
  for (const std::string& line : lines) write_line(line);   // read back as they were read
  if (!unended.empty()) comment("(not run, it has no line end) " + unended);
  rec.macro = name;
  rec.macro_answers = answers();
}

void rec_macro_done() {
  if (!rec.file || rec.macro.empty()) return;
  if (answers() != rec.macro_answers)
    not_exact("the macro asked for answers (a prompt, a list or a question); the replay asks again");
  comment("end of " + rec.macro);
  rec.macro.clear();
}

const char* rec_title() { return rec.title.c_str(); }
