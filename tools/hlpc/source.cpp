// Parsing the help source line by line. A page row is built twice: the
// cells it shows (to check its width and place its links) and the bytes
// the viewer reads ('@' around highlighted passages, CR LF between rows).
#include "source.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace {
std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

// Errors are collected and parsing goes on, so one run reports all it can find. The caller must
// check that the list is empty before it uses the topics.
void error(HelpSource& source, const std::string& at, const std::string& message) {
  source.errors.push_back(at + ": " + message);
}

// Removing '\r' as well lets source files with CR LF line ends parse like those with LF. A line of
// blanks becomes empty, which is how blank rows are recognised later.
std::string trim_right(const std::string& s) {
  std::size_t end = s.find_last_not_of(" \t\r");
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// "== N title": the topic number and title, or false.
bool topic_line(const std::string& line, int& number, std::string& title) {
  if (line.compare(0, 2, "==") != 0) return false;
  std::size_t i = 2;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t digits = i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  // One to three digits keep the number within 0 to 999, so stoi can neither fail nor overflow.
  // "== 1234 x" is refused, while "== 7" passes with an empty title.
  if (i == digits || i - digits > 3) return false;
  number = std::stoi(line.substr(digits, i - digits));
  while (i < line.size() && line[i] == ' ') ++i;
  title = line.substr(i);
  return true;
}

// Turns one source row into shown cells and page bytes, collecting links.
void build_row(HelpSource& source, SourceTopic& topic, const std::string& row, const std::string& at) {
  // The two strings grow apart as markup is read: "See [help|12]" shows "See help" but stores "See
  // @help@". Widths and link columns must come from the shown cells.
  std::string shown;
  std::string bytes;
  // One state instead of a stack, so highlights and links cannot nest. It is local to the row, so
  // neither can run on into the next one.
  enum class In { Text, Hint, Link } in = In::Text;
  SourceLink link;
  std::string target;
  bool in_target = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    char c = row[i];
    // Inside a target characters are taken as they are up to ']', so a backslash there is no
    // escape and ends up as a bad topic number.
    if (in_target) {
      if (c == ']') {
        in_target = false;
        in = In::Text;
        // The closing '@' is written before the target is checked, so that the marks stay paired
        // even when the link is refused.
        bytes += '@';
        if (target.empty() || target.size() > 3 || target.find_first_not_of("0123456789") != std::string::npos) {
          error(source, at, "link target \"" + target + "\" is not a topic number");
          continue;
        }
        link.topic = std::stoi(target);
        // The last column is inclusive. In "See [help|12]" the text covers columns 4 to 7; in "See
        // [|12]" last_col would be 3, below first_col, which is how a link without text is found.
        link.last_col = static_cast<int>(shown.size()) - 1;
        if (link.last_col < link.first_col) {
          error(source, at, "link to topic " + target + " has no text");
          continue;
        }
        // The row is added to shown only at the end of this function, so the size here is the
        // index of the row being built.
        link.row = static_cast<int>(topic.shown.size());
        link.where = at;
        topic.links.push_back(link);
      } else {
        target += c;
      }
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= row.size() || !std::strchr("[]{}|\\", row[i + 1])) {
        error(source, at, "a backslash must be followed by one of [ ] { } | \\");
        continue;
      }
      // The escaped character skips the markup branches but still passes the checks below.
      c = row[++i];
    } else if (c == '[' && in == In::Text) {
      in = In::Link;
      link = SourceLink{};
      link.first_col = static_cast<int>(shown.size());
      bytes += '@';
      continue;
    } else if (c == '|' && in == In::Link) {
      in_target = true;
      target.clear();
      continue;
    } else if (c == '{' && in == In::Text) {
      in = In::Hint;
      bytes += '@';
      continue;
    } else if (c == '}' && in == In::Hint) {
      in = In::Text;
      bytes += '@';
      continue;
    } else if (std::strchr("[]{}|", c)) {
      error(source, at, std::string("unexpected '") + c + "' (write \\" + c + " for the character itself)");
      continue;
    }
    // Plain char may be signed, and the cast keeps bytes above 127 positive. A letter in UTF-8
    // gives one error per byte.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) {
      error(source, at, "only printable ASCII characters can be shown");
      continue;
    }
    // The viewer would take these two as marks, and no escape exists for them in the help file, so
    // they are refused even in plain text.
    if (c == '@' || c == '!') {
      error(source, at, std::string("'") + c + "' is a control character of the help file and cannot be shown");
      continue;
    }
    shown += c;
    bytes += c;
  }
  if (in_target || in == In::Link) error(source, at, "link not closed with |topic]");
  else if (in == In::Hint) error(source, at, "highlight not closed with }");
  if (static_cast<int>(shown.size()) > kPageCols)
    error(source, at,
          "row is " + std::to_string(shown.size()) + " cells wide; a page row holds " + std::to_string(kPageCols));
  // The row is added even after errors, so that the row numbers of later links stay right.
  topic.shown.push_back(shown);
  if (!topic.page.empty()) {
    topic.page.push_back(kPageRow);
    topic.page.push_back(kPageColumn);
  }
  topic.page.insert(topic.page.end(), bytes.begin(), bytes.end());
}

