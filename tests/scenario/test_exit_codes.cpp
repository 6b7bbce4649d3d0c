// Exit codes of scripted runs: every failed console command fails the run,
// database refusals and over-long commands included; unusable options are
// usage errors.
#include <cstdio>
#include <string>

#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

using Exit_codes = Winqx_run;

TEST_F(Exit_codes, FailuresOfEveryKindFailTheRun) {
  struct run_case {
    std::string commands;
    int code;
    const char* shows;  // part of the output
    const char* never;  // a command after the failure must not have run
  };
  const run_case cases[] = {
      {"GET 1002; LOGOFF", 0, "GETI(1002) = 0\n", nullptr},
      {"PUT 99999 = 1; VARS; LOGOFF", 1, "ERROR(BAD_PNUM): PUTI(99999..)\n", "unit_type"},
      {"GET 99999; VARS; LOGOFF", 1, "ERROR(BAD_PNUM)", "unit_type"},
      {"GET 4828 99; VARS; LOGOFF", 1, "ERROR(DIM)", "unit_type"},
      {"PUT 1002 = 99999; VARS; LOGOFF", 1, "ERROR(", "unit_type"},
      {"GETX 1002; VARS; LOGOFF", 1, "Syntax:", "unit_type"},
      {"GETBP XX; VARS; LOGOFF", 1, "Syntax:  GETBP", "unit_type"},
      {"MON -2147483648; VARS; LOGOFF", 1, "Syntax:  MON level", "unit_type"},
      {"TESTPARAM 1 2147483647; VARS; LOGOFF", 1, "Syntax:  TESTPARAM", "unit_type"},
      {"TESTPARAM abc def; VARS; LOGOFF", 1, "Syntax:  TESTPARAM", "unit_type"},
      {"STARTTIMER abc; VARS; LOGOFF", 1, "Syntax:  STARTTIMER", "unit_type"},
      {"VARS; " + std::string(9000, 'x') + "; GETTIME 0; LOGOFF", 1,
       "ERROR: Input Line is too long", "Seconds since 1970"},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.commands.substr(0, 60));
    int code = -1;
    std::string out = Run(c.commands, &code);
    EXPECT_EQ(code, c.code) << out;
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    if (c.never) {
      EXPECT_EQ(out.find(c.never), std::string::npos) << out;
    }
  }
}

// Commands that print their usage or an error fail the run; the same
// commands with good arguments do not.
TEST_F(Exit_codes, RefusedArgumentsAndFailedRequestsFailTheRun) {
  struct run_case {
    const char* commands;
    int code;
    const char* shows;
  };
  const run_case cases[] = {
      {"ALARM 1 2; VARS; LOGOFF", 1, "ALARM alm_index dim1 dim2 dim3 val"},
      {"ALARMS 1 1 1 1 0.5; VARS; LOGOFF", 1, "ALARMS alm_index dim1 dim2 dim3 val"},
      {"ALARMZMX 99 5 1; VARS; LOGOFF", 1, "ALARMZMX fcode address status"},
      {"ALARMB x; VARS; LOGOFF", 1, "ALARMB bpidx flags"},
      {"ALARMRTC; VARS; LOGOFF", 1, "ALARMRTC address alarmcode status val"},
      {"LOADPARAMS; VARS; LOGOFF", 1, "Error 15 attempting DB_LOAD_PARAMS"},
      {"HISTAUTOCONFIG x; VARS; LOGOFF", 1, "Syntax:  HISTAUTOCONFIG"},
      {"HISTAUTOCONFIG -30; VARS; LOGOFF", 1, "Syntax:  HISTAUTOCONFIG"},
      {"GETSECONDS 13 40 2026 25 61 61; VARS; LOGOFF", 1, "Syntax:  GETSECONDS"},
      {"GETSECONDS 2 30 2026 0 0 0; VARS; LOGOFF", 1, "Syntax:  GETSECONDS"},
      {"GETSECONDS 257 1 2026 0 0 0; VARS; LOGOFF", 1, "Syntax:  GETSECONDS"},
      // Good arguments.
      {"ALARMZMX 100 5 1; LOGOFF", 0, ""},
      {"ALARMRTC 5 1 1 0; LOGOFF", 0, ""},
      {"HISTAUTOCONFIG; LOGOFF", 0, "samples every 5 seconds"},
      {"GETSECONDS 1 1 1970 0 0 0; LOGOFF", 0, "Seconds since 1970  : 0\n"},
      {"SAVEPARAMS 1002; LOADPARAMS; LOGOFF", 0, "params.pqx loaded"},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.commands);
    int code = -1;
    std::string out = Run(c.commands, &code, "--virtual-clock");
    EXPECT_EQ(code, c.code) << out;
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    EXPECT_EQ(out.find("unit_type"), std::string::npos) << out;
  }
}

