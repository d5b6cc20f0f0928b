// Key script parsing: every token kind, names in any case, comments,
// quoted text with escapes, capture directives, and errors with their line.
#include <gtest/gtest.h>

#include "frontends/headless/key_script.h"

namespace {

using Kind = ScriptStep::Kind;

// Feeds key scripts to ks_parse and checks the list of steps or the error message that comes back.
// Scripts that should parse go through parse_ok, which records a failure itself and hands back the
// steps for the test to inspect. Tokens become steps in script order, so the tests look at them by
// index after asserting the size. Bad scripts call ks_parse directly, because there the message is
// the result.
std::vector<ScriptStep> parse_ok(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(ks_parse(script, steps, error)) << script << ": " << error;
  return steps;
}

struct KeyCase {
  const char* token;
  int ascii, scan;
};

// A prefix moves a function key to another range of scan codes: F1 is 59, S-F1 84, C-F1 94 and
// A-F1 104, and F10 lies nine above each. The number after ext: becomes the scan code itself with
// ASCII 0, from 0 to 255.
TEST(KeyScript, EachKeyTokenGivesItsBiosCode) {
  const KeyCase cases[] = {
      {"Enter", 13, 28},   {"Esc", 27, 1},      {"Tab", 9, 15},      {"Backspace", 8, 14}, {"Space", 32, 57},
      {"Up", 0, 72},       {"Down", 0, 80},     {"Left", 0, 75},     {"Right", 0, 77},     {"Home", 0, 71},
      {"End", 0, 79},      {"PgUp", 0, 73},     {"PgDn", 0, 81},     {"Ins", 0, 82},       {"Del", 0, 83},
      {"F1", 0, 59},       {"F10", 0, 68},      {"S-F1", 0, 84},     {"S-F10", 0, 93},     {"C-F1", 0, 94},
      {"C-F10", 0, 103},   {"A-F1", 0, 104},    {"A-F9", 0, 112},    {"A-F10", 0, 113},    {"C-Home", 0, 119},
      {"A-X", 0, 45},      {"A-q", 0, 16},      {"A-M", 0, 50},      {"A-1", 0, 120},      {"A-9", 0, 128},
      {"A-0", 0, 129},     {"S-Tab", 0, 15},    {"S-a", 'A', 30},    {"S-1", '!', 2},      {"C-c", 3, 46},
      {"ext:0", 0, 0},     {"ext:255", 0, 255}, {"EXT:119", 0, 119}, {"enter", 13, 28},    {"ENTER", 13, 28},
      {"pgdn", 0, 81},     {"s-f2", 0, 85},     {"a-x", 0, 45},      {"c-HOME", 0, 119},
  };
  for (const KeyCase& c : cases) {
    std::vector<ScriptStep> steps = parse_ok(c.token);
    // The size must be asserted first, since steps[0] on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(steps.size(), 1u) << c.token;
    EXPECT_EQ(steps[0].kind, Kind::Key) << c.token;
    EXPECT_EQ(steps[0].ascii, c.ascii) << c.token;
    EXPECT_EQ(steps[0].scan, c.scan) << c.token;
  }
}

// Ctrl with a digit key: the PC's BIOS gives NUL (0, 3) for Ctrl-2 and RS
// (30, scan 7) for Ctrl-6 and puts nothing in its buffer for the others.
TEST(KeyScript, CtrlWithADigitSendsWhatThePcSends) {
  const KeyCase sent[] = {{"C-2", 0, 3}, {"c-6", 30, 7}};
  for (const KeyCase& c : sent) {
    // The neighbours Esc and Enter show that the key lands in its own place between them.
    std::vector<ScriptStep> steps = parse_ok(std::string("Esc ") + c.token + " Enter");
    ASSERT_EQ(steps.size(), 3u) << c.token;
    EXPECT_EQ(steps[1].ascii, c.ascii) << c.token;
    EXPECT_EQ(steps[1].scan, c.scan) << c.token;
  }
  for (const char* silent : {"C-0", "C-1", "C-3", "C-4", "C-5", "C-7", "C-8", "C-9"}) {
    // A silent key is still a valid token: the script parses, and only Esc and Enter remain as
    // steps.
    std::vector<ScriptStep> steps = parse_ok(std::string("Esc ") + silent + " Enter");
    ASSERT_EQ(steps.size(), 2u) << silent;
    EXPECT_EQ(steps[0].ascii, 27) << silent;
    EXPECT_EQ(steps[1].ascii, 13) << silent;
  }
}

TEST(KeyScript, QuotedTextTypesEachCharacterWithItsScanCode) {
  std::vector<ScriptStep> steps = parse_ok(R"("aZ1 ;\"\\~")");
  const KeyCase expected[] = {{"a", 'a', 30}, {"Z", 'Z', 44}, {"1", '1', 2},   {" ", ' ', 57},
                              {";", ';', 39}, {"\"", '"', 40}, {"\\", '\\', 43}, {"~", '~', 41}};
  // Equal sizes keep expected[i] within the table in the loop below.
  ASSERT_EQ(steps.size(), std::size(expected));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].ascii, expected[i].ascii) << i;
    EXPECT_EQ(steps[i].scan, expected[i].scan) << i;
  }
  EXPECT_TRUE(parse_ok(R"("")").empty());
  // A # inside quotes is text, not a comment.
  ASSERT_EQ(parse_ok(R"("#x")").size(), 2u);
}

TEST(KeyScript, CommentsAndWhiteSpaceSeparateTokens) {
  // A comment runs to the end of its line, so the quoted Enter and F3 type nothing, and # ends the
  // Esc token without a space before it. What remains is F2, i, m and Esc, four steps.
  std::vector<ScriptStep> steps = parse_ok("# a comment \"Enter\n  F2\t\"im\" # F3\r\nEsc#tail\n\n  ");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].scan, 60);
  EXPECT_EQ(steps[1].ascii, 'i');
  EXPECT_EQ(steps[2].ascii, 'm');
  EXPECT_EQ(steps[3].ascii, 27);
  EXPECT_TRUE(parse_ok("").empty());
  EXPECT_TRUE(parse_ok("   # only a comment").empty());
}

