// The recorder's file on its own: the header takes its time from the
// platform's clock.
#include <gtest/gtest.h>

#include <string>

#include "core/host_options.h"
#include "macro_fixture.h"
#include "macro/recorder.h"
#include "platform/host.h"

namespace {

struct RecorderFile : macro_test::MacroTest {
  void TearDown() override {
    Host = HostHooks{};
    HostOpts = HostOptions{};
    std::string why;
    rec_open(0, nullptr, why);   // none asked for: the recording is closed
    MacroTest::TearDown();
  }
};

TEST_F(RecorderFile, HeaderDateComesFromThePlatformClock) {
  Host.now_s = [] { return 1767225600LL + 13 * 3600 + 5 * 60; };   // 2026-01-01 13:05 UTC
  HostOpts.record_file = "s.scr";
  std::string why;
  ASSERT_TRUE(rec_open(0, nullptr, why)) << why;
  char program[] = "halvoran";
  char* argv[] = {program, nullptr};
  rec_start(1, argv);
  HostOpts.record_file.clear();
  rec_open(0, nullptr, why);   // none asked for: the recording is closed
  std::string text = macro_test::read_file("s.scr");
  EXPECT_EQ(text.rfind("-- Halvoran session recorded 2026-01-01 13:05 UTC\r\n", 0), 0u) << text;
}

}  // namespace
