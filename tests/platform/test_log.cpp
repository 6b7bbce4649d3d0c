// Log sink: capture, standard output switch, appending log file, session sink.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/log_flood.h"
#include "platform/str_cat.h"
#include "tests/test_dir.h"

namespace {

std::string Read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string session_text;

TEST(Log, EveryOutputGetsTheSameText) {
  const std::string dir = Make_test_dir("qx_log_");
  std::string path = dir + "/simqx.out";
  {
    std::ofstream f(path);
    f << "earlier run\n";
  }
  ASSERT_TRUE(Log_open_file(path.c_str()));
  Log_capture(true);
  Log_capture_take();
  session_text.clear();
  Log_set_session_sink([](const char* t) { session_text += t; });
  Log_set_stdout(true);
  testing::internal::CaptureStdout();
  const std::string first = "ERROR: ajsend(300) ignored (invalid task id)\n";
  EXPECT_EQ(Pc_printf("ERROR: ajsend(%d) ignored (invalid task id)\n", 300),
            static_cast<int>(first.size()));
  Log_printf("%s=%d;", "x", 5);
  std::string long_line(2000, 'z');
  Pc_printf("%s\n", long_line.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  Log_set_stdout(false);
  Log_set_session_sink(nullptr);
  Log_close_file();

  std::string expect = first + "x=5;" + long_line + "\n";
  EXPECT_EQ(out, expect);
  EXPECT_EQ(Log_capture_take(), expect);
  EXPECT_EQ(Log_capture_take(), "");
  EXPECT_EQ(session_text, expect);
  EXPECT_EQ(Read_file(path), "earlier run\n" + expect);

  // Closed and switched off: nothing more reaches the file or stdout.
  testing::internal::CaptureStdout();
  Pc_printf("later\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Read_file(path), "earlier run\n" + expect);
  Log_capture(false);
  Pc_printf("not captured\n");
  Log_capture(true);
  EXPECT_EQ(Log_capture_take(), "");
  Log_capture(false);
  Remove_test_dir(dir);
}

TEST(Log, LogPrintfCutsFormattedLinesOnly) {
  const std::string long_text(2500, 'q');
  struct Case {
    const char* name;
    std::string logged;
    std::string expect;
  };
  Log_capture(true);
  Log_capture_take();
  std::vector<Case> cases;
  Log_printf("%s", long_text.c_str());
  cases.push_back({"bare %s passes the argument whole", Log_capture_take(), long_text});
  Log_printf("%s\n", long_text.c_str());
  cases.push_back({"formatted text is cut at 2000", Log_capture_take(), long_text.substr(0, 2000)});
  Log_printf("%d%s", 7, long_text.c_str());
  cases.push_back({"cut counts every character", Log_capture_take(),
                   Str_cat({"7", long_text.substr(0, 1999)})});
  Log_printf("%s", "100% sure %d");
  cases.push_back({"an argument is never a format", Log_capture_take(), "100% sure %d"});
  Log_printf("no conversions here\n");
  cases.push_back({"plain text as it is", Log_capture_take(), "no conversions here\n"});
  Log_capture(false);
  for (const Case& c : cases) EXPECT_EQ(c.logged, c.expect) << c.name;
}

TEST(Log, UnwritableFileIsRefused) {
  EXPECT_FALSE(Log_open_file("/nonexistent-dir/x/simqx.out"));
  EXPECT_FALSE(Log_open_file(nullptr));
  // A FIFO (opening it must not wait for a reader) and a directory.
  const std::string dir = Make_test_dir("qx_log_");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  EXPECT_FALSE(Log_open_file((dir + "/fifo").c_str()));
  EXPECT_FALSE(Log_open_file(dir.c_str()));
  Remove_test_dir(dir);
  Pc_printf("still fine\n");
}

}  // namespace

namespace {

// While a request from outside is served, each format's lines are written
// for the first of a flood only, then one line says more go unsaid; the next
// flood (after a quiet minute) starts with how many went unsaid. Outside the
// scope nothing is held back.
TEST(LogFlood, EachKindOfLineIsWrittenForTheFirstOfAFloodOnly) {
  Clock_use_virtual(true);
  Clock_set_virtual_tick(1000);
  Log_flood_reset();
  Log_capture(true);
  Log_capture_take();
  {
    const Log_flood_scope outside;
    for (int k = 0; k < LOG_FLOOD_LINES + 5; ++k) {
      Log_printf("refused %d\n", k);
      Pc_printf("shown %d\n", k);
    }
    Log_printf("another kind\n");
  }
  std::string text = Log_capture_take();
  auto count = [&](const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("refused "), LOG_FLOOD_LINES);
  EXPECT_EQ(count("shown "), LOG_FLOOD_LINES);
  EXPECT_EQ(count("(more lines like the last go unsaid until they stop for 60 s)\n"), 2);
  EXPECT_EQ(count("another kind\n"), 1);
  EXPECT_NE(text.find("refused 19\n(more lines like the last go unsaid"), std::string::npos)
      << text;
  // Outside the scope every line is written.
  for (int k = 0; k < LOG_FLOOD_LINES + 5; ++k) Log_printf("refused %d\n", k);
  text = Log_capture_take();
  EXPECT_EQ(count("refused "), LOG_FLOOD_LINES + 5);
  // Still within the flood: held back.
  {
    const Log_flood_scope outside;
    Log_printf("refused %d\n", 99);
  }
  EXPECT_EQ(Log_capture_take(), "");
  // A quiet minute later a new flood starts, saying what the last left out.
  Clock_set_virtual_tick(1000 + LOG_FLOOD_QUIET_MS + 1);
  {
    const Log_flood_scope outside;
    Log_printf("refused %d\n", 100);
  }
  EXPECT_EQ(Log_capture_take(), "(6 more lines like the next went unsaid)\nrefused 100\n");
  Log_capture(false);
  Log_flood_reset();
  Clock_use_virtual(false);
}

}  // namespace
