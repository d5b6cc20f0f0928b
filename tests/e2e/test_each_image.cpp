// `halvoran --each MACRO.scr IMAGE...` from the outside: every image's
// output and files are those of a separate `halvoran IMAGE MACRO.scr`
// with its input ended, over every sample image and macro; failures are
// named on standard error and end only their image; --out and --files keep
// the images apart and never write over a file.
#include <gtest/gtest.h>
#include <pty.h>

#include <limits.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"
#include "support/sample_data.h"

namespace {

namespace fs = std::filesystem;

const std::string kHalvoran = std::string(HALVORAN_BIN_DIR) + "/halvoran";
const char kPressAnyKey[] = "Press Any Key To Continue";

// Region lines down standard output.
const char kRegionsToConsole[] =
    "contour at 128\n"
    "find regions where ( area > 20 )\n"
    "open file CON\n"
    "write region id \" \" area \" \" perimeter \"\\n\"\n"
    "close file\n";
// Files under fixed names, one of them read back by the macro.
const char kFixedNames[] =
    "threshold at 100\n"
    "write result thr.im\n"
    "open image\n"
    "read image thr.im\n"
    "contour at 100\n"
    "find regions where ( area > 20 )\n"
    "open file regions.txt\n"
    "write region id \" \" area \" \" left \" \" top \"\\n\"\n"
    "close file\n";

using Files = std::map<std::string, std::string>;   // name in the folder -> bytes

Files files_under(const fs::path& folder) {
  Files files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = e2e::read_file(e.path());
  return files;
}

std::vector<std::string> sample_macros() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(sample_data::macro("")))
    if (e.path().extension() == ".scr") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder holding the sample images and macros, the two made here and a
// configuration without a display.
void sample_folder(const e2e::TempDir& dir) {
  for (const std::string& n : sample_data::image_names()) dir.copy_in(sample_data::image(n));
  for (const auto& e : fs::directory_iterator(sample_data::macro(""))) dir.copy_in(e.path());
  dir.write("regions.scr", kRegionsToConsole);
  dir.write("fixed.scr", kFixedNames);
  // A program that takes the process over ends the image, not the run.
  dir.write("hand-over.scr", "contour at 128\nrun echo handed over\nthreshold at 3\n");
  dir.write("halvoran.cfg", e2e::kConfigNone);
}

// The reports of one image on standard error, without "IMAGE: " and
// "MACRO:LINE: ".
std::vector<std::string> reports_of(const std::string& err, const std::string& image, const std::string& macro) {
  std::vector<std::string> texts;
  for (const std::string& line : e2e::split_lines(err)) {
    if (line.rfind(image + ": ", 0) != 0) continue;
    std::string text = line.substr(image.size() + 2);
    if (text.rfind(macro + ":", 0) == 0) text = text.substr(text.find(": ") + 2);
    texts.push_back(text);
  }
  return texts;
}

// What a separate run wrote, less the messages reported instead: each
// message's text, the key prompt and the line end its key adds.
std::string without_reports(std::string out, const std::vector<std::string>& reports) {
  for (const std::string& r : reports) {
    std::string shown = r + "\n" + kPressAnyKey + "\n";
    std::size_t at = out.find(shown);
    if (at != std::string::npos) out.erase(at, shown.size());
    else ADD_FAILURE() << "not in the separate run's output: " << r;
  }
  return out;
}

TEST(EachImage, EveryImageWritesWhatASeparateRunWritesForEverySampleMacro) {
  std::vector<std::string> images = sample_data::image_names();
  std::vector<std::string> macros = sample_macros();
  macros.push_back("regions.scr");
  macros.push_back("fixed.scr");
  macros.push_back("hand-over.scr");
  ASSERT_GE(images.size(), 10u);
  int reported = 0;
  for (const std::string& macro : macros) {
    SCOPED_TRACE(macro);
    e2e::TempDir separate, each;
    sample_folder(separate);
    sample_folder(each);
    const Files before = files_under(separate.path);
    std::map<std::string, std::string> outs;
    std::map<std::string, Files> written;
    for (const std::string& image : images) {
      e2e::Process p = e2e::run_process({kHalvoran, image, macro}, separate.path);
      ASSERT_EQ(p.status, 0) << image << p.err;
      outs[image] = p.out;
      // What the run left, taken away before the next image runs.
      for (const auto& [name, bytes] : files_under(separate.path)) {
        auto was = before.find(name);
        if (was != before.end() && was->second == bytes) continue;
        written[image][name] = bytes;
        if (was == before.end()) fs::remove(separate.file(name));
        else separate.write(name, was->second);
      }
    }
    std::vector<std::string> argv = {kHalvoran, "--each", macro, "--out", "out/{/.}.txt", "--files=files/{/.}"};
    argv.insert(argv.end(), images.begin(), images.end());
    e2e::Process run = e2e::run_process(argv, each.path);
    bool any_report = false;
    for (const std::string& image : images) {
      SCOPED_TRACE(image);
      const std::string stem = fs::path(image).stem().string();
      std::vector<std::string> reports = reports_of(run.err, image, macro);
      any_report = any_report || !reports.empty();
      reported += static_cast<int>(reports.size());
      // The macro's own messages (message, recognize) stay in its output;
      // over the samples only a macro's write with no region reports.
      for (const std::string& r : reports) EXPECT_EQ(r, "No regions found");
      // An image that failed leaves no output and no folder, so that a
      // run again does it again.
      if (reports.empty()) {
        EXPECT_EQ(each.read("out/" + stem + ".txt"), outs[image]);
        EXPECT_EQ(files_under(each.file("files/" + stem)), written[image]);
      } else {
        without_reports(outs[image], reports);   // each reported message is one the separate run showed
        EXPECT_FALSE(each.exists("out/" + stem + ".txt"));
        EXPECT_FALSE(each.exists("files/" + stem));
      }
    }
    EXPECT_EQ(run.status, any_report ? 1 : 0) << run.err;
    // Nothing lands in the folder itself.
    Files after = files_under(each.path);
    for (const auto& [name, bytes] : after) {
      bool kept_apart = name.rfind("out/", 0) == 0 || name.rfind("files/", 0) == 0;
      if (!kept_apart) {
        EXPECT_EQ(bytes, before.count(name) ? before.at(name) : "(new)") << name;
      }
    }
  }
  // Some sample pairs do report (no region over the area), so that path is compared too.
  EXPECT_GT(reported, 0);
}

