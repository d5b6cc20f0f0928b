// The allocation and write fault sweep: one realistic session (three
// images loaded, threshold, contour, find, write region, Burns, histogram,
// a saved image, printed pages, pull-downs, help) is run once for every far-heap
// allocation and once for every disk write it makes, that one failing. Each
// run must end without a crash or a sanitizer report, with every image file
// on disk either its earlier bytes or complete, and nothing half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSession =
    "open image\n"
    "read image coins.im\n"
    "open image\n"
    "read image shapes.im\n"
    "threshold at 128\n"
    "contour at 128\n"
    "find regions where ( area > 20 )\n"
    "open file regions.txt\n"
    "write region id, \" \", area, \"\\n\"\n"
    "close file\n"
    "find lines\n"
    "histogram\n"
    "write image out.im\n"
    "print screen\n";
// "y" lets the macro's `write image` replace the earlier out.im; after the
// macro two pull-downs, help and a page printed with Alt-P, then leave.
// The capture before Alt-X shows that the session read every key up to
// there (none of them ends the program); spare keys after it answer the
// message boxes that a fault brings up.
constexpr const char* kKeys =
    "\"y\" \"e\" Down Esc \"i\" Esc F1 Esc A-P @text end.txt A-X Esc Esc Esc Esc A-X";

const std::set<std::string> kInputs = {"cat.im", "coins.im", "shapes.im", "halvoran.hlp", "halvoran.cfg", "s.scr"};
const std::set<std::string> kOutputs = {"out.im", "lpt1-0001.png", "lpt1-0002.png", "regions.txt"};

std::vector<uint8_t> earlier_image() {
  return app_e2e::im_bytes([](int x, int y) { return (x * 3 + y) % 256; });
}

void prepare(const e2e::TempDir& dir) {
  for (const fs::path& p : fs::directory_iterator(dir.path)) fs::remove_all(p);
  for (const char* name : {"cat.im", "coins.im", "shapes.im"}) dir.copy_in(sample_data::image(name));
  dir.copy_in(sample_data::help_file());
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.write("s.scr", kSession);
  dir.write("out.im", earlier_image());
}

e2e::Process session(const e2e::TempDir& dir, const std::vector<std::string>& fault) {
  std::string keys = kKeys;
  keys.replace(keys.find("end.txt"), 7, (dir.meta / "end.txt").string());
  std::vector<std::string> args = {e2e::headless_binary(), "--type", keys, "--log", (dir.meta / "log").string()};
  args.insert(args.end(), fault.begin(), fault.end());
  args.insert(args.end(), {"--", "cat.im", "s.scr"});
  return e2e::run_process(args, dir.path, "", {}, 120);
}

struct Baseline {
  long allocations = 0, writes = 0;
  std::string image;
};

// The fault-free run: the session's own counts and its complete files.
Baseline baseline() {
  e2e::TempDir dir;
  prepare(dir);
  e2e::Process p = session(dir, {"--counts", (dir.meta / "counts").string()});
  Baseline b;
  EXPECT_EQ(p.status, 0) << p.err;
  std::istringstream counts(e2e::read_file(dir.meta / "counts"));
  std::string word;
  counts >> word >> b.allocations >> word >> b.writes;
  b.image = dir.read("out.im");
  EXPECT_EQ(b.image.size(), 16512u);
  const std::vector<uint8_t> earlier = earlier_image();
  EXPECT_TRUE(b.image != std::string(earlier.begin(), earlier.end())) << "the session replaces out.im";
  EXPECT_EQ(e2e::read_png(dir.file("lpt1-0002.png")).width, 320);
  EXPECT_TRUE(dir.exists("regions.txt"));
  return b;
}

// How a faulty run ended: cleanly, refused at start-up (too little memory
// for the program's own planes ends it with "Not Enough Memory" and 0, as
// the program has always done), or with what went wrong.
struct Outcome {
  bool startup = false;
  std::string fault;
};

Outcome faulty_run(const Baseline& b, const std::string& option, long n) {
  e2e::TempDir dir;
  prepare(dir);
  const std::string earlier = dir.read("out.im");
  e2e::Process p = session(dir, {option, std::to_string(n)});
  Outcome outcome;
  std::ostringstream why;
  if (p.timed_out) why << "no end; ";
  if (p.status != 0 && p.status != 3) why << "status " << p.status << "; ";
  if (!fs::exists(dir.meta / "end.txt")) {
    outcome.startup = p.status == 0 && p.out.rfind("Not Enough Memory", 0) == 0 &&
                      e2e::read_file(dir.meta / "log") == "exit 0\n";
    if (!outcome.startup) why << "ended before the session did: " << p.out.substr(0, 200) << "; ";
  }
  if (p.err.find("Sanitizer") != std::string::npos || p.err.find("runtime error") != std::string::npos)
    why << "sanitizer: " << p.err << "; ";
  const std::string image = dir.read("out.im");
  if (image != earlier && image != b.image) why << "out.im neither earlier nor complete (" << image.size() << " bytes); ";
  // A page may show another screen (a message, say), but whole.
  for (const char* page : {"lpt1-0001.png", "lpt1-0002.png"})
    if (dir.exists(page) && e2e::read_png(dir.file(page)).width != 320) why << "a truncated " << page << "; ";
  for (const fs::path& f : fs::directory_iterator(dir.path)) {
    const std::string name = f.filename().string();
    if (!kInputs.count(name) && !kOutputs.count(name)) why << "left behind: " << name << "; ";
  }
  if (!why.str().empty()) outcome.fault = option + " " + std::to_string(n) + ": " + why.str();
  return outcome;
}

TEST(FaultSweep, EveryAllocationAndEveryWriteFailingInTurnEndsCleanly) {
  const Baseline b = baseline();
  ASSERT_GT(b.allocations, 0);
  ASSERT_GT(b.writes, 0);
  std::vector<std::pair<std::string, long>> runs;
  for (long n = 1; n <= b.allocations; ++n) runs.emplace_back("--fail-alloc", n);
  for (long n = 1; n <= b.writes; ++n) runs.emplace_back("--fail-write", n);

  const std::size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::string> faults;
  std::size_t startup = 0;
  for (std::size_t first = 0; first < runs.size(); first += workers) {
    std::vector<std::future<Outcome>> batch;
    for (std::size_t i = first; i < std::min(runs.size(), first + workers); ++i)
      batch.push_back(std::async(std::launch::async, faulty_run, std::cref(b), runs[i].first, runs[i].second));
    for (auto& f : batch) {
      Outcome o = f.get();
      if (!o.fault.empty()) faults.push_back(o.fault);
      if (o.startup) ++startup;
    }
  }
  std::cout << "fault sweep: " << b.allocations << " allocations and " << b.writes << " writes swept, "
            << runs.size() << " runs, " << runs.size() - faults.size() << " clean endings (" << startup
            << " of them the start-up's own \"Not Enough Memory\")\n";
  for (const std::string& why : faults) ADD_FAILURE() << why;
}

}  // namespace
