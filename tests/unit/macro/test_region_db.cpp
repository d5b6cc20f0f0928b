// The region database: format lists byte for byte, the output file, and
// recognition against a database of reference records.
#include <sys/stat.h>

#include "core/line_table.h"
#include "images/ring.h"
#include "macro_fixture.h"

using namespace macro_test;

namespace {

class RegionDb : public MacroTest {
 protected:
  // Runs the statements with an output file open around them; returns
  // what the file holds.
  std::string written(const std::string& statements, Messages* messages = nullptr) {
    // The line end before "close file" lets a list finish first. The statements must not end in a
    // comma, or the list would take the close line as more items.
    Messages m = run("open file out.txt\n" + statements + "\nclose file\n");
    if (messages) *messages = m;
    return read_file("out.txt");
  }
};

TEST_F(RegionDb, FormatListsWriteTheirItemsByteForByte) {
  struct Case {
    const char* statements;
    std::string output;
    Messages messages;
  } cases[] = {
      {"write region id \" \" area \"\\n\"", "3 50\r\n4 150\r\n5 300\r\n", {}},
      {"write region id area", "35041505300", {}},
      {"write region id,\n  -- a comment line\n\n   area, -- comment after the comma\n \"\\n\"",
       "350\r\n4150\r\n5300\r\n", {}},
      {"write region \"<\" left \",\" top \",\" right \",\" bottom \",\" perimeter \">\"",
       "<3,13,23,33,12><4,14,24,34,16><5,15,25,35,20>", {}},
      {"write region colour \",\" x \",\" y \",\" holes \";\"", "1,43,53,0;0,44,54,1;1,45,55,2;", {}},
      {"write region name id", "345", {}},   // no buffer: an empty name
      {"write string \"Total:\\t\"", "Total:    ", {}},
      {"write string \"a\\rb\\qc\\\\\" id \"50% done %s\"", "ab\\qc\\\\50% done %s", {}},
      {"write string \"x\" ID", "x", {"Invalid field in write", "Invalid field in write"}},
      {"write string \"x\" areas \"y\"", "xy", {"Invalid field"}},
      {"write string \"x\" shade, \"y\"", "xy", {"Invalid field"}},
      {"write string \"x\" -- \"not written\"", "x", {}},
      {"write string \"x\" 12 \"y\"", "xy", {"Invalid field in write", "Invalid field in write"}},
      {"write string \"unclosed", "", {"Syntax Error in Format String", "NULL Field list"}},
      {"write region id \"unclosed\nmessage \"B\"", "", {"Syntax Error in Format String", "NULL Field list", "B"}},
  };
  for (const Case& c : cases) {
    reset_state();
    regions.make({50, 150, 300});
    Messages m;
    EXPECT_EQ(written(c.statements, &m), c.output) << c.statements;
    EXPECT_EQ(m, c.messages) << c.statements;
  }
}

// The name field writes the current buffer's name, so rows from many
// images can be told apart; it follows the buffer that is current.
TEST_F(RegionDb, NameFieldWritesTheCurrentBuffersName) {
  regions.make({50, 150});
  ASSERT_EQ(newbuffer(), 1);
  namebuffer("first.im");
  ASSERT_EQ(newbuffer(), 1);
  namebuffer("shapes.im");
  EXPECT_EQ(written("write region name \" \" id \"\\n\""), "SHAPES.IM 3\r\nSHAPES.IM 4\r\n");
  EXPECT_EQ(written("display next image\nwrite region name \"\\n\""), "FIRST.IM\r\nFIRST.IM\r\n");
}

// write lines: a row per segment of the last extraction, numbered from 1,
// the end points, the length and the angle (towards the top of the image,
// 0 up to 180) with one decimal; its messages in write region's order, and
// each statement refuses the other's fields.
TEST_F(RegionDb, WriteLinesWritesARowPerSegment) {
  const std::string fields = "write lines id \":\" x1 \",\" y1 \",\" x2 \",\" y2 \" \" length \" \" angle \";\"";
  Messages m;
  EXPECT_EQ(written(fields, &m), "");
  EXPECT_EQ(m, Messages{"No lines exist"});
  Lines.LinesExist = 1;
  EXPECT_EQ(written(fields, &m), "");
  EXPECT_EQ(m, Messages{"No lines found"});

  const LineSegment segments[] = {{10, 20, 40, 60}, {64, 1, 64, 127}, {1, 5, 127, 5}, {5, 5, 10, 10}, {20, 30, 10, 40}};
  for (const LineSegment& l : segments) Lines.lines[Lines.count++] = l;
  EXPECT_EQ(written(fields, &m),
            "1:10,20,40,60 50.0 126.9;2:64,1,64,127 126.0 90.0;3:1,5,127,5 126.0 0.0;"
            "4:5,5,10,10 7.1 135.0;5:20,30,10,40 14.1 45.0;");
  EXPECT_EQ(m, Messages{});
  EXPECT_EQ(run("write lines id\n"), Messages{"No file open"});
  EXPECT_EQ(written("write lines name \" \" area", &m), "     ");   // no buffer: no name; a blank a row
  EXPECT_EQ(m, (Messages{"Invalid field"}));
  regions.make({50});
  EXPECT_EQ(written("write region id length", &m), "3");
  EXPECT_EQ(m, (Messages{"Invalid field"}));
}

// A full disk is reported at the write statement that met it, once for the
// file; the macro goes on, and close reports it as before.
TEST_F(RegionDb, FullDiskIsToldAtTheFailingWriteOnce) {
  // "abc" with CR LF takes 5 of the 6 bytes. "defgh" then needs 7 where 1 is left and is reported;
  // "ijk" fails too but stays silent.
  dos_set_disk_space(6);
  Messages m = run("open file out.txt\nwrite string \"abc\\n\"\nmessage \"A\"\nwrite string \"defgh\\n\"\n"
                   "message \"B\"\nwrite string \"ijk\\n\"\nmessage \"C\"\nclose file\n");
  dos_set_disk_space(-1);
  // The message starts with the error number, taken from ENOSPC because its value belongs to the
  // platform.
  const std::string full = std::to_string(ENOSPC) + " - out.txt";
  EXPECT_EQ(m, (Messages{"A", full, "B", "C", full}));
}

// The output file is replaced only by a whole new one: a write that fails
// leaves the earlier file as it was; without a failure the new content is
// in place at the close, at the end of the program or of its run (a file
// never closed), and before a program that the macro runs can read it.
TEST_F(RegionDb, AFailedWriteLeavesTheEarlierOutputFile) {
  write_file("out.txt", "earlier\r\n");
  dos_set_disk_space(6);
  run("open file out.txt\nwrite string \"abcdefgh\\n\"\nclose file\n");
  dos_set_disk_space(-1);
  EXPECT_EQ(read_file("out.txt"), "earlier\r\n");
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"m.scr", "out.txt"}));

  run("open file out.txt\nwrite string \"new\\n\"\n");
  EXPECT_EQ(read_file("out.txt"), "earlier\r\n");   // still being written
  rf_close_all();
  EXPECT_EQ(read_file("out.txt"), "new\r\n");

  run("open file out.txt\nwrite string \"seen\\n\"\n");
  rf_flush_all();
  EXPECT_EQ(read_file("out.txt"), "seen\r\n");
  run("write string \"more\\n\"\nclose file\n");
  EXPECT_EQ(read_file("out.txt"), "seen\r\nmore\r\n");
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"m.scr", "out.txt"}));
}

