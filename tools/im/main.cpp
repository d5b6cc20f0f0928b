// halvoran-im: converts pictures to the workbench's 128 x 128 grey .im files
// and back, and describes a .im file.
//
//   halvoran-im import [--fit | --crop | --stretch] [--force] IN OUT.im
//   halvoran-im import [--fit | --crop | --stretch] [--force] IN... -o DIR
//   halvoran-im export [--force] IN.im OUT.png (.pgm .jpg .tif .bmp)
//   halvoran-im export [--force] [--as png | pgm | jpg | tif | bmp] IN... -o DIR
//   halvoran-im info IN.im
//   halvoran-im --help
//
// An IN may be a folder: its pictures (import) or .im files (export). An
// existing output is refused unless --force is given. Errors are one line
// on standard error naming the file; the exit status is 1 for a bad file,
// 2 for a bad command line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "images/pictures/encode.h"
#include "images/pictures/im_codec.h"
#include "images/pictures/picture_file.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/safe_file.h"

namespace {

const char kUsage[] =
    "usage: halvoran-im import [--fit | --crop | --stretch] [--force] IN OUT.im\n"
    "       halvoran-im import [--fit | --crop | --stretch] [--force] IN... -o DIR\n"
    "       halvoran-im export [--force] IN.im OUT.png | .pgm | .jpg | .tif | .bmp\n"
    "       halvoran-im export [--force] [--as png | pgm | jpg | tif | bmp] IN... -o DIR\n"
    "       halvoran-im info IN.im\n"
    "import reads PNG, PGM/PPM (P2, P3, P5, P6), JPEG, TIFF (first page), BMP or\n"
    "GIF (first frame), turns it grey and fits it to 128 x 128: --fit keeps the\n"
    "whole picture on black (default), --crop takes the centred square, --stretch\n"
    "fills the plane. export writes 8-bit grey, JPEG at quality 90. With -o DIR\n"
    "every IN goes to DIR/NAME.im (export: DIR/NAME.png, or as --as says), one\n"
    "line each; an IN that is a folder gives its pictures (import) or its .im\n"
    "files (export). An existing output is kept unless --force is given.\n";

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

// What a command line gives, whichever the command.
struct Call {
  FitMode mode = FitMode::Fit;
  bool force = false;                 // existing outputs may be replaced
  bool to_dir = false;
  std::string dir;
  std::string as = ".png";            // export -o: the outputs' format
  std::vector<std::string> names;     // the inputs (and a lone output)
};

// Checks made before anything is read: the output is no device, none of
// the inputs, and (without --force) no file yet. Empty when it may be written.
std::string output_refused(const std::string& out, const std::vector<std::string>& inputs, bool force) {
  std::string error;
  if (is_device(out, error)) return error;
  if (is_an_input(out, inputs)) return "is one of the inputs; it is not written over";
  if (!force && safe_probe(out.c_str()) == SafeProbe::Writable) return "exists; --force replaces it";
  return "";
}

int import_one(const std::string& in, const std::string& out, const Call& call, const std::vector<std::string>& inputs) {
  if (std::string why = output_refused(out, inputs, call.force); !why.empty()) return fail(out, why);
  std::string error;
  std::vector<uint8_t> bytes;
  uint8_t plane[kImPixels];
  if (is_device(in, error) || !read_file_bytes(in.c_str(), bytes, error) || !picture_to_plane(bytes, call.mode, plane, error))
    return fail(in, error);
  if (!write_file_bytes(out.c_str(), im_encode(plane), call.force, error)) return fail(out, error);
  return 0;
}

bool load_im(const std::string& path, std::vector<uint8_t>& file, uint8_t* plane, std::string& error) {
  return !is_device(path, error) && read_file_bytes(path.c_str(), file, error) && im_decode(file, plane, error);
}

// Pixels a short file lacks; the workbench reads them as white.
long missing_pixels(const std::vector<uint8_t>& file) {
  const std::size_t whole = kImHeader + kImPixels;
  return file.size() < whole ? static_cast<long>(whole - std::max<std::size_t>(file.size(), kImHeader)) : 0;
}

int export_one(const std::string& in, const std::string& out, const Call& call, const std::vector<std::string>& inputs) {
  const PictureKind kind = picture_kind_of(out.c_str());
  if (kind == PictureKind::Im) return fail(out, "the output must end in .png, .pgm, .jpg, .jpeg, .tif, .tiff or .bmp");
  if (std::string why = output_refused(out, inputs, call.force); !why.empty()) return fail(out, why);
  std::vector<uint8_t> file;
  uint8_t plane[kImPixels];
  std::string error;
  if (!load_im(in, file, plane, error)) return fail(in, error);
  if (long missing = missing_pixels(file); missing > 0)
    std::fprintf(stderr, "halvoran-im: %s: missing %ld pixels (read as 255)\n", in.c_str(), missing);
  if (!write_picture(out.c_str(), kind, plane, error, call.force)) return fail(out, error);
  return 0;
}

using ConvertOne = int (*)(const std::string& in, const std::string& out, const Call& call,
                           const std::vector<std::string>& inputs);

// Each input to DIR/NAME.EXT; two inputs that would share a name are not
// allowed to overwrite each other.
int convert_many(const Call& call, const std::vector<std::string>& inputs, const std::string& ext, ConvertOne convert) {
  std::error_code ec;
  std::filesystem::create_directories(call.dir, ec);
  if (!std::filesystem::is_directory(call.dir)) return fail(call.dir, "cannot make the folder");
  std::vector<std::string> written;
  int status = 0;
  for (const std::string& in : inputs) {
    const std::string out = (std::filesystem::path(call.dir) / std::filesystem::path(in).stem()).string() + ext;
    if (std::find(written.begin(), written.end(), out) != written.end()) {
      status = fail(in, out + " was already written in this call");
      continue;
    }
    if (convert(in, out, call, inputs) != 0) {
      status = 1;
      continue;
    }
    written.push_back(out);
    std::printf("%s -> %s\n", in.c_str(), out.c_str());
  }
  return status;
}

// The inputs with each folder replaced by its files of those endings, by
// name; false with the line said when a folder cannot be read.
bool expand_folders(const std::vector<std::string>& names, const std::vector<std::string>& endings,
                    std::vector<std::string>& inputs) {
  for (const std::string& name : names) {
    std::error_code ec;
    if (!std::filesystem::is_directory(name, ec)) {
      inputs.push_back(name);
      continue;
    }
    std::vector<std::string> files;
    for (auto it = std::filesystem::directory_iterator(name, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      const std::string ext = lower_extension(it->path().string());
      if (it->is_regular_file(ec) && std::find(endings.begin(), endings.end(), ext) != endings.end())
        files.push_back(it->path().string());
    }
    if (ec) {
      fail(name, "cannot read the folder");
      return false;
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  return true;
}

// Options and names; false with the command line refused (status in status).
bool parse(const std::vector<std::string>& args, bool fitting, Call& call, int& status) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (fitting && a == "--fit") call.mode = FitMode::Fit;
    else if (fitting && a == "--crop") call.mode = FitMode::Crop;
    else if (fitting && a == "--stretch") call.mode = FitMode::Stretch;
    else if (a == "--force") call.force = true;
    else if (!fitting && a == "--as" && i + 1 == args.size()) status = refuse("--as needs a format");
    else if (!fitting && a == "--as") call.as = "." + args[++i];
    else if (a == "-o" && call.to_dir) status = refuse("-o is given twice");
    else if (a == "-o" && i + 1 == args.size()) status = refuse("-o needs a folder");
    else if (a == "-o") call.to_dir = true, call.dir = args[++i];
    else if (a.size() > 1 && a[0] == '-') status = refuse("unknown option " + a);
    else call.names.push_back(a);
    if (status != 0) return false;
  }
  return true;
}

bool any_folder(const std::vector<std::string>& names) {
  std::error_code ec;
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return std::filesystem::is_directory(n, ec); });
}