// Must run before the rows are built, so that blank rows at the end neither count against the
// page's height nor reach the page.
void finish_topic(HelpSource& source, SourceTopic& topic) {
  // Leading blank rows were never kept; trailing ones go here.
  while (!topic.rows.empty() && topic.rows.back().empty()) topic.rows.pop_back();
  if (static_cast<int>(topic.rows.size()) > kPageRows)
    error(source, topic.where,
          "topic " + std::to_string(topic.number) + " has " + std::to_string(topic.rows.size()) +
              " rows; a page holds " + std::to_string(kPageRows));
}
}  // namespace

// Adds one file's topics to source, which may already hold those of earlier files; a number used
// twice is therefore caught across files too.
void parse_help_source(const std::string& name, const std::string& text, HelpSource& source) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  // Points into source.topics while a topic is open, and is null before the first one and after a
  // faulty topic line.
  SourceTopic* topic = nullptr;
  // Runs parallel to topic->rows and gives the source line of each row for error messages.
  // Trimming shortens only rows, so the loop in close goes by the size of rows.
  std::vector<int> row_lines;
  auto close = [&] {
    if (!topic) return;
    finish_topic(source, *topic);
    // Rows are built after trimming, so that row numbers match the page.
    topic->page.clear();
    topic->shown.clear();
    topic->links.clear();
    // The topic's name rides along as hidden text at the page's start.
    std::string hidden = "!" + topic->title + "!";
    for (std::size_t r = 0; r < topic->rows.size(); ++r) {
      build_row(source, *topic, topic->rows[r], where(name, row_lines[r]));
      // The title goes in after row 0 is built, because build_row would refuse its '!' marks and
      // count it as cells. It also leaves the page non-empty, so that row 1 gets its row separator
      // even if row 0 produced no bytes. A topic without rows gets no title.
      if (r == 0) topic->page.insert(topic->page.begin(), hidden.begin(), hidden.end());
    }
    topic = nullptr;
  };
  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim_right(raw);
    // The line is counted but not kept, so a comment inside a topic leaves no blank row. A page
    // row therefore cannot begin with '#' in the first column.
    if (!s.empty() && s[0] == '#') continue;
    int number = 0;
    std::string title;
    if (s.compare(0, 2, "==") == 0) {
      // The previous topic is closed even if this line proves faulty, so that the text below it
      // does not end up on the wrong page.
      close();
      if (!topic_line(s, number, title)) {
        error(source, where(name, line), "a topic line is \"== NUMBER title\" with a number from 0 to 999");
        continue;
      }
      if (title.find_first_of("!@") != std::string::npos) {
        error(source, where(name, line), "a topic title cannot hold '!' or '@'");
        // The topic is still opened, with an empty title, so that its rows are checked in the same
        // run.
        title.clear();
      }
      // Asked before the lookup below, since operator[] would create the entry.
      if (source.topics.count(number)) {
        error(source, where(name, line),
              "topic " + std::to_string(number) + " was already given at " + source.topics[number].where);
        continue;
      }
      SourceTopic& t = source.topics[number];
      t.number = number;
      t.title = title;
      t.where = where(name, line);
      topic = &t;
      row_lines.clear();
      continue;
    }
    if (!topic) {
      if (!s.empty()) error(source, where(name, line), "text before the first topic line (== NUMBER title)");
      continue;
    }
    // Rows are trimmed at the end only once the topic is complete.
    topic->rows.push_back(s);
    row_lines.push_back(line);
    // A blank first row is dropped again at once, together with its line number, so that row 0
    // always holds text.
    if (topic->rows.size() == 1 && s.empty()) {
      topic->rows.clear();
      row_lines.clear();
    }
  }
  // The last topic has no following topic line to close it.
  close();
}

// Must run after all source files are parsed, because a link may point forward or into another
// file.
void check_help_links(HelpSource& source) {
  for (auto& [number, topic] : source.topics)
    for (const SourceLink& link : topic.links)
      if (!source.topics.count(link.topic))
        error(source, link.where, "link to topic " + std::to_string(link.topic) + ", which does not exist");
}

std::vector<uint8_t> link_entries(const SourceTopic& topic) {
  std::vector<uint8_t> out;
  for (const SourceLink& link : topic.links) {
    // The row appears twice because an entry gives a start and an end position, and a link never
    // leaves its row.
    int words[5] = {link.first_col, link.row, link.last_col, link.row, link.topic + kLinkTargetBias};
    for (int w : words) {
      // Low byte first, so 300 is stored as 2C 01. A link takes ten bytes.
      out.push_back(static_cast<uint8_t>(w & 0xFF));
      out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
  }
  return out;
}