// The per cent signs at 0, 50, 100 and 150 must come out as plain characters. The 70 tabs take 140
// characters in the macro but grow to 280 blanks, so room measured by the source text would not be
// enough.
TEST_F(RegionDb, LiteralsAreWrittenWholeNeverCut) {
  std::string literal(230, 'z');
  for (int i = 0; i < 4; ++i) literal[static_cast<std::size_t>(i) * 50] = '%';
  std::string tabs;
  for (int i = 0; i < 70; ++i) tabs += "\\t";
  EXPECT_EQ(written("write string \"" + literal + "\"\nwrite string \"" + tabs + "\""),
            literal + std::string(280, ' '));
}

// The statement's 16 characters and 260 blanks put "message" at column 276, in the line's second
// piece. If the list gave up the line at the cut, X would be shown.
TEST_F(RegionDb, ListOwnsItsWholeLine) {
  // The list's line runs past 254 characters; its tail is no statement.
  std::string text = "write string \"a\"" + std::string(260, ' ') + "message \"X\"\nmessage \"B\"";
  Messages m;
  EXPECT_EQ(written(text, &m), "a");
  EXPECT_EQ(m, Messages{"B"});
}

// 236 blanks and the 18 characters up to the comma make 254. Were the comma taken as the end of
// the line, the list could swallow the statement on the following line and B would be missing.
TEST_F(RegionDb, CommaAtTheCutOfALongLineGoesOnWithThatLine) {
  // The comma is the 254th character; the list goes on in the line's next
  // piece, and the line after it is a statement again.
  std::string text = std::string(236, ' ') + "write string \"hi\", \"second\"\nmessage \"B\"";
  Messages m;
  EXPECT_EQ(written(text, &m), "hisecond");
  EXPECT_EQ(m, Messages{"B"});
  // A comment after the comma still hides the rest of its line.
  text = "write string \"a\", -- " + std::string(300, 'c') + " \"x\"\n \"b\"\nmessage \"B\"";
  EXPECT_EQ(written(text, &m), "ab");
  EXPECT_EQ(m, Messages{"B"});
}