int import_command(const std::vector<std::string>& args) {
  Call call;
  int status = 0;
  if (!parse(args, true, call, status)) return status;
  if (call.to_dir) {
    if (call.names.empty()) return refuse("import -o DIR needs at least one picture");
    std::vector<std::string> inputs;
    if (!expand_folders(call.names, {".png", ".pgm", ".ppm", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".gif"}, inputs))
      return 1;
    return convert_many(call, inputs, ".im", import_one);
  }
  if (call.names.size() != 2) return refuse("import takes IN and OUT.im, or IN... -o DIR");
  if (any_folder({call.names[0]})) return fail(call.names[0], "is a folder: give -o DIR for its pictures");
  if (lower_extension(call.names[1]) != ".im") return fail(call.names[1], "the output must end in .im (several inputs: -o DIR)");
  return import_one(call.names[0], call.names[1], call, {call.names[0]});
}

int export_command(const std::vector<std::string>& args) {
  Call call;
  int status = 0;
  if (!parse(args, false, call, status)) return status;
  if (call.to_dir) {
    if (call.names.empty()) return refuse("export -o DIR needs at least one .im file");
    if (picture_kind_of(call.as.c_str()) == PictureKind::Im) return refuse("--as takes png, pgm, jpg, tif or bmp");
    std::vector<std::string> inputs;
    if (!expand_folders(call.names, {".im"}, inputs)) return 1;
    return convert_many(call, inputs, call.as, export_one);
  }
  if (call.names.size() != 2) return refuse("export takes IN.im and OUT.png (.pgm .jpg .tif .bmp), or IN... -o DIR");
  if (any_folder({call.names[0]})) return fail(call.names[0], "is a folder: give -o DIR for its .im files");
  return export_one(call.names[0], call.names[1], call, {call.names[0]});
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
  std::printf("holds:         an image of %u rows of %u grey pixels, a byte each\n", h.records, h.record_length);
  std::printf("records:       %u (the image's rows; word at 118)\n", h.records);
  std::printf("record length: %u (bytes a row; word at 120)\n", h.record_length);
  std::printf("fixed words as the workbench writes them (0x0061, 1, 8, 1, 1):\n");
  std::printf("word at 0:     0x%04X\n", h.magic);
  std::printf("byte at 2:     %u\n", h.version);
  std::printf("byte at 8:     %u\n", h.bits);
  std::printf("word at 114:   %u\n", h.word114);
  std::printf("word at 116:   %u\n", h.word116);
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
