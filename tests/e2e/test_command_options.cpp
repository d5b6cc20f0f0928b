// Every option of every program from the outside: a bad value, a missing
// value and an unknown option each give one line that says so (the first
// line of standard error) and the program's status; halvoran's options
// take their value either way, and --help answers on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/runner.h"

namespace {

// Carries its own trailing slash, so a bare program name can be appended directly, as in kBin +
// "hlpc".
const std::string kBin = std::string(HALVORAN_BIN_DIR) + "/";

// Without a newline find() gives npos and substr() then returns the whole text, so a single
// unterminated line still compares. Empty output gives an empty string, which matches none of the
// expected lines below.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// One command line and its expected refusal. The line is compared whole, program name included and
// newline left out, so a change of wording in a program has to be made here too.
struct OptionCase {
  std::vector<std::string> argv;   // argv[0] names the program in HALVORAN_BIN_DIR
  int status;
  std::string line;                // the first line of standard error
};

// Each case runs as its own process, but all of them share one folder. A case that left a file
// behind could change what a later one meets, which is why the names starting with "missing" must
// never be written here.
TEST(CommandOptions, EveryProgramSaysWhatIsWrongInOneLineWithItsStatus) {
  // These four texts are searched for anywhere in standard error, so each may be just the
  // beginning of a longer usage.
  const std::string usage = "usage: halvoran [--config FILE] [--camera SOURCE] [--record FILE.scr] [--aspect 4:3|square] [IMAGE ...] [MACRO.scr]";
  const std::string headless_usage =
      "usage: halvoran-headless [--keys FILE | --type SCRIPT] [--shot FILE.png] [--text FILE]";
  // Also the expected first line of the case that runs halvoran-im with no arguments; hlpc_usage
  // serves the bare hlpc in the same way.
  const std::string im_usage = "usage: halvoran-im import [--fit | --crop | --stretch] [--force] IN OUT.im";
  const std::string hlpc_usage = "usage: hlpc -o OUTPUT.hlp SOURCE.txt ...";
  // Status 2 stands for a refused command line, 1 for a file or file name that halvoran-im or hlpc
  // cannot work with, and 4 for a result the headless runner could not write at --shot, --text or
  // --counts. Paths that must fail to open for writing go through a folder that does not exist,
  // because that fails whatever rights the user running the tests has.
  const std::vector<OptionCase> cases = {
      {{"halvoran", "--frobnicate"}, 2, "halvoran: unknown option --frobnicate"},
      {{"halvoran", "--frobnicate=1", "a.im"}, 2, "halvoran: unknown option --frobnicate"},
      {{"halvoran", "--aspect=sqare"}, 2, "halvoran: --aspect takes 4:3 or square, not \"sqare\""},
      {{"halvoran", "--aspect", "sqare"}, 2, "halvoran: --aspect takes 4:3 or square, not \"sqare\""},
      {{"halvoran", "--aspect"}, 2, "halvoran: --aspect needs a value"},
      {{"halvoran", "--config"}, 2, "halvoran: --config needs a value"},
      {{"halvoran", "--config", "missing.cfg"}, 2, "halvoran: cannot read the configuration file missing.cfg"},
      {{"halvoran", "--config=missing.cfg"}, 2, "halvoran: cannot read the configuration file missing.cfg"},
      {{"halvoran", "--record"}, 2, "halvoran: --record needs a value"},
      {{"halvoran", "--record=no/such/folder/s.scr"}, 2, "halvoran: cannot create the recording no/such/folder/s.scr"},
      {{"halvoran", "--each"}, 2, "halvoran: --each needs a value"},
      {{"halvoran", "--each", "job.txt", "a.im"}, 2, "halvoran: --each takes a macro ending in .scr, not \"job.txt\""},
      {{"halvoran", "--each=missing.scr", "a.im"}, 2, "halvoran: cannot read the macro missing.scr"},
      {{"halvoran", "--each", "job.scr"}, 2, "halvoran: --each needs at least one image"},
      {{"halvoran", "--each", "job.scr", "--record", "r.scr", "a.im"}, 2, "halvoran: --record does not go with --each"},
      {{"halvoran", "--each", "job.scr", "-", "a.im", "-"}, 2, "halvoran: - (the names on standard input) is given twice"},
      {{"halvoran", "--out"}, 2, "halvoran: --out needs a value"},
      {{"halvoran", "--each", "job.scr", "--out=all.txt", "a.im"}, 2,
       "halvoran: --out needs {}, {.}, {/} or {/.} to keep the images apart, not \"all.txt\""},
      {{"halvoran", "--out", "{/.}.txt", "a.im"}, 2, "halvoran: --out goes with --each"},
      {{"halvoran", "--files"}, 2, "halvoran: --files needs a value"},
      {{"halvoran", "--each", "job.scr", "--files", "out", "a.im"}, 2,
       "halvoran: --files needs {}, {.}, {/} or {/.} to keep the images apart, not \"out\""},
      {{"halvoran", "--files={/.}", "a.im"}, 2, "halvoran: --files goes with --each"},
      {{"halvoran", "--replace", "a.im"}, 2, "halvoran: --replace goes with --each"},
      {{"halvoran", "--each", "job.scr", "--replace=yes", "a.im"}, 2, "halvoran: --replace takes no value"},
      {{"halvoran-headless", "--type", "A-X", "--replace", "--", "a.im"}, 2,
       "halvoran-headless: --replace goes with --each"},
      {{"halvoran-headless", "--bogus"}, 2, "halvoran-headless: unknown option --bogus"},
      {{"halvoran-headless", "--keys"}, 2, "halvoran-headless: --keys needs a value"},
      {{"halvoran-headless", "--keys", "missing.keys"}, 2, "halvoran-headless: cannot read the key script missing.keys"},
      {{"halvoran-headless", "--type=bogus"}, 2, "halvoran-headless: key script line 1: unknown key \"bogus\""},
      {{"halvoran-headless", "--keys", "-", "--type", "Esc"}, 2,
       "halvoran-headless: give either --keys or --type, not both"},
      {{"halvoran-headless", "--heap-limit", "12k"}, 2,
       "halvoran-headless: --heap-limit needs a number of bytes, not 12k"},
      {{"halvoran-headless", "--fail-alloc=-1"}, 2, "halvoran-headless: --fail-alloc needs a number, not -1"},
      {{"halvoran-headless", "--fail-write", "x"}, 2, "halvoran-headless: --fail-write needs a number, not x"},
      {{"halvoran-headless", "--log", "/no/such/folder/log"}, 2,
       "halvoran-headless: cannot write the log /no/such/folder/log"},
      {{"halvoran-headless", "--dir", "no/such/folder"}, 2,
       "halvoran-headless: cannot change to no/such/folder: No such file or directory"},
      {{"halvoran-headless", "--config", "/no/such/folder/missing.cfg"}, 2,
       "halvoran-headless: cannot read the configuration file /no/such/folder/missing.cfg"},
      {{"halvoran-headless", "--type", "A-X", "--shot", "/no/such/folder/s.png"}, 4,
       "halvoran-headless: cannot write /no/such/folder/s.png"},
      {{"halvoran-headless", "--type", "A-X", "--text=/no/such/folder/s.txt"}, 4,
       "halvoran-headless: cannot write /no/such/folder/s.txt"},
      {{"halvoran-headless", "--type", "A-X", "--counts", "/no/such/folder/c.txt"}, 4,
       "halvoran-headless: cannot write /no/such/folder/c.txt"},
      {{"halvoran-headless", "--shot"}, 2, "halvoran-headless: --shot needs a value"},
      {{"halvoran-headless", "--type", "A-X", "--out", "o{}", "--", "a.im"}, 2, "halvoran-headless: --out goes with --each"},
      {{"halvoran-headless", "--each", "job.scr", "--"}, 2, "halvoran-headless: --each needs at least one image"},
      {{"halvoran-headless", "--each", "job.scr", "--", "-", "-"}, 2,
       "halvoran-headless: - (the names on standard input) is given twice"},
      {{"halvoran-headless", "--keys", "-", "--each", "job.scr", "--", "-"}, 2,
       "halvoran-headless: --keys - and the image - cannot both read standard input"},
      {{"halvoran-im"}, 2, im_usage},
      {{"halvoran-im", "convert", "a.png", "a.im"}, 2, "halvoran-im: unknown command convert"},
      {{"halvoran-im", "import", "--bogus", "a.png", "a.im"}, 2, "halvoran-im: unknown option --bogus"},
      {{"halvoran-im", "import", "a.png", "-o"}, 2, "halvoran-im: -o needs a folder"},
      {{"halvoran-im", "import", "a.png", "-o", "d", "-o", "e"}, 2, "halvoran-im: -o is given twice"},
      {{"halvoran-im", "import", "a.png"}, 2, "halvoran-im: import takes IN and OUT.im, or IN... -o DIR"},
      {{"halvoran-im", "import", "-o", "d"}, 2, "halvoran-im: import -o DIR needs at least one picture"},
      {{"halvoran-im", "export", "a.im"}, 2, "halvoran-im: export takes IN.im and OUT.png (.pgm .jpg .tif .bmp), or IN... -o DIR"},
      {{"halvoran-im", "info"}, 2, "halvoran-im: info takes one IN.im"},
      {{"halvoran-im", "export", "a.im", "a.gif"}, 1,
       "halvoran-im: a.gif: the output must end in .png, .pgm, .jpg, .jpeg, .tif, .tiff or .bmp"},
      {{"halvoran-im", "info", "missing.im"}, 1, "halvoran-im: missing.im: cannot open the file"},
      {{"hlpc"}, 2, hlpc_usage},
      {{"hlpc", "-o"}, 2, "hlpc: -o needs a file name"},
      {{"hlpc", "-x", "-o", "h.hlp", "a.txt"}, 2, "hlpc: unknown option -x"},
      {{"hlpc", "-o", "h.hlp", "-o", "i.hlp", "a.txt"}, 2, "hlpc: -o is given twice"},
      {{"hlpc", "a.txt"}, 2, "hlpc: no output: give -o OUTPUT.hlp"},
      {{"hlpc", "-o", "h.hlp"}, 2, "hlpc: no source file"},
      {{"hlpc", "-o", "h.hlp", "missing.txt"}, 1, "hlpc: cannot read missing.txt"},
  };
  e2e::TempDir dir;
  // Has to exist, so that a case naming it is refused for the reason in its line and not for an
  // unreadable macro, which is what missing.scr is for. The names a.im, a.png and a.txt are
  // deliberately not backed by files here: the expected complaint has to come before any about
  // them. Exporting a.im to a.gif, for example, must report the ending of a.gif although a.im is
  // absent.
  dir.write("job.scr", "contour at 128\n");
  dir.write("batch.cfg", e2e::kConfigNone);
  for (const OptionCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.argv) shown += a + " ";
    SCOPED_TRACE(shown);
    // The case keeps the bare program name, which the checks further down compare with; only this
    // copy gets the path.
    std::vector<std::string> argv = c.argv;
    argv[0] = kBin + argv[0];
    e2e::Process p = e2e::run_process(argv, dir.path);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(first_line(p.err), c.line);
    // The workbench refuses a value in one line, an unknown option with the
    // usage; the runner shows its usage after every refusal of its own.
    bool unknown = c.line.find("unknown option") != std::string::npos;
    // Comparing the two truth values tests both directions. For --frobnicate the usage must be
    // there; for --aspect=sqare it must not be, and the complaint must be the only line.
    if (c.argv[0] == "halvoran") {
      EXPECT_EQ(p.err.find(usage) != std::string::npos, unknown) << p.err;
      EXPECT_TRUE(unknown || e2e::split_lines(p.err).size() == 1u) << p.err;
    }
    // What the options mean together is told in one line, as halvoran tells it.
    bool together = c.line.find("goes with --each") != std::string::npos ||
                    c.line.find("needs at least one image") != std::string::npos ||
                    c.line.find("is given twice") != std::string::npos;
    // Leaves out status 4, where the command line was accepted and only the writing failed, and
    // each line that mentions the key script, so both the unreadable missing.keys and the unknown
    // key "bogus". Those cases are not checked for the usage either way. The clash of --keys -
    // with the image - matches none of the phrases above, so it does need the usage.
    if (c.status == 2 && c.argv[0] == "halvoran-headless" && c.line.find("key script") == std::string::npos &&
        !together) {
      EXPECT_NE(p.err.find(headless_usage), std::string::npos) << p.err;
    }
    // The tools follow what is wrong with their usage.
    if (c.status == 2 && c.argv[0] == "halvoran-im") {
      // Status 1 is not held to this: there the command line was understood and a file was at
      // fault.
      EXPECT_NE(p.err.find(im_usage), std::string::npos) << p.err;
    }
    if (c.status == 2 && c.argv[0] == "hlpc") {
      EXPECT_NE(p.err.find(hlpc_usage), std::string::npos) << p.err;
    }
  }
  // Nothing was made by any refusal: no recording, no output.
  EXPECT_FALSE(dir.exists("r.scr"));
  // Four hlpc cases name h.hlp as output, among them the one with status 1, so an unreadable
  // source must not leave an output file behind either.
  EXPECT_FALSE(dir.exists("h.hlp"));
}

