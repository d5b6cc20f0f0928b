// End to end: the shipped help file (every topic the program asks for is
// there, every link leads somewhere, every page fits the box), F1 and
// Shift-F1 in the running program, and the help compiler's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "core/app_state.h"
#include "macro/interpreter.h"
#include "macro/region_db.h"
#include "e2e/runner.h"
#include "records/record_file.h"
#include "records/vlr.h"
#include "records/vstr.h"
#include "services/help_context.h"
#include "services/help_file.h"
#include "support/sample_data.h"

namespace {

// The help file as the viewer would show it: each topic's page cells and
// links, and whether anything falls outside the box.
struct ShippedHelp {
  struct Topic {
    bool present = false;
    std::vector<std::string> rows;
    std::vector<HelpLink> links;
    bool outside = false;   // a cell beyond the 16 x 33 page
  };
  std::vector<Topic> topics;

  static int32_t get32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }

  bool load(const std::string& path) {
    App.DisplayOn = 0;
    rf_init();
    int f = vlr_open(path.c_str(), "rb", 32);
    if (f < 0) return false;
    vstr index, text, links;
    vstr_init(&index, 30, kTopicEntryBytes, 10);
    vstr_init(&text, 500, 1, 100);
    vstr_init(&links, 10, kLinkEntryBytes, 5);
    VlrHeader h;
    bool ok = vlr_read_header(f, &h) == 0 && vlr_read(f, &index, h.root) >= 0;
    for (int n = 0; ok && n < index.count; ++n) {
      const uint8_t* e = vstr_element(&index, n);
      Topic t;
      int32_t text_at = get32(e + kTopicTextAt), links_at = get32(e + kTopicLinksAt);
      t.present = text_at != 0;
      if (vlr_read(f, &text, text_at) < 0 || vlr_read(f, &links, links_at) < 0) ok = false;
      draw(text, t);
      for (int i = 0; i < links.count; ++i) t.links.push_back(help_link_at(vstr_element(&links, i)));
      topics.push_back(t);
    }
    vstr_free(&index);
    vstr_free(&text);
    vstr_free(&links);
    rf_close(f);
    return ok;
  }

  // The viewer's byte rules, onto a grid of rows.
  static void draw(const vstr& text, Topic& t) {
    int row = 0, col = 0;
    for (int i = 0; i < text.count && text.data[i]; ++i) {
      uint8_t b = text.data[i];
      if (b == kPageRow) ++row;
      else if (b == kPageColumn) col = 0;
      else if (b == kPageColour) continue;
      else if (b == kPageHidden) {
        do ++i;
        while (i < text.count && text.data[i] && text.data[i] != kPageHidden);
      } else {
        if (row >= kPageRows || col >= kPageCols) t.outside = true;
        if (static_cast<int>(t.rows.size()) <= row) t.rows.resize(static_cast<std::size_t>(row) + 1);
        std::string& r = t.rows[static_cast<std::size_t>(row)];
        if (static_cast<int>(r.size()) <= col) r.resize(static_cast<std::size_t>(col) + 1, ' ');
        r[static_cast<std::size_t>(col)] = static_cast<char>(b);
        ++col;
      }
    }
  }

  bool has(int n) const { return n >= 0 && n < static_cast<int>(topics.size()) && topics[static_cast<std::size_t>(n)].present; }
  // The first row of a page, as the text grid shows it at row 5, column 4.
  std::string first_row(int n) const {
    const Topic& t = topics[static_cast<std::size_t>(n)];
    return t.rows.empty() ? "" : t.rows[0];
  }
};

const ShippedHelp& shipped() {
  static ShippedHelp help;
  static bool loaded = help.load(sample_data::help_file().string());
  EXPECT_TRUE(loaded);
  return help;
}

// Every topic number the program asks for.
std::vector<int> asked_topics() {
  std::vector<int> topics = {25, 12, 22, 24, 29};
  for (int c = 0; c < 256; ++c)
    if (context_topic(c) >= 0) topics.push_back(context_topic(c));
  return topics;
}

