// DOS files on the host: text and binary modes, seeking, a full disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/dos_file.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {
// Reads the file past the DOS layer, so carriage returns show in the result. An empty or missing
// file gives an empty string.
std::string host_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void write_host(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// Reads through the DOS layer one character at a time until a negative result. The text "<no
// file>" keeps a failed open apart from an empty file, and c is an int so that the end mark is not
// narrowed to a character.
std::string read_all(const char* name, const char* mode) {
  DosFile* f = dos_fopen(name, mode);
  if (!f) return "<no file>";
  std::string out;
  for (int c; (c = dos_fgetc(f)) >= 0;) out += static_cast<char>(c);
  dos_fclose(f);
  return out;
}
}  // namespace

TEST(DosFile, TextModeWritesCrLfAndReadsItBack) {
  TempFolder tmp;
  DosFile* f = dos_fopen("OUT.TXT", "w");
  ASSERT_NE(f, nullptr);
  dos_fputs("one\n", f);
  dos_fprintf(f, "%s = %d\n", "two", 2);
  dos_fputc('\n', f);
  EXPECT_EQ(dos_fclose(f), 0);
  // Each "\n" gains a CR, whichever of the three calls wrote it: the final dos_fputc alone adds
  // "\r\n".
  EXPECT_EQ(host_bytes("OUT.TXT"), "one\r\ntwo = 2\r\n\r\n");
  EXPECT_EQ(read_all("out.txt", "r"), "one\ntwo = 2\n\n");
  EXPECT_EQ(read_all("OUT.TXT", "rb"), "one\r\ntwo = 2\r\n\r\n");
}