// Blank and comment lines after the comma are passed over in search of the next item. When the
// file ends first, the whole list is dropped, so not even the id before the comma is written.
TEST_F(RegionDb, CommaOnTheLastLineRunsIntoTheEndOfTheFile) {
  regions.make({50});
  EXPECT_EQ(run("open file out.txt\nwrite region id,\n\n-- only a comment\n"),
            (Messages{"Unexpected end of file", "NULL Field list"}));
  EXPECT_EQ(rf_current(), 5);   // the file stays open for the next macro
  // The second macro writes to the file the first one left open; its text is all the file holds.
  EXPECT_EQ(run("write string \"next macro\"\nclose file\n"), Messages{});
  EXPECT_EQ(read_file("out.txt"), "next macro");
}

TEST_F(RegionDb, WritingRegionsNeedsAnalysisSelectionAndFile) {
  EXPECT_EQ(written("write region id"), "");
  // No file is open here either, so the missing analysis is reported ahead of the missing file.
  EXPECT_EQ(run("write region id\n"), Messages{"No regions exist"});
  regions.make({50, 150});
  EXPECT_EQ(run("write region id\nwrite string \"x\"\n"), (Messages{"No file open", "No file open"}));
  EXPECT_EQ(run("close file\n"), Messages{"Internal--Illegal file index=-1"});
  Messages m;
  EXPECT_EQ(written("find regions where ( area > 1000 )\nwrite region id", &m), "");
  // No region made here has an area above 1000. The single message comes from the write; a find
  // that selects nothing stays silent.
  EXPECT_EQ(m, Messages{"No regions found"});
  // An analysis that found nothing: only the root, which write region skips.
  regions.make({});
  EXPECT_EQ(written("write region id", &m), "");
  EXPECT_EQ(m, Messages{"No regions found"});
}

// Each item is one digit, so the length of the output counts the items: 19 of the 25 are written.
TEST_F(RegionDb, TwentiethItemAndLaterAreDropped) {
  regions.make({50});
  std::string list = "write region";
  for (int i = 0; i < 25; ++i) list += " \"" + std::to_string(i % 10) + "\"";
  EXPECT_EQ(written(list), "0123456789012345678");
}

// --- recognition ------------------------------------------------------------------

class Recognition : public RegionDb {
 protected:
  void SetUp() override {
    RegionDb::SetUp();
    // Areas 50, 150, 300, 160; labels 3..6.
    regions.make({50, 150, 300, 160});
  }
};

// The file starts with the number of records and of features, then the feature codes; each record
// gives a value and a tolerance per feature, then its name. 155 with 10 covers 145 to 165, so
// areas 150 and 160 both match, while 300 with 0 needs the exact area. Only the first word after
// the numbers is the name. Opening the database again starts it from the top.
TEST_F(Recognition, RecordMatchingTwoRegionsShowsItsNameTwice) {
  write_file("shapes.db", "2 1\n1\n155 10 Medium rest of line\n300 0 Large\n");
  EXPECT_EQ(run("open database shapes.db\nrecognize all\n"), (Messages{"Medium", "Medium", "Large"}));
  // Read strictly forward: nothing is left.
  EXPECT_EQ(run("recognize all\n"), Messages{"No Match Found"});
  EXPECT_EQ(run("open database shapes.db recognize all\n"), (Messages{"Medium", "Medium", "Large"}));
}

// Medium matches two regions but is shown once. Each call goes on from the record after the last
// one read, so the next finds Large and the third only Small.
TEST_F(Recognition, RecognizeFirstStopsAfterTheFirstName) {
  write_file("shapes.db", "3 1\n1\n155 10 Medium trailing words\n300 0 Large\n50 0 Small\n");
  EXPECT_EQ(run("open database shapes.db\nrecognize first\n"), Messages{"Medium"});
  EXPECT_EQ(run("recognize first\n"), Messages{"Large"});
  EXPECT_EQ(run("recognize all\n"), Messages{"Small"});
}