TEST(EachImage, WithoutOutTheOutputsFollowOneAnotherOnStandardOutput) {
  e2e::TempDir dir;
  sample_folder(dir);
  std::vector<std::string> images = sample_data::image_names();
  std::string separate;
  for (const std::string& image : images) separate += e2e::run_process({kHalvoran, image, "regions.scr"}, dir.path).out;
  std::vector<std::string> argv = {kHalvoran, "--each=regions.scr"};
  argv.insert(argv.end(), images.begin(), images.end());
  e2e::Process run = e2e::run_process(argv, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, separate);
  EXPECT_EQ(run.err, "");
}

TEST(EachImage, FailuresAreNamedOnStandardErrorAndEndOnlyTheirImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);   // a window is never opened all the same
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.write("text.im", std::string("not an image\n"));
  dir.write("short.im", e2e::read_file(sample_data::image("coins.im")).substr(0, 100));
  dir.write("job.scr",
            "contour at 128\n"
            "find regions where ( area > 20 )\n"
            "oops\n"
            "open file CON\n"
            "write region id \" \" area \" \" perimeter \"\\n\"\n"
            "close file\n");
  dir.write("good.scr", kRegionsToConsole);
  e2e::Process good = e2e::run_process({kHalvoran, "--each", "good.scr", "--out", "out/{/.}.txt", "a.im", "b.im",
                                        "missing.im", "text.im", "short.im"},
                                       dir.path);
  EXPECT_EQ(good.status, 1);
  EXPECT_EQ(good.err,
            "missing.im: No file(s): missing.im\n"
            "text.im: Error: Incompatible file\n"
            "short.im: Error: Incompatible file\n"
            "3 of 5 images failed\n");
  EXPECT_EQ(good.out, "");
  EXPECT_NE(dir.read("out/a.txt"), "");
  EXPECT_NE(dir.read("out/b.txt"), "");
  // A failed load runs no macro and leaves no output.
  for (const char* name : {"out/missing.txt", "out/text.txt", "out/short.txt"}) EXPECT_FALSE(dir.exists(name)) << name;

  // A mistake in the macro: named with the macro's line, and the macro goes on.
  e2e::Process bad = e2e::run_process({kHalvoran, "--each", "job.scr", "--out={}.txt", "a.im", "b.im"}, dir.path);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "a.im: job.scr:3: Error at open (after oops)\nb.im: job.scr:3: Error at open (after oops)\n"
            "2 of 2 images failed\n");
  EXPECT_FALSE(dir.exists("a.im.txt"));
  EXPECT_FALSE(dir.exists("b.im.txt"));
}

