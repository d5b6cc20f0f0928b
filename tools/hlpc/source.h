// The readable help source: topics, their pages and their links, parsed
// and checked (every page fits the help box, every link leads to a topic)
// and turned into the page bytes and link entries of the help file. The
// markup is documented at the top of data/help/00-general.txt.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/help_file.h"

struct SourceLink {
  int row = 0, first_col = 0, last_col = 0;   // page cells, 0-based
  int topic = 0;
  std::string where;                          // file:line, for messages
};

struct SourceTopic {
  int number = 0;
  std::string title;
  std::string where;
  std::vector<std::string> rows;        // the page's rows as the source has them
  std::vector<std::string> shown;       // the same rows as they appear on screen
  std::vector<uint8_t> page;            // the page bytes of the help file
  std::vector<SourceLink> links;        // in reading order
};

struct HelpSource {
  std::map<int, SourceTopic> topics;
  std::vector<std::string> errors;      // "file:line: message"
};

constexpr int kMaxTopic = 999;

// Adds one source file's topics; problems go to errors.
void parse_help_source(const std::string& name, const std::string& text, HelpSource& source);
// Checks the links between topics (after every file was parsed).
void check_help_links(HelpSource& source);
// The link record of a topic: 10-byte entries.
std::vector<uint8_t> link_entries(const SourceTopic& topic);
