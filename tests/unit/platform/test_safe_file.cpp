// The safe write around its target: temporaries nobody can plant a link
// under, links at the target, permissions, an interrupted write, the probe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/safe_file.h"
#include "support/im_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string text_of(const fs::path& p) {
  im_files::Bytes b = im_files::bytes_of(p);
  return std::string(b.begin(), b.end());
}

bool write_text(const char* name, const std::string& text, bool replace = true) {
  SafeFile f;
  if (!safe_open_host(f, name, "wb", replace)) return false;
  dos_fputs(text.c_str(), f.stream);
  return safe_close(f);
}

unsigned mode_of(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every test runs with the unnamed temporaries of this host, linked by
// their descriptor and through /proc (as for a user the host does not let
// link a descriptor), and with the named ones that other hosts (the web
// page's) get.
struct SafeFile_ : ::testing::TestWithParam<SafeTemporaries> {
  TempFolder tmp;
  void SetUp() override { safe_use_temporaries(GetParam()); }
  void TearDown() override {
    safe_use_temporaries(SafeTemporaries::Unnamed);
    dos_set_disk_space(-1);
  }
};

}  // namespace

TEST_P(SafeFile_, LinksPlantedUnderTheOldTemporaryNamesAreNeverFollowed) {
  fs::create_directory("work");
  fs::create_directory("outside");
  // Every name the temporaries once had, taken: dangling links out of the
  // folder and leftovers of earlier runs.
  for (int k = 0; k < 1000; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "work/~HV%03d.TMP", k);
    if (k % 2) fs::create_symlink("../outside/stolen" + std::to_string(k), name);
    else im_files::write(name, {1});
  }
  ASSERT_TRUE(write_text("work/new.txt", "new"));
  EXPECT_EQ(text_of("work/new.txt"), "new");
  EXPECT_TRUE(fs::is_empty("outside"));
  EXPECT_EQ(TempFolder::names_in("work").size(), 1001u);
}

TEST_P(SafeFile_, ALinkedTargetHasItsRealFileReplacedAndStaysALink) {
  fs::create_directory("real");
  im_files::write("real/a.cfg", {'o', 'l', 'd'});
  fs::create_symlink("real/a.cfg", "a.cfg");
  fs::create_symlink("a.cfg", "b.cfg");   // a link to the link
  ASSERT_TRUE(write_text("b.cfg", "new"));
  EXPECT_TRUE(fs::is_symlink("a.cfg"));
  EXPECT_TRUE(fs::is_symlink("b.cfg"));
  EXPECT_EQ(text_of("real/a.cfg"), "new");
  EXPECT_EQ(TempFolder::names_in("real"), std::vector<std::string>{"a.cfg"});

  // A dangling link: the file is made at its end, the link kept.
  fs::create_symlink("real/later.cfg", "later.cfg");
  EXPECT_EQ(safe_probe_host("later.cfg"), SafeProbe::Missing);
  EXPECT_FALSE(fs::exists("real/later.cfg"));   // the probe made nothing
  ASSERT_TRUE(write_text("later.cfg", "made"));
  EXPECT_TRUE(fs::is_symlink("later.cfg"));
  EXPECT_EQ(text_of("real/later.cfg"), "made");

  // A loop of links is refused, and nothing is made.
  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  EXPECT_EQ(safe_probe_host("loop1"), SafeProbe::Refused);
  EXPECT_FALSE(write_text("loop1", "x"));
}