// A rejected statement is named by the line of the word the reader
// rejected, and that word, whatever follows it: more words on its line, a
// comment, blank lines, a line longer than the reader's 254-character
// pieces. The message itself stays the one the workbench shows.
TEST(EachImage, ARejectedWordIsNamedWithItsOwnLine) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "coins.im");
  const std::string long_comment = "-- " + std::string(300, 'c') + "\n";
  struct Case { std::string macro, err; };
  const Case cases[] = {
      {"set inform off\n-- a comment\ncontuor at 100\nexit\n",
       "coins.im: typo.scr:3: Error at at (after contuor)\n"
       "coins.im: typo.scr:3: Error at 100 (after at)\n"
       "coins.im: typo.scr:3: Error at exit (after 100)\n"},
      {"contuor\n-- a comment\n\n" + long_comment + "exit\n", "coins.im: typo.scr:1: Error at exit (after contuor)\n"},
      {long_comment + "set inform off" + std::string(300, ' ') + "oops\nexit\n",
       "coins.im: typo.scr:2: Error at exit (after oops)\n"},
      {"oops\nset inform off" + std::string(300, ' ') + "contuor\n\nexit\n",
       "coins.im: typo.scr:1: Error at set (after oops)\ncoins.im: typo.scr:2: Error at exit (after contuor)\n"},
  };
  for (const Case& c : cases) {
    dir.write("typo.scr", c.macro);
    e2e::Process run = e2e::run_process({kHalvoran, "--each", "typo.scr", "coins.im"}, dir.path);
    EXPECT_EQ(run.status, 1) << c.macro;
    EXPECT_EQ(run.err, c.err + "1 of 1 images failed\n") << c.macro;
  }
}

// With standard output and standard error in one file, each message stands
// where it came, after the lines its image wrote before it.
TEST(EachImage, MessagesAndOutputsInOneFileKeepTheirOrder) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.write("job.scr",
            "open file CON\nwrite string \"before\\n\"\nclose file\n"
            "oops\n"
            "open file CON\nwrite string \"after\\n\"\nclose file\n");
  e2e::Process run =
      e2e::run_process({"/bin/sh", "-c", "'" + kHalvoran + "' --each job.scr a.im missing.im a.im > all.txt 2>&1"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("all.txt"),
            "before\na.im: job.scr:4: Error at open (after oops)\nafter\n"
            "missing.im: No file(s): missing.im\n"
            "before\na.im: job.scr:4: Error at open (after oops)\nafter\n"
            "3 of 3 images failed\n");
}

// "-" stands for the names on standard input, one a line, wherever it is
// among the names: the same outputs, messages and status as those names
// given on the command line (whose runs get an empty input, as the macros
// see the names' input once it is read).
TEST(EachImage, NamesOnStandardInputRunAsTheSameNamesGivenAsArguments) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  fs::create_directories(dir.file("pics"));
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "pics/b.im");
  dir.copy_in(sample_data::image("coins.im"), "c d.im");
  dir.write("job.scr", kRegionsToConsole);
  const std::vector<std::string> all = {"a.im", "missing.im", "pics/b.im", "c d.im", "a.im"};
  struct Case {
    const char* what;
    std::vector<std::string> names;   // the names after the options
    std::string input;
  } cases[] = {
      {"all on standard input", {"-"}, "a.im\nmissing.im\npics/b.im\nc d.im\na.im\n"},
      {"CR LF, empty lines, no last line end", {"-"}, "\r\na.im\r\nmissing.im\n\n  \npics/b.im\r\nc d.im\r\na.im"},
      {"among arguments", {"a.im", "-", "a.im"}, "missing.im\npics/b.im\nc d.im\n"},
  };
  for (bool to_files : {false, true}) {
    // The outputs down standard output, or each in a file under out/
    // (taken and removed after every run).
    auto run = [&](std::vector<std::string> names, const std::string& input, Files& outputs) {
      std::vector<std::string> argv = {kHalvoran, "--each", "job.scr"};
      if (to_files) argv.insert(argv.end(), {"--out", "out/{/.}.txt"});
      argv.insert(argv.end(), names.begin(), names.end());
      e2e::Process p = e2e::run_process(argv, dir.path, input);
      outputs = files_under(dir.file("out"));
      fs::remove_all(dir.file("out"));
      return p;
    };
    Files given_files, read_files;
    e2e::Process given = run(all, "", given_files);
    EXPECT_EQ(given.status, 1);
    EXPECT_NE(given.err.find("missing.im: No file(s): missing.im\n"), std::string::npos) << given.err;
    EXPECT_EQ(given_files.size(), to_files ? 3u : 0u);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (to_files ? ", --out" : ""));
      e2e::Process read = run(c.names, c.input, read_files);
      EXPECT_EQ(read.status, given.status);
      EXPECT_EQ(read.out, given.out);
      EXPECT_EQ(read.err, given.err);
      EXPECT_EQ(read_files, given_files);
    }
  }
  // Names that cannot be read (a folder) or were not put one a line (NULs
  // between them) run no image.
  e2e::Process p = e2e::run_process({"/bin/sh", "-c", "exec '" + kHalvoran + "' --each job.scr a.im - < pics"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.out + p.err, "halvoran: cannot read the names on standard input: Is a directory\n");
  p = e2e::run_process({kHalvoran, "--each", "job.scr", "a.im", "-"}, dir.path, std::string("a.im\0pics/b.im\0", 15));
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.out + p.err, "halvoran: cannot read the names on standard input: a NUL byte in a name (one name a line)\n");
}