// What the help box shows on its first page row: grid line 4 from cell 3
// (the grid is UTF-8 and the box border may show as line characters, so
// cells are counted as code points).
std::string page_row(const std::string& grid_line) {
  std::string out;
  int cell = -1;
  for (unsigned char c : grid_line) {
    if ((c & 0xC0) != 0x80) ++cell;
    if (cell >= 3 && cell < 3 + kPageCols) out += static_cast<char>(c);
  }
  return out;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every command code with a help topic (the menu items' codes and the
// menus' own letters) and the heading of the page its command is described
// on, written from what each code does, not from the program's table.
struct CodeHeading {
  int code;
  const char* heading;
};
constexpr CodeHeading kCodeHeadings[] = {
    {0, "HALVORAN  -  GENERAL HELP"},
    // File
    {'F', "FILE MENU"}, {'r', "LOAD IMAGE  (F2)"}, {'w', "SAVE IMAGE  (F3)"}, {'o', "OPEN IMAGE  (+)"},
    {'c', "CLOSE IMAGE  (-)"}, {'n', "NEXT IMAGE  (F4)"}, {'W', "RENAME IMAGE"}, {'B', "DIRECTORY"},
    // Exec and its function slots
    {'E', "EXEC MENU"}, {'h', "HISTOGRAM"}, {'p', "PROFILE"}, {'t', "THRESHOLD"}, {'j', "ROBERTS"},
    {'A', "AVERAGE"}, {'V', "CONTOUR"}, {'*', "BURNS LINES"}, {'S', "SHARPEN"}, {'9', "CONTRAST STRETCH"},
    {'5', "INVERT"}, {'?', "LOG"}, {'3', "SOBEL"}, {'!', "PREWITT"}, {'8', "SUBTRACT"}, {'4', "ADD"},
    {'7', "AND"}, {'6', "OR"},
    // Images
    {'I', "IMAGES MENU"}, {'v', "PIXEL VALUES"}, {'P', "PRINT SCREEN  (Alt-P)"}, {'C', "CLEAR RESULT  (Alt-C)"},
    {'T', "TOGGLE RESULT  (Tab)"}, {'D', "DUPLICATE"}, {'R', "REGIONS  (Alt-D)"},
    // Option
    {'O', "OPTION MENU"}, {'d', "PATHNAMES"}, {'z', "WRITE CONFIG"}, {'Z', "LOAD CONFIG"}, {'+', "ADD FUNCTION"},
    {'-', "DEL FUNCTION"}, {'X', "SUSPEND  (Alt-Z)"},
    // Snap (its two codes) and eXit
    {'1', "SNAP"}, {'2', "SNAP"}, {'x', "EXIT"},
};

std::string heading_of(int code) {
  for (const CodeHeading& c : kCodeHeadings)
    if (c.code == code) return c.heading;
  ADD_FAILURE() << "no heading in the test for code " << code;
  return "";
}

struct Help : ::testing::Test {
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.copy_in(sample_data::help_file());
    dir.copy_in(sample_data::image("cat.im"));
  }
  std::string shot_text(const std::string& name) const { return e2e::read_file(dir.meta / name); }
  std::string capture(const std::string& name) const { return "@text " + (dir.meta / name).string() + " "; }
  e2e::TempDir dir;
};

// Topic numbers run from 0 to 999: 999 is a topic and a link target like
// any other, 1000 neither (nor a number of more than three digits).
TEST(HelpCompiler, TopicNumbersStopAt999) {
  e2e::TempDir dir;
  const std::string hlpc = std::string(HALVORAN_BIN_DIR) + "/hlpc";
  dir.write("last.txt", std::string("== 0 Zero\nto [last|999]\n== 999 Last\nback [zero|0]\n"));
  e2e::Process p = e2e::run_process({hlpc, "-o", "out.hlp", "last.txt"}, dir.path);
  EXPECT_EQ(p.status, 0) << p.err;
  ShippedHelp built;
  ASSERT_TRUE(built.load(dir.file("out.hlp").string()));
  ASSERT_TRUE(built.has(999));
  EXPECT_EQ(built.first_row(999), "back zero");
  ASSERT_EQ(built.topics[0].links.size(), 1u);
  EXPECT_EQ(built.topics[0].links[0].target, 999 + kLinkTargetBias);

  dir.write("over.txt", std::string("== 0 Zero\nto [far|1000]\n== 1000 Far\nrow\n== 0999 Padded\nrow\n"));
  p = e2e::run_process({hlpc, "-o", "over.hlp", "over.txt"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("over.txt:2: link target \"1000\" is not a topic number"), std::string::npos) << p.err;
  const std::string topic_line = ": a topic line is \"== NUMBER title\" with a number from 0 to 999";
  EXPECT_NE(p.err.find("over.txt:3" + topic_line), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("over.txt:5" + topic_line), std::string::npos) << p.err;
  EXPECT_FALSE(dir.exists("over.hlp"));
}

}  // namespace

TEST(ShippedHelp, HasEveryTopicTheProgramAsksFor) {
  const ShippedHelp& help = shipped();
  for (int n : asked_topics()) {
    EXPECT_TRUE(help.has(n)) << "topic " << n;
    if (help.has(n)) {
      EXPECT_FALSE(help.first_row(n).empty()) << "topic " << n;
    }
  }
}

TEST(ShippedHelp, EveryCommandCodeOpensThePageOfItsCommand) {
  const ShippedHelp& help = shipped();
  for (const CodeHeading& c : kCodeHeadings) {
    const int topic = context_topic(c.code);
    ASSERT_TRUE(help.has(topic)) << "code " << c.code << " topic " << topic;
    EXPECT_EQ(trimmed(help.first_row(topic)), c.heading) << "code " << c.code << " topic " << topic;
  }
  // No other code has a topic.
  for (int code = 0; code < 512; ++code) {
    bool listed = false;
    for (const CodeHeading& c : kCodeHeadings) listed = listed || c.code == code;
    if (!listed) {
      EXPECT_EQ(context_topic(code), -1) << "code " << code;
    }
  }
}

TEST(ShippedHelp, EveryLinkLeadsToATopicAndEveryPageFits) {
  const ShippedHelp& help = shipped();
  ASSERT_FALSE(help.topics.empty());
  for (std::size_t n = 0; n < help.topics.size(); ++n) {
    const ShippedHelp::Topic& t = help.topics[n];
    if (!t.present) continue;
    SCOPED_TRACE("topic " + std::to_string(n));
    EXPECT_FALSE(t.outside);
    EXPECT_LE(t.rows.size(), static_cast<std::size_t>(kPageRows));
    for (std::size_t i = 0; i < t.links.size(); ++i) {
      const HelpLink& l = t.links[i];
      EXPECT_TRUE(help.has(l.target - kLinkTargetBias)) << "link " << i << " to " << l.target - kLinkTargetBias;
      EXPECT_GE(l.first_col, 0);
      EXPECT_LE(l.first_col, l.last_col);
      EXPECT_LT(l.last_col, kPageCols);
      EXPECT_EQ(l.first_row, l.last_row);
      EXPECT_LT(l.last_row, static_cast<int>(t.rows.size()));
      // The rectangle covers shown text.
      const std::string& row = t.rows[static_cast<std::size_t>(std::max<int>(0, l.first_row))];
      EXPECT_GT(static_cast<int>(row.size()), l.last_col);
      EXPECT_NE(row[static_cast<std::size_t>(l.first_col)], ' ');
      if (i > 0) {
        const HelpLink& p = t.links[i - 1];
        EXPECT_TRUE(p.first_row < l.first_row || (p.first_row == l.first_row && p.last_col < l.first_col))
            << "links out of reading order at " << i;
      }
    }
  }
}

// Every statement of the interpreter's table by its name: the first word
// and, where the statement takes one, its second (the first spelling, or
// every one of them).
std::set<std::string> statement_names(bool every_spelling = false) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < kMacroStatementCount; ++i) {
    const MacroStatement& s = kMacroStatements[i];
    if (!s.seconds) {
      names.insert(s.word);
      continue;
    }
    std::istringstream groups(s.seconds);
    for (std::string group; groups >> group;) {
      std::istringstream spellings(group);
      for (std::string second; std::getline(spellings, second, '/');) {
        names.insert(std::string(s.word) + " " + second);
        if (!every_spelling) break;
      }
    }
  }
  return names;
}

