// Robustness: long pseudo-random key sequences (fixed seeds) through the
// headless runner, in a folder with a few small images, on the VGA screen
// (one seed with a short heap) and on the console. Every run must end
// cleanly, by a way out of the program (exit 0) or by running out of keys
// (exit 3): never a signal, another code, a sanitizer report or a hang.
// Keys that start child programs are never generated: Alt-Z (the shell,
// also from message boxes and help), Alt-F9 (the editor) and 's' (Option's
// Suspend); the Suspend item can still be reached with the arrows and
// Enter, so COMSPEC names a program that returns at once. '/' and '\' are
// left out so that typed paths stay inside the temporary folder; 'x' and
// Alt-X are left out so that runs last.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "e2e/app_support.h"

namespace {

struct Weighted {
  std::string token;
  int weight;
};

std::vector<Weighted> key_pool(bool typing_heavy) {
  std::vector<Weighted> pool;
  for (const char* k : {"Up", "Down", "Enter", "Esc"}) pool.push_back({k, 12});
  for (const char* k : {"Left", "Right"}) pool.push_back({k, 6});
  for (const char* k : {"Tab", "Home", "End", "PgUp", "PgDn", "C-Home", "Backspace", "Space", "Ins", "Del"})
    pool.push_back({k, 3});
  for (const char* k : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "S-F1", "S-F2", "S-F3", "S-F5",
                        "S-F6"})
    pool.push_back({k, 2});
  for (const char* k : {"A-F", "A-S", "A-E", "A-I", "A-O", "A-W", "A-P", "A-D", "A-C", "A-B", "A-M", "A-1", "A-2"})
    pool.push_back({k, 2});
  const int letter = typing_heavy ? 6 : 3;
  for (char c : std::string("abcdefghijklmnopqrtuvwyz0123456789")) pool.push_back({std::string("\"") + c + "\"", letter});
  for (char c : std::string("FLQNY+-.*?_!=:")) pool.push_back({std::string("\"") + c + "\"", 1});
  pool.push_back({"\"\\\"\"", 1});   // a double quote
  return pool;
}

// Deterministic on every platform: mt19937's output is fixed by the
// standard, and the weighted pick uses plain modulo.
std::vector<std::string> key_tokens(uint32_t seed, int keys, bool typing_heavy) {
  const std::vector<Weighted> pool = key_pool(typing_heavy);
  int total = 0;
  for (const Weighted& w : pool) total += w.weight;
  std::mt19937 rng(seed);
  std::vector<std::string> tokens;
  for (int i = 0; i < keys; ++i) {
    int pick = static_cast<int>(rng() % static_cast<uint32_t>(total));
    for (const Weighted& w : pool) {
      if (pick < w.weight) {
        tokens.push_back(w.token);
        break;
      }
      pick -= w.weight;
    }
  }
  return tokens;
}

struct RandomCase {
  const char* name;
  uint32_t seed;
  int keys;
  bool with_images;     // images on the command line (else the title box)
  bool typing_heavy;
  long heap_limit;      // 0: none
  const char* config = e2e::kConfigVga64;
};
std::ostream& operator<<(std::ostream& os, const RandomCase& c) { return os << c.name; }

constexpr int kCheckpointEvery = 20;
constexpr int kMaxRuns = 400;

class RandomKeys : public ::testing::TestWithParam<RandomCase> {};

// A way out of the program (Enter on eXit, say) ends a run early; the next
// run, in the same folder, goes on from the last checkpoint reached (a text
// capture every few keys), until every key has been fed.
TEST_P(RandomKeys, EveryRunEndsCleanly) {
  namespace fs = std::filesystem;
  const RandomCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im", "c.im"});
  dir.write("halvoran.cfg", c.config);
  // A square with a dark disc and a checker of blobs give the region and
  // line commands work.
  dir.write("shapes.im", app_e2e::im_bytes([](int x, int y) {
              if (x > 30 && x < 90 && y > 30 && y < 90) return (x - 40) * (x - 40) + (y - 60) * (y - 60) < 100 ? 20 : 220;
              return (x / 16 + y / 16) % 3 == 0 ? 60 : 140;
            }));
  // The help file lets F1 open the viewer; with a short heap it says
  // "Not Enough Memory" and the session goes on.
  const std::filesystem::path help = app_e2e::built_help();
  ASSERT_TRUE(std::filesystem::exists(help)) << "the build makes " << help;
  dir.copy_in(help);
  const std::vector<std::string> tokens = key_tokens(c.seed, c.keys, c.typing_heavy);
  const fs::path checkpoints = dir.meta / "cp";

  std::size_t next = 0;
  int runs = 0, last_status = -1;
  while (next < tokens.size() && runs < kMaxRuns) {
    fs::remove_all(checkpoints);
    fs::create_directory(checkpoints);
    std::string script;
    for (std::size_t i = next; i < tokens.size(); ++i) {
      script += tokens[i] + " ";
      if ((i + 1) % kCheckpointEvery == 0) script += "@text " + (checkpoints / std::to_string(i + 1)).string() + "\n";
    }
    std::ofstream(dir.meta / "keys.txt", std::ios::binary) << script;

    std::vector<std::string> args = {e2e::headless_binary(), "--keys", (dir.meta / "keys.txt").string(), "--log",
                                     (dir.meta / "events.log").string()};
    if (c.heap_limit) {
      args.push_back("--heap-limit");
      args.push_back(std::to_string(c.heap_limit));
    }
    args.push_back("--");
    if (c.with_images)
      for (const char* image : {"a.im", "b.im", "shapes.im"}) args.push_back(image);

    e2e::Process p = e2e::run_process(args, dir.path, "", {"COMSPEC=/bin/true"}, 60);
    ++runs;
    last_status = p.status;
    const std::string where = "seed " + std::to_string(c.seed) + ", run " + std::to_string(runs) + " from key " +
                              std::to_string(next);
    ASSERT_FALSE(p.timed_out) << where << ": no end within 60 s";
    ASSERT_TRUE(p.status == 0 || p.status == 3) << where << ": status " << p.status << "\n" << p.err;
    ASSERT_EQ(p.err.find("runtime error"), std::string::npos) << where << "\n" << p.err;
    ASSERT_EQ(p.err.find("Sanitizer"), std::string::npos) << where << "\n" << p.err;
    // The program never replaced itself.
    for (const std::string& line : e2e::split_lines(e2e::read_file(dir.meta / "events.log")))
      ASSERT_NE(line.rfind("exec ", 0), 0u) << where << ": " << line;
    if (p.status == 3) break;

    std::size_t reached = next;
    for (const auto& e : fs::directory_iterator(checkpoints))
      reached = std::max<std::size_t>(reached, std::stoul(e.path().filename().string()));
    // An end before the first checkpoint would repeat itself: skip those keys.
    next = reached > next ? reached : next + kCheckpointEvery;
  }
  std::printf("seed %u: %d runs, the last ended with %d\n", c.seed, runs, last_status);
  EXPECT_LT(runs, kMaxRuns) << "most runs ended at once";
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomKeys,
    ::testing::Values(RandomCase{"TitleStart", 1, 5000, false, false, 0},
                      RandomCase{"ImagesStart", 2, 5000, true, false, 0},
                      RandomCase{"ImagesTyping", 3, 5000, true, true, 0},
                      RandomCase{"TitleTyping", 4, 5000, false, true, 0},
                      RandomCase{"ShortHeap", 5, 5000, true, false, 120000},
                      // The same dialogues on the console.
                      RandomCase{"Console", 6, 5000, true, true, 0, e2e::kConfigNone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