// The runner's heap limit: too small for the program's planes (a fatal
// shortage, which ends the program in a separate run) or for a buffer.
TEST(EachImage, AShortageOfMemoryEndsOnlyItsImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.write("job.scr", kRegionsToConsole);
  struct Case {
    const char* limit;
    const char* message;
  } cases[] = {{"1000", "Not Enough Memory"}, {"40000", "Out of Memory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    e2e::Process p = e2e::run_process(
        {e2e::headless_binary(), "--heap-limit", c.limit, "--each", "job.scr", "--out=out{/.}.txt", "--", "a.im", "b.im"},
        dir.path);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, std::string("a.im: ") + c.message + "\nb.im: " + c.message + "\n2 of 2 images failed\n");
    EXPECT_EQ(dir.read("outa.txt") + dir.read("outb.txt"), "");
    fs::remove(dir.file("outa.txt"));
    fs::remove(dir.file("outb.txt"));
  }
}

// The runner fails the run's first disk write: the first image's result
// file, which the macro then cannot read back; the second image goes
// through whole.
TEST(EachImage, AFailedWriteEndsOnlyItsImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.write("fixed.scr", kFixedNames);
  e2e::Process p = e2e::run_process(
      {e2e::headless_binary(), "--fail-write", "1", "--each", "fixed.scr", "--files", "res/{/.}", "--", "a.im", "b.im"},
      dir.path);
  const std::string macro = (dir.path / "fixed.scr").string();   // the runner's names are absolute
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err, "a.im: " + macro + ":2: Error Writing File\na.im: " + macro + ":4: No file(s): thr.im\na.im: " +
                       macro + ":8: No regions exist\n1 of 2 images failed\n");
  EXPECT_FALSE(dir.exists("res/a/thr.im"));
  EXPECT_TRUE(dir.exists("res/b/thr.im"));
  EXPECT_NE(dir.read("res/b/regions.txt"), "");
}

// An image that the program's end (the exit statement) ends midway leaves
// nothing open behind it: no macro that the next image's messages would
// name, no file kept open (the run has few to spare).
TEST(EachImage, AnImageEndedMidwayLeavesNothingOpen) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.write("stop.scr", "contour at 128\nexit\nthreshold at 3\n");
  e2e::Process p = e2e::run_process({kHalvoran, "--each", "stop.scr", "a.im", "missing.im"}, dir.path);
  EXPECT_EQ(p.err, "missing.im: No file(s): missing.im\n1 of 2 images failed\n");
  std::string many;
  for (int i = 0; i < 60; ++i) many += " a.im";
  p = e2e::run_process({"/bin/sh", "-c", "ulimit -n 32 && exec '" + kHalvoran + "' --each stop.scr" + many}, dir.path);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "");
}

TEST(EachImage, OutputsAreNeverWrittenOverNorTheInputs) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  fs::create_directories(dir.file("pics"));
  fs::create_directories(dir.file("other"));
  dir.copy_in(sample_data::image("shapes.im"), "pics/a.im");
  dir.copy_in(sample_data::image("coins.im"), "other/a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.write("job.scr", kRegionsToConsole);
  dir.write("out/b.txt", std::string("mine"));
  const std::string image = dir.read("b.im");
  e2e::Process p = e2e::run_process(
      {kHalvoran, "--each", "job.scr", "--out", "out/{/.}.txt", "pics/a.im", "other/a.im", "b.im"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err,
            "other/a.im: out/a.txt exists and is not written over\n"
            "b.im: out/b.txt exists and is not written over\n"
            "2 of 3 images failed\n");
  EXPECT_EQ(dir.read("out/b.txt"), "mine");
  EXPECT_NE(dir.read("out/a.txt"), "");
  // A pattern that names the image itself.
  p = e2e::run_process({kHalvoran, "--each", "job.scr", "--out", "{}", "b.im"}, dir.path);
  EXPECT_EQ(p.err, "b.im: b.im exists and is not written over\n1 of 1 images failed\n");
  EXPECT_EQ(dir.read("b.im"), image);
}

// Whatever an image is called, it is loaded as an image: a name ending in
// .scr among the images (as an argument or from standard input) is never
// run as a macro.
TEST(EachImage, AnImageNamedLikeAMacroIsLoadedAndNeverRun) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.write("evil.scr", "run touch PWNED\n");
  dir.write("job.scr", kRegionsToConsole);
  for (bool from_input : {false, true}) {
    SCOPED_TRACE(from_input ? "standard input" : "argument");
    e2e::Process p = e2e::run_process({kHalvoran, "--each", "job.scr", from_input ? "-" : "evil.scr"}, dir.path,
                                      from_input ? "evil.scr\n" : "");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "evil.scr: Error: Incompatible file\n1 of 1 images failed\n");
    EXPECT_FALSE(dir.exists("PWNED"));
  }
}

