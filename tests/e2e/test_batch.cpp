// Batch runs: the workbench itself with DISPLAY = NONE, image files and a
// macro on the command line and nothing on standard input. The macro runs
// to its end, every question takes its cancelling answer, the program ends
// with exit code 0, and the output file holds exactly what was written.
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner.h"
#include "support/im_files.h"
#include "support/region_areas.h"
#include "support/sample_data.h"

namespace {

struct Batch {
  int status = -1;   // exit code, 128 + signal, -1 on timeout
  std::string out;
};

// Runs bin/halvoran in the folder with empty standard input.
Batch run_batch(const e2e::TempDir& dir, const std::vector<std::string>& args, int timeout_s = 30) {
  const std::filesystem::path out = dir.meta / "batch-stdout.txt";
  std::vector<std::string> argv_s = {std::string(HALVORAN_BIN_DIR) + "/halvoran"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::fflush(nullptr);   // the child must not write this process's buffered output again
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || fd < 0 || chdir(dir.path.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Batch b;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  int ws = 0;
  for (;;) {
    if (waitpid(pid, &ws, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &ws, 0);
      b.out = e2e::read_file(out);
      return b;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  b.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  b.out = e2e::read_file(out);
  return b;
}

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("halvoran.cfg", e2e::kConfigNone); }
  e2e::TempDir dir;
};

TEST_F(BatchRun, MacroAfterTwoImagesWritesExactlyItsOutput) {
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  dir.copy_in(sample_data::image("steps.im"), "b.im");
  // The current buffer is the last image loaded; the next one is the first.
  dir.write("run.scr",
            "set inform off\n"
            "open file out.txt\n"
            "display next image\n"
            "contour at 100\n"
            "find regions where ( area > 1100 )\n"
            "write string \"a.im\\n\"\n"
            "write region id \"\\t\" area \"\\n\"\n"
            "display next image\n"
            "contour at 100\n"
            "write string \"b.im\\n\"\n"
            "write region id \" \" left \"-\" right \"\\n\"\n"
            "close file\n");
  Batch b = run_batch(dir, {"a.im", "b.im", "run.scr"});
  EXPECT_EQ(b.status, 0) << b.out;
  // a.im: the areas above 1100 from a flood fill of the image. b.im: its
  // bands of 16 columns are grey round(k x 255 / 7), at or above 100 from
  // band 3 (column 48) on; the framed work area ends before column 127.
  std::string want = "a.im\r\n";
  for (auto [label, area] : region_areas::of(im_files::plane_of(sample_data::image("shapes.im")), 100))
    if (area > 1100) want += std::to_string(label) + "    " + std::to_string(area) + "\r\n";
  EXPECT_EQ(dir.read("out.txt"), want + "b.im\r\n3 48-126\r\n");
}

TEST_F(BatchRun, QuestionsTakeTheirCancellingAnswer) {
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  // Every statement here waits for the user somewhere.
  dir.write("ask.scr",
            "open file out.txt\n"
            "write string \"start\\n\"\n"
            "threshold\n"
            "contour\n"
            "stretch\n"
            "wait\n"
            "message \"a message\"\n"
            "read image\n"
            "read image a.im\n"
            "write image\n"
            "rename image\n"
            "display buffers\n"
            "display regions\n"
            "bogus statement\n"
            "write string \"end\\n\"\n"
            "close file\n");
  Batch b = run_batch(dir, {"a.im", "ask.scr"});
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(dir.read("out.txt"), "start\r\nend\r\n");
  EXPECT_NE(b.out.find("a message"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("Error at statement"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("Overwrite? [y/n/ESC]"), std::string::npos) << b.out;
  for (const std::string& line : e2e::split_lines(b.out))   // no prompt runs into what follows
    EXPECT_TRUE(line.find("Continue") == std::string::npos || line == "Press Any Key To Continue") << line;
}

// With the input ended, the Esc given for each key ends the line the box
// left open, so one message never runs into the next. Keys that come in
// on a pipe are typed keys: they are answered and print nothing.
TEST_F(BatchRun, EveryMessageEndsItsLineWhenTheInputHasEnded) {
  dir.write("two.scr", "message \"SquareFrame\"\nmessage \"SquareHole\"\nthreshold\n");
  dir.copy_in(sample_data::image("shapes.im"), "a.im");
  Batch b = run_batch(dir, {"a.im", "two.scr"});
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.out, "SquareFrame\nPress Any Key To Continue\nSquareHole\nPress Any Key To Continue\n");

  e2e::Process typed = e2e::run_process({std::string(HALVORAN_BIN_DIR) + "/halvoran", "a.im", "two.scr"},
                                        dir.path, "xy");
  EXPECT_EQ(typed.status, 0);
  // The threshold slider then finds the input ended and ends the line.
  EXPECT_EQ(typed.out, "SquareFrame\nPress Any Key To ContinueSquareHole\nPress Any Key To Continue\n");
}

TEST_F(BatchRun, MacroThatNeverEndsItsLastStatementStillEnds) {
  dir.write("cut.scr", "message \"one\"\nset window to 1 2");
  Batch b = run_batch(dir, {"cut.scr"});
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_NE(b.out.find("one"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("Error at"), std::string::npos) << b.out;
}

TEST_F(BatchRun, SampleMeasureMacroMeasuresEverySampleImage) {
  const std::vector<std::string> images = sample_data::image_names();
  for (const std::string& im : images) dir.copy_in(sample_data::image(im));
  dir.copy_in(sample_data::macro("measure.scr"));
  ASSERT_FALSE(images.empty());
  Batch b = run_batch(dir, {"measure.scr"});
  EXPECT_EQ(b.status, 0) << b.out;
  std::string text = dir.read("regions.txt");
  ASSERT_FALSE(text.empty()) << b.out;
  for (const std::string& im : images) EXPECT_NE(text.find(im + "\r\n"), std::string::npos) << im;
  // Every line ends with CR LF and nothing else was written.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << at;
  EXPECT_EQ(text.back(), '\n');
  // The square frame of shapes.im: its area from a flood fill, its box the
  // painted rectangle (columns 8..55, rows 8..49), its perimeter the steps
  // of its 48 x 42 outline traced 8-connected.
  const int frame_area = region_areas::of(im_files::plane_of(sample_data::image("shapes.im")), 128).at(3);
  const std::string frame_line = "shapes.im\r\n  region 3  area " + std::to_string(frame_area) + "  perimeter " +
                                 std::to_string(2 * 47 + 2 * 41) + "  box 8 8 55 49\r\n";
  EXPECT_NE(text.find(frame_line), std::string::npos) << frame_line;
}

TEST_F(BatchRun, SampleRecognitionMacroNamesTheShapes) {
  dir.copy_in(sample_data::image("shapes.im"));
  for (const char* name : {"recognize.scr", "shapes.db"}) dir.copy_in(sample_data::macro(name));
  Batch b = run_batch(dir, {"recognize.scr"});
  EXPECT_EQ(b.status, 0) << b.out;
  std::vector<std::string> names;
  const std::string press = "Press Any Key To Continue";
  std::size_t start = 0;
  for (std::size_t at; (at = b.out.find(press, start)) != std::string::npos; start = at + press.size()) {
    std::string box = b.out.substr(start, at - start);
    while (!box.empty() && box.back() == '\n') box.pop_back();
    names.push_back(box.substr(box.rfind('\n') + 1));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SquareFrame", "SquareHole", "Island", "Disk", "Ring", "Triangle",
                                             "SmallSquare", "SmallSquare", "SmallSquare"}))
      << b.out;
}

// Someone at the other end of two pipes: the program's input and output.
// Reads the output until it shows `until` (at most timeout_ms), and gives
// what was read.
std::string read_until(int fd, const std::string& until, int timeout_ms) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.find(until) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// A macro's console output is held while it runs, and still everything it
// wrote and what the program asks is out before the program waits for the
// answer; the rest comes at the macro's end.
TEST_F(BatchRun, ConsoleOutputIsOutBeforeTheProgramWaitsForAKey) {
  dir.copy_in(sample_data::image("shapes.im"));
  dir.write("job.scr",
            "open file CON\nwrite string \"before\\n\"\nclose file\n"
            "oops\n"
            "open file CON\nwrite string \"after\\n\"\nclose file\n");
  int to_program[2], from_program[2];
  ASSERT_EQ(pipe(to_program), 0);
  ASSERT_EQ(pipe(from_program), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_program[0], 0);
    dup2(from_program[1], 1);
    dup2(from_program[1], 2);
    for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) close(fd);
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    std::string program = std::string(HALVORAN_BIN_DIR) + "/halvoran";
    execl(program.c_str(), program.c_str(), "shapes.im", "job.scr", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_program[0]);
  close(from_program[1]);
  const std::string asked = read_until(from_program[0], "Press Any Key To Continue", 10000);
  EXPECT_EQ(asked, "before\nError at open\nPress Any Key To Continue");
  EXPECT_EQ(write(to_program[1], "x", 1), 1);
  close(to_program[1]);
  const std::string rest = read_until(from_program[0], "\x01", 10000);   // to the end
  close(from_program[0]);
  int ws = 0;
  waitpid(pid, &ws, 0);
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  EXPECT_EQ(rest, "after\n");
}

}  // namespace