// The statement a line of macro text names, as statement_names() names it.
std::string named_statement(const std::string& line) {
  std::istringstream words(line);
  std::string first, second;
  words >> first >> second;
  for (std::size_t i = 0; i < kMacroStatementCount; ++i)
    if (first == kMacroStatements[i].word) return kMacroStatements[i].seconds ? first + " " + second : first;
  return first;
}

// The statement pages (first row "MACRO STATEMENTS") list every statement
// of the interpreter's table once or more and nothing else: a row that
// starts with a small letter names one.
TEST(ShippedHelp, StatementPagesListExactlyTheInterpretersStatements) {
  const ShippedHelp& help = shipped();
  const std::set<std::string> expected = statement_names();
  std::set<std::string> listed;
  int first_page = -1;
  for (std::size_t n = 0; n < help.topics.size(); ++n) {
    const ShippedHelp::Topic& t = help.topics[n];
    if (!t.present || !starts_with(help.first_row(static_cast<int>(n)), "MACRO STATEMENTS")) continue;
    if (first_page < 0) first_page = static_cast<int>(n);
    for (std::size_t r = 1; r < t.rows.size(); ++r) {
      const std::string& row = t.rows[r];
      if (row.empty() || row[0] < 'a' || row[0] > 'z') continue;
      const std::string name = named_statement(row);
      EXPECT_TRUE(expected.count(name)) << "topic " << n << " lists \"" << name << "\", no statement: " << row;
      listed.insert(name);
    }
  }
  for (const std::string& name : expected) EXPECT_TRUE(listed.count(name)) << "no help line for " << name;
  // The Macros page leads to the list.
  ASSERT_GE(first_page, 0);
  bool linked = false;
  for (const HelpLink& l : help.topics[2].links) linked = linked || l.target - kLinkTargetBias == first_page;
  EXPECT_TRUE(linked) << "Macros does not link to topic " << first_page;
}