// A relative link leads from the folder it stands in, not from the current
// one: links in a sub-folder, one deeper leading up, and one leading to a
// link in another folder. The real file is replaced (or, for a dangling
// link, made) where the link leads, and the link stays.
TEST_P(SafeFile_, RelativeLinksInOtherFoldersLeadFromWhereTheyStand) {
  fs::create_directories("sub/deep");
  fs::create_directory("other");
  fs::create_symlink("c-real.cfg", "other/c-link.cfg");
  struct Case {
    const char* link;
    const char* to;     // what the link says
    const char* real;   // the file it leads to, from the current folder
  } const cases[] = {
      {"sub/a.cfg", "a-real.cfg", "sub/a-real.cfg"},
      {"sub/deep/b.cfg", "../b-real.cfg", "sub/b-real.cfg"},
      {"sub/c.cfg", "../other/c-link.cfg", "other/c-real.cfg"},
  };
  for (const Case& c : cases) {
    fs::create_symlink(c.to, c.link);
    for (bool there : {false, true}) {
      SCOPED_TRACE(std::string(c.link) + (there ? ", replaced" : ", made"));
      if (there) im_files::write(c.real, {'o', 'l', 'd'});
      EXPECT_EQ(safe_probe_host(c.link), there ? SafeProbe::Writable : SafeProbe::Missing);
      ASSERT_TRUE(write_text(c.link, there ? "again" : "new"));
      EXPECT_TRUE(fs::is_symlink(c.link));
      EXPECT_EQ(text_of(c.real), there ? "again" : "new");
      fs::remove(c.real);
    }
  }
  // Nothing landed where the links would lead from the current folder.
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"other", "sub"}));
  EXPECT_EQ(TempFolder::names_in("sub"), (std::vector<std::string>{"a.cfg", "c.cfg", "deep"}));
}

TEST_P(SafeFile_, AReplacedFileKeepsItsPermissions) {
  // Group and others' write bits too, which the umask would take from a new file.
  mode_t was = ::umask(022);
  for (unsigned mode : {0600u, 0640u, 0755u, 0664u, 0666u, 0602u}) {
    im_files::write("p.im", {1});
    fs::permissions("p.im", static_cast<fs::perms>(mode));
    ASSERT_TRUE(write_text("p.im", "again"));
    EXPECT_EQ(mode_of("p.im"), mode) << std::oct << mode;
  }
  ::umask(was);
  // The owner and group as well, where the program may give them.
  if (::geteuid() == 0) {
    im_files::write("owned.im", {1});
    ASSERT_EQ(::chown("owned.im", 4321, 8765), 0);
    ASSERT_TRUE(write_text("owned.im", "again"));
    struct stat st;
    ASSERT_EQ(::stat("owned.im", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  }
  mode_t mask = ::umask(027);
  ASSERT_TRUE(write_text("fresh.im", "new"));
  ::umask(mask);
  EXPECT_EQ(mode_of("fresh.im"), 0640u);   // a new file as the host makes one
}

TEST_P(SafeFile_, AWriteKilledHalfWayLeavesNothingBehind) {
  im_files::write("keep.txt", {'o', 'l', 'd'});
  for (const char* target : {"keep.txt", "new.txt"}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The host's file size limit ends the process in the middle of the write.
      struct rlimit none {0, 0}, size {4096, 4096};
      ::setrlimit(RLIMIT_CORE, &none);
      ::signal(SIGXFSZ, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &size);
      SafeFile f;
      if (safe_open_host(f, target, "wb")) {
        std::string block(1000, 'x');
        for (int i = 0; i < 100; ++i) dos_fputs(block.c_str(), f.stream);
        safe_close(f);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << target;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"keep.txt"}) << target;
    EXPECT_EQ(text_of("keep.txt"), "old");
  }
}

// A loop of saves ended by a signal at any moment leaves the file, old or
// new, and nothing else, whatever the signal: not the name a finished temporary gets on its way
// to the target, nor one created just before the handler knows it. The
// folder too, made whole and removed with what it holds.
TEST_P(SafeFile_, ASignalDuringALoopOfSavesLeavesNoTemporary) {
  constexpr int kTrials = 60;
  std::mt19937 draw(7);
  // A closed pipe, a user's signal and an abort as well as the usual ones.
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGUSR1, SIGABRT}) {
    for (int trial = 0; trial < kTrials; ++trial) {
      im_files::write("keep.txt", {'o', 'l', 'd'});
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        struct rlimit none {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);   // an abort leaves no core here
        for (int i = 0;; ++i) {
          if (i % 2) {
            safe_write_host("keep.txt", "new", 3);
          } else {
            SafeFolder d;
            if (safe_folder_open(d, "res", true)) {
              safe_write_host((std::string(d.temp) + "/a.txt").c_str(), "a", 1);
              safe_folder_close(d, true);
            }
          }
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200 + draw() % 3000));
      ::kill(child, sig);
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      std::vector<std::string> left = TempFolder::names_in(".");
      left.erase(std::remove(left.begin(), left.end(), "res"), left.end());
      ASSERT_EQ(left, std::vector<std::string>{"keep.txt"}) << "signal " << sig << ", trial " << trial;
      if (fs::exists("res")) {
        ASSERT_EQ(TempFolder::names_in("res"), std::vector<std::string>{"a.txt"});
      }
      fs::remove_all("res");
    }
  }
}