// Codes 1 to 4 stand for area, perimeter, colour and holes, and the header may give them in any
// order. All features of a record must fit the same region: two holes with colour 0 fits none,
// since region 5 has colour 1. Code 9 is unknown, so its 77 rules nothing out.
TEST_F(Recognition, FeaturesCombineAndUnknownCodesAlwaysMatch) {
  // Region 4: area 150, perimeter 16, colour 0, holes 1; region 5: 300, 20, 1, 2.
  write_file("f.db", "2 4\n1 2 3 9\n150 0 16 0 0 0 77 0 Four\n300 5 20 0 1 0 0 0 Five\n");
  EXPECT_EQ(run("open database f.db\nrecognize all\n"), (Messages{"Four", "Five"}));
  write_file("g.db", "1 2\n4 3\n2 0 0 0 EvenHoles\n");
  EXPECT_EQ(run("open database g.db\nrecognize all\n"), Messages{"No Match Found"});
  regions.make({50, 150, 300, 160});
  write_file("g.db", "1 2\n4 3\n2 0 1 0 TwoHolesWhite\n");
  EXPECT_EQ(run("open database g.db\nrecognize all\n"), Messages{"TwoHolesWhite"});
}

// The count in the header is an upper limit: reading ends quietly at the end of the file or at a
// value that is no number. Large in word.db would match but stands after "abc" and is never
// reached. A record without a name shows nothing even when its area matches.
TEST_F(Recognition, ShortDatabaseStopsAtItsEnd) {
  write_file("short.db", "5 1\n1\n150 0 Medium\n");
  EXPECT_EQ(run("open database short.db\nrecognize all\n"), Messages{"Medium"});
  write_file("word.db", "3 1\n1\n150 0 Medium\nabc 0 Bad\n300 0 Large\n");
  EXPECT_EQ(run("open database word.db\nrecognize all\n"), Messages{"Medium"});
  write_file("noname.db", "1 1\n1\n150 0");
  EXPECT_EQ(run("open database noname.db\nrecognize all\n"), Messages{"No Match Found"});
}

// A database is read only from an ordinary file: a FIFO would leave the
// reader waiting, a link to a device would feed it for ever.
TEST_F(Recognition, ADatabaseThatIsNoOrdinaryFileIsNotOpened) {
  ASSERT_EQ(::mkfifo("fifo.db", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.db");
  std::filesystem::create_directory("folder.db");
  for (const char* name : {"fifo.db", "zero.db", "folder.db"}) {
    EXPECT_EQ(run(std::string("open database ") + name + "\nrecognize all\n"),
              (Messages{"Couldn't Open File", "Error at recognize", "No Match Found"}))
        << name;
  }
}

// 32000 + 1000 is 33000, which in 16 bits would wrap to -32536 and shut out 32500. The second
// record spans -33000 to -31000 and must not match.
TEST_F(Recognition, ToleranceBoundsDoNotWrapAround) {
  regions.make({32500});
  write_file("big.db", "2 1\n1\n32000 1000 Huge\n-32000 1000 Never\n");
  EXPECT_EQ(run("open database big.db\nrecognize all\n"), Messages{"Huge"});
}

TEST_F(Recognition, OnlySelectedRegionsTakePartAndTheRootCan) {
  write_file("root.db", "1 1\n1\n10000 0 Frame\n");
  EXPECT_EQ(run("open database root.db\nrecognize all\n"), Messages{"Frame"});
  // The root's area of 10000 fails the condition, so the root is no longer selected and the record
  // that named it finds nothing.
  EXPECT_EQ(run("find regions where ( area < 200 )\nopen database root.db\nrecognize all\n"),
            Messages{"No Match Found"});
  // Without an open database "recognize all" reports no match, and closing a second time shows no
  // message.
  EXPECT_EQ(run("close database\nrecognize all\nclose database\n"), Messages{"No Match Found"});
}

// The region of area 150 still matches; just the name shown is cut, to 79 characters.
TEST_F(Recognition, LongNamesAreCut) {
  std::string name(300, 'n');
  write_file("long.db", "1 1\n1\n150 0 " + name + "\n");
  EXPECT_EQ(run("open database long.db\nrecognize all\n"), Messages{std::string(79, 'n')});
}

}  // namespace
