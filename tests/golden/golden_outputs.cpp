// The golden-output table: every operation over every sample image in
// data/images, with the result on either side (left: in place on the
// current buffer; right: into the result image), over the whole image, one
// inner work area and three narrower than the kernels' 16-pixel blocks (1, 2
// and 15 columns). A row holds the SHA-256 of the output plane and, for
// the region analysis and Burns, of the list they leave behind. The table
// (tests/golden/outputs.csv) is the net under every change that must not
// change what the operations produce.
//
//   golden_outputs --check TABLE IMAGES   compares and lists every row that
//                                         differs (the CTest test golden_outputs)
//   golden_outputs --write TABLE IMAGES   writes the table afresh
//
// After a deliberate change of output, regenerate the table with
//   cmake --build build --target golden-update
// and commit it: the diff shows exactly which outputs changed.
//
// What is hashed, by operation:
// - the plane operations: the destination plane (all 16384 bytes);
// - contour: the destination plane, and the region list: every record of the
//   region table in tree order with all its measures, as text;
// - burns, which keeps no line: the destination plane, and the screen it
//   leaves, where the fitted segments are drawn;
// - histogram and profile, which make no plane: the screen with the plot.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/region_table.h"
#include "images/imio.h"
#include "ops/op_commands.h"
#include "platform/video.h"
#include "support/sha256.h"
#include "support/system_state.h"

