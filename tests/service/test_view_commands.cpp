// VIEW, VIEWNUM and VIEWSTR: what they write into the view output buffer and
// what they refuse.
#include <string>

#include "console_test_env.h"
#include "service/commands.h"
#include "slib/view_buf.h"

namespace {

using ViewCommands = Console_test;

const std::string dashes = "-------------------------------------\n";

// The commands write into one shared buffer that keeps its text between them, so the steps depend
// on their order.
TEST_F(ViewCommands, WriteAndShow) {
  // Row and column -1 empty the buffer.
  View_printf(-1, -1, "%s", "");
  Run("VIEWSTR 3 1 Name:_%s Tank|A");
  // Row 3 puts two line ends in front, "_" becomes a space and "|" a line end: 2 + 10 + 1 + 1 = 14
  // characters.
  EXPECT_EQ(std::string(alt_view_buf), "\n\nName: Tank\nA");
  EXPECT_EQ(Run("VIEW"), dashes +
                             "View Buffer, starting at offset 0\nlen      = 14\nstrlen() = 14\n" +
                             dashes + "\n\nName: Tank\nA\n" + dashes);
  // Offset 8 skips the two line ends and "Name: "; the lengths shown are still those of the whole
  // buffer.
  EXPECT_EQ(Run("VIEW 8"), dashes +
                               "View Buffer, starting at offset 8\nlen      = 14\nstrlen() = 14\n" +
                               dashes + "Tank\nA\n" + dashes);
  // Adding 5 to the pointer skips "VIEW " and leaves the offset as typed. An offset equal to the
  // length already shows nothing.
  for (const char* past : {"VIEW 999999", "VIEW 14"})
    EXPECT_EQ(Run(past), dashes + "View Buffer, starting at offset " + (past + 5) +
                             "\nlen      = 14\nstrlen() = 14\n" + dashes + dashes);
  // A bad or negative offset shows the whole buffer.
  for (const char* whole : {"VIEW -3", "VIEW x"})
    EXPECT_NE(Run(whole).find("offset 0\n"), std::string::npos) << whole;

  // Each line of the text starts at the column; empty lines are filled.
  Run("VIEWNUM 1 3 [%04d]|%%_ok 42");
  // Column 3 puts two spaces before both lines, and the third line from earlier stays.
  EXPECT_EQ(std::string(alt_view_buf), "  [0042]\n  % ok\nName: Tank\nA");
  // The -1 pair clears the buffer here too, even with the number left out.
  Run("VIEWNUM -1 -1 %x");
  Run("VIEWNUM 1 1 <%-3X> 255");
  EXPECT_EQ(std::string(alt_view_buf), "<FF >");
}

TEST_F(ViewCommands, FormatsAreChecked) {
  struct fmt_case {
    const char* fmt;
    const char* conversions;
    bool ok;
  };
  // A format needs exactly one conversion from the given set. Flags, width and precision may stand
  // with it, but "*", "%1$s" and "%ld" would make printf expect other arguments than the one
  // passed, and "%%" does not count as a conversion.
  const fmt_case cases[] = {
      {"%d", "diuxXoc", true},    {"%-08.3i", "diuxXoc", true}, {"x%%y%c", "diuxXoc", true},
      {"%s", "diuxXoc", false},   {"%ld", "diuxXoc", false},    {"%*d", "diuxXoc", false},
      {"%d%d", "diuxXoc", false}, {"%n", "diuxXoc", false},     {"text", "diuxXoc", false},
      {"%", "diuxXoc", false},    {"%5.2s", "s", true},         {"%d", "s", false},
      {"%1$s", "s", false},       {"%%", "s", false},
  };
  for (const fmt_case& c : cases)
    EXPECT_EQ(View_format_ok(c.fmt, c.conversions), c.ok) << c.fmt << " " << c.conversions;

  const char* usage_num = "VIEWNUM row col fmtstr [int] ('_'=>' ', '|'=>'\\n')";
  const char* usage_str = "VIEWSTR row col fmtstr [str] ('_'=>' ', '|'=>'\\n')";
  struct cmd_case {
    const char* text;
    const char* usage;
  };
  const cmd_case refused[] = {
      {"VIEWNUM 1 1 %s 5", usage_num},   {"VIEWNUM x 1 %d 5", usage_num},
      {"VIEWNUM 1 1 %d 5x", usage_num},  {"VIEWNUM 1", usage_num},
      {"VIEWSTR 1 1 %d a", usage_str},   {"VIEWSTR 1 y %s a", usage_str},
      {"VIEWSTR 1 1 %s%s a", usage_str},
  };
  View_printf(-1, -1, "%s", "");
  // VARS follows on the same line, and the usage text must still be the last message.
  for (const cmd_case& c : refused) {
    Msg_box_reset();
    Run(std::string(c.text) + "; VARS", false);
    EXPECT_EQ(Msg_box_last().text, c.usage) << c.text;
  }
  // The buffer was emptied before the loop, so a length of 0 shows that no refused command wrote
  // to it.
  EXPECT_EQ(alt_view_len, 0);
}

TEST_F(ViewCommands, InHelp) {
  std::string help = Run("HELP");
  EXPECT_NE(help.find("VARS       (display system vars)\nVIEW       (display View Output Buffer)\n"
                      "VIEWNUM     row col fmtstr [int]('_'=>' ', '|'=>'\\n')\n"
                      "VIEWSTR     row col fmtstr [str]('_'=>' ', '|'=>'\\n')\n"),
            std::string::npos);
}

}  // namespace