TEST(KeyScript, CaptureDirectivesKeepTheirPlaceAndFileName) {
  // A directive and its file name make one step together, so six words give four steps.
  std::vector<ScriptStep> steps = parse_ok("F1 @shot out/a.png @TEXT grid.txt Esc");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].kind, Kind::Shot);
  EXPECT_EQ(steps[1].file, "out/a.png");
  EXPECT_EQ(steps[2].kind, Kind::Text);
  EXPECT_EQ(steps[2].file, "grid.txt");
  EXPECT_EQ(steps[3].kind, Kind::Key);
}

TEST(KeyScript, BadTokensAreReportedWithTheirLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"Bogus", "line 1: unknown key \"Bogus\""},
      {"Enter\n\nF11", "line 3: unknown key \"F11\""},
      {"F0", "line 1: unknown key \"F0\""},
      {"x", "line 1: unknown key \"x\""},
      {"ext:256", "line 1: unknown key \"ext:256\""},
      {"ext:", "line 1: unknown key \"ext:\""},
      {"ext:1a", "line 1: unknown key \"ext:1a\""},
      {"Q-X", "line 1: unknown key \"Q-X\""},
      {"A-", "line 1: unknown key \"A-\""},
      {"A-F11", "line 1: unknown key \"A-F11\""},
      {"A-;", "line 1: unknown key \"A-;\""},
      {"Enter\n\"abc", "line 2: unterminated quoted text"},
      {"\"a\\n\"", "line 1: a backslash in quotes must be followed by \" or \\"},
      {"\"abc\"Enter", "line 1: text after closing quote"},
      {"Esc\n@shot\nx.png", "line 2: @shot needs a file name"},
      {"@text", "line 1: @text needs a file name"},
      {"\"a\nb\" Bad", "line 2: unknown key \"Bad\""},
      {"C-Home C-Homer", "line 1: unknown key \"C-Homer\""},
      {"\"\x01\"", "line 1: character 1 cannot be typed"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ks_parse(c.script, steps, error)) << c.script;
    // The whole message is compared, so changing its wording or the quoting of the token breaks
    // this test.
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