TEST(CommandOptions, HelpPrintsTheUsageAndEndsWell) {
  // The member first_line holds only a beginning; the call first_line(p.out) below still reaches
  // the function of that name, since the member is used through c.
  struct HelpCase {
    const char* program;
    const char* first_line;   // how standard output begins
    const char* mentions;     // an option the usage must name
  };
  // A row has room for one mention, so halvoran appears twice. The newline that starts its second
  // mention requires the text to stand at the beginning of a line.
  const HelpCase cases[] = {
      {"halvoran", "usage: halvoran [--config FILE]", "--each MACRO.scr [--out PATTERN] [--files PATTERN] [--replace] IMAGE"},
      {"halvoran", "usage: halvoran [--config FILE]", "\n--replace replaces the outputs of an earlier run"},
      {"halvoran-headless", "usage: halvoran-headless [--keys FILE", "--each MACRO.scr"},
      {"halvoran-im", "usage: halvoran-im import", "-o DIR"},
      {"hlpc", "usage: hlpc -o OUTPUT.hlp", "SOURCE.txt"},
  };
  e2e::TempDir dir;
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.program);
    e2e::Process p = e2e::run_process({kBin + c.program, "--help"}, dir.path);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    // rfind() with position 0 can match only at the very start, so this is a test for a prefix.
    // "usage: halvoran [--config FILE]" therefore does not accept the usage of halvoran-headless,
    // which differs right after "halvoran".
    EXPECT_EQ(first_line(p.out).rfind(c.first_line, 0), 0u) << p.out;
    EXPECT_NE(p.out.find(c.mentions), std::string::npos) << p.out;
  }
}