// The statement pages name every field a format list takes: after
// "fields:" up to a bracket, on that row and the indented rows after it,
// write region's and write lines' each for its own statement.
TEST(ShippedHelp, WritePagesNameEveryField) {
  const ShippedHelp& help = shipped();
  std::map<FieldUse, std::set<FieldKind>> kinds;
  for (std::size_t n = 0; n < help.topics.size(); ++n) {
    const ShippedHelp::Topic& t = help.topics[n];
    if (!t.present || !starts_with(help.first_row(static_cast<int>(n)), "MACRO STATEMENTS")) continue;
    for (std::size_t r = 1; r + 1 < t.rows.size(); ++r) {
      const std::size_t at = t.rows[r].find("fields:");
      if (at == std::string::npos) continue;
      const FieldUse use = starts_with(t.rows[r - 1], "write lines") ? FieldUse::Line : FieldUse::Region;
      std::string text = t.rows[r].substr(at + 7);
      for (std::size_t more = r + 1; more < t.rows.size() && starts_with(t.rows[more], "  "); ++more)
        text += " " + t.rows[more];
      std::istringstream words(text);
      for (std::string w; words >> w && w[0] != '(';) {
        FormatList list;
        ASSERT_EQ(parse_format_list(w.c_str(), &list, use), 1) << w;
        ASSERT_EQ(list.count, 1) << w;
        EXPECT_NE(list.items[0].kind, FieldKind::Literal) << w;
        kinds[use].insert(list.items[0].kind);
      }
    }
  }
  // Id to Holes for regions; id, name and X1 to Angle for lines.
  EXPECT_EQ(kinds[FieldUse::Region].size(), static_cast<std::size_t>(FieldKind::Holes));
  EXPECT_EQ(kinds[FieldUse::Line].size(),
            2u + static_cast<std::size_t>(FieldKind::Angle) - static_cast<std::size_t>(FieldKind::X1) + 1u);
}