// The names on standard input are read only as far as a name can go: the
// first NUL, or a name longer than the longest path, stops the reading with
// one line and status 2 before any image runs, however long the input.
TEST(EachImage, NamesOnStandardInputAreReadWithinBounds) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.write("job.scr", kRegionsToConsole);
  const long path_max = PATH_MAX;
  // "./././/a.im": the longest name a path may be, and one byte more.
  std::string longest;
  while (static_cast<long>(longest.size()) + 2 + 5 <= path_max - 1) longest += "./";
  longest += std::string(static_cast<std::size_t>(path_max - 1 - 4) - longest.size(), '/') + "a.im";
  ASSERT_EQ(static_cast<long>(longest.size()), path_max - 1);
  const std::string too_long = "halvoran: cannot read the names on standard input: a name longer than " +
                               std::to_string(path_max - 1) + " bytes\n";
  const std::string nul = "halvoran: cannot read the names on standard input: a NUL byte in a name (one name a line)\n";
  const std::string each = "exec '" + kHalvoran + "' --each job.scr -";
  struct Case {
    const char* what;
    std::string shell;   // feeds standard input
    int status;
    std::string err;
  } cases[] = {
      // Taken, and so named by its image's failure.
      {"the longest name", "printf '%s\\n' '" + longest + "' | " + each, 1,
       longest + ": File name too long\n1 of 1 images failed\n"},
      {"one byte more", "printf '%s\\n' '/" + longest + "' | " + each, 2, too_long},
      {"endless zeros", each + " < /dev/zero", 2, nul},
      {"endless bytes without a line end", "tr '\\0' x < /dev/zero | " + each, 2, too_long},
      {"a NUL after a name", "printf 'a.im\\n\\0' | " + each, 2, nul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Process p = e2e::run_process({"/bin/sh", "-c", c.shell}, dir.path, "", {}, 20);
    EXPECT_FALSE(p.timed_out);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.err, c.err);
  }
}

// {/} and {/.} standing for "." or ".." (or nothing) would put an image's
// files or output into a folder of the others: that image fails, and
// nothing of it is written anywhere.
TEST(EachImage, APatternThatGivesNoNameOfItsOwnFailsTheImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "...im");
  fs::create_directories(dir.file("pics/x"));
  dir.copy_in(sample_data::image("coins.im"), "pics/x/a.im");
  dir.write("fixed.scr", kFixedNames);
  struct Case {
    const char* option;
    const char* pattern;
    const char* image;
  } cases[] = {
      {"--files", "res/{/.}", "...im"},
      {"--files", "res/{/}", "pics/x/.."},
      {"--out", "{/.}", "...im"},
      {"--out", "pics/{/}", "pics/x/."},
  };
  const Files before = files_under(dir.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.image);
    e2e::Process p = e2e::run_process({kHalvoran, "--each", "fixed.scr", c.option, c.pattern, c.image}, dir.path);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, std::string(c.image) + ": " + c.pattern + " gives no name of its own for this image\n" +
                         "1 of 1 images failed\n");
    EXPECT_EQ(files_under(dir.path), before);
  }
}

// An output's folder is made, at any depth, by the image that first needs
// it; a file standing where a folder must be fails the image with that
// folder named, for an output and a folder of files alike.
TEST(EachImage, AnOutputsFolderIsMadeWhenMissingAndNamedWhenItCannotBe) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.write("job.scr", kRegionsToConsole);
  dir.write("blocked", std::string("a file"));
  e2e::Process made = e2e::run_process({kHalvoran, "--each", "job.scr", "--out", "deep/er/{/.}.txt", "a.im"}, dir.path);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(dir.read("deep/er/a.txt"), "");
  struct Case {
    const char* option;
    const char* pattern;
    const char* folder;
  } cases[] = {
      {"--out", "blocked/{/.}.txt", "blocked"},
      {"--out", "blocked/x/{/.}.txt", "blocked/x"},
      {"--files", "blocked/{/.}", "blocked"},
  };
  const Files before = files_under(dir.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    e2e::Process p = e2e::run_process({kHalvoran, "--each", "job.scr", c.option, c.pattern, "a.im"}, dir.path);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, std::string("a.im: cannot create the folder ") + c.folder + ": " + std::strerror(ENOTDIR) +
                         "\n1 of 1 images failed\n");
    EXPECT_EQ(files_under(dir.path), before);
  }
}

// An output and a folder of files appear under their names only once their
// image went through: while it runs there is neither, and a signal that
// ends the run leaves nothing behind, temporaries included.
TEST(EachImage, OutputsAppearWholeAndASignalLeavesNone) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.write("nap.scr", std::string(kFixedNames) + "open file CON\nwrite string \"done\\n\"\nclose file\nrun sleep 3\n");
  const Files before = files_under(dir.path);
  // (SIGINT and SIGQUIT go to the program the macro runs, as a shell's do.)
  for (const char* sig : {"TERM", "HUP"}) {
    SCOPED_TRACE(sig);
    e2e::Process p = e2e::run_process(
        {"/bin/sh", "-c",
         "'" + kHalvoran + "' --each nap.scr --out 'out/{/.}.txt' --files 'res/{/.}' a.im & pid=$!; sleep 1; "
                           "ls out res > " + (dir.meta / "during").string() + "; kill -" + sig + " $pid; wait $pid"},
        dir.path, "", {}, 20);
    EXPECT_NE(p.status, 0);
    std::vector<std::string> during = e2e::split_lines(e2e::read_file(dir.meta / "during"));
    ASSERT_FALSE(during.empty());
    for (const char* name : {"a.txt", "a"}) EXPECT_EQ(std::count(during.begin(), during.end(), name), 0) << name;
    EXPECT_EQ(files_under(dir.path), before);
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
    EXPECT_TRUE(fs::is_empty(dir.file("res")));
  }
}

