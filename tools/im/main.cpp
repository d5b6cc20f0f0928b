// halvoran-im: converts pictures to the workbench's 128 x 128 grey .im files
// and back, and describes a .im file.
//
//   halvoran-im import [--fit | --crop | --stretch] IN OUT.im
//   halvoran-im import [--fit | --crop | --stretch] IN... -o DIR
//   halvoran-im export IN.im OUT.png | OUT.pgm
//   halvoran-im info IN.im
//   halvoran-im --help
//
// Errors are one line on standard error naming the file; the exit status
// is 1 for a bad file, 2 for a bad command line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "images/pictures/im_codec.h"
#include "images/pictures/picture_file.h"
#include "platform/png_file.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/safe_file.h"

namespace {

const char kUsage[] =
    "usage: halvoran-im import [--fit | --crop | --stretch] IN OUT.im\n"
    "       halvoran-im import [--fit | --crop | --stretch] IN... -o DIR\n"
    "       halvoran-im export IN.im OUT.png | OUT.pgm\n"
    "       halvoran-im info IN.im\n"
    "import reads PNG, PGM/PPM (P2, P3, P5, P6), JPEG, TIFF (first page), BMP or\n"
    "GIF (first frame), turns it grey and fits it to 128 x 128: --fit keeps the\n"
    "whole picture on black (default), --crop takes the centred square, --stretch\n"
    "fills the plane. With -o DIR every IN goes to DIR/NAME.im, one line each.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// A command line that cannot be taken: one line that says why, then the usage.
int refuse(const std::string& why) {
  std::fprintf(stderr, "halvoran-im: %s\n", why.c_str());
  return usage();
}

int fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "halvoran-im: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The DOS device names would read the console or nothing but write a disk
// file of that name, so the converter takes none of them, in or out.
bool is_device(const std::string& name, std::string& error) {
  if (dos_is_device(name.c_str())) error = "CON, NUL, PRN, LPT1 and LPT2 are devices, not files";
  return dos_is_device(name.c_str());
}

// An output is never one of the inputs: a forgotten -o or a repeated name
// must not turn a picture into .im data. The files are opened by their DOS
// names, so two names are compared as those (another case, links, ./).
bool is_an_input(const std::string& out, const std::vector<std::string>& inputs) {
  return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) { return host_same_file(out.c_str(), in.c_str()); });
}

// Writes a whole file beside its name and puts it in place when complete,
// so a failed write leaves an earlier file as it was.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  SafeFile out;
  bool ok = false;
  try {
    ok = safe_open(out, path.c_str(), "wb") && dos_fwrite(bytes.data(), 1, bytes.size(), out.stream) == bytes.size();
  } catch (const std::bad_alloc&) {
    // The stream could not be made: a temporary the host made goes again.
    if (!out.stream && *out.temp) dos_remove(out.temp);
  }
  if (!out.stream) {
    error = "cannot create the file";
    return false;
  }
  if (!safe_close(out, ok)) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

bool load_im(const std::string& path, std::vector<uint8_t>& file, uint8_t* plane, std::string& error) {
  return !is_device(path, error) && read_file_bytes(path.c_str(), file, error) && im_decode(file, plane, error);
}

// Pixels a short file lacks; the workbench reads them as white.
long missing_pixels(const std::vector<uint8_t>& file) {
  const std::size_t whole = kImHeader + kImPixels;
  return file.size() < whole ? static_cast<long>(whole - std::max<std::size_t>(file.size(), kImHeader)) : 0;
}

int import_one(const std::string& in, const std::string& out, FitMode mode, const std::vector<std::string>& inputs) {
  std::string error;
  if (is_device(out, error)) return fail(out, error);
  if (is_an_input(out, inputs)) return fail(out, "is one of the inputs; it is not written over");
  std::vector<uint8_t> bytes;
  uint8_t plane[kImPixels];
  if (is_device(in, error) || !read_file_bytes(in.c_str(), bytes, error) || !picture_to_plane(bytes, mode, plane, error))
    return fail(in, error);
  if (!write_whole_file(out, im_encode(plane), error)) return fail(out, error);
  return 0;
}

// Each picture to DIR/NAME.im; two inputs that would share a name are not
// allowed to overwrite each other.
int import_many(const std::vector<std::string>& names, const std::string& dir, FitMode mode) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) return fail(dir, "cannot make the folder");
  std::vector<std::string> written;
  int status = 0;
  for (const std::string& in : names) {
    const std::string out = (std::filesystem::path(dir) / std::filesystem::path(in).stem()).string() + ".im";
    if (std::find(written.begin(), written.end(), out) != written.end()) {
      status = fail(in, out + " was already written in this call");
      continue;
    }
    if (import_one(in, out, mode, names) != 0) {
      status = 1;
      continue;
    }
    written.push_back(out);
    std::printf("%s -> %s\n", in.c_str(), out.c_str());
  }
  return status;
}