namespace {

enum class Extra { None, Regions, Screen, ScreenOnly };

struct Operation {
  std::string name;   // with its arguments
  std::function<int()> run;
  Extra extra;
  bool needs_mark;    // image arithmetic: the other loaded image is marked
};

std::vector<Operation> operations() {
  return {
      {"threshold 128", [] { set_text(App.ThresholdText, "128"); return thresholdcmd(0); }, Extra::None, false},
      {"contour 128", [] { set_text(App.ThresholdText, "128"); return contourcmd(0); }, Extra::Regions, false},
      {"roberts", robertscmd, Extra::None, false},
      {"horizgrad", horizgradcmd, Extra::None, false},
      {"vertgrad", vertgradcmd, Extra::None, false},
      {"average", averagecmd, Extra::None, false},
      {"sharpen", enhancecmd, Extra::None, false},
      {"stretch 40 200", [] { App.RangeLow = 40; App.RangeHigh = 200; return stretchcmd(0); }, Extra::None, false},
      {"invert", invertcmd, Extra::None, false},
      {"sobel", sobelcmd, Extra::None, false},
      {"prewitt", prewittcmd, Extra::None, false},
      {"log", logcmd, Extra::None, false},
      {"subtract marked", subtractcmd, Extra::None, true},
      {"add marked", addcmd, Extra::None, true},
      {"and marked", andcmd, Extra::None, true},
      {"or marked", orcmd, Extra::None, true},
      {"burns", burnscmd, Extra::Screen, false},
      {"histogram", histogramcmd, Extra::ScreenOnly, false},
      {"profile line 64", [] { set_text(App.ProfileLineText, "64"); return profilecmd(); }, Extra::ScreenOnly, false},
  };
}

struct Area { const char* name; WorkAreaRect rect; };
// The inner area is not square, so that rows and columns swapped show. The
// narrow ones are less wide than the kernels' 16-pixel blocks, so that
// their rows run the scalar loops alone.
const Area kAreas[] = {{"whole", {0, 128, 0, 128}},
                       {"rows 16-95 cols 24-111", {16, 96, 24, 112}},
                       {"rows 10-109 col 33", {10, 110, 33, 34}},
                       {"rows 10-109 cols 33-34", {10, 110, 33, 35}},
                       {"rows 10-109 cols 33-47", {10, 110, 33, 48}}};
const char* const kSides[] = {"left", "right"};

// Reads a sample through the program's own .im reader into the current buffer.
bool load(const std::string& path) {
  if (newbuffer() != 1) return false;
  int slot = imopen(path.c_str(), 'r', 0);
  if (slot < 0) return false;
  readimage(slot, Ring.current->plane);
  imclose(slot);
  Ring.current->state = 1;
  namebuffer(std::filesystem::path(path).filename().string().c_str());
  return true;
}

void list_region(std::ostringstream& out, const RegionRecord* r) {
  for (; r; r = r->next) {
    out << r->label << ' ' << (r->parent ? r->parent->label : -1) << ' ' << r->colour << ' ' << r->minx << ' '
        << r->maxx << ' ' << r->miny << ' ' << r->maxy << ' ' << r->area << ' ' << r->xcenter << ' '
        << r->ycenter << ' ' << r->holes << ' ' << r->perimeter << ' ' << r->selected << '\n';
    list_region(out, r->first_child);
  }
}

std::string region_list() {
  std::ostringstream out;
  out << "count " << Regions.RegionCount << " frame " << Regions.FrameColour << '\n';
  list_region(out, Regions.RegionTable[kRootLabel]);
  return out.str();
}

std::string screen_hash() { return sha256::hex(Video.memory, kScreenWidth * kScreenHeight); }

struct Row { std::string key, plane, list; };

// One run on a fresh program: the marked image (the next sample) loaded
// first, then the image under test, which is current.
bool run(const Operation& op, const std::string& image, const std::string& marked, const Area& area,
         bool left, Row* row, std::string* error) {
  system_state::reset(true);
  App.ResultWindow = left ? App.LeftWindow : App.RightWindow;
  if (!load(marked) || !load(image)) { *error = "cannot load " + image; return false; }
  App.MarkedImage = op.needs_mark ? Ring.current->next->plane : nullptr;
  App.WorkArea = area.rect;
  // A message box (too much texture, too many regions) or the profile
  // viewer takes this key; whatever is left over is dropped.
  kb_push_key(27, 1);
  try {
    op.run();
  } catch (const std::exception& e) {
    *error = op.name + " on " + image + ": " + e.what();
    return false;
  }
  kb_flush();
  const ImagePlane* out = left ? Ring.current->plane : App.ResultImage;
  row->plane = op.extra == Extra::ScreenOnly ? screen_hash() : sha256::hex(out, kPlaneBytes);
  if (op.extra == Extra::Regions) row->list = sha256::hex(region_list());
  if (op.extra == Extra::Screen) row->list = screen_hash();
  return true;
}

std::vector<std::string> sample_images(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".im") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* const kHeader = "image,operation,result_side,work_area,plane_sha256,list_sha256";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "--check" && std::string(argv[1]) != "--write")) {
    std::fprintf(stderr, "usage: golden_outputs --check|--write TABLE IMAGE_FOLDER\n");
    return 2;
  }
  // The hash itself first, on the standard's examples (one block and the
  // tail that spills into a second).
  if (sha256::hex(std::string("abc")) != "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" ||
      sha256::hex(std::string("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")) !=
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1") {
    std::fprintf(stderr, "SHA-256 gives wrong digests for the standard's examples\n");
    return 1;
  }
  const bool write = std::string(argv[1]) == "--write";
  const std::string table = argv[2], folder = argv[3];
  const std::vector<std::string> images = sample_images(folder);
  if (images.empty()) {
    std::fprintf(stderr, "no .im images in %s\n", folder.c_str());
    return 1;
  }

  std::vector<Row> rows;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string path = folder + "/" + images[i], marked = folder + "/" + images[(i + 1) % images.size()];
    for (const Operation& op : operations())
      for (const Area& area : kAreas)
        for (int side = 0; side < 2; ++side) {
          Row row;
          row.key = images[i] + "," + op.name + "," + kSides[side] + "," + area.name;
          std::string error;
          if (!run(op, path, marked, area, side == 0, &row, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
          }
          rows.push_back(row);
        }
  }

  if (write) {
    std::ofstream out(table, std::ios::binary);
    out << kHeader << '\n';
    for (const Row& r : rows) out << r.key << ',' << r.plane << ',' << r.list << '\n';
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", table.c_str());
      return 1;
    }
    std::printf("wrote %zu rows to %s\n", rows.size(), table.c_str());
    return 0;
  }

  std::ifstream in(table, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    std::fprintf(stderr, "%s: missing or has not the header \"%s\"\n", table.c_str(), kHeader);
    return 1;
  }
  std::map<std::string, std::string> want;   // key -> "plane,list"
  int differ = 0;
  while (std::getline(in, line)) {
    if (std::count(line.begin(), line.end(), ',') != 5) {
      std::printf("not a row of six fields: %s\n", line.c_str());
      ++differ;
      continue;
    }
    std::size_t cut = line.rfind(',', line.rfind(',') - 1);
    want[line.substr(0, cut)] = line.substr(cut + 1);
  }
  for (const Row& r : rows) {
    auto it = want.find(r.key);
    const std::string got = r.plane + "," + r.list;
    if (it == want.end()) {
      std::printf("not in the table: %s,%s\n", r.key.c_str(), got.c_str());
      ++differ;
      continue;
    }
    if (it->second != got) {
      std::printf("differs: %s\n  table %s\n  now   %s\n", r.key.c_str(), it->second.c_str(), got.c_str());
      ++differ;
    }
    want.erase(it);
  }
  for (const auto& [key, value] : want) {
    std::printf("no longer produced: %s,%s\n", key.c_str(), value.c_str());
    ++differ;
  }
  std::printf("%zu rows computed, %d differ from %s\n", rows.size(), differ, table.c_str());
  if (differ) std::printf("after a deliberate change: cmake --build build --target golden-update\n");
  return differ ? 1 : 0;
}