// The "How do I" pages: the general help leads to their list, each macro
// line on the pages it leads to begins with a statement of the interpreter,
// and each page's macro lines run in the program on the sample images
// without an error, writing the files they open. Macro lines are the rows
// that start with two blanks, from one that starts with two blanks and a
// small letter (its statement) on. The pages' shell commands ("$ ", going
// on after "> ") run too, with the programs of the build on PATH, an a.im
// and as job.scr the page's own macro lines (a page without them gets one
// that writes to CON).
TEST(ShippedHelp, TaskPagesHoldMacroLinesThatRun) {
  const ShippedHelp& help = shipped();
  int list = -1;
  for (const HelpLink& l : help.topics[25].links)
    if (help.has(l.target - kLinkTargetBias) && starts_with(help.first_row(l.target - kLinkTargetBias), "HOW DO I"))
      list = l.target - kLinkTargetBias;
  ASSERT_GE(list, 0) << "the general help leads to no HOW DO I page";
  const std::set<std::string> names = statement_names(true);
  int pages_with_macros = 0, commands_run = 0;
  for (const HelpLink& l : help.topics[static_cast<std::size_t>(list)].links) {
    const int n = l.target - kLinkTargetBias;
    if (n == 25) continue;
    SCOPED_TRACE("topic " + std::to_string(n) + " " + help.first_row(n));
    std::string macro;
    std::vector<std::string> opened, commands;
    bool in_macro = false;
    for (const std::string& row : help.topics[static_cast<std::size_t>(n)].rows) {
      if (starts_with(row, "$ ")) commands.push_back(row.substr(2));
      if (starts_with(row, "> ") && !commands.empty()) {
        std::string& command = commands.back();
        if (!command.empty() && command.back() == '\\') command.pop_back();
        command += row.substr(2);
      }
      const bool starts = row.size() > 2 && starts_with(row, "  ") && row[2] >= 'a' && row[2] <= 'z';
      in_macro = starts || (in_macro && starts_with(row, "  "));
      if (!in_macro) continue;
      if (starts) {
        EXPECT_TRUE(names.count(named_statement(row))) << "no statement: " << row;
        if (named_statement(row) == "open file") opened.push_back(row.substr(row.rfind(' ') + 1));
      }
      macro += row + "\n";
    }
    for (const std::string& command : commands) {
      e2e::TempDir shell;
      for (const std::string& image : sample_data::image_names()) shell.copy_in(sample_data::image(image));
      shell.copy_in(sample_data::image("coins.im"), "a.im");
      shell.write("halvoran.cfg", e2e::kConfigNone);
      shell.write("job.scr", macro.empty() ? "contour at 128\nopen file CON\nwrite region id \" \" area \"\\n\"\nclose file\n"
                                           : macro);
      e2e::Process p = e2e::run_process({"/bin/sh", "-c", "PATH=" + std::string(HALVORAN_BIN_DIR) + ":$PATH; " + command},
                                        shell.path);
      EXPECT_EQ(p.status, 0) << "$ " << command << "\n" << p.err;
      ++commands_run;
    }
    if (macro.empty()) continue;
    ++pages_with_macros;
    e2e::TempDir dir;
    dir.write("halvoran.cfg", e2e::kConfigNone);
    for (const std::string& image : sample_data::image_names()) dir.copy_in(sample_data::image(image));
    dir.write("job.scr", macro);
    // A page that reads its own image starts without one; the others work
    // on the coins, as their text says.
    std::vector<std::string> args = {std::string(HALVORAN_BIN_DIR) + "/halvoran"};
    if (!starts_with(macro, "  read image")) args.push_back("coins.im");
    args.push_back("job.scr");
    e2e::Process p = e2e::run_process(args, dir.path);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.find("Error at"), std::string::npos) << macro << p.out;
    for (const std::string& name : opened)
      if (name != "CON") {
        EXPECT_FALSE(dir.read(name).empty()) << name << " not written";
      }
    // The counting page counts the coins by their colour on a dark ground
    // (bright coins, colour 1, the ground a region of colour 0) and on a
    // light one (the same picture inverted: dark coins, colour 0), 16 each.
    // The measuring page writes a header row and a row of as many cells
    // per region, the image named.
    if (std::find(opened.begin(), opened.end(), "count.txt") != opened.end()) {
      std::string inverted = dir.read("coins.im");
      for (std::size_t i = 128; i < inverted.size(); ++i) inverted[i] = static_cast<char>(255 - static_cast<uint8_t>(inverted[i]));
      dir.write("light.im", inverted);
      for (const auto& [image, coin] : {std::pair<std::string, std::string>{"coins.im", "1 "}, {"light.im", "0 "}}) {
        e2e::Process again = e2e::run_process({args[0], image, "job.scr"}, dir.path);
        EXPECT_EQ(again.status, 0) << again.err;
        const std::vector<std::string> lines = e2e::split_lines(dir.read("count.txt"));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return starts_with(l, coin); }), 16)
            << image << ":\n" << dir.read("count.txt");
        EXPECT_EQ(lines.size(), 17u) << image << ": the ground is a region of the other colour";
      }
    }
    if (std::find(opened.begin(), opened.end(), "sizes.csv") != opened.end()) {
      std::vector<std::string> rows = e2e::split_lines(dir.read("sizes.csv"));
      for (std::string& row : rows)
        if (!row.empty() && row.back() == '\r') row.pop_back();
      ASSERT_GT(rows.size(), 2u);
      EXPECT_EQ(rows[0], "name,id,x,y,area,holes");
      for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), ','), 5) << row;
      EXPECT_TRUE(starts_with(rows[1], "COINS.IM,3,")) << rows[1];
    }
    // The lines page: a row of two end points and an angle per segment.
    if (std::find(opened.begin(), opened.end(), "lines.txt") != opened.end()) {
      for (const std::string& row : e2e::split_lines(dir.read("lines.txt"))) {
        std::istringstream cells(row);
        int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        double angle = -1;
        EXPECT_TRUE(cells >> x1 >> y1 >> x2 >> y2 >> angle) << row;
        EXPECT_TRUE(x1 >= 1 && x1 <= 127 && y2 >= 1 && y2 <= 127 && angle >= 0 && angle < 180) << row;
      }
    }
  }
  EXPECT_GE(pages_with_macros, 4);
  EXPECT_GE(commands_run, 4);
}

