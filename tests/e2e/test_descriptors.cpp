// Descriptors over hundreds of saves: the workbench's F3, a run over many
// images with its outputs and files, and the converter's import into a
// folder each leave the number of open descriptors where it was. The runs
// over many files get a descriptor limit a few above what one save needs,
// so that one left open per save soon ends the saves; the run over many
// images counts its own descriptors at every image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"
#include "support/sample_data.h"

namespace {

constexpr int kFiles = 200;

// argv run by the shell under a limit of descriptors.
e2e::Process run_limited(int descriptors, const std::vector<std::string>& argv, const e2e::TempDir& dir) {
  std::string command = "ulimit -n " + std::to_string(descriptors) + " && exec";
  for (const std::string& a : argv) command += " '" + a + "'";
  return e2e::run_process({"/bin/sh", "-c", command}, dir.path, "", {}, 120);
}

TEST(Descriptors, HundredsOfWorkbenchSavesFitInAFewDescriptors) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.copy_in(sample_data::image("coins.im"), "a.im");
  std::string keys;
  for (int i = 0; i < kFiles; ++i) keys += " F3 \"s" + std::to_string(i) + ".im\" Enter";
  e2e::Process p = run_limited(12, {e2e::headless_binary(), "--type", keys + " A-X", "--", "a.im"}, dir);
  EXPECT_EQ(p.status, 0) << p.err;
  for (int i = 0; i < kFiles; ++i) ASSERT_EQ(dir.read("s" + std::to_string(i) + ".im"), dir.read("a.im")) << i;
}

TEST(Descriptors, TheConverterImportsHundredsOfPicturesInAFewDescriptors) {
  e2e::TempDir dir;
  std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran-im", "import"};
  for (int i = 0; i < kFiles; ++i) {
    dir.write("p" + std::to_string(i) + ".pgm", std::string("P5\n4 4\n255\n0123456789abcdef"));
    argv.push_back("p" + std::to_string(i) + ".pgm");
  }
  argv.insert(argv.end(), {"-o", "out"});
  e2e::Process p = run_limited(10, argv, dir);
  EXPECT_EQ(p.status, 0) << p.err;
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(dir.exists("out/p" + std::to_string(i) + ".im")) << i;
}

// Each image's last statement runs a script that counts the descriptors of
// the halvoran above it, into the image's output.
TEST(Descriptors, EveryImageOfARunMeetsTheSameNumberOfDescriptors) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  dir.write("count.sh",
            "p=$PPID\n"
            "until case $(cat /proc/$p/comm) in halvoran*) true ;; *) false ;; esac; do\n"
            "  p=$(cut -d ' ' -f 4 /proc/$p/stat); [ \"$p\" -gt 1 ] || exit 1\n"
            "done\n"
            // Not the pipe that tells halvoran the exec went well, which it may still hold.
            "ls -l /proc/$p/fd | grep -e '->' | grep -vc 'pipe:'\n");
  dir.write("job.scr",
            "threshold at 100\nwrite result thr.im\nopen file regions.txt\nwrite string \"x\"\nclose file\n"
            "run sh count.sh\n");
  std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran", "--each", "job.scr", "--out",
                                   "out/{/.}.txt", "--files", "res/{/.}"};
  for (int i = 0; i < kFiles; ++i) {
    dir.copy_in(sample_data::image("coins.im"), "i" + std::to_string(i) + ".im");
    argv.push_back("i" + std::to_string(i) + ".im");
  }
  e2e::Process p = e2e::run_process(argv, dir.path, "", {}, 120);
  EXPECT_EQ(p.status, 0) << p.err;
  const std::string first = dir.read("out/i0.txt");
  ASSERT_GT(std::stoi(first), 2) << first;
  for (int i = 1; i < kFiles; ++i) ASSERT_EQ(dir.read("out/i" + std::to_string(i) + ".txt"), first) << i;
  EXPECT_TRUE(dir.exists("res/i" + std::to_string(kFiles - 1) + "/thr.im"));
}

}  // namespace
