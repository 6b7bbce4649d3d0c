// IMPORT, EXEC, TEST and TIMEIT: command files with their failures and
// nesting, programs started without a shell and reaped, their start errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "console_test_env.h"
#include "platform/spawn.h"
#include "platform/str_cat.h"
#include "slib/view_buf.h"
#include "tests/test_dir.h"

namespace {

// Runs command lines through Console_test's Run and judges them by their traces: text in the view
// buffer, the last message box, printed output, created files and the count of running children.
class Programs : public Console_test {
 protected:
  std::string Path(const std::string& name) { return dir + "/" + name; }
  void SetUp() override {
    Console_test::SetUp();
    // Empties the view buffer, since VIEWSTR output adds up there and the tests compare the whole
    // of it.
    View_printf(-1, -1, "%s", "");
  }
  // Waits up to 60 s for cond.
  template <class F>
  static bool Eventually(F cond) {
    // 6000 rounds of 10 ms make the 60 s. The condition is asked once more after the loop, so it
    // must stay true once it has become true.
    for (int i = 0; i < 6000 && !cond(); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cond();
  }
};

TEST_F(Programs, ImportRunsTheFileUntilACommandFails) {
  const std::string f = Path("cmds.txt");
  // Covers a comment line, a comment behind a command, an empty line and a command continued with
  // a backslash. The unknown command stands before the c, which must therefore not appear.
  Write_file(f,
             "// a command file\n"
             "VIEWSTR 0 0 %s a   /* first */\n"
             "\n"
             "VIEWSTR 0 0 \\\n  %s b\n"
             "NOSUCH 1\n"
             "VIEWSTR 0 0 %s c\n");
  Msg_box_reset();
  Run("IMPORT " + f + "; VIEWSTR 0 0 %s d", false);
  // The failure also ends the calling line: d, behind the semicolon, is missing as well.
  EXPECT_EQ(std::string(alt_view_buf), "ab");
  EXPECT_EQ(Msg_box_last().text, "Unknown command: NOSUCH");

  struct bad_case {
    std::string line, box;
  };
  const bad_case bad[] = {
      {"IMPORT", "No file name specified for IMPORT"},
      {"IMPORT " + f + " x", "Extra text after IMPORT filename"},
      {"IMPORT " + Path("none.txt"), "Cannot open IMPORT file " + Path("none.txt")},
  };
  for (const bad_case& c : bad) {
    Msg_box_reset();
    Run(c.line, false);
    EXPECT_EQ(Msg_box_last().text, c.box) << c.line;
  }
}

TEST_F(Programs, ImportNestsSixteenFilesDeep) {
  for (int depth : {16, 17}) {
    View_printf(-1, -1, "%s", "");
    // Each file but the last writes one '<' and imports the next. Depth 16 thus gives 15 signs and
    // then "deep".
    for (int i = 1; i < depth; i++)
      Write_file(Path(Str_cat({"n", std::to_string(i)})),
                 Str_cat({"VIEWSTR 0 0 %s <\nIMPORT ", Path(Str_cat({"n", std::to_string(i + 1)})),
                          "\n"}));
    Write_file(Path(Str_cat({"n", std::to_string(depth)})), "VIEWSTR 0 0 %s deep\n");
    Msg_box_reset();
    Run("IMPORT " + Path("n1"), depth == 16);
    if (depth == 16) {
      EXPECT_EQ(std::string(alt_view_buf), std::string(15, '<') + "deep");
    } else {
      // With 17 files the first 16 have written their sign when n17 is refused, so "deep" is
      // missing and the box names n17.
      EXPECT_EQ(std::string(alt_view_buf), std::string(16, '<'));
      EXPECT_NE(Msg_box_last().text.find(Path("n17")), std::string::npos);
    }
  }
  // After a refusal the depth is back at the top: a single file runs.
  Write_file(Path("one"), "VIEWSTR 0 0 %s !\n");
  Run("IMPORT " + Path("one"));
}

TEST_F(Programs, ExecStartsWithoutAShellAndReaps) {
  // The argument reaches the program as it stands: no shell expands it.
  const std::string odd = Path("$(id)*");
  Run("EXEC touch " + odd);
  // EXEC does not wait for the program to finish, so the file and the end of the child are polled
  // for.
  EXPECT_TRUE(Eventually([&] { return access(odd.c_str(), F_OK) == 0; }));
  EXPECT_TRUE(Eventually([] { return Exec_children_running() == 0; }));
  Run("EXEC \"true\"");
  EXPECT_TRUE(Eventually([] { return Exec_children_running() == 0; }));

  const std::string not_exec = Path("plain.txt");
  Write_file(not_exec, "\x7f\x01\x02 not a program\n");
  // The execute permission is set, so the start fails on the content of the file and not on its
  // mode.
  chmod(not_exec.c_str(), 0700);
  struct fail_case {
    std::string line, out;
  };
  const fail_case fails[] = {
      {"EXEC nosuch", "ERROR attempting \"nosuch\":\n  File or Path not found\n"},
      {"EXEC " + Path("none"),
       "ERROR attempting \"" + Path("none") + "\":\n  File or Path not found\n"},
      {"EXEC " + not_exec, "ERROR attempting \"" + not_exec + "\":\n  File is not executable\n"},
      {"EXEC " + dir, "ERROR attempting \"" + dir + "\":\n  errno = 13\n"},
  };
  for (const fail_case& c : fails) EXPECT_EQ(Run(c.line, false), c.out) << c.line;

  // The limit counts the arguments without the program name: 50 are accepted and the 51st is
  // refused.
  std::string line = "EXEC true";
  for (int i = 0; i < 50; i++) line += " a";
  Run(line);
  EXPECT_EQ(Run(line + " b", false),
            "ERROR attempting \"" + line + " b\":\n  Arg list exceeds 50 elements\n");
  Msg_box_reset();
  Run("EXEC", false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  EXEC  filepath  [arg(s)]");
  // The failed starts must leave no child counted as running either.
  EXPECT_TRUE(Eventually([] { return Exec_children_running() == 0; }));
}

TEST_F(Programs, TestAndTimeit) {
  EXPECT_EQ(Run("TEST 5; TEST; TEST x"), "");
  EXPECT_TRUE(
      std::regex_match(Run("TIMEIT 1000"), std::regex("Milliseconds for 1000 runs: \\d+\n")));
  // A missing, zero or unreadable count falls back to one run and is not an error.
  for (const char* one : {"TIMEIT", "TIMEIT 0", "TIMEIT x"})
    EXPECT_TRUE(std::regex_match(Run(one), std::regex("Milliseconds for 1 runs: \\d+\n"))) << one;
}

}  // namespace