TEST_P(SafeFile_, TheProbeTellsWhatAWriteWouldMeetAndMakesNothing) {
  im_files::write("there.im", {1});
  fs::create_directory("folder.im");
  ASSERT_EQ(::mkfifo("fifo.im", 0600), 0);
  struct Case { const char* name; SafeProbe want; };
  const Case cases[] = {
      {"there.im", SafeProbe::Writable},   {"new.im", SafeProbe::Missing},
      {"folder.im", SafeProbe::Refused},   {"fifo.im", SafeProbe::Refused},
      {"nowhere/x.im", SafeProbe::Refused}, {"there.im/x.im", SafeProbe::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_probe_host(c.name), c.want) << c.name;
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"fifo.im", "folder.im", "there.im"}));
  // Nor is anything but an ordinary file replaced.
  EXPECT_FALSE(write_text("fifo.im", "x"));
  EXPECT_FALSE(write_text("folder.im", "x"));
  EXPECT_EQ(TempFolder::names_in("folder.im").size(), 0u);
}

TEST_P(SafeFile_, ANewFileOnlyNeverReplacesOneThatAppearedMeanwhile) {
  SafeFile f;
  ASSERT_NE(safe_open_host(f, "shot.png", "wb", false), nullptr);
  dos_fputs("mine", f.stream);
  im_files::write("shot.png", {'t', 'h', 'e', 'i', 'r', 's'});   // another program got there first
  EXPECT_FALSE(safe_close(f));
  EXPECT_EQ(text_of("shot.png"), "theirs");
  EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"shot.png"});
  EXPECT_TRUE(write_text("other.png", "mine", false));
  EXPECT_EQ(text_of("other.png"), "mine");
}

TEST_P(SafeFile_, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
  im_files::write("keep.txt", {'o', 'l', 'd'});
  dos_set_disk_space(2);
  EXPECT_FALSE(write_text("keep.txt", "much longer"));
  dos_set_disk_space(-1);
  EXPECT_EQ(text_of("keep.txt"), "old");
  EXPECT_TRUE(safe_write_host("keep.txt", "new", 3));
  EXPECT_EQ(text_of("keep.txt"), "new");
  EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"keep.txt"});
}

// A write still open when the program starts a child (a macro's run, the
// shell) passes none of its descriptors on to it.
TEST_P(SafeFile_, AnOpenWritePassesNoDescriptorToAChildProgram) {
  auto open_descriptors = [] {
    std::vector<int> fds;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) fds.push_back(std::stoi(e.path().filename()));
    // The listing's own descriptor is closed by now.
    fds.erase(std::remove_if(fds.begin(), fds.end(), [](int fd) { return ::fcntl(fd, F_GETFD) < 0; }), fds.end());
    std::sort(fds.begin(), fds.end());
    return fds;
  };
  const std::vector<int> before = open_descriptors();
  SafeFile f;
  ASSERT_TRUE(safe_open_host(f, "open.txt", "wb"));
  int new_ones = 0;
  for (int fd : open_descriptors()) {
    if (std::binary_search(before.begin(), before.end(), fd)) continue;
    ++new_ones;
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd << " would pass to a child";
  }
  EXPECT_GE(new_ones, 1);
  EXPECT_TRUE(safe_close(f));
}

namespace {
std::string temporaries_name(const ::testing::TestParamInfo<SafeTemporaries>& p) {
  switch (p.param) {
    case SafeTemporaries::Unnamed: return "Unnamed";
    case SafeTemporaries::UnnamedByPath: return "UnnamedByPath";
    case SafeTemporaries::Named: break;
  }
  return "Named";
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeFile_,
                         ::testing::Values(SafeTemporaries::Unnamed, SafeTemporaries::UnnamedByPath,
                                           SafeTemporaries::Named),
                         temporaries_name);