int import_command(const std::vector<std::string>& args) {
  FitMode mode = FitMode::Fit;
  std::vector<std::string> names;
  std::string dir;
  bool to_dir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fit") mode = FitMode::Fit;
    else if (a == "--crop") mode = FitMode::Crop;
    else if (a == "--stretch") mode = FitMode::Stretch;
    else if (a == "-o" && to_dir) return refuse("-o is given twice");
    else if (a == "-o" && i + 1 == args.size()) return refuse("-o needs a folder");
    else if (a == "-o") to_dir = true, dir = args[++i];
    else if (a.size() > 1 && a[0] == '-') return refuse("unknown option " + a);
    else names.push_back(a);
  }
  if (to_dir) return names.empty() ? refuse("import -o DIR needs at least one picture") : import_many(names, dir, mode);
  if (names.size() != 2) return refuse("import takes IN and OUT.im, or IN... -o DIR");
  if (lower_extension(names[1]) != ".im") return fail(names[1], "the output must end in .im (several inputs: -o DIR)");
  return import_one(names[0], names[1], mode, {names[0]});
}

int export_command(const std::vector<std::string>& args) {
  if (args.size() != 2) return refuse("export takes IN.im and OUT.png or OUT.pgm");
  const std::string &in = args[0], &out = args[1];
  const std::string ext = lower_extension(out);
  if (ext != ".png" && ext != ".pgm") return fail(out, "the output must end in .png or .pgm");
  if (host_same_file(out.c_str(), in.c_str())) return fail(out, "is the input; it is not written over");
  std::vector<uint8_t> file;
  uint8_t plane[kImPixels];
  std::string error;
  if (is_device(out, error)) return fail(out, error);
  if (!load_im(in, file, plane, error)) return fail(in, error);
  if (long missing = missing_pixels(file); missing > 0)
    std::fprintf(stderr, "halvoran-im: %s: missing %ld pixels (read as 255)\n", in.c_str(), missing);
  // The PNG writer itself puts the file in place only when complete.
  if (ext == ".png") return png_write_grey(out, plane, 128, 128) ? 0 : fail(out, "cannot write the file");
  std::string head = "P5\n128 128\n255\n";
  std::vector<uint8_t> pgm(head.begin(), head.end());
  pgm.insert(pgm.end(), plane, plane + kImPixels);
  if (!write_whole_file(out, pgm, error)) return fail(out, error);
  return 0;
}

int info_command(const std::vector<std::string>& args) {
  if (args.size() != 1) return refuse("info takes one IN.im");
  const std::string& in = args[0];
  std::vector<uint8_t> file;
  std::string error;
  uint8_t plane[kImPixels];
  if (!load_im(in, file, plane, error)) return fail(in, error);   // nothing but the reason
  ImHeader h = im_parse_header(file);
  std::printf("file:          %s\n", in.c_str());
  std::printf("size:          %zu bytes\n", file.size());
  std::printf("word at 0:     0x%04X\n", h.magic);
  std::printf("byte at 2:     %u\n", h.version);
  std::printf("byte at 8:     %u\n", h.bits);
  std::printf("word at 114:   %u\n", h.word114);
  std::printf("word at 116:   %u\n", h.word116);
  std::printf("records:       %u\n", h.records);
  std::printf("record length: %u\n", h.record_length);
  int lo = 255, hi = 0;
  long sum = 0;
  for (uint8_t p : plane) {
    lo = p < lo ? p : lo;
    hi = p > hi ? p : hi;
    sum += p;
  }
  if (long missing = missing_pixels(file); missing > 0) std::printf("missing:       %ld pixels (read as 255)\n", missing);
  std::printf("pixels:        min %d, max %d, mean %.2f\n", lo, hi, static_cast<double>(sum) / kImPixels);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  dos_size_limit_fails_writes();   // a full disk or file size limit is a failed write, not the end
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "import") return import_command(args);
    if (command == "export") return export_command(args);
    if (command == "info") return info_command(args);
  } catch (const std::bad_alloc&) {
    std::fputs("halvoran-im: not enough memory\n", stderr);
    return 1;
  }
  return refuse("unknown command " + command);
}
