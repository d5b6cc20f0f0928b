// The statements: the rejection and advance rules, the find condition
// table, the settings, buffers and image files, run and exit.
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "display/window_table.h"
#include "images/file_commands.h"
#include "ops/op_commands.h"
#include "macro_fixture.h"
#include "support/screen_text.h"

using namespace macro_test;

namespace {

class Interpreter : public MacroTest {};

// The loop has already read one word past the failing one. The message names that word, and the
// next statement starts with it. In "set colour on", "colour" fails and "on" is named; "on" then
// begins a statement, is unknown, and names "message", which at last runs and shows B. A failure
// with a text of its own, such as a missing database, shows that text first.
TEST_F(Interpreter, RejectedStatementsNameTheWordAfterTheFailingOne) {
  struct Case {
    const char* text;
    Messages expected;
  } cases[] = {
      {"stretch from 10 200 set inform off\nmessage \"B\"\n", {"Error at set", "B"}},
      {"copy left right message \"B\"\n", {"Error at message", "B"}},
      {"copy right to new right message \"B\"\n", {"Error at message", "B"}},
      {"set result to right\nmessage \"B\"\n", {"B"}},
      {"recognize best\nmessage \"B\"\n", {"Error at message", "B"}},
      {"set colour on\nmessage \"B\"\n", {"Error at on", "Error at message", "B"}},
      {"open database missing.db message \"B\"\n", {"Couldn't Open File", "Error at message", "B"}},
      {"open file no-such-folder/out.txt message \"B\"\n",
       {"Could not open no-such-folder/out.txt", "Error at message", "B"}},
      {"threshold at 1234567890 message \"B\"\n", {"Error at message", "B"}},
      {"set window to 0 0 129 128 message \"B\"\n", {"Error at message", "B"}},
      {"set window to 10 0 10 128 message \"B\"\n", {"Error at message", "B"}},
      {"set window to -1 0 64 64 message \"B\"\n", {"Error at message", "B"}},
  };
  for (const Case& c : cases) {
    reset_state();
    EXPECT_EQ(run(c.text), c.expected) << c.text;
    // The three refused windows would have put 129, 10 or 64 here, so 128 shows that a refused
    // window is not stored in part.
    EXPECT_EQ(App.WorkArea.end_col, 128) << c.text;
  }
}

// The runs share one state with no reset between them, so later checks rely on values stored by
// earlier runs.
TEST_F(Interpreter, ValuesAreStoredAsTheStatementsGiveThem) {
  EXPECT_EQ(run("threshold at 90\nstretch from -5 to 70000\nset inform off\n"), Messages{});
  EXPECT_STREQ(App.ThresholdText, "90");
  EXPECT_EQ(App.RangeLow, -5);
  // 70000 - 65536 = 4464 is what stays in the field.
  EXPECT_EQ(App.RangeHigh, static_cast<int16_t>(70000));   // kept as 16 bits, unchecked
  EXPECT_EQ(App.InformFlag, 0);
  // The low end is stored as soon as it is read. Then 200 stands where "to" belongs, so the high
  // end keeps the value from the run before. A rejected statement is not rolled back.
  EXPECT_EQ(run("stretch from 12 200\n"), Messages{});     // rejected at the end: nothing follows
  EXPECT_EQ(App.RangeLow, 12);                               // already set
  EXPECT_EQ(App.RangeHigh, static_cast<int16_t>(70000));
  // The statement gives column before row for each corner. The text has no line end, which also
  // shows that a complete last statement runs without one.
  EXPECT_EQ(run("set window to 8 4 100 120 set inform on"), Messages{});
  EXPECT_EQ(App.WorkArea.first_col, 8);
  EXPECT_EQ(App.WorkArea.first_row, 4);
  EXPECT_EQ(App.WorkArea.end_col, 100);
  EXPECT_EQ(App.WorkArea.end_row, 120);
  EXPECT_EQ(App.InformFlag, 1);
}

// Reading stops at the first character that is not a digit, after an optional blank and sign. Text
// without digits gives 0, so a caller cannot tell "abc" from "0". Results wrap at 16 bits: 65537 -
// 65536 = 1.
TEST_F(Interpreter, MacroNumbersReadLikeDecimalIntegers) {
  struct {
    const char* word;
    int value;
  } cases[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {"42abc", 42}, {"abc", 0}, {"", 0}, {"65537", 1}, {"\t9", 9}};
  for (const auto& c : cases) EXPECT_EQ(macro_number(c.word), c.value) << c.word;
}

TEST_F(Interpreter, EnvironmentStaysOffWithoutADisplay) {
  EXPECT_EQ(run("set environment on\n"), Messages{});
  EXPECT_EQ(App.DisplayOn, 0);
}

// Labels 3 to 7 get the areas 50, 150, 300, 600 and 120, and the root, label 2, has 10000. Between
// 100 and 500 lie 4, 5 and 7, with or without "and". Each find starts from the selection left by
// the one before: "> 100" leaves 2, 4, 5, 6, 7, and "< 200" then leaves 4 and 7. The bracket must
// be a word of its own, so "(area" is rejected.
TEST_F(Interpreter, FindRegionsNarrowsTheSelection) {
  struct Case {
    const char* text;
    std::vector<int> selected;
    Messages messages;
  } cases[] = {
      {"find regions where ( area > 100 and area < 500 )\n", {4, 5, 7}, {}},
      {"find regions where ( area > 100 area < 500 )\n", {4, 5, 7}, {}},
      {"find region where ( area = 150 )\n", {4}, {}},
      {"find regions where ( area > 100 )\nfind regions where ( area < 200 )\n", {4, 7}, {}},
      {"find regions where ( perimeter > 10 )\nmessage \"B\"\n",
       {2, 3, 4, 5, 6, 7},
       {"Error at >", "Error at 10", "Error at )", "Error at message", "B"}},
      {"find regions where (area > 10 )\nmessage \"B\"\n",
       {2, 3, 4, 5, 6, 7},
       {"Error at >", "Error at 10", "Error at )", "Error at message", "B"}},
      // The conditions read before the error still apply.
      {"find regions where ( area > 100 area >= 5 )\nmessage \"B\"\n", {2, 4, 5, 6, 7},
       {"Error at 5", "Error at )", "Error at message", "B"}},
      {"find regions when ( area > 100 )\n", {2, 3, 4, 5, 6, 7}, {"Error at (", "Error at area", "Error at >",
                                                               "Error at 100", "Error at )"}},
      // Cut off by the end of the file: nothing is applied.
      {"find regions where ( area > 100", {2, 3, 4, 5, 6, 7}, {}},
  };
  for (const Case& c : cases) {
    reset_state();
    // The finds clear selection flags in the records, so each case needs a new table with
    // everything selected.
    regions.make({50, 150, 300, 600, 120});
    EXPECT_EQ(run(c.text), c.messages) << c.text;
    EXPECT_EQ(regions.selected(), c.selected) << c.text;
  }
}

// All four regions pass the first twenty conditions, "> 0" to "> 19". The twenty-first would drop
// the root and label 5 (area 300); both stay selected, so it was refused while the twenty before
// it were applied.
TEST_F(Interpreter, TwentyFirstConditionEndsTheListWithAnError) {
  regions.make({50, 150, 300});
  std::string text = "find regions where (";
  for (int i = 0; i < 20; ++i) text += " area > " + std::to_string(i);
  text += " area < 200 )\n";
  EXPECT_EQ(run(text), (Messages{"Error at <", "Error at 200", "Error at )"}));
  EXPECT_EQ(FindConditions.count, 20);
  EXPECT_EQ(regions.selected(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(Interpreter, BuffersOpenAndClose) {
  EXPECT_EQ(run("open buffer open image\n"), Messages{});
  ASSERT_EQ(Ring.count, 2);
  EXPECT_STREQ(Ring.current->name, "NONAME.IM");
  EXPECT_EQ(run("close image\n"), Messages{});
  EXPECT_EQ(Ring.count, 1);
  // Ten spare bytes cannot hold another plane, so the allocation fails and the ring must keep its
  // single buffer.
  heap_set_limit(heap_in_use() + 10);
  EXPECT_EQ(run("open buffer message \"B\"\n"), (Messages{"Not Enough Memory", "Error at message", "B"}));
  heap_set_limit(0);
  EXPECT_EQ(Ring.count, 1);
}

TEST_F(Interpreter, ImagesAreWrittenAndReadByName) {
  ASSERT_EQ(newbuffer(), 1);
  for (int i = 0; i < kPlaneBytes; ++i) Ring.current->plane[i] = static_cast<uint8_t>(i * 7);
  Ring.current->state = 1;
  namebuffer("SRC.IM");
  EXPECT_EQ(run("write image copy.im -- a comment\n"), Messages{});
  ASSERT_TRUE(std::filesystem::exists("copy.im"));
  EXPECT_EQ(std::filesystem::file_size("copy.im"), 16512u);
  // With the source buffer gone, the pixels checked below can only come from the file.
  free_ring();
  EXPECT_EQ(run("read image copy.im\n"), Messages{});
  ASSERT_EQ(Ring.count, 1);
  EXPECT_STREQ(App.InputName, "copy.im");
  // The buffer name is in upper case, while InputName keeps the spelling of the macro.
  EXPECT_STREQ(Ring.current->name, "COPY.IM");
  EXPECT_EQ(Ring.current->plane[1000], static_cast<uint8_t>(7000));
  // A name on the next line is no name: the read command prompts (and is
  // cancelled), and the name is then a statement of its own.
  write_file("m.scr", "read image\ncopy.im message \"B\"\n");
  // Run by hand, because run() empties the console, and here the order of prompt and error box
  // matters: the error is searched for from the prompt onwards.
  DosFile* f = dos_fopen("m.scr", "r");
  test_host::console().clear();
  run_program(f);
  dos_fclose(f);
  const std::string& shown = test_host::console();
  std::size_t asked = shown.find("Enter Input Filename");
  ASSERT_NE(asked, std::string::npos);
  EXPECT_NE(shown.find("Error at message\nPress Any Key To Continue", asked), std::string::npos);
}

TEST_F(Interpreter, ExitEndsTheProgramWithCodeZero) {
  write_file("m.scr", "exit\nmessage \"not shown\"\n");
  DosFile* f = dos_fopen("m.scr", "r");
  // The exit statement leaves run_program by an exception, so the file is still open afterwards
  // and is closed after the handler.
  try {
    run_program(f);
    FAIL() << "the macro went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  dos_fclose(f);
  EXPECT_EQ(console_messages(), Messages{});
}

// A successful run statement never returns, so it is carried out in a forked child and the parent
// reads what the script left behind.
TEST_F(Interpreter, RunReplacesTheProcessWithItsWordsAsArguments) {
  // The replaced process writes its arguments; the test sees it through a pipe.
  write_file("args.sh", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > args.txt\n");
  std::filesystem::permissions("args.sh", std::filesystem::perms::owner_all);
  std::fflush(nullptr);   // the child must not write this process's buffered output again
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    write_file("m.scr", "run ./args.sh a;b \"c d\" 4 5 6 7 8 nine\n");
    DosFile* f = dos_fopen("m.scr", "r");
    run_program(f);
    _exit(99);   // reached only when the program could not start
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Quotes do not group words here: "c d" arrives as two arguments with their quote marks. Eight
  // arguments are passed on, a to 7; the words 8 and nine are dropped.
  EXPECT_EQ(read_file("args.txt"), "./args.sh|a|b|\"c|d\"|4|5|6|7|");
}

TEST_F(Interpreter, ClearResultBlanksThePlotLabelsAlsoWithoutAPlot) {
  // This test needs a screen, so it replaces the set-up without a display and must end the key
  // input again.
  system_state::reset(true);
  kb_set_input_ended(true);
  struct Case {
    const char* text;
    // What the six label cells hold after the run.
    const char* left;
  } cases[] = {{"clear result\n", "      "}, {"clear right\n", "Column"}};
  for (const Case& c : cases) {
    dtext(19, 28, "Column", App.TextColour);   // where the plot's axis label stands
    App.PlotShown = 0;
    run(c.text);
    // dtext counts rows and columns from 0 and cells from 1, so 19, 28 and 20, 29 are the same
    // place.
    EXPECT_EQ(screen_text::cells(screen_text::screen(), 20, 29, 6), c.left) << c.text;
    EXPECT_EQ(App.PlotShown, 0) << c.text;
  }
}

}  // namespace

// The image arithmetic and `write result` statements against the commands
// they mirror: from the same state, the same planes, messages and files.
struct EndState {
  // Copies, because end_state frees the buffers; current stays empty when no buffer is open.
  std::vector<uint8_t> current, result;
  int16_t valid = 0;
  Messages messages;
  // Content of out.im, empty when the file does not exist.
  std::string written;
  bool operator==(const EndState&) const = default;
};

class NewStatements : public MacroTest {
 protected:
  // Two buffers (or one) with distinct planes, the result side as asked.
  void prepare(int buffers, bool left, bool valid) {
    // Called before each of the two runs that are compared, so both start alike. A failed
    // assertion in here leaves only this helper, not the test that called it.
    reset_state();
    free_ring();
    App.LeftWindow = 1;
    App.RightWindow = 2;
    App.ResultWindow = left ? 1 : 2;
    for (int b = 0; b < buffers; ++b) {
      ASSERT_EQ(newbuffer(), 1);
      // The factor and offset keep the planes apart: pixel 10 is 30 in the first buffer and 90 in
      // the second.
      for (int i = 0; i < kPlaneBytes; ++i) Ring.current->plane[i] = static_cast<uint8_t>(i * (b + 3) + b * 50);
      Ring.current->state = 1;
      namebuffer(b == 0 ? "ONE.IM" : "TWO.IM");
    }
    for (int i = 0; i < kPlaneBytes; ++i) App.ResultImage[i] = static_cast<uint8_t>(i / 64);
    App.ResultValid = valid ? 1 : 0;
    // A file left by the menu run would otherwise pass for the macro's output.
    std::filesystem::remove("out.im");
    test_host::console().clear();
  }
  // The argument is evaluated first, so in end_state(run(...)) the macro has finished before the
  // planes are copied. The ring is freed afterwards, so a state can be taken once per prepare.
  EndState end_state(Messages messages) {
    EndState s;
    if (Ring.count > 0) s.current.assign(Ring.current->plane, Ring.current->plane + kPlaneBytes);
    s.result.assign(App.ResultImage, App.ResultImage + kPlaneBytes);
    s.valid = App.ResultValid;
    s.messages = std::move(messages);
    s.written = read_file("out.im");
    free_ring();
    return s;
  }
};

TEST_F(NewStatements, ImageArithmeticDoesWhatTheMenuDoes) {
  struct Case {
    const char* statement;
    int (*command)();
  } cases[] = {{"subtract image\n", subtractcmd}, {"add image\n", addcmd}, {"and image\n", andcmd}, {"or image\n", orcmd}};
  for (const Case& c : cases)
    for (int buffers : {1, 2})
      for (bool left : {false, true}) {
        SCOPED_TRACE(std::string(c.statement) + " buffers " + std::to_string(buffers) + (left ? " left" : " right"));
        prepare(buffers, left, false);
        c.command();
        EndState menu = end_state(console_messages());
        prepare(buffers, left, false);
        EndState macro = end_state(run(c.statement));
        EXPECT_EQ(macro, menu);
        // Equality alone would also hold if both sides did nothing. One buffer must give one
        // message, two buffers none.
        EXPECT_EQ(menu.messages.size(), buffers == 1 ? 1u : 0u);
      }
}

TEST_F(NewStatements, WriteResultDoesWhatShiftF3Does) {
  // Shift-F3 answered with the name (a key script types it), then Enter.
  for (bool valid : {true, false}) {
    SCOPED_TRACE(valid ? "valid" : "no result");
    prepare(1, false, valid);
    kb_set_input_ended(false);
    test_host::type("out.im\n");
    writeright();
    // Back to Esc for every key, so a prompt in the macro run would be cancelled instead of
    // waiting.
    kb_set_input_ended(true);
    EndState menu = end_state(console_messages());
    prepare(1, false, valid);
    EndState macro = end_state(run("write result out.im\n"));
    // The fields are compared singly, since the menu's console text also holds the filename
    // dialogue.
    EXPECT_EQ(macro.result, menu.result);
    EXPECT_EQ(macro.written, menu.written);
    EXPECT_EQ(macro.messages, (valid ? Messages{} : Messages{"No Image In Right Window"}));
    EXPECT_EQ(menu.written.size(), valid ? 16512u : 0u);
  }
}

// When "image" does not follow, the first word itself fails and the next word is tried as a
// statement: "add images message" names "images", then "message". After "write", the second word
// fails instead, so "write results out.im" names "out.im". An "and" left over from a broken
// condition list is treated like a lone one.
TEST_F(NewStatements, LoneFirstWordsAreRejectedLikeUnknownWords) {
  struct Case {
    const char* text;
    Messages expected;
  } cases[] = {
      {"and message \"B\"\n", {"Error at message", "B"}},
      {"add images message \"B\"\n", {"Error at images", "Error at message", "B"}},
      {"or\nmessage \"B\"\n", {"Error at message", "B"}},
      {"subtract left message \"B\"\n", {"Error at left", "Error at message", "B"}},
      {"nosuch message \"B\"\n", {"Error at message", "B"}},
      {"write results out.im\nmessage \"B\"\n", {"Error at out.im", "Error at message", "B"}},
      {"find regions where ( perimeter > 10 and area < 500 ) message \"B\"\n",
       {"Error at >", "Error at 10", "Error at and", "Error at area", "Error at <", "Error at 500", "Error at )",
        "Error at message", "B"}},
  };
  for (const Case& c : cases) {
    // With two buffers open the arithmetic could run, so the errors come from the words and not
    // from a missing image.
    prepare(2, false, false);
    EXPECT_EQ(run(c.text), c.expected) << c.text;
  }
}