TEST(CommandOptions, HalvoranTakesEachValueJoinedOrSeparate) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);   // would want a window
  // Every set of options below names this file, so a run that succeeds has taken the value of
  // --config in the form it was given.
  dir.write("batch.cfg", e2e::kConfigNone);
  dir.write("say.scr", "message \"read\"\n");
  // The first element spells out its type because the loop deduces the list's element type from
  // it; the plain braces after it are then converted to the same vector.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--config", "batch.cfg"}, {"--config=batch.cfg"}, {"--aspect", "square", "--config", "batch.cfg"},
        {"--aspect=4:3", "--config=batch.cfg"}, {"--config=batch.cfg", "--", "say.scr"}}) {
    std::vector<std::string> argv = {kBin + "halvoran"};
    argv.insert(argv.end(), options.begin(), options.end());
    // The last set already ends in the macro, after the -- that closes the options. Appending it
    // again would name it twice, while the output expected below holds its message once.
    if (argv.back() != "say.scr") argv.push_back("say.scr");
    SCOPED_TRACE(argv[1]);
    e2e::Process p = e2e::run_process(argv, dir.path);
    EXPECT_EQ(p.status, 0) << p.err;
    // Compares the entire output, so a second message or any additional line fails the case as
    // well.
    EXPECT_EQ(p.out, "read\nPress Any Key To Continue\n");
  }
}

}  // namespace
