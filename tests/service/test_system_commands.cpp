// Time, timer and system commands: GETSECONDS, GETTIME and the fall-back hour,
// the test timer on the virtual clock, the task commands, VARS, INI, CMDBUF,
// FASTALGO, LOGOFF.
#include <string>

#include "Database/pnums.h"
#include "console_test_env.h"
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_task.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "service/commands.h"
#include "slib/datetime.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"

namespace {

using System = Console_test;

// Each case goes through the conversion both ways: the fields become seconds, and the printed date
// and weekday are worked out from them again.
TEST_F(System, Getseconds) {
  struct secs_case {
    const char* args;
    const char* out;
  };
  // 29 February 2000 is day 11016 after 1 January 1970, and 11016 * 86400 = 951782400. It also
  // covers the leap day of a century year.
  const secs_case cases[] = {
      {"2 29 2000 0 0 0",
       "Seconds since 1970  : 951782400\nmm/dd/ccyy hh:mm:sec: 02/29/2000 00:00:00\nDay of Week    "
       "     : Tue (2)\n"},
      {"1 1 1970 0 0 0",
       "Seconds since 1970  : 0\nmm/dd/ccyy hh:mm:sec: 01/01/1970 00:00:00\nDay of Week         : "
       "Thu (4)\n"},
  };
  for (const secs_case& c : cases)
    EXPECT_EQ(Run(std::string("GETSECONDS ") + c.args), c.out) << c.args;
  // Two of these would pass if the number were cut to a byte before the range check: 257 would
  // become month 1, and 27570 has century 275, which would become 19 and so give 1970.
  for (const char* bad :
       {"GETSECONDS 1 1 99 0 0 0", "GETSECONDS 1 1", "GETSECONDS 1 1 2000 0 0 x",
        // A date or time that does not exist, and numbers too big for their field.
        "GETSECONDS 2 30 2001 0 0 0", "GETSECONDS 1 1 2000 24 0 0", "GETSECONDS 257 1 2000 0 0 0",
        "GETSECONDS 1 1 27570 0 0 0"}) {
    // The expected text is the same for each bad line, so a box left from the line before would
    // hide a missing one.
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  GETSECONDS  month  day  year(CCYY)", 0), 0u)
        << bad;
  }
  // Without arguments: the current time, consistent with itself.
  std::string now = Run("GETSECONDS");
  // The clock decides the rest of the output, so only the start of it is fixed.
  EXPECT_EQ(now.rfind("Seconds since 1970  : ", 0), 0u);
}

TEST_F(System, Gettime) {
  // The fall-back line ends GETTIME's output and is absent from GETSECONDS'.
  EXPECT_EQ(Run("GETTIME 0"),
            "Seconds since 1970  : 0\nmm/dd/ccyy hh:mm:sec: 01/01/1970 00:00:00\nDay of Week       "
            "  : Thu (4)\n"
            "Within fallback hour: NO\n");
  // 4102444800 is midnight on 1 January 2100. It still fits in 32 unsigned bits, yet the command
  // reports an error and prints a date of zeros; only the start of the output is compared.
  EXPECT_EQ(Run("GETTIME 4102444800")
                .rfind("ERROR:\nSeconds since 1970  : 4102444800\n"
                       "mm/dd/ccyy hh:mm:sec: 00/00/0000 00:00:00\n",
                       0),
            0u);
  // -1 must be refused as text and not wrap round to a large unsigned number of seconds.
  for (const char* bad : {"GETTIME 1 2", "GETTIME abc", "GETTIME -1"}) {
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(
        Msg_box_last().text,
        "Syntax:  GETTIME  [seconds-since-1970]\n   (if seconds not requested, uses current time)")
        << bad;
  }
}

// The fall-back half of the daylight-saving rule, as the clock parameters hold it.
struct fb_rule {
  // In the rules below, week 5 stands for the last one in the month, day 7 is Sunday, and time is
  // written hhmm without leading zeros: 200 is 02:00 and 30 is 00:30.
  int enable, month, week, day, time;
};

// Each case stores its rule in the database, turns its local date into seconds, and has GETTIME
// judge those seconds against the stored rule.
TEST_F(System, FallbackHour) {
  struct fb_case {
    fb_rule rule;
    int month, day, year, hour, minute;
    bool in_hour;
  };
  // The hour that counts is the one before the change, its start included and its end not: for 200
  // it runs from 01:00 up to but not including 02:00.
  const fb_rule first_sunday_oct_0200{1, 10, 1, 7, 200};
  // With a change at 00:30 the hour begins at 23:30 on the day before, so 23:45 on Saturday counts
  // and 23:15 does not.
  const fb_rule last_sunday_oct_0030{1, 10, 5, 7, 30};
  // 1 November 2009 is itself a Sunday, so the hour begins on 31 October, in a month other than
  // the one the rule names.
  const fb_rule first_sunday_nov_0030{1, 11, 1, 7, 30};
  const fb_case cases[] = {
      {first_sunday_oct_0200, 10, 4, 2009, 1, 30, true},  // Sunday 2009-10-04
      {first_sunday_oct_0200, 10, 4, 2009, 1, 0, true},
      {first_sunday_oct_0200, 10, 4, 2009, 2, 0, false},
      {first_sunday_oct_0200, 10, 11, 2009, 1, 30, false},  // second Sunday
      {first_sunday_oct_0200, 10, 3, 2009, 1, 30, false},   // Saturday
      {{0, 10, 1, 7, 200}, 10, 4, 2009, 1, 30, false},      // disabled
      {last_sunday_oct_0030, 10, 24, 2009, 23, 45, true},  // Saturday before the last Sunday (25th)
      {last_sunday_oct_0030, 10, 24, 2009, 23, 15, false},
      {first_sunday_nov_0030, 10, 31, 2009, 23, 40, true},  // last day before a week-1 month
  };
  for (const fb_case& c : cases) {
    // All five parameters are written for each case, so nothing of the previous rule is left in
    // force.
    Db_raw_put(syst_dst_enable, c.rule.enable);
    Db_raw_put(syst_dst_fb_month, c.rule.month);
    Db_raw_put(syst_dst_fb_week, c.rule.week);
    Db_raw_put(syst_dst_fb_day, c.rule.day);
    Db_raw_put(syst_dst_fb_time, c.rule.time);
    date_time dt{};
    dt.month = static_cast<uint8_t>(c.month);
    dt.day = static_cast<uint8_t>(c.day);
    // The year is split in two: 2009 is stored as century 20 and year 9.
    dt.century = static_cast<uint8_t>(c.year / 100);
    dt.year = static_cast<uint8_t>(c.year % 100);
    dt.hour = static_cast<uint8_t>(c.hour);
    dt.minute = static_cast<uint8_t>(c.minute);
    uint32_t secs = Secs_of_date(&dt);
    std::string out = Run("GETTIME " + std::to_string(secs));
    EXPECT_NE(out.find(c.in_hour ? "Within fallback hour: YES\n" : "Within fallback hour: NO\n"),
              std::string::npos)
        << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
  }
}

// Timers need a window: creating it sets up the timer slots, and each HM_TIMER carries the slot
// number to the expiry handler. A test must therefore create this window before it starts a timer.
intptr_t Timer_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

TEST_F(System, TestTimerRepeatsUntilStopped) {
  // On the virtual clock the seconds and days that these tests let pass cost no real waiting.
  Clock_use_virtual(true);
  host_wnd w = Window_create(Timer_window);
  ASSERT_NE(w, 0u);
  Run("READTIMER", false);
  EXPECT_EQ(Msg_box_last().text, "The Windows test timer is not running");
  Run("STARTTIMER 20");
  Run("STARTTIMER 5", false);
  EXPECT_EQ(Msg_box_last().text,
            "A Windows test timer is already running\n(use STOPTIMER to kill it)");
  // A period of 20 tenths is 2000 ms, so 6500 ms covers the expiries at 2000, 4000 and 6000 and
  // stops short of the one at 8000.
  Run_message_loop_for(6500);
  std::string out = Log_capture_take();
  std::string line = "Windows Test Timer expired - restarting (20)\n";
  EXPECT_EQ(out, line + line + line);
  EXPECT_EQ(Run("READTIMER").rfind("1/10s of sec remaining: ", 0), 0u);
  Run("STOPTIMER");
  // -1 marks that no test timer is running.
  EXPECT_EQ(console_state.test_timer_id, -1);
  // Ten seconds would hold five more periods, so an empty log shows that the timer is really gone.
  Run_message_loop_for(10000);
  EXPECT_EQ(Log_capture_take(), "");
  Run("STOPTIMER", false);
  EXPECT_EQ(Msg_box_last().text, "The Windows test timer is not running");
  Window_destroy(w);
  Clock_use_virtual(false);
}

TEST_F(System, TestTimerPeriodsAtTheirLimits) {
  Clock_use_virtual(true);
  host_wnd w = Window_create(Timer_window);
  // 2147483648 is one more than INT32_MAX, the longest period that is accepted below.
  for (const char* bad : {"STARTTIMER abc", "STARTTIMER", "STARTTIMER 0", "STARTTIMER -5",
                          "STARTTIMER 2147483648", "STARTTIMER 10 20"}) {
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  STARTTIMER  1/10 seconds", 0), 0u) << bad;
    EXPECT_EQ(console_state.test_timer_id, -1) << bad;
  }
  // Both periods outgrow 32 bits in milliseconds: 30000000 tenths are 3000000000 ms, too many for
  // a signed number, and INT32_MAX tenths are too many for an unsigned one as well.
  for (int32_t n : {30000000, INT32_MAX}) {
    Run("STARTTIMER " + std::to_string(n));
    EXPECT_EQ(Run("READTIMER"), "1/10s of sec remaining: " + std::to_string(n) + "\n");
    // One day is 86400000 ms, or 864000 tenths, so 30000000 goes down to 29136000.
    Run_message_loop_for(86400000);
    EXPECT_EQ(Run("READTIMER"), "1/10s of sec remaining: " + std::to_string(n - 864000) + "\n");
    Run("STOPTIMER");
  }
  Window_destroy(w);
  Clock_use_virtual(false);
}

TEST_F(System, StartrAndStoprStepTheRefrigerationTask) {
  Clock_use_virtual(true);
  host_wnd w = Window_create(Timer_window);
  Tasking_reset();
  Refr_install_task();
  refr_state.init_message_count = 0;
  struct step {
    const char* text;
    uint8_t state;
  };
  // The steps build on each other: the count starts at 0, 2 is the started state and 3 the stopped
  // one, and repeating a command leaves the state alone.
  const step steps[] = {
      {"STARTR", 2}, {"STARTR", 2}, {"STOPR", 3}, {"STOPR", 3}, {"STARTR", 2}, {"STOPR", 3},
  };
  for (const step& s : steps) {
    Run(s.text);
    EXPECT_EQ(refr_state.init_message_count, s.state) << s.text;
  }
  // On a JX unit the command is not known at all. The type is set back below because it is a
  // global that later tests read too.
  unit_type = JX;
  Run("STARTR", false);
  EXPECT_EQ(Msg_box_last().text, "Unknown command: STARTR");
  unit_type = QX;
  Window_destroy(w);
  Tasking_reset();
  Clock_use_virtual(false);
}

// From 1 (after the network came up) one message runs the HVAC task; from 0
// two do.
TEST_F(System, StarthAndStophStepTheHvacTask) {
  Clock_use_virtual(true);
  host_wnd w = Window_create(Timer_window);
  Tasking_reset();
  Hvac_install_task();
  hvac_state.HVAC_timer = 0;
  struct step {
    uint8_t from;
    const char* text;
    uint8_t state;
  };
  // Unlike the refrigeration steps, each of these sets its own starting count. STOPH from 0 leaves
  // 0, while from 1 it goes on to 3.
  const step steps[] = {
      {1, "STARTH", 2}, {0, "STARTH", 2}, {2, "STARTH", 2}, {2, "STOPH", 3},
      {3, "STOPH", 3},  {3, "STARTH", 2}, {1, "STOPH", 3},  {0, "STOPH", 0},
  };
  for (const step& s : steps) {
    hvac_state.HVAC_init_message_count = s.from;
    Run(s.text);
    EXPECT_EQ(hvac_state.HVAC_init_message_count, s.state) << int(s.from) << " " << s.text;
  }
  unit_type = JX;
  Run("STOPH", false);
  EXPECT_EQ(Msg_box_last().text, "Unknown command: STOPH");
  unit_type = QX;
  const std::string help = Run("HELP");
  EXPECT_NE(help.find("STARTH     (start hvac task)\n"), std::string::npos);
  EXPECT_NE(help.find("STOPH      (stop hvac task)\n"), std::string::npos);
  Window_destroy(w);
  Tasking_reset();
  Clock_use_virtual(false);
}

TEST_F(System, Vars) {
  EXPECT_EQ(Run("VARS"),
            "unit_type          = " + std::to_string(QX) +
                "\nthis_uconn         = 1\nthis_unit_addr     = 0\nthis_QX_addr       = 0\n"
                "this_QX_connport   = 0\n");
}

TEST_F(System, IniSizesAndOffsets) {
  // Setting a value prints nothing, so the single line comes from the query, which shows both
  // settings of the pair whichever key was asked for.
  EXPECT_EQ(Run("INI w320 400; INI w320"), "INI w320=400; INI h320=10\n");
  EXPECT_EQ(settings_state.ini_w320.value, 400);
  // The values in memory are dropped first, so the 400 read next can only come from the file.
  Reset_ini_settings();
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_w320), 400);  // written to the file
  Run("INI TendRight=5");
  // This setting is an on/off value: 5 is stored as 1.
  EXPECT_EQ(settings_state.ini_TendRight.value, 1);
  EXPECT_EQ(Run("INI tendbottom"), "INI TendRight=1; INI TendBottom=0\n");
  for (const char* bad : {"INI foo", "INI w320 abc", "INI"}) {
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  INI key[=][newvalue]", 0), 0u) << bad;
  }
  // A setting that cannot be written fails the command and stays as it was.
  std::string file = dir + "/plain";
  // A plain file stands where the settings folder is expected, so any path below it fails with
  // ENOTDIR, whatever rights the user running the test has.
  ASSERT_EQ(system(("touch '" + file + "'").c_str()), 0);
  setenv("WINQX_CONFIG", file.c_str(), 1);
  ::testing::internal::CaptureStderr();
  const std::string out = Run("INI w320 7", false);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The folder is put back before the checks, so a failing one cannot leave the wrong path behind.
  setenv("WINQX_CONFIG", dir.c_str(), 1);
  EXPECT_EQ(settings_state.ini_w320.value, 400);
  EXPECT_NE(err.find("cannot write [Zud AD] w320"), std::string::npos) << err;
  // The command's own line says why, not only that it failed.
  EXPECT_EQ(out, "ERROR: INI w320=7 not saved in the settings file: cannot follow its link: " +
                     std::string(strerror(ENOTDIR)) + "\n");
}

