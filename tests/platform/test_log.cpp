// Log sink: capture, standard output switch, appending log file, session sink.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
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