TEST(DosFile, TextModeReadingHandlesLineEndsAndCtrlZ) {
  TempFolder tmp;
  struct Case {
    std::string bytes, text;
  };
  // The Ctrl-Z literal is split in two because c and d are hex digits and would otherwise be read
  // as part of the \x escape.
  const Case cases[] = {
      {"a\r\nb\n", "a\nb\n"},          // either line end
      {"a\rb", "a\rb"},                // a lone CR stays
      {"ab\x1a" "cd\r\n", "ab"},       // Ctrl-Z ends the text
      {"x\r", "x\r"},
      {"", ""},
  };
  for (const Case& c : cases) {
    write_host("IN.TXT", c.bytes);
    EXPECT_EQ(read_all("IN.TXT", "r"), c.text);
    // Binary mode returns the same bytes untouched, including the Ctrl-Z and what follows it.
    EXPECT_EQ(read_all("IN.TXT", "rb"), c.bytes);
  }
  write_host("LINES.TXT", "first\r\nsecond\x1aZZ");
  DosFile* f = dos_fopen("LINES.TXT", "r");
  char line[16];
  EXPECT_STREQ(dos_fgets(line, sizeof line, f), "first\n");
  // The last line has no line end, so none is added. Ctrl-Z stops it before "ZZ", and the next
  // call finds no characters and returns null.
  EXPECT_STREQ(dos_fgets(line, sizeof line, f), "second");
  EXPECT_EQ(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_TRUE(dos_feof(f));
  dos_fclose(f);
}

TEST(DosFile, BinaryModeSeeksAndKeepsBytes) {
  TempFolder tmp;
  DosFile* f = dos_fopen("DATA.BIN", "w+b");
  ASSERT_NE(f, nullptr);
  // The bytes that text mode would treat specially, with 0 and 255 as the two extremes. The
  // position of 5 after the write shows that no CR was added before the newline.
  const unsigned char bytes[] = {0, '\n', '\r', 0x1a, 255};
  EXPECT_EQ(dos_fwrite(bytes, 1, sizeof bytes, f), sizeof bytes);
  EXPECT_EQ(dos_ftell(f), 5);
  ASSERT_EQ(dos_fseek(f, 1, SEEK_SET), 0);
  unsigned char back[8] = {};
  // Eight bytes are asked for, but only 5 - 1 = 4 remain after the seek. The short count also sets
  // the end-of-file state.
  EXPECT_EQ(dos_fread(back, 1, 8, f), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), std::string("\n\r\x1a\xff"));
  EXPECT_TRUE(dos_feof(f));
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST(DosFile, FullDiskIsReportedAtWriteAndClose) {
  TempFolder tmp;
  // The Linux device /dev/full can be opened but refuses each write for lack of space. The text
  // sits in a buffer at first, so the close is where the failure must show.
  DosFile* f = dos_fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  dos_fputs("buffered, then lost", f);
  EXPECT_EQ(dos_fclose(f), -1);

  dos_set_disk_space(5);
  f = dos_fopen("SMALL.TXT", "w");
  // The result counts the caller's 4 bytes, while the disk is charged 5: a, b, c, CR and LF. That
  // uses up the space exactly, so the single "x" after it fails.
  EXPECT_EQ(dos_fwrite("abc\n", 1, 4, f), 4u);         // 5 bytes with the CR
  EXPECT_EQ(dos_fputc('x', f), -1);
  EXPECT_TRUE(dos_ferror(f));
  EXPECT_EQ(dos_fclose(f), -1);
  // The space setting is not tied to one file, so it is put back before the test ends.
  dos_set_disk_space(-1);
  EXPECT_EQ(host_bytes("SMALL.TXT"), "abc\r\n");
}

// The fault hook fails exactly the write call it names, on disk files only;
// the stream then reports the error at close.
TEST(DosFile, TheNamedWriteAloneFails) {
  TempFolder tmp;
  DosFile* f = dos_fopen("W.TXT", "w");
  ASSERT_NE(f, nullptr);
  // The count runs on across tests, so the failing write is named relative to its present value.
  // With before + 2, "one" is write 1, "two" is write 2 and fails, and "3" is write 3.
  const long before = dos_disk_writes();
  dos_fail_write_at(before + 2);
  EXPECT_EQ(dos_fputs("one\n", f), 0);
  EXPECT_EQ(dos_fprintf(dos_stdaux(), "not a disk file"), 15);   // not counted
  // The failed write reports 0 items and leaves nothing in the file, not even a part of "two".
  EXPECT_EQ(dos_fwrite("two\n", 1, 4, f), 0u);
  EXPECT_EQ(dos_fputc('3', f), '3');
  dos_fail_write_at(0);
  EXPECT_EQ(dos_disk_writes(), before + 3);
  // The later write of "3" succeeded, yet the close still fails: a good write does not clear the
  // earlier error.
  EXPECT_EQ(dos_fclose(f), -1);
  EXPECT_EQ(host_bytes("W.TXT"), "one\r\n3");
}

TEST(DosFile, MissingFilesAndUnmappedDrivesDoNotOpen) {
  // Three separate reasons for a null result: no such file, a drive with no host folder behind it,
  // and a mode letter that is not known.
  TempFolder tmp;
  EXPECT_EQ(dos_fopen("NOFILE.IM", "rb"), nullptr);
  EXPECT_EQ(dos_fopen("Q:\\X.TXT", "w"), nullptr);
  EXPECT_EQ(dos_fopen("X.TXT", "q"), nullptr);
}

TEST(DosFile, AFolderDoesNotOpenAsAFile) {
  TempFolder tmp;
  // The folder's host name is in mixed case, so "IMAGES" has to be matched to it first. The read
  // modes matter because the host's own fopen can open a folder for reading.
  ASSERT_EQ(std::system("mkdir Images"), 0);
  for (const char* mode : {"r", "rb", "r+b", "w", "a"}) {
    DosFile* f = dos_fopen("IMAGES", mode);
    EXPECT_EQ(f, nullptr) << mode;
    if (f) dos_fclose(f);
  }
}

TEST(DosFile, RenameReplacesAndRemoveDeletes) {
  TempFolder tmp;
  write_host("new.dat", "new");
  write_host("old.dat", "old");
  EXPECT_EQ(dos_rename("NEW.DAT", "OLD.DAT"), 0);       // case-insensitive, replacing
  EXPECT_EQ(host_bytes("old.dat"), "new");
  EXPECT_EQ(dos_remove("Old.Dat"), 0);
  EXPECT_EQ(dos_fopen("old.dat", "r"), nullptr);
  // A second removal finds no file and must report failure.
  EXPECT_NE(dos_remove("old.dat"), 0);
}

TEST(DosFile, StandardStreamsUseTheConsole) {
  test_host::install();
  dos_fputs("to console\n", dos_stdout());
  dos_fprintf(dos_stderr(), "%d", 7);
  // Both streams accept the text with a success result, but none of it may appear in the console
  // text compared below.
  EXPECT_EQ(dos_fputs("gone", dos_stdprn()), 0);
  EXPECT_EQ(dos_fputs("gone", dos_stdaux()), 0);
  EXPECT_EQ(test_host::console(), "to console\n7");
  EXPECT_EQ(dos_fclose(dos_stdout()), 0);              // stays usable
  test_host::type("typed\r");
  char line[32];
  // The Enter key arrives as CR and is handed to the reader as a newline.
  EXPECT_STREQ(dos_fgets(line, sizeof line, dos_stdin()), "typed\n");
}

// The printer's text file only grows: every opening adds to it, and what a
// failed write would have added half is taken away again at the close.
TEST(DosFile, PrinterTextIsAddedToWholeOrNotAtAll) {
  TempFolder tmp;
  test_host::install();
  write_host("lpt1.txt", "earlier\r\n");
  for (const char* line : {"one\n", "two\n"}) {
    DosFile* out = dos_fopen("PRN", "w");
    ASSERT_NE(out, nullptr);
    dos_fputs(line, out);
    EXPECT_EQ(dos_fclose(out), 0);
  }
  EXPECT_EQ(host_bytes("lpt1.txt"), "earlier\r\none\r\ntwo\r\n");
  for (long space : {0L, 5L}) {
    DosFile* out = dos_fopen("lpt1.lst", "w");
    ASSERT_NE(out, nullptr);
    dos_set_disk_space(space);
    dos_fputs("a longer third line\n", out);
    EXPECT_EQ(dos_fclose(out), -1);
    dos_set_disk_space(-1);
    EXPECT_EQ(host_bytes("lpt1.txt"), "earlier\r\none\r\ntwo\r\n") << space;
  }
  // The same for a disk file opened to append.
  write_host("log.txt", "kept\r\n");
  DosFile* log = dos_fopen("log.txt", "a");
  ASSERT_NE(log, nullptr);
  dos_set_disk_space(3);
  dos_fputs("cut off\n", log);
  EXPECT_EQ(dos_fclose(log), -1);
  dos_set_disk_space(-1);
  EXPECT_EQ(host_bytes("log.txt"), "kept\r\n");
}

// DOS devices are found by the name part alone: any folder, any extension,
// any case; no file of that name is made.
TEST(DosFile, DeviceNamesWorkInAnyFolderWithAnyExtensionAndCase) {
  enum Device { Con, Nul, Printer };
  struct Case {
    const char* name;
    Device device;
    const char* printed_to;   // the printer's text file
  } cases[] = {
      {"CON", Con, ""},          {"con.txt", Con, ""},         {"sub\\Con.Dat", Con, ""},   {"NUL", Nul, ""},
      {"nul.out", Nul, ""},      {"C:\\X\\NuL", Nul, ""},     {"PRN", Printer, "lpt1.txt"}, {"prn.txt", Printer, "lpt1.txt"},
      {"LPT1", Printer, "lpt1.txt"}, {"sub/lpt1.lst", Printer, "lpt1.txt"}, {"LPT2", Printer, "lpt2.txt"},
      {"Lpt2.Prn", Printer, "lpt2.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(dos_is_device(c.name));
    TempFolder tmp;
    test_host::install();
    DosFile* out = dos_fopen(c.name, "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dos_fputs("line\n", out), 0);
    EXPECT_EQ(dos_fclose(out), 0);
    EXPECT_EQ(test_host::console(), c.device == Con ? "line\n" : "");
    if (c.device == Printer) {
      EXPECT_EQ(host_bytes(c.printed_to), "line\r\n");
    }
    // Reading: the console gives the typed line; the others give nothing.
    test_host::type("typed\r");
    DosFile* in = dos_fopen(c.name, "r");
    ASSERT_NE(in, nullptr);
    char line[32] = "";
    char* got = dos_fgets(line, sizeof line, in);
    EXPECT_EQ(dos_fclose(in), 0);
    if (c.device == Con) {
      EXPECT_STREQ(got, "typed\n");
    } else {
      EXPECT_EQ(got, nullptr);
    }
    // Nothing but the printer's text was made.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) entries += e.path().filename() != c.printed_to;
    EXPECT_EQ(entries, 0u);
  }
  for (const char* file : {"console.im", "nuls", "LPT3", "xcon.im", "con-x.im", "CON\\x.im", ""})
    EXPECT_FALSE(dos_is_device(file)) << file;
  EXPECT_FALSE(dos_is_device(nullptr));
}

namespace {
using Opener = DosFile* (*)(const char*, const char*);
std::string read_with(Opener open, const char* name, const char* mode) {
  DosFile* f = open(name, mode);
  if (!f) return "<no file>";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = dos_fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  dos_fclose(f);
  return out;
}
}  // namespace

// Both readers of ordinary files, the one that keeps a file's bytes too.
TEST(DosFile, OrdinaryFilesReadAsTheyAreOnTheDisk) {
  TempFolder tmp;
  std::string big(3 << 19, '\0');   // larger than what is read whole at once
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  write_host("big.im", big);
  write_host("text.txt", std::string("one\r\ntwo\x1Alost"));
  write_host("empty.txt", "");
  ASSERT_EQ(std::system("mkdir Images && mkfifo pipe.scr"), 0);
  for (Opener open : {&dos_fopen_file, &dos_fopen_kept}) {
    SCOPED_TRACE(open == &dos_fopen_file ? "dos_fopen_file" : "dos_fopen_kept");
    EXPECT_EQ(read_with(open, "BIG.IM", "rb"), big);
    EXPECT_EQ(read_with(open, "TEXT.TXT", "r"), "one\ntwo");
    EXPECT_EQ(read_with(open, "text.txt", "rb"), std::string("one\r\ntwo\x1Alost"));
    EXPECT_EQ(read_with(open, "empty.txt", "r"), "");
    for (const char* refused : {"missing.txt", "IMAGES", "pipe.scr", "CON", "sub\\NUL.TXT"})
      EXPECT_EQ(read_with(open, refused, "r"), "<no file>") << refused;
    // Seeking about in a file read whole.
    DosFile* f = open("BIG.IM", "rb");
    ASSERT_NE(f, nullptr);
    char byte = 0;
    EXPECT_EQ(dos_fseek(f, 1000000, SEEK_SET), 0);
    EXPECT_EQ(dos_fread(&byte, 1, 1, f), 1u);
    EXPECT_EQ(byte, big[1000000]);
    EXPECT_EQ(dos_ftell(f), 1000001);
    dos_fclose(f);
  }
}

// A small file is read whole and then from memory: reading, seeking and
// text mode's line ends go as they go on the disk file, a seek stays
// within its bytes, and it takes no writes.
TEST(DosFile, AFileReadWholeReadsAsTheDiskFileDoes) {
  TempFolder tmp;
  write_host("small.bin", std::string("ab\r\ncd\rX\x1AYZ0123456789"));
  for (const char* mode : {"rb", "r"}) {
    SCOPED_TRACE(mode);
    DosFile* whole = dos_fopen_file("small.bin", mode);
    DosFile* disk = dos_fopen("small.bin", mode);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(disk, nullptr);
    // Each step's result and the position after it, on both.
    auto step = [&](const char* what, auto op) {
      SCOPED_TRACE(what);
      auto got = op(whole);
      EXPECT_EQ(got, op(disk));
      EXPECT_EQ(dos_ftell(whole), dos_ftell(disk));
      EXPECT_EQ(dos_feof(whole), dos_feof(disk));
      return got;
    };
    auto getc_ = [](DosFile* f) { return dos_fgetc(f); };
    for (int i = 0; i < 9; ++i) step("fgetc", getc_);
    step("seek from the start", [](DosFile* f) { return dos_fseek(f, 2, SEEK_SET); });
    step("seek from the end", [](DosFile* f) { return dos_fseek(f, -10, SEEK_END); });
    // Three items of four bytes where ten are left: the last part of one
    // is read all the same.
    step("fread", [](DosFile* f) {
      char items[12] = {};
      std::size_t n = dos_fread(items, 4, 3, f);
      return std::make_pair(n, std::string(items, sizeof items));
    });
    step("fgetc at the end", getc_);
    step("seek back from here", [](DosFile* f) { return dos_fseek(f, -3, SEEK_CUR); });
    step("fgets", [](DosFile* f) {
      char line[8];
      return std::string(dos_fgets(line, sizeof line, f) ? line : "<none>");
    });
    step("seek to the end", [](DosFile* f) { return dos_fseek(f, 0, SEEK_END); });
    step("fgetc at the end", getc_);
    EXPECT_EQ(dos_fclose(disk), 0);
    // Outside its bytes a seek fails and the position stays.
    ASSERT_EQ(dos_fseek(whole, 4, SEEK_SET), 0);
    for (auto [offset, whence] : {std::pair{1L, SEEK_END}, {-5L, SEEK_CUR}, {-1L, SEEK_SET}, {LONG_MAX, SEEK_CUR},
                                  {LONG_MIN, SEEK_END}, {0L, 7}})
      EXPECT_EQ(dos_fseek(whole, offset, whence), -1) << offset << " " << whence;
    EXPECT_EQ(dos_ftell(whole), 4);
    EXPECT_EQ(dos_fgetc(whole), 'c');
    EXPECT_EQ(dos_fputc('x', whole), -1);
    EXPECT_EQ(dos_fwrite("xy", 1, 2, whole), 0u);
    EXPECT_TRUE(dos_ferror(whole));
    dos_fclose(whole);
  }
  EXPECT_EQ(host_bytes("small.bin"), std::string("ab\r\ncd\rX\x1AYZ0123456789"));
}

// A kept file is taken from memory only while it is as it was read: any
// change, by whatever program, is read again. Files are kept only once a
// few seconds old, so the test waits until its file is.
TEST(DosFile, AKeptFileIsReadAgainOnceItChanged) {
  TempFolder tmp;
  write_host("job.scr", "first\n");
  write_host("other.scr", "other\n");
  sleep(3);
  EXPECT_EQ(read_with(dos_fopen_kept, "JOB.SCR", "r"), "first\n");
  EXPECT_EQ(read_with(dos_fopen_kept, "job.scr", "r"), "first\n");
  write_host("job.scr", "again\n");   // the same size, at once
  EXPECT_EQ(read_with(dos_fopen_kept, "job.scr", "r"), "again\n");
  sleep(3);
  EXPECT_EQ(read_with(dos_fopen_kept, "job.scr", "r"), "again\n");
  std::filesystem::rename("other.scr", "job.scr");   // another file under its name
  EXPECT_EQ(read_with(dos_fopen_kept, "job.scr", "r"), "other\n");
  std::filesystem::remove("job.scr");
  EXPECT_EQ(read_with(dos_fopen_kept, "job.scr", "r"), "<no file>");
  // Through a link: the file it leads to is the one that changes.
  std::filesystem::create_symlink("other.txt", "link.scr");
  write_host("other.txt", "linked\n");
  sleep(3);
  EXPECT_EQ(read_with(dos_fopen_kept, "LINK.SCR", "r"), "linked\n");
  write_host("other.txt", "change\n");
  EXPECT_EQ(read_with(dos_fopen_kept, "LINK.SCR", "r"), "change\n");
}

TEST(DosFile, AReadableFileIsKnownWithoutOpeningIt) {
  TempFolder tmp;
  write_host("shapes.im", "x");
  ASSERT_EQ(std::system("mkdir Images && mkfifo pipe.im && ln -s shapes.im file.im && ln -s Images folder.im && "
                        "ln -s gone.im dangling.im"),
            0);
  const std::pair<const char*, bool> cases[] = {
      {"SHAPES.IM", true},  {"shapes.im", true},     {"missing.im", false},  {"IMAGES", false},
      {"pipe.im", false},   {"CON", false},          {"Q:\\SHAPES.IM", false}, {"file.im", true},
      {"folder.im", false}, {"dangling.im", false},
  };
  for (const auto& [name, readable] : cases) EXPECT_EQ(dos_file_readable(name), readable) << name;
}