TEST_F(Help, F1AtTheMenuBarShowsTheGeneralTopic) {
  const ShippedHelp& help = shipped();
  e2e::Run r = e2e::run(dir, "F1", {"cat.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(starts_with(page_row(r.line(4)), help.first_row(25))) << r.screen();
  // Enter follows the first link, Esc leaves help with the screen as before.
  const HelpLink& first = help.topics[25].links.at(0);
  int target = first.target - kLinkTargetBias;
  e2e::Run follow = e2e::run(dir, "F1 Enter", {"cat.im"});
  EXPECT_TRUE(starts_with(page_row(follow.line(4)), help.first_row(target))) << follow.screen();
  e2e::Run before = e2e::run(dir, "", {"cat.im"});
  e2e::Run after = e2e::run(dir, "F1 Enter Esc", {"cat.im"});
  EXPECT_EQ(after.screen(), before.screen());
}

TEST_F(Help, ShiftF1OnEveryMenuItemShowsItsTopic) {
  struct Menu { const char* open; const char* codes; char letter; };
  const Menu menus[] = {{"A-F", "rwocnWB", 'F'}, {"A-E", "hptjAV*", 'E'}, {"A-I", "vPCTD", 'I'}, {"A-O", "dzZ+-X", 'O'}};
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.open);
    std::string keys = m.open;
    keys += " ";
    int n = static_cast<int>(std::strlen(m.codes));
    for (int i = 0; i < n; ++i) keys += "S-F1 " + capture("item" + std::to_string(i)) + "Esc Down ";
    // The menu's own letter at the bar.
    keys += "Esc S-F1 " + capture("menu") + "Esc";
    e2e::Run r = e2e::run(dir, keys, {"cat.im"});
    EXPECT_EQ(r.status, 3);
    for (int i = 0; i < n; ++i) {
      std::vector<std::string> grid = e2e::split_lines(shot_text("item" + std::to_string(i)));
      ASSERT_GT(grid.size(), 4u);
      EXPECT_EQ(trimmed(page_row(grid[4])), heading_of(m.codes[i]))
          << "code " << m.codes[i] << "\n" << shot_text("item" + std::to_string(i));
    }
    std::vector<std::string> grid = e2e::split_lines(shot_text("menu"));
    ASSERT_GT(grid.size(), 4u);
    EXPECT_EQ(trimmed(page_row(grid[4])), heading_of(m.letter)) << shot_text("menu");
  }
  // Snap and eXit (right and left of File in the bar) have fixed topics.
  e2e::Run snap = e2e::run(dir, "Right S-F1", {"cat.im"});
  EXPECT_EQ(trimmed(page_row(snap.line(4))), heading_of('1')) << snap.screen();
  e2e::Run exit = e2e::run(dir, "Left S-F1", {"cat.im"});
  EXPECT_EQ(trimmed(page_row(exit.line(4))), heading_of('x')) << exit.screen();
}

