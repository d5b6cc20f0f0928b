// The host options and the DOS devices from the outside: `--config FILE`
// for both programs, the device names in macros run in batch, and a folder
// of a few hundred generated images run one process per image by GNU
// parallel, each output checked against a plain loop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kHalvoran = std::string(HALVORAN_BIN_DIR) + "/halvoran";

// One line per region of more than 20 pixels, sent down standard output.
const char kRegionsToConsole[] =
    "contour at 128\n"
    "find regions where ( area > 20 )\n"
    "open file CON\n"
    "write region id \" \" area \"\\n\"\n"
    "close file\n";

TEST(ConfigOption, ReplacesTheFileInTheCurrentFolder) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);   // would open the display
  dir.write("lines.scr", kRegionsToConsole);
  dir.write("a.im", app_e2e::squares(1, 3));
  std::ofstream(dir.meta / "batch.cfg", std::ios::binary) << e2e::kConfigNone;
  e2e::Process p = e2e::run_process({kHalvoran, "--config", (dir.meta / "batch.cfg").string(), "a.im", "lines.scr"},
                                    dir.path);
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(e2e::split_lines(p.out).size(), 3u) << p.out;   // the three squares, in batch

  // The runner takes it among its own options; the result side shows it was read.
  std::ofstream(dir.meta / "left.cfg", std::ios::binary) << "Halvoran V1.7\nDISPLAY = VGA64\nRESULT_WINDOW = LEFT\n";
  e2e::Options options;
  options.runner_options = {"--config", (dir.meta / "left.cfg").string()};
  e2e::Run with = e2e::run(dir, "A-X", {"a.im"}, options);
  e2e::Run without = e2e::run(dir, "A-X", {"a.im"});
  EXPECT_EQ(with.status, 0);
  EXPECT_NE(app_e2e::result_marker_col(with), app_e2e::result_marker_col(without));
}

TEST(ConfigOption, AFileThatCannotBeReadStopsBeforeTheProgram) {
  e2e::TempDir dir;
  e2e::Process p = e2e::run_process({kHalvoran, "--config", "missing.cfg"}, dir.path);
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("cannot read the configuration file missing.cfg"), std::string::npos) << p.err;
  e2e::Options options;
  options.runner_options = {"--config", "missing.cfg"};
  e2e::Run r = e2e::run(dir, "A-X", {}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read the configuration file"), std::string::npos) << r.err;
}

// What is no ordinary file stops start-up at once instead of hanging it
// (a FIFO nobody writes to) or flooding it (a link to /dev/zero).
TEST(ConfigOption, OnlyAnOrdinaryFileIsTaken) {
  e2e::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.cfg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.file("zero.cfg"));
  for (const char* name : {"fifo.cfg", "zero.cfg", "NUL", "con.cfg"}) {
    e2e::Process p = e2e::run_process({kHalvoran, "--config", name}, dir.path);
    EXPECT_EQ(p.status, 2) << name;
    EXPECT_NE(p.err.find(std::string("cannot read the configuration file ") + name), std::string::npos) << p.err;
  }
}

TEST(DeviceNames, MacroOutputGoesToTheDeviceWhateverFolderExtensionOrCase) {
  struct Case {
    const char* name;
    const char* printed_to;   // the printer's text file, or empty
    bool on_console;
  } cases[] = {
      {"CON", "", true},           {"sub\\con.txt", "", true}, {"NUL", "", false},        {"Nul.Out", "", false},
      {"PRN", "lpt1.txt", false},  {"lpt1.lst", "lpt1.txt", false}, {"sub/LPT2.TXT", "lpt2.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    dir.write("halvoran.cfg", e2e::kConfigNone);
    dir.write("a.im", app_e2e::squares(2, 2));
    dir.write("out.scr", std::string("contour at 128\nfind regions where ( area > 20 )\nopen file ") + c.name +
                             "\nwrite region \"region \" id \"\\n\"\nclose file\n");
    e2e::Process p = e2e::run_process({kHalvoran, "a.im", "out.scr"}, dir.path);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, c.on_console ? "region 3\nregion 4\n" : "");
    std::vector<std::string> names = app_e2e::folder_names(dir);
    std::vector<std::string> expected = {"a.im", "halvoran.cfg", "out.scr"};
    if (*c.printed_to) {
      expected.push_back(c.printed_to);
      EXPECT_EQ(dir.read(c.printed_to), "region 3\r\nregion 4\r\n");
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

// GNU parallel, one process per image over all cores, each with its own
// output file; every output must be what a plain loop gives for that image.
TEST(ManyImages, ParallelRunsGiveEveryImageItsOwnOutput) {
  constexpr int kImages = 300;
  e2e::TempDir dir;
  fs::create_directory(dir.file("images"));
  for (int i = 0; i < kImages; ++i) dir.write("images/img" + std::to_string(i) + ".im", app_e2e::squares(i, 1 + i % 5));
  dir.write("lines.scr", kRegionsToConsole);
  dir.write("batch.cfg", e2e::kConfigNone);
  const std::string job = "'" + kHalvoran + "' --config batch.cfg {} lines.scr < /dev/null > ";
  e2e::Process run = e2e::run_process(
      {"/bin/sh", "-c",
       "mkdir par loop && parallel --will-cite -j " + std::to_string(std::thread::hardware_concurrency()) + " \"" +
           job + "par/{/.}.txt\" ::: images/*.im && for f in images/*.im; do n=${f##*/}; '" + kHalvoran +
           "' --config batch.cfg $f lines.scr < /dev/null > loop/${n%.im}.txt || exit 1; done"},
      dir.path, "", {}, 300);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (int i = 0; i < kImages; ++i) {
    std::string name = "img" + std::to_string(i) + ".txt";
    std::string par = dir.read("par/" + name), loop = dir.read("loop/" + name);
    EXPECT_FALSE(par.empty()) << name;
    EXPECT_EQ(par, loop) << name;
  }
}

}  // namespace