// A folder with a configuration without display, a.im (coins), b.im
// (shapes) and the macro.
void two_images(const e2e::TempDir& dir, const std::string& macro_name, const std::string& macro) {
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.copy_in(sample_data::image("shapes.im"), "b.im");
  dir.write(macro_name, macro);
}

// A disk that takes no more (the file size limit here) fails each image
// whose output it cuts short, and leaves no part of that output behind.
TEST(EachImage, AnOutputCutShortIsNeverLeft) {
  e2e::TempDir dir;
  std::string macro;
  for (int i = 0; i < 12; ++i) macro += "open file CON\nwrite string \"" + std::string(200, 'x') + "\\n\"\nclose file\n";
  two_images(dir, "big.scr", macro);
  e2e::Process p = e2e::run_process(
      {"/bin/sh", "-c", "ulimit -f 2 && exec '" + kHalvoran + "' --each big.scr --out 'out/{/.}.txt' a.im b.im"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err, "a.im: cannot write out/a.txt\nb.im: cannot write out/b.txt\n2 of 2 images failed\n");
  EXPECT_TRUE(fs::is_empty(dir.file("out")));
}

// Without --replace an output already there fails its image and stays; with
// it the outputs of an earlier run are replaced, each once its image went
// through, and an image that fails leaves its earlier outputs as they were.
TEST(EachImage, ReplaceRunsAFolderAgain) {
  e2e::TempDir dir;
  two_images(dir, "fixed.scr", std::string(kFixedNames) + "open file CON\nwrite string \"done\\n\"\nclose file\n");
  const std::vector<std::string> run = {kHalvoran, "--each", "fixed.scr", "--out", "out/{/.}.txt", "--files", "res/{/.}"};
  auto each = [&](std::vector<std::string> more) {
    std::vector<std::string> argv = run;
    argv.insert(argv.end(), more.begin(), more.end());
    return e2e::run_process(argv, dir.path);
  };
  ASSERT_EQ(each({"a.im", "b.im"}).status, 0);
  const Files first = files_under(dir.path);
  EXPECT_EQ(dir.read("out/a.txt"), "done\n");
  EXPECT_NE(dir.read("res/b/regions.txt"), "");
  // An earlier output and folder, changed by hand.
  dir.write("out/a.txt", std::string("old"));
  dir.write("res/a/mine.txt", std::string("mine"));
  fs::remove(dir.file("res/a/thr.im"));
  const Files changed = files_under(dir.path);

  e2e::Process again = each({"a.im"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "a.im: out/a.txt exists and is not written over\n1 of 1 images failed\n");
  fs::remove(dir.file("out/a.txt"));
  again = each({"a.im"});
  EXPECT_EQ(again.err, "a.im: res/a exists and is not written over\n1 of 1 images failed\n");
  dir.write("out/a.txt", std::string("old"));
  EXPECT_EQ(files_under(dir.path), changed);

  // A failing image under --replace keeps what the earlier run left.
  dir.write("b.im", std::string("not an image\n"));
  e2e::Process replaced = each({"--replace", "a.im", "b.im"});
  EXPECT_EQ(replaced.status, 1);
  EXPECT_EQ(replaced.err, "b.im: Error: Incompatible file\n1 of 2 images failed\n");
  Files now = files_under(dir.path);
  EXPECT_EQ(now.erase("b.im"), 1u);
  Files expected = first;
  expected.erase("b.im");
  EXPECT_EQ(now, expected);   // res/a as this run made it: mine.txt gone, thr.im back

  // Never the image itself, nor what another image of the same run wrote.
  const std::string image = dir.read("a.im");
  e2e::Process itself = e2e::run_process({kHalvoran, "--each", "fixed.scr", "--replace", "--out", "{}", "a.im"}, dir.path);
  EXPECT_EQ(itself.err, "a.im: a.im is the image itself and is not written over\n1 of 1 images failed\n");
  EXPECT_EQ(dir.read("a.im"), image);
  fs::create_directories(dir.file("pics"));
  dir.copy_in(sample_data::image("shapes.im"), "pics/a.im");
  e2e::Process twice = each({"--replace", "a.im", "pics/a.im"});
  EXPECT_EQ(twice.err,
            "pics/a.im: out/a.txt was written by another image of this run and is not written over\n"
            "1 of 2 images failed\n");
}

// Under --files a name the image wrote is found again in its folder
// whatever its letter case, as DOS finds it; the next image starts with no
// names written, so its reads find the current folder's files again.
TEST(EachImage, FilesWrittenAreFoundInAnyCaseAndOnlyByTheirOwnImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.copy_in(sample_data::image("coins.im"), "thr.im");   // an input of the same name
  dir.write("peek.scr",
            "open image\nread image thr.im\nthreshold at 100\nwrite result THR.IM\n"
            "open image\nread image thr.im\nwrite image back.im\n");
  const std::string input = dir.read("thr.im");
  e2e::Process p = e2e::run_process({kHalvoran, "--each", "peek.scr", "--files", "res/{/.}", "a.im", "b.im"}, dir.path);
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(dir.read("thr.im"), input);
  const std::string thresholded = dir.read("res/a/THR.IM");
  EXPECT_NE(thresholded, "");
  for (const char* image : {"a", "b"}) {
    SCOPED_TRACE(image);
    const std::string folder = std::string("res/") + image + "/";
    // Both images read the input first, so both wrote the same result.
    EXPECT_EQ(dir.read(folder + "THR.IM"), thresholded);
    // The second read found the image's own THR.IM, not the input.
    EXPECT_EQ(dir.read(folder + "back.im"), thresholded);
  }
}

// A file a macro leaves open is closed while the image's outputs are
// still its own: it is in that image's folder, and what the macro wrote
// down standard output without closing is in that image's file.
TEST(EachImage, WhatAMacroLeavesOpenIsInItsOwnImagesOutputs) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("coins.im"), "b.im");
  dir.write("open.scr",
            "contour at 128\nopen file notes.txt\nwrite string \"noted\\n\"\n"
            "open file CON\nwrite string \"shown\\n\"\n");
  e2e::Process p = e2e::run_process(
      {kHalvoran, "--each", "open.scr", "--out", "out/{/.}.txt", "--files", "res/{/.}", "a.im", "b.im"}, dir.path);
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
  for (const char* image : {"a", "b"}) {
    SCOPED_TRACE(image);
    EXPECT_EQ(files_under(dir.path / "res" / image), (Files{{"notes.txt", "noted\r\n"}}));
    EXPECT_EQ(dir.read(std::string("out/") + image + ".txt"), "shown\n");
  }
}

