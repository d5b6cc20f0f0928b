// The word reader and the statement loop, run as macro files: separators,
// comments, statements split over lines, 254-character pieces, "Error at
// %s", the end of the file, and choosing and running macro files.
#include <sys/stat.h>

#include "macro_fixture.h"

using namespace macro_test;

namespace {

// Each row pairs a whole macro text with the complete list of messages it must show. The lists are
// compared in order, so an extra or a missing message fails the row.
struct Case {
  const char* name;
  std::string text;
  Messages expected;
};

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class Reader : public MacroTest {};

TEST_F(Reader, MacroTextsShowTheirMessagesInOrder) {
  const Case cases[] = {
      {"only blank and comment lines", "\n   \n-- a comment\n  -- another one\n\n", {"No program"}},
      {"empty file", "", {"No program"}},
      {"comment word after a statement", "message \"A\"\nset inform off -- comment message \"X\"\nmessage \"B\"\n",
       {"A", "B"}},
      {"word merely beginning with dashes is rejected, naming the next word",
       "threshold at 100 --comment\nmessage \"C\"\n", {"Error at message", "C"}},
      {"unknown word mid-file", "message \"A\"\nbogus\nmessage \"B\"\n", {"A", "Error at message", "B"}},
      {"several statements on one line", "message \"A\" message \"B\"\n", {"A", "B"}},
      {"semicolons separate", "message;\"A\";message;\"B\"\n", {"A", "B"}},
      {"last line without a line end runs", "message \"A\"\nmessage \"B\"", {"A", "B"}},
      {"last line without a line end, single word", "message", {""}},
      {"rejected last statement shows nothing", "message \"A\"\nbogus", {"A"}},
      // The text starts right after the separator: only quotes are skipped.
      {"two blanks before the opening quote", "message  \"two blanks\"\n", {" ", "Error at blanks\""}},
      {"blanks before the opening quote", "message     \"Hello world\" message \"B\"\n",
       {"    ", "Error at world\"", "Error at message", "B"}},
      {"quotes before the text", "message \"\"\"Hi\"\n", {"Hi"}},
      {"per cent sign shown literally", "message \"50% done\"\n", {"50% done"}},
      {"text without a closing quote runs to the line end", "message Object found\nmessage \"B\"\n",
       {"Object found\n", "B"}},
      {"empty message", "message\nmessage \"B\"\n", {"", "B"}},
      {"word straddling the 254-character cut becomes two words", spaces(252) + "message\n",
       {"Error at ssage"}},
      {"word ending at the cut leaves no message text", spaces(247) + "message \"hi\"\nmessage \"B\"\n",
       {"", "Error at message", "B"}},
      {"comment line longer than 254 characters is skipped whole",
       "-- " + std::string(300, 'a') + " message \"X\"\nmessage \"Y\"\n", {"Y"}},
      {"comment word on a long line hides the rest of the line",
       "message \"A\" -- " + std::string(300, 'b') + " message \"X\"\nmessage \"Y\"\n", {"A", "Y"}},
      {"long message text covers its line", "message \"" + std::string(300, 'x') + "\" message \"B\"\n",
       {std::string(79, 'x'), "B"}},
      {"long unquoted message text covers its line",
       "message " + std::string(300, 'x') + " message X\nmessage \"B\"\n", {std::string(79, 'x'), "B"}},
      {"run of a missing program names the next statement",
       "run halvoran-no-such-program a b\nmessage \"B\"\n", {"Error at message", "B"}},
      {"run with a comment after its arguments",
       "run halvoran-no-such-program a -- not an argument\nmessage \"B\"\n", {"Error at message", "B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.text), c.expected) << c.name;
}

// The same seven words come with different separators between them. The last text ends right after
// 40, which still makes a complete statement, so it must run.
TEST_F(Reader, SeparatorsAndLinesDoNotChangeTheStatement) {
  const char* texts[] = {
      "set window to 1 2 30 40\n",
      "set;window;to;1;2;30;40\n",
      "set ; window to ;1 2 30 40\n",
      "set window to\n1 2\n-- a comment between\n\n30 40\n",
      "set window to 1 2 30 40",
  };
  for (const char* text : texts) {
    // Back to the defaults, so that a text that sets nothing cannot pass on the numbers left by
    // the one before.
    App.WorkArea = WorkAreaRect{};
    EXPECT_EQ(run(text), Messages{}) << text;
    // The numbers are stored as first column, first row, end column, end row: each column comes
    // before its row.
    EXPECT_EQ(App.WorkArea.first_col, 1) << text;
    EXPECT_EQ(App.WorkArea.first_row, 2) << text;
    EXPECT_EQ(App.WorkArea.end_col, 30) << text;
    EXPECT_EQ(App.WorkArea.end_row, 40) << text;
  }
}

// Each text lacks at least one word its statement needs. Running out of words must drop the
// statement without a message and leave the state as it was.
TEST_F(Reader, StatementCutOffByTheEndOfTheFileIsNotRun) {
  const char* texts[] = {"set window to 1 2", "set window to 1 2 30\n", "threshold at", "open file",
                         "open database\n", "run", "set inform", "stretch from 5 to"};
  for (const char* text : texts) {
    App.WorkArea = WorkAreaRect{};
    App.InformFlag = 1;
    App.RangeHigh = 255;
    EXPECT_EQ(run(text), Messages{}) << text;
    // In the second text 30 has already been read when the file ends, yet the default 128 stands:
    // the end column is not stored before the fourth number arrives.
    EXPECT_EQ(App.WorkArea.end_col, 128) << text;
    // The loop does not reset this field, so it has to survive all the texts, "threshold at" among
    // them.
    EXPECT_STREQ(App.ThresholdText, "128") << text;
    EXPECT_EQ(App.InformFlag, 1) << text;
    EXPECT_EQ(App.RangeHigh, 255) << text;
    // -1 means that no output file is open: "open file" without a name opened nothing.
    EXPECT_EQ(rf_current(), -1) << text;
    EXPECT_TRUE(macro_at_end()) << text;
  }
}

TEST_F(Reader, WordAtTheEndOfTheTextReadsNothingBeyondIt) {
  // The longer first line leaves its bytes in the line buffer; a same-line
  // reader after "image" must not take them for a file name.
  Case c{"", "message \"x\" " + std::string(40, '-') + " stale.im\nwrite image", {}};
  // ASSERT, because the next lines write through Ring.current.
  ASSERT_EQ(newbuffer(), 1);
  Ring.current->state = 1;
  namebuffer("KEEP.IM");
  run(c.text);
  // write image without a name prompts; the prompt was cancelled.
  EXPECT_FALSE(std::filesystem::exists("stale.im"));
  // Counts the whole directory, so an image written under another name, such as the row of dashes
  // or KEEP.IM, is caught as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// Each check starts from the position the one before left, so the order of the calls is part of
// the test. line_word stays on its line, while next_word goes on to later ones.
TEST_F(Reader, WordReadersFollowTheirLineRules) {
  write_file("w.scr", "alpha beta;gamma\n\n-- note\ndelta -- rest\n  epsilon \"quoted text\" after\n");
  DosFile* f = dos_fopen("w.scr", "r");
  ASSERT_NE(f, nullptr);
  // The reader takes its words from this open file, so the test closes it only after the last
  // call.
  macro_reader_reset(f);
  ASSERT_STREQ(first_word(), "alpha");
  EXPECT_STREQ(line_word(), "beta");
  EXPECT_STREQ(next_word(), "gamma");
  EXPECT_EQ(line_word(), nullptr);           // end of the line: no further line is read
  EXPECT_STREQ(next_word(), "delta");        // blank and comment lines passed over
  EXPECT_STREQ(line_word(), "--");            // a comment word is an ordinary word here
  // Hands back the rest with its line end but does not move on, which is why next_word then yields
  // "rest" again.
  EXPECT_STREQ(rest_of_line(), "rest\n");
  EXPECT_STREQ(next_word(), "rest");
  EXPECT_STREQ(next_word(), "epsilon");
  // The text stops before the closing quote, and the quote is used up with it, so the next word is
  // "after" and not a stray quote.
  EXPECT_STREQ(line_text('"'), "quoted text");
  EXPECT_STREQ(next_word(), "after");
  EXPECT_EQ(next_word(), nullptr);
  EXPECT_TRUE(macro_at_end());
  EXPECT_EQ(next_word(), nullptr);
  dos_fclose(f);
}

// The line a message names (macro_line) past lines longer than the
// reader's 254-character pieces, comment lines and comment words, blank
// lines and CR LF line ends.
TEST_F(Reader, LinesAreCountedPastLongLinesAndComments) {
  const std::string c300 = std::string(300, 'c');
  struct Line { const char* name; std::string text; int line; };
  const Line cases[] = {
      {"plain lines", "a\nb\ntarget\n", 3},
      {"the first line", "target\n", 1},
      {"a last line without its end", "a\ntarget", 2},
      {"comment lines", "-- one\n  -- two\ntarget\n", 3},
      {"a comment after a word, then a blank line", "a -- note\n\ntarget\n", 3},
      {"a long comment line", "-- " + c300 + "\ntarget\n", 2},
      {"a comment word on a long line", "a -- " + c300 + " b\ntarget\n", 2},
      {"a line of 253 characters", spaces(253) + "\ntarget\n", 2},
      {"a line of exactly 254 characters", spaces(254) + "\ntarget\n", 2},
      {"a line of 255 characters", spaces(255) + "\ntarget\n", 2},
      {"a line of three pieces", std::string(700, 'x') + "\ntarget\n", 2},
      {"a word in the second piece of its line", "-- x\n" + spaces(300) + "target\n", 2},
      {"long lines and comments together", "a " + c300 + "\n-- " + c300 + c300 + "\n\nb -- " + c300 + "\ntarget\n", 5},
      {"CR LF line ends", "a\r\n-- " + c300 + "\r\n\r\ntarget\r\n", 4},
  };
  for (const Line& c : cases) {
    write_file("lines.scr", c.text);
    DosFile* f = dos_fopen("lines.scr", "r");
    ASSERT_NE(f, nullptr);
    macro_reader_reset(f);
    const char* word = first_word();
    while (word && std::strcmp(word, "target") != 0) word = next_word();
    EXPECT_STREQ(word, "target") << c.name;
    EXPECT_EQ(macro_line(), c.line) << c.name;
    dos_fclose(f);
  }
}

TEST_F(Reader, SelectMacroStoresTheAnswerAndTestsTheFile) {
  write_file("good.scr", "message \"ran\"\n");
  kb_set_input_ended(false);
  test_host::type("good.scr\r");
  select_macro();
  EXPECT_STREQ(App.MacroName, "good.scr");
  EXPECT_EQ(App.MacroChosen, 1);

  test_host::type("missing.scr\r");
  kb_push_key(27, Scan::Esc);   // closes "Cannot find file"
  select_macro();
  EXPECT_STREQ(App.MacroName, "missing.scr");
  // The choice stands although the file was not found: select_macro stores the name and warns, and
  // it is run_macro further down that clears the flag.
  EXPECT_EQ(App.MacroChosen, 1);
  EXPECT_NE(test_host::console().find("Cannot find file\nPress Any Key"), std::string::npos);
  test_host::console().clear();

  // Esc empties the name; F10 then finds no file and clears the choice.
  kb_set_input_ended(true);
  select_macro();
  EXPECT_STREQ(App.MacroName, "");
  test_host::console().clear();
  run_macro();
  EXPECT_EQ(App.MacroChosen, 0);
  EXPECT_EQ(console_messages(), Messages{"No macro file"});
  // This call starts with the choice already cleared and must give the same message as the empty
  // name did.
  run_macro();
  EXPECT_EQ(console_messages(), Messages{"No macro file"});
}

// A macro is read only from an ordinary file: from a FIFO the program
// would wait for a writer, from a link to a device it would read for ever.
// F9, F10 and the command line refuse them as they refuse a missing file.
TEST_F(Reader, MacrosAreReadOnlyFromOrdinaryFiles) {
  ASSERT_EQ(::mkfifo("fifo.scr", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.scr");
  std::filesystem::create_directory("folder.scr");
  for (const char* name : {"fifo.scr", "zero.scr", "folder.scr"}) {
    SCOPED_TRACE(name);
    run_macro_file(name);
    EXPECT_EQ(console_messages(), Messages{"No macro file"});
    EXPECT_EQ(App.MacroChosen, 0);

    set_text(App.MacroName, name);   // chosen while it was an ordinary file
    App.MacroChosen = 1;
    run_macro();
    EXPECT_EQ(console_messages(), Messages{"No macro file"});
    EXPECT_EQ(App.MacroChosen, 0);

    kb_set_input_ended(false);
    test_host::type(std::string(name) + "\r");
    kb_push_key(27, Scan::Esc);   // closes the message
    select_macro();
    kb_set_input_ended(true);
    EXPECT_EQ(App.MacroChosen, 0);
    EXPECT_NE(test_host::console().find("Cannot find file\nPress Any Key"), std::string::npos);
    test_host::console().clear();
  }
}

TEST_F(Reader, CommandLineMacroRunsAndLongNamesAreRefused) {
  write_file("run.scr", "message \"ran\"\n");
  run_macro_file("run.scr");
  EXPECT_EQ(console_messages(), Messages{"ran"});
  EXPECT_EQ(App.MacroChosen, 1);
  // The name has 44 characters and a file of that name does exist, so the refusal comes from its
  // length and not from a missing file. It also clears the choice that the first run had set.
  std::string long_name = std::string(40, 'a') + ".scr";
  write_file(long_name, "message \"ran\"\n");
  run_macro_file(long_name.c_str());
  EXPECT_EQ(console_messages(), Messages{"No macro file"});
  EXPECT_EQ(App.MacroChosen, 0);
}

}  // namespace
