// The command runner: splitting texts into commands, the command word, roles,
// unknown commands, HELP and the token parsers.
#include <string>

#include "console_test_env.h"
#include "service/session.h"

namespace {

using Runner = Console_test;

// A sign in front of zero is refused, and so are blanks, trailing letters and values past 32 bits.
// A refused token yields 0, which is also a valid value, so callers must look at the flag.
TEST(TokenParsers, Integers) {
  struct int_case {
    const char* text;
    int32_t value;
    bool bad;
  };
  const int_case cases[] = {
      {"0", 0, false},         {"00", 0, false}, {"-0", 0, true},
      {"+0", 0, true},         {"", 0, true},    {"12x", 0, true},
      {"-17", -17, false},     {"+5", 5, false}, {"2147483647", 2147483647, false},
      {"2147483648", 0, true}, {" 5", 0, true},  {"x", 0, true},
  };
  for (const int_case& c : cases) {
    // The flag starts as the opposite of the expected result, so a parser that forgets to write it
    // fails in both directions.
    bool bad = !c.bad;
    EXPECT_EQ(Parse_int_token(c.text, &bad), c.value) << c.text;
    EXPECT_EQ(bad, c.bad) << c.text;
  }
  bool bad;
  EXPECT_EQ(Parse_uint_token("4294967295", &bad), 4294967295u);
  EXPECT_FALSE(bad);
  // One past the largest 32-bit value is flagged and gives 0, the same 0 that wrapping round would
  // give, so the flag carries the check.
  EXPECT_EQ(Parse_uint_token("4294967296", &bad), 0u);
  EXPECT_TRUE(bad);
  EXPECT_EQ(Parse_uint_token("-1", &bad), 0u);
  EXPECT_TRUE(bad);
}

// A real is a plain number or a numerator over a plain divisor: 1/.5 gives 2.0. Words and forms
// that the C library's strtod would take, such as nan, inf and 0x10, are refused, and 1e39 is
// refused because it exceeds the largest float.
TEST(TokenParsers, Reals) {
  struct real_case {
    const char* text;
    float value;
    bool bad;
  };
  const real_case cases[] = {
      {"3/4", 0.75f, false},
      {"1/4", 0.25f, false},
      {"1/0", 0, true},
      {"0", 0, false},
      {"0.0", 0, false},
      {".0", 0, false},
      {"0.0.0", 0, true},
      {"", 0, true},
      {"-2.5", -2.5f, false},
      {"1/3x", 0, true},
      {"x/3", 0, true},
      {"nan", 0, true},
      {"1e39", 0, true},
      // The divisor is a plain real: no second fraction, no blank, not 0.
      {"1/2/4", 0, true},
      {"1/ 4", 0, true},
      {"1/0.0", 0, true},
      {"-3/4", -0.75f, false},
      {"1/.5", 2.0f, false},
      {"0x10", 0, true},
      {"inf", 0, true},
      {"2.5e1", 25.0f, false},
  };
  for (const real_case& c : cases) {
    bool bad = !c.bad;
    // This comparison allows a few units in the last place, so decimal rounding does not fail a
    // case.
    EXPECT_FLOAT_EQ(Parse_real_token(c.text, &bad), c.value) << c.text;
    EXPECT_EQ(bad, c.bad) << c.text;
  }
}

// How often a command ran is read from its output, by counting a phrase it prints. A text splits
// at ";" and at line ends, except inside quotes and comments, and a leading ">" is skipped.
TEST_F(Runner, TextsSplitIntoCommands) {
  struct text_case {
    const char* text;
    int vars;     // times VARS ran
    int history;  // times CMDBUF ran
  };
  const text_case cases[] = {
      {"VARS; CMDBUF", 1, 1},
      {"VARS // a note; CMDBUF", 1, 0},   // a ";" in a comment is the comment's
      {"VARS // a; note\nCMDBUF", 1, 1},  // the line end ends the comment
      {"VARS /* a; b */; CMDBUF", 1, 1},
      {"VARS \"//\"; CMDBUF", 1, 1},  // quoted, no comment
      {"VARS '\"'; CMDBUF // ;", 1, 1},
      {"VARS // a note\\\nCMDBUF", 1, 0},  // a comment continued over the line end
      {"VARS /* x */\r\nCMDBUF", 1, 1},
      {"> VARS", 1, 0},
      {">VARS", 1, 0},
      {">", 0, 0},
      {" ; ;\n", 0, 0},
      {"vars;Cmdbuf", 1, 1},
  };
  for (const text_case& c : cases) {
    std::string out = Run(c.text);
    int vars = 0, hist = 0;
    // Moving p one past each hit keeps find from returning the same hit again, and the loop ends
    // at npos. The padded "unit_type" text stands for one run of VARS.
    for (size_t p = 0; (p = out.find("unit_type          = ", p)) != std::string::npos; p++) vars++;
    for (size_t p = 0; (p = out.find("Command Buffer", p)) != std::string::npos; p++) hist++;
    EXPECT_EQ(vars, c.vars) << c.text;
    EXPECT_EQ(hist, c.history) << c.text;
  }
}

// FOO comes first, so the missing unit_type line shows that a failed command keeps the rest of the
// text from running.
TEST_F(Runner, UnknownCommandStopsTheText) {
  std::string out = Run("FOO; VARS", false);
  EXPECT_EQ(Msg_box_last().text, "Unknown command: FOO");
  EXPECT_EQ(out.find("unit_type"), std::string::npos);
  // Command words are compared by their first 50 characters.
  std::string longword(60, 'Z');
  Run(longword, false);
  // Sixty letters go in and fifty come out, both in the message and in the stored command word.
  EXPECT_EQ(Msg_box_last().text, "Unknown command: " + std::string(50, 'Z'));
  EXPECT_EQ(std::string(console_state.cmd_word), std::string(50, 'Z'));
}

// The run of x alone is longer than TOK_LINE_MAX, whatever stands before it. VARS still runs, so
// the length is not checked for the whole text beforehand: the error comes when the long piece is
// reached.
TEST_F(Runner, OverlongLineFailsTheText) {
  std::string out = Run("VARS;" + std::string(TOK_LINE_MAX + 10, 'x') + ";FOO", false);
  EXPECT_NE(out.find("unit_type"), std::string::npos);
  EXPECT_NE(out.find("ERROR: Input Line is too long\n"), std::string::npos);
  // An unknown command raises a message box and the length error goes to the log, so a count of 0
  // tells the two apart.
  EXPECT_EQ(Msg_box_count(), 0);  // FOO never ran
}

TEST_F(Runner, AClosingProgramRunsNoMoreCommands) {
  // LOGOFF, or the front end going away inside a command: the rest of the
  // text neither runs nor decides the result.
  std::string out = Run("VARS; LOGOFF; PUT 99999 = 1; FOO");
  EXPECT_NE(out.find("unit_type"), std::string::npos);
  EXPECT_EQ(out.find("ERROR("), std::string::npos) << out;
  EXPECT_EQ(Msg_box_count(), 0);
  EXPECT_TRUE(Quit_requested());
}

TEST_F(Runner, RoleOnlyCommands) {
  // This listing is taken before unit_type becomes JX, since HELP lists the commands of the role
  // in force at that moment.
  std::string help_qx = Run("HELP");
  EXPECT_NE(help_qx.find("FASTALGO   (set control algo timing"), std::string::npos);
  unit_type = JX;
  Run("FASTALGO", false);
  EXPECT_EQ(Msg_box_last().text, "Unknown command: FASTALGO");
  std::string help_jx = Run("?");
  EXPECT_EQ(help_jx.find("FASTALGO"), std::string::npos);
  EXPECT_EQ(help_jx.find("STARTR     (start refrigeration task)"), std::string::npos);
  // The remote window's own entries: node points and the requests the unit refuses.
  for (const char* jx_only :
       {"\nFILECMD     [READ", "\nREADQX      [ address ]",
        "\nREADZMX     address  param1  [ param2 .. param22 ]\n", "\nREADRTC     address",
        "\nWRITEZMX    address", "\nWRITERTC    address"}) {
    EXPECT_NE(help_jx.find(jx_only), std::string::npos) << jx_only;
    EXPECT_EQ(help_qx.find(jx_only), std::string::npos) << jx_only;
  }
}

// The texts are compared with their exact blanks and line ends, so a change in the layout of the
// help fails here too, not just a lost entry.
TEST_F(Runner, HelpText) {
  std::string out = Run("help");
  EXPECT_EQ(out, Run("?"));
  EXPECT_EQ(
      out.rfind("SESSION COMMANDS ------------------------------------------------------------\n\n",
                0),
      0u);
  const char* entries[] = {
      "\nCHECKBP     param_num  dimension_info..\n",
      "\n[A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..\nor   GET[F]VAL           param_num  "
      "dimension_info..\n",
      "\nDIMLIST     dimension_name  new_dimension_index\nDIMLIST  PRINT  [dimension_name]\n",
      "\n   [GL|QX]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"
      "or [GL|QX]PUT[F]VAL           param_num  dimen_info.. = value\n"
      "or         FORCEVAL           param_num  dimen_info.. = value\n"
      "or        PUTDEFAULT          param_num  dimen_info..\n",
      "\nSEARCH s   (search for string 's' in database names)\n",
      "\nVIEWSTR     row col fmtstr [str]('_'=>' ', '|'=>'\\n')\n"
      "WAIT        seconds  (let that much unit time pass)\n\nNOTES:\n",
  };
  for (const char* e : entries) EXPECT_NE(out.find(e), std::string::npos) << e;
  // Every initial word of the command buffer names a command: nothing is
  // listed as missing.
  std::string tail = "(error msg pops up).\n" + std::string(77, '-') + "\n\n";
  // The text must end exactly here. A list of missing commands after the notes would push this
  // tail away from the end.
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_LT(out.find("\nBROWSEPARAM "), out.find("\nCHECKBP "));
  EXPECT_LT(out.find("PUTDEFAULT"), out.find("\nPVAL "));
  // Entries come in help order.
  EXPECT_LT(out.find("\nCLS "), out.find("\nCMDBUF "));
  EXPECT_LT(out.find("\nSTARTTIMER "), out.find("\nSTOPTIMER "));
}

// HELP with a command word shows that command's entry only; KEY's says that
// a bare number is a key code and a quoted text types its characters.
TEST_F(Runner, HelpOfOneCommand) {
  // The word is matched in either case, "?" works like HELP, and GET is found although its entry
  // begins with the optional prefix [A|C].
  const struct {
    const char* text;
    const char* shows;
  } cases[] = {
      {"HELP KEY", "a bare number is a key code: KEY 5 posts code 5, not the digit\n"},
      {"help key", "\"text\": types its characters (KEY \"5\" types the digit 5)\n"},
      {"? PUT", "or        PUTDEFAULT          param_num  dimen_info..\n"},
      {"HELP get", "[A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..\n"},
      {"HELP WAIT", "WAIT        seconds"},
  };
  for (const auto& c : cases) {
    const std::string out = Run(c.text);
    EXPECT_NE(out.find(c.shows), std::string::npos) << c.text << out;
    // The heading and the CHECKBP entry belong to the full listing, so their absence shows that
    // one entry was printed and not the whole text.
    EXPECT_EQ(out.find("SESSION COMMANDS"), std::string::npos) << c.text;
    EXPECT_EQ(out.find("CHECKBP"), std::string::npos) << c.text;
  }
  // The complete output is compared, so a failed lookup must not fall back to the full listing.
  EXPECT_EQ(Run("HELP NOSUCH", false), "ERROR: HELP NOSUCH: no such command\n");
}

TEST_F(Runner, EscPollReportsEveryTimeUntilAnotherKey) {
  // Running VARS first leaves its name as the current command word, which the abort message below
  // quotes.
  Run("VARS");
  console_state.esc_abort = false;
  session_state.session_key = 0;
  EXPECT_FALSE(Esc_pressed());
  EXPECT_FALSE(console_state.esc_abort);
  session_state.session_key = SESSION_KEY_ESC;
  // Polling does not use up the key: session_key still holds ESC, so the second call answers true
  // again and logs a second line.
  EXPECT_TRUE(Esc_pressed());
  EXPECT_TRUE(Esc_pressed());
  EXPECT_TRUE(console_state.esc_abort);
  EXPECT_EQ(Log_capture_take(), "Aborted VARS (user hit ESC)\nAborted VARS (user hit ESC)\n");
  // Another key replaces ESC and the poll answers false. The esc_abort flag is then cleared by
  // hand, along with the key, because both are shared state.
  session_state.session_key = 'a';
  EXPECT_FALSE(Esc_pressed());
  session_state.session_key = 0;
  console_state.esc_abort = false;
}

TEST_F(Runner, MenuItemsRunCommandsByWord) {
  // The word is looked up without regard to case, and an unknown word comes back as false for the
  // caller to handle.
  EXPECT_TRUE(Run_console_command("vars", nullptr));
  EXPECT_NE(Log_capture_take().find("this_QX_addr"), std::string::npos);
  EXPECT_FALSE(Run_console_command("NOSUCH", nullptr));
}

}  // namespace