// The README's recipes, run: GNU parallel handing each process many images
// on this machine (as arguments, and as blocks of names down a pipe), xargs
// sharing the names out, and
// on "other machines" reached through a stand-in for ssh that runs each
// command in a folder of its own, with the macro and the configuration sent
// along, the images sent and the outputs brought back.
TEST(EachImage, ParallelHandsEachProcessManyImagesHereAndOnOtherMachines) {
  constexpr int kImages = 60;
  e2e::TempDir dir;
  std::string names;
  for (int i = 0; i < kImages; ++i) {
    std::string name = "img" + std::to_string(i) + ".im";
    dir.write(name, app_e2e::squares(i, 1 + i % 5));
    names += " " + name;
  }
  dir.write("lines.scr", kRegionsToConsole);
  dir.write("halvoran.cfg", e2e::kConfigNone);
  const fs::path hosts = dir.meta / "hosts", ssh = dir.meta / "ssh", calls = dir.meta / "calls";
  std::ofstream(ssh) << R"sh(#!/bin/sh
# ssh [OPTIONS] HOST [--] COMMAND: the command runs in the host's own folder
while [ $# -gt 0 ]; do case "$1" in -l|-p|-o|-S) shift 2 ;; -*) shift ;; *) break ;; esac; done
host=$1; shift; [ "$1" = "--" ] && shift
mkdir -p "$SSH_HOSTS/$host" && cd "$SSH_HOSTS/$host" && HOME=$PWD exec sh -c "$*"
)sh";
  fs::create_directories(dir.meta / "bin");
  std::ofstream(dir.meta / "bin" / "halvoran") << "#!/bin/sh\necho \"$PWD $#\" >> \"$HALVORAN_STARTS\"\nexec '" << kHalvoran
                                               << "' \"$@\"\n";
  fs::permissions(ssh, fs::perms::owner_all);
  fs::permissions(dir.meta / "bin" / "halvoran", fs::perms::owner_all);
  const std::string path = "PATH=" + (dir.meta / "bin").string() + ":" + std::getenv("PATH");
  e2e::Process run = e2e::run_process(
      {"/bin/sh", "-c",
       "halvoran --each lines.scr --out 'alone/{/.}.txt'" + names +
           " && parallel --will-cite -X -j 4 --bner @@ halvoran --each lines.scr --out 'here/{/.}.txt' :::" + names +
           " && printf '%s\\n'" + names +
           " | parallel --will-cite --pipe --block 200 --bner @@ halvoran --each lines.scr --out 'piped/{/.}.txt' -" +
           " && printf '%s\\n'" + names +
           " | xargs -d '\\n' -P 4 -n 16 halvoran --each lines.scr --out 'shared/{/.}.txt'" +
           " && parallel --will-cite -X --bner @@ --ssh '" + ssh.string() +
           "' --sshlogin 2/host1,2/host2 --basefile lines.scr --basefile halvoran.cfg --transferfile {} "
           "--return 'out/@@.txt' --cleanup halvoran --each lines.scr --out 'out/{/.}.txt' :::" + names},
      // parallel hands a remote command to $SHELL, which a login sets and a bare environment may not.
      dir.path, "", {path, "SHELL=/bin/sh", "HALVORAN_STARTS=" + calls.string(), "SSH_HOSTS=" + hosts.string()}, 300);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (int i = 0; i < kImages; ++i) {
    std::string name = "img" + std::to_string(i) + ".txt";
    std::string alone = dir.read("alone/" + name);
    EXPECT_NE(alone, "") << name;
    EXPECT_EQ(dir.read("here/" + name), alone) << name;
    EXPECT_EQ(dir.read("piped/" + name), alone) << name;
    EXPECT_EQ(dir.read("shared/" + name), alone) << name;
    EXPECT_EQ(dir.read("out/" + name), alone) << name;
  }
  // Both machines ran halvoran over several images a process, and kept nothing.
  std::vector<std::string> starts = e2e::split_lines(e2e::read_file(calls));
  // The pipe's blocks went to several processes (each with the 5 words that end in -).
  EXPECT_GE(std::count(starts.begin(), starts.end(), dir.path.string() + " 5"), 2) << e2e::read_file(calls);
  for (const char* host : {"host1", "host2"}) {
    bool many = false;
    for (const std::string& line : starts)
      if (line.rfind((hosts / host).string() + " ", 0) == 0) many = many || std::stoi(line.substr(line.rfind(' ') + 1)) > 6;
    EXPECT_TRUE(many) << host << "\n" << e2e::read_file(calls);
    for (const auto& e : fs::recursive_directory_iterator(hosts / host))
      EXPECT_FALSE(e.path().extension() == ".im" || e.path().extension() == ".txt") << e.path();
  }
}