// Without a help file here F1 shows the one in the program's data folder:
// the demo folder beside the program's folder in the build, share/halvoran
// where it is installed; a copy of the program with neither beside it
// finds none and says so.
TEST_F(Help, HelpFileIsFoundHereOrBesideTheProgram) {
  std::filesystem::remove(dir.file("halvoran.hlp"));
  auto program_in = [&](const std::string& folder) {
    const std::filesystem::path bin = dir.root / folder / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(e2e::headless_binary(), bin / "halvoran-headless");
    e2e::Options o;
    o.binary = (bin / "halvoran-headless").string();
    return o;
  };
  const std::pair<const char*, const char*> places[] = {{"built", "demo"}, {"installed", "share/halvoran"}};
  for (const auto& [prefix, data] : places) {
    SCOPED_TRACE(data);
    const e2e::Options installed = program_in(prefix);
    std::filesystem::create_directories(dir.root / prefix / data);
    std::filesystem::copy_file(sample_data::help_file(), dir.root / prefix / data / "halvoran.hlp");
    e2e::Run beside = e2e::run(dir, "F1", {"cat.im"}, installed);
    EXPECT_TRUE(starts_with(page_row(beside.line(4)), shipped().first_row(25))) << beside.screen();
  }

  e2e::Run r = e2e::run(dir, "F1 " + capture("first") + "Enter", {"cat.im"}, program_in("alone"));
  EXPECT_NE(shot_text("first").find("Could not open halvoran.hlp"), std::string::npos) << shot_text("first");
  EXPECT_TRUE(r.screen_has("Cannot find help file")) << r.screen();
}