// Commands whose work is not done fail the run: a screen source with no
// screen folder to go to, a phrase reload with no phrase file or a damaged
// one (the reload aborted).
TEST_F(Exit_codes, WorkNotDoneFailsTheRun) {
  const struct {
    const char* commands;
    const char* phrases;  // phrases.tbl in the directory, null none
    const char* shows;
  } cases[] = {
      {"SAVESCREEN 01-0002; VARS; LOGOFF", nullptr, "ERROR trying to write:"},
      {"WAIT 2; MENU MPH_ID_Reload_phrases_tbl; VARS; LOGOFF", nullptr,
       "Could not open phrases.tbl"},
      {"WAIT 2; MENU MPH_ID_Reload_phrases_tbl; VARS; LOGOFF", "Eng FPH_Nothing \"x\n",
       "Reload aborted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    // The phrase reload is an item of the session window's menu.
    Write_file(dir + "/TELVIO.INI", "[Zud AD]\nSessionWin=1\n");
    std::remove((dir + "/phrases.tbl").c_str());
    if (c.phrases) Write_file(dir + "/phrases.tbl", c.phrases);
    int code = -1;
    const std::string out = Run(c.commands, &code, "--virtual-clock");
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    EXPECT_EQ(out.find("unit_type"), std::string::npos) << out;
  }
}

// The program's arguments as shell words after --headless --db DIR (our own
// quoting); standard output and error together.
std::string Run_words(const std::string& dir, const std::string& words, int* code) {
  const std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir +
                          "' '" + WINQX_PATH + "' --headless --db '" + dir + "' " + words +
                          " </dev/null 2>&1";
  return Shell_output(cmd, code);
}

TEST_F(Exit_codes, CommandLineLoadAndWordBoundaries) {
  int code = -1;
  Run("SAVERAM; LOGOFF", &code);
  ASSERT_EQ(code, 0);
  struct word_case {
    std::string words;
    int code;
    const char* shows;
  };
  const word_case cases[] = {
      // A file that is not there, or not a settings file: the commands never run.
      {"LOAD NOTHERE 'GET 1002; LOGOFF'", 1, "Cannot open file"},
      {"load nothere 'GET 1002; LOGOFF'", 1, "Cannot open file"},
      {"'LOAD NOTHERE; GET 1002; LOGOFF'", 1, "Cannot open file"},
      {"LOAD WINQX.RAM 'GET 1002; LOGOFF'", 1, "Cannot LOAD file: WINQX.RAM"},
      {"LOAD 'a b' 'GET 1002; LOGOFF'", 1, "Cannot LOAD file: a b"},
      {"LOAD abcdefghi 'GET 1002; LOGOFF'", 1, "Cannot LOAD file: abcdefghi"},
      // No name at all is a mistake of the caller.
      {"LOAD", 2, "winqx: LOAD needs a file name"},
      {"LOAD ''", 2, "winqx: LOAD needs a file name"},
      {"LOAD '  ' 'GET 1002; LOGOFF'", 2, "winqx: LOAD needs a file name"},
      {"'LOAD ;GET 1002; LOGOFF'", 2, "winqx: LOAD needs a file name"},
      // Options go before the command text.
      {"'GET 1002' --run-for 3", 2, "winqx: option after the command text: --run-for"},
      {"'GET 1002; LOGOFF' --db /tmp", 2, "winqx: option after the command text: --db"},
      {"-- '--x; GET 1002; LOGOFF'", 1, "Unknown command: --X"},
  };
  for (const word_case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string out = Run_words(dir, c.words, &code);
    EXPECT_EQ(code, c.code) << out;
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    EXPECT_EQ(out.find("GETI(1002)"), std::string::npos) << out;
  }
}

TEST_F(Exit_codes, TestTimerBeyondTheTickCounter) {
  int code = -1;
  std::string out = Run("STARTTIMER 30000000; READTIMER; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("1/10s of sec remaining: 30000000\n"), std::string::npos) << out;
}

TEST_F(Exit_codes, EscapeSequencesAreNeverEchoedRaw) {
  // A text parameter, a command word and a parameter name typed with escape
  // sequences and other control characters.
  int code = -1;
  std::string out = Run("PUTS 4829 = \"\x1b[31mX\"; GETS 4829; FOO\x1b]0\x07\x7f", &code);
  EXPECT_EQ(code, 1);
  for (char raw : {'\x1b', '\x07', '\x7f'}) EXPECT_EQ(out.find(raw), std::string::npos) << out;
  EXPECT_NE(out.find("PUTS(4829) = \"\\x1b[31mX\"\\0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(4829) = \"\\x1b[31mX\"\\0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Unknown command: FOO\\x1b]0\\x07\\x7f\n"), std::string::npos) << out;
}

TEST_F(Exit_codes, HelpAndUsage) {
  int code = -1;
  std::string out = Shell_output(std::string("'") + WINQX_PATH + "' --help", &code);
  EXPECT_EQ(code, 0);
  for (const char* says : {"one-based", "//", "/* */", "backslash", "E, F, L or M",
                           "standard input is a terminal", "1 when any console command failed"})
    EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
}

// A stop signal ends a run that waits inside a command (WAIT on the real
// clock) as it ends one that waits for nothing: at once, with 128 + the
// signal, and the commands after the wait do not run. A watchdog kills the
// run (137) should it go on waiting.
TEST_F(Exit_codes, StopSignalsEndAWaitingCommand) {
  for (const char* sig : {"TERM", "INT"}) {
    SCOPED_TRACE(sig);
    int code = -1;
    const std::string out = Shell_output(
        "cd '" + dir + "' && { env WINQX_CONFIG='" + dir + "' HOME='" + dir +
            "' '" WINQX_PATH "' --headless --db '" + dir +
            "' 'VARS; WAIT 40; PUT 1002 = 9; LOGOFF' >out 2>/dev/null </dev/null & p=$!; "
            "for i in $(seq 200); do grep -q unit_type out && break; sleep 0.1; done; "
            "(sleep 30; kill -KILL $p) >/dev/null 2>&1 & w=$!; sleep 1; t0=$(date +%s); "
            "kill -" +
            sig +
            " $p; wait $p; echo \"rc=$? secs=$(( $(date +%s) - t0 ))\"; kill $w 2>/dev/null; "
            "cat out; }",
        &code);
    EXPECT_NE(out.find(std::string("rc=") + (sig[0] == 'T' ? "143" : "130")), std::string::npos)
        << out;
    EXPECT_EQ(out.find("PUTI(1002)"), std::string::npos) << out;
    // Generous: the fault took the rest of the wait (38 s); the end takes
    // well under one.
    const size_t at = out.find("secs=");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(atoi(out.c_str() + at + 5), 15) << out;
  }
}

}  // namespace