// Runs argv in cwd with standard error on a pseudo-terminal (standard
// output too when asked, else /dev/null, as standard input); returns what
// the terminal was sent.
std::string terminal_output(std::vector<std::string> argv, const fs::path& cwd, bool output_too = false) {
  int terminal = -1;
  std::fflush(nullptr);
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return "(no pseudo-terminal)";
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(null, 0);
    if (!output_too) dup2(null, 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(terminal, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(terminal);
  waitpid(pid, nullptr, 0);
  return got;
}

TEST(EachImage, AProgressLineOnATerminalOnlyForARunOverASecond) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.write("nap.scr", "run sleep 0.3\n");
  dir.write("quick.scr", kRegionsToConsole);
  const std::vector<std::string> slow = {kHalvoran, "--each", "nap.scr", "a.im", "a.im", "a.im", "a.im", "a.im"};
  std::string shown = terminal_output(slow, dir.path);
  EXPECT_NE(shown.find("\r5 of 5 images, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" a second, 0:00 left"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << shown;   // the last figures stay; the terminal's line end
  EXPECT_EQ(terminal_output({kHalvoran, "--each", "quick.scr", "a.im", "a.im"}, dir.path), "");
  // The outputs on the same terminal: their lines, not a progress line among them.
  EXPECT_EQ(terminal_output(slow, dir.path, true), "");
  // Not a terminal: nothing, however long the run.
  e2e::Process p = e2e::run_process(slow, dir.path);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "");
}

// A run whose first image is slow and the rest quick: the progress line's
// last state counts every image, even when the last ones came faster than
// the line is redrawn.
TEST(EachImage, TheProgressLineEndsCountingEveryImage) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  dir.write("slow-once.sh", "[ -e once ] || { sleep 1.2; : > once; }\n");
  dir.write("first-slow.scr", "run sh slow-once.sh\n");
  constexpr int kImages = 40;
  std::vector<std::string> argv = {kHalvoran, "--each", "first-slow.scr"};
  for (int i = 0; i < kImages; ++i) argv.push_back("a.im");
  std::string shown = terminal_output(argv, dir.path);
  std::size_t last = shown.rfind("\r");
  last = shown.rfind("\r", last == 0 ? 0 : last - 1);   // the terminal's line end is \r\n
  ASSERT_NE(last, std::string::npos) << shown;
  const std::string every = std::to_string(kImages) + " of " + std::to_string(kImages) + " images, ";
  EXPECT_EQ(shown.compare(last + 1, every.size(), every), 0) << shown;
  // It was drawn before the end too, with fewer.
  EXPECT_NE(shown.find("\r1 of " + std::to_string(kImages) + " images, "), std::string::npos) << shown;
}

}  // namespace