// A help file that is empty or damaged is refused like a missing one: the
// help does not open, and the session goes on with its images.
TEST_F(Help, DamagedHelpFileIsRefusedAndTheSessionGoesOn) {
  const std::string whole = dir.read("halvoran.hlp");
  for (const std::string& bytes : {std::string(), whole.substr(0, 24), std::string(16, '\xff') + whole.substr(16, 200)}) {
    SCOPED_TRACE(bytes.size());
    dir.write("halvoran.hlp", bytes);
    e2e::Run r = e2e::run(dir, "F1 " + capture("refused") + "Esc A-X", {"cat.im"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(r.logged("exit 0"));
    EXPECT_NE(shot_text("refused").find("Cannot find help file"), std::string::npos) << shot_text("refused");
    EXPECT_NE(r.line(19).find("CAT.IM"), std::string::npos) << "the image is kept: " << r.screen();
  }
}

// A help file that is no ordinary file (a FIFO nobody writes to, a folder)
// is refused at once instead of waiting on it.
TEST_F(Help, HelpFileThatIsNoOrdinaryFileIsRefusedAtOnce) {
  std::filesystem::remove(dir.path / "halvoran.hlp");
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    std::filesystem::remove_all(dir.path / "halvoran.hlp");
    if (fifo)
      ASSERT_EQ(mkfifo((dir.path / "halvoran.hlp").c_str(), 0600), 0);
    else
      std::filesystem::create_directory(dir.path / "halvoran.hlp");
    e2e::Options o;
    o.timeout_s = 20;
    e2e::Run r = e2e::run(dir, "F1 " + capture("open") + "Esc " + capture("refused") + "Esc A-X", {"cat.im"}, o);
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(shot_text("open").find("Could not open halvoran.hlp"), std::string::npos) << shot_text("open");
    EXPECT_NE(shot_text("refused").find("Cannot find help file"), std::string::npos) << shot_text("refused");
  }
}

// Too little memory for the topic index or for the viewer's box: no help,
// "Not Enough Memory" in a box or on the message row, and the session goes on.
TEST_F(Help, ShortHeapRefusesHelpAndTheSessionGoesOn) {
  for (int limit : {51450, 51500, 51850, 60000}) {
    SCOPED_TRACE(limit);
    e2e::Options o;
    o.runner_options = {"--heap-limit", std::to_string(limit)};
    e2e::Run r = e2e::run(dir, "Esc F1 " + capture("help") + "Esc Esc A-X", {"cat.im"}, o);
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(r.logged("exit 0"));
    EXPECT_NE(shot_text("help").find("Not Enough Memory"), std::string::npos) << shot_text("help");
    EXPECT_NE(r.line(19).find("CAT.IM"), std::string::npos) << "the image is kept: " << r.screen();
  }
}

// On a disk that fails on the way (here a file size limit, with the
// signal for it ignored as a full disk would be) hlpc says one line naming
// the output file and the reason, exits 1 and leaves no file behind.
TEST(HelpCompiler, FailingDiskGivesOneLineAndNoFile) {
  e2e::TempDir dir;
  const std::string hlpc = std::string(HALVORAN_BIN_DIR) + "/hlpc";
  const std::string sources = std::string(HALVORAN_SOURCE_DIR) + "/data/help/*.txt";
  e2e::Process p = e2e::run_process({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2; exec " + hlpc + " -o out.hlp " + sources},
                                    dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err, std::string("hlpc: could not write out.hlp: ") + std::strerror(EFBIG) + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "a file left behind";
}

TEST(HelpCompiler, RejectsPagesThatDoNotFitAndLinksToNowhere) {
  e2e::TempDir dir;
  std::string rows;
  for (int i = 0; i < 17; ++i) rows += "row\n";
  dir.write("bad.txt", "# a comment\n== 1 One\n" + std::string(34, 'x') + "\nsee [two|2] and [me|1]\n== 3 Three\n" + rows +
                           "== 4 Four\nan @ sign\n");
  std::string hlpc = std::string(HALVORAN_BIN_DIR) + "/hlpc";
  e2e::Process p = e2e::run_process({hlpc, "-o", "out.hlp", "bad.txt"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("bad.txt:3: row is 34 cells wide; a page row holds 33"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("bad.txt:4: link to topic 2, which does not exist"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("bad.txt:5: topic 3 has 17 rows; a page holds 16"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("bad.txt:24: '@' is a control character"), std::string::npos) << p.err;
  // Neither the help file nor a temporary is left: only the source.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"bad.txt"});

  dir.write("good.txt", "== 0 Zero\n{bright} [next|2]\n== 2 Two\nback [zero|0]\n");
  p = e2e::run_process({hlpc, "-o", "out.hlp", "good.txt"}, dir.path);
  EXPECT_EQ(p.status, 0) << p.err;
  ShippedHelp built;
  ASSERT_TRUE(built.load(dir.file("out.hlp").string()));
  ASSERT_EQ(built.topics.size(), 3u);
  EXPECT_FALSE(built.has(1));
  EXPECT_EQ(built.first_row(0), "bright next");
  ASSERT_EQ(built.topics[0].links.size(), 1u);
  const HelpLink& l = built.topics[0].links[0];
  EXPECT_EQ(l.first_col, 7);
  EXPECT_EQ(l.last_col, 10);
  EXPECT_EQ(l.target, 2 + kLinkTargetBias);
}
