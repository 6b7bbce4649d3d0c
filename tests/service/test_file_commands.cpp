// TESTFILE and STRIPCOMMENTS: logical lines with comments removed, missing
// names and files, the source named as its own output, and failures that
// leave no half file.
#include <gtest/gtest.h>

#include <string>

#include "console_test_env.h"
#include "slib/files.h"
#include "slib/tok_reader.h"
#include "tests/test_dir.h"

namespace {

// Runs the two commands through the console on files in a scratch folder and checks the console
// text, the last message box and the bytes on disk. One shared source text feeds the tests, so the
// line count of one command and the output of the other describe the same logical lines. The write
// fault is global and is switched off again after each test.
class File_commands : public Console_test {
 protected:
  std::string Path(const char* name) { return dir + "/" + name; }
  void TearDown() override {
    File_fault_writes(0, 0);
    Console_test::TearDown();
  }
  // Four logical lines from six physical ones: a CRLF line with a comment, a string containing //
  // joined to the next line by a backslash, a block comment running over a newline, and a last
  // line without one.
  const std::string source =
      "int a; // one\r\n"
      "b = \"//x\" \\\n"
      "  c;\n"
      "/* two\n"
      "   lines */ d\n"
      "last";
};

TEST_F(File_commands, TestfileCountsLogicalLines) {
  const std::string f = Path("src.c");
  Write_file(f, source);
  EXPECT_EQ(Run("TESTFILE " + f), "Number of lines in " + f + ": 4\n");

  struct bad_case {
    std::string line;
    std::string box;
  };
  for (const bad_case& c :
       {bad_case{"TESTFILE", "Cannot open source file: (none)"},
        bad_case{"TESTFILE " + Path("none"), "Cannot open source file: " + Path("none")}}) {
    // Clears the box, so a message from the case before cannot satisfy this check.
    Msg_box_reset();
    EXPECT_EQ(Run(c.line, false), "");
    EXPECT_EQ(Msg_box_last().text, c.box);
  }
}

TEST_F(File_commands, StripcommentsWritesTheLines) {
  const std::string f = Path("src.c"), out = Path("out.c");
  Write_file(f, source);
  EXPECT_EQ(Run("STRIPCOMMENTS " + f + " " + out),
            "Stripped comments from " + f + " (wrote as " + out + ")\n");
  const std::string stripped = "int a; \nb = \"//x\"   c;\n d\nlast\n";
  EXPECT_EQ(Read_file(out), stripped);
  // The source as its own output is stripped, not emptied.
  Run("STRIPCOMMENTS " + f + " " + f);
  EXPECT_EQ(Read_file(f), stripped);

  Msg_box_reset();
  Run("STRIPCOMMENTS " + f, false);
  EXPECT_EQ(Msg_box_last().text, "Cannot create output file: (none)");
  // The folder does not exist, so the box adds the system's reason to the name; a name left out
  // has no such reason.
  Run("STRIPCOMMENTS " + f + " " + Path("no/dir/x"), false);
  EXPECT_EQ(Msg_box_last().text,
            "Cannot create output file: " + Path("no/dir/x") + " (No such file or directory)");
  Run("STRIPCOMMENTS", false);
  EXPECT_EQ(Msg_box_last().text, "Cannot open source file: (none)");
}

TEST_F(File_commands, FailedStripLeavesTheOldOutput) {
  const std::string f = Path("src.c"), out = Path("out.c");
  Write_file(f, source);
  Write_file(out, "previous");
  Msg_box_reset();
  // Makes writing fail during the strip. The old output must survive, so it may be replaced only
  // once the new text is complete.
  File_fault_writes(3, 1);
  Run("STRIPCOMMENTS " + f + " " + out, false);
  File_fault_writes(0, 0);
  EXPECT_EQ(Msg_box_last().text, "Cannot write output file: " + out);
  EXPECT_EQ(Read_file(out), "previous");

  // An over-long line stops the tokenizer: no output rather than a cut one.
  Write_file(f, "a\n" + std::string(TOK_LINE_MAX + 1, 'x') + "\nb\n");
  EXPECT_EQ(Run("STRIPCOMMENTS " + f + " " + out, false), "ERROR: Input Line is too long\n");
  EXPECT_EQ(Read_file(out), "previous");
}

}  // namespace