// "=" separates INI's key and value, and only INI's: the commands after it
// on the console line read their "=" as before.
TEST_F(System, IniLeavesTheLineAfterItAsItWas) {
  EXPECT_EQ(Run("INI w320=320; INI h320=20; INI w320"), "INI w320=320; INI h320=20\n");
  // In PUT the "=" is a word of its own; GET reading 3 shows that it reached the command
  // unchanged.
  const std::string out = Run("INI w320=400; PUT 1002 = 3; GET 1002");
  EXPECT_NE(out.find("GETI(1002) = 3\n"), std::string::npos) << out;
  EXPECT_EQ(settings_state.ini_w320.value, 400);
}

TEST_F(System, CommandHistory) {
  std::string out = Run("CMDBUF");
  // The list counts from 01, so this empty first line is entry 0 of the history, and ">" marks it.
  EXPECT_EQ(out.rfind("Command Buffer\n\n >01:\n  02:CLS\n  03:VARS\n", 0), 0u) << out;
  EXPECT_NE(out.find("  10:HELP\n"), std::string::npos);
  EXPECT_EQ(Run("CLS"), "");
}

TEST_F(System, FastalgoSetsTheIntervalsThatExist) {
  EXPECT_EQ(Run("FASTALGO"), "All control algos set to one second operation!\n");
  // The interval is checked only when its parameter number is above zero.
  int32_t refr = syst_refr_algo_interval;
  if (refr > 0) {
    EXPECT_EQ(Db_raw_get(refr), 1);
  }
}

TEST_F(System, LogoffEndsTheProgram) {
  Run("LOGOFF");
  // LOGOFF only asks for the end: the test goes on and reads the request and its exit code.
  EXPECT_TRUE(Quit_requested());
  EXPECT_EQ(Quit_code(), 0);
}

}  // namespace

namespace {

using Stored_image_commands = Console_test;

TEST_F(Stored_image_commands, HelpListsThem) {
  const std::string help = Run("HELP");
  for (const char* line :
       {"KILLRAM    (delete WINQX.RAM database file)\n",
        "SAVERAM    (save non-Runtime DB to WINQX.RAM; loads at WINQX startup)\n",
        "SQX        (print info about .SQX files)\n"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

}  // namespace
