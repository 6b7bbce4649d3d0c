// Timer, time and system commands of the console: the test timer, date and
// time conversions, the role variables, the display-size settings, clearing
// the session, the command history and ending the program.
#include <cstdint>
#include <cstring>

#include "Database/engine/db_heap.h"
#include "platform/log.h"
#include "platform/profile.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/session.h"
#include "slib/datetime.h"
#include "slib/ktimer.h"
#include "slib/router.h"
#include "slib/rtim.h"
#include "slib/tasks.h"
#include "win/host.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/startup.h"

// Starts the same timer again on each expiry, so it repeats until STOPTIMER deletes it. The period
// comes from console_state, where STARTTIMER put it.
void Test_timer_expired(int id) {
  Pc_printf("Windows Test Timer expired - restarting (%d)\n", console_state.test_timer_period);
  Timer_start(id, console_state.test_timer_period);
}

// STARTTIMER, READTIMER and STOPTIMER share console_state.test_timer_id, where -1 means that no
// test timer exists. Only one can exist at a time.
bool Cmd_STARTTIMER(tok_reader* tok) {
  if (console_state.test_timer_id != -1) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "A Windows test timer is already running\n(use STOPTIMER to kill it)");
    return false;
  }
  // A period that does not parse, or is not positive, would give a timer that
  // never runs: refused.
  bool bad;
  int32_t period = Parse_int_token(Tok_next(tok), &bad);
  if (bad || period <= 0 || Tok_next(tok)[0] != '\0') {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  STARTTIMER  1/10 seconds (start test timer)\n   (a number from 1 to %d)",
            INT32_MAX);
    return false;
  }
  // Stored before the timer starts, because the expiry function reads it to start the next round.
  console_state.test_timer_period = period;
  // A local id keeps test_timer_id at -1 when no timer can be created, so a later STARTTIMER is
  // not refused as already running.
  int id = -1;
  if (Timer_create(&id, 0, Test_timer_expired) != 0) {
    Pc_printf("ERROR: %s: no free kernel timer\n", console_state.cmd_word);
    return false;
  }
  console_state.test_timer_id = id;
  Timer_start(id, console_state.test_timer_period);
  return true;
}

bool Cmd_READTIMER(tok_reader*) {
  if (console_state.test_timer_id == -1) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "The Windows test timer is not running");
    return false;
  }
  Pc_printf("1/10s of sec remaining: %d\n",
            static_cast<int>(Timer_remaining(console_state.test_timer_id)));
  return true;
}

bool Cmd_STOPTIMER(tok_reader*) {
  if (console_state.test_timer_id == -1) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "The Windows test timer is not running");
    return false;
  }
  Timer_delete(console_state.test_timer_id);
  // Without this reset STARTTIMER would go on refusing and READTIMER would ask about a deleted
  // timer.
  console_state.test_timer_id = -1;
  return true;
}

namespace {

// Days run from 1 for Monday to 7 for Sunday; 0 and anything outside the table give "***", so an
// odd weekday never indexes past the array.
const char* Weekday_name(int wd) {
  static const char* const names[8] = {"***", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return (wd >= 0 && wd <= 7) ? names[wd] : "***";
}

void Print_date_lines(uint32_t secs, const date_time& dt) {
  Pc_printf("Seconds since 1970  : %u\n", secs);
  // The year is printed as two fields of two digits: century 20 and year 24 come out as 2024.
  Pc_printf("mm/dd/ccyy hh:mm:sec: %02d/%02d/%02d%02d %02d:%02d:%02d\n", dt.month, dt.day,
            dt.century, dt.year, dt.hour, dt.minute, dt.second);
  Pc_printf("Day of Week         : %s (%d)\n", Weekday_name(dt.weekday), dt.weekday);
}

}  // namespace

// Without arguments it shows the current time; otherwise it needs month, day, year, hour, minute
// and second. Both ways end in Print_date_lines.
bool Cmd_GETSECONDS(tok_reader* tok) {
  date_time dt{};
  const char* first = Tok_next(tok);
  if (first[0] == '\0') {
    Get_date_time(&dt);
  } else {
    int32_t v[6];
    bool any_bad = false;
    const char* t = first;
    for (int i = 0; i < 6; i++) {
      if (i > 0) t = Tok_next(tok);
      bool bad;
      v[i] = Parse_int_token(t, &bad);
      // Each parse overwrites bad, so the errors are gathered here and one bad number among the
      // six is enough to refuse the command.
      any_bad = any_bad || bad;
    }
    // Every number must fit its field before it is narrowed, and the date
    // must exist: otherwise the seconds would be 0 or another day's.
    static const int32_t lo[6] = {1, 1, 100, 0, 0, 0}, hi[6] = {12, 31, 25599, 23, 59, 59};
    // The year limits follow from the split into century and year: 25599 / 100 is 255, the largest
    // value a uint8_t holds, and 100 gives century 1.
    for (int i = 0; i < 6; i++) any_bad = any_bad || v[i] < lo[i] || v[i] > hi[i];
    int32_t century = v[2] / 100;
    // The casts run only on values that passed the limits. A year of 2024 is stored as century 20
    // and year 24. Check_date then catches what single ranges cannot, such as day 31 in a month of
    // 30 days.
    if (!any_bad) {
      dt.month = static_cast<uint8_t>(v[0]);
      dt.day = static_cast<uint8_t>(v[1]);
      dt.century = static_cast<uint8_t>(century);
      dt.year = static_cast<uint8_t>(v[2] % 100);
      dt.hour = static_cast<uint8_t>(v[3]);
      dt.minute = static_cast<uint8_t>(v[4]);
      dt.second = static_cast<uint8_t>(v[5]);
      any_bad = !Check_date(&dt);
    }
    if (any_bad) {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  GETSECONDS  month  day  year(CCYY)  hour  minute  second\n"
              "   (if date/time is not specified, uses current time)");
      return false;
    }
    // The weekday is not among the typed numbers, so the date is turned into seconds and back to
    // obtain it; only that field is copied.
    date_time back{};
    Date_of_secs(&back, Secs_of_date(&dt));
    dt.weekday = back.weekday;
  }
  Print_date_lines(Secs_of_date(&dt), dt);
  return true;
}

bool Cmd_GETTIME(tok_reader* tok) {
  const char* arg = Tok_next(tok);
  uint32_t secs;
  if (arg[0] == '\0') {
    // The null argument stands for the current time, which the syntax text promises when no
    // seconds are given.
    secs = Secs_of_date(nullptr);
  } else {
    bool bad;
    secs = Parse_uint_token(arg, &bad);
    if (bad || Tok_next(tok)[0] != '\0') {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  GETTIME  [seconds-since-1970]\n   (if seconds not requested, uses current "
              "time)");
      return false;
    }
  }
  date_time dt{};
  Date_of_secs(&dt, secs);
  // A value past the last supported second is marked with this line but not refused: the date
  // lines still follow and the command succeeds.
  if (secs > MAX_DATE_SECS) Pc_printf("ERROR:\n");
  Print_date_lines(secs, dt);
  Pc_printf("Within fallback hour: %s\n", Dst_check_switch(&dt) ? "YES" : "NO");
  return true;
}

bool Cmd_VARS(tok_reader*) {
  Pc_printf("unit_type          = %d\n", unit_type);
  Pc_printf("this_uconn         = %d\n", startup_state.this_uconn);
  Pc_printf("this_unit_addr     = %d\n", this_unit_addr);
  Pc_printf("this_QX_addr       = %d\n", this_QX_addr);
  Pc_printf("this_QX_connport   = %d\n", this_QX_connport);
  return true;
}

bool Cmd_CLS(tok_reader*) {
  Clear_session_output();
  return true;
}

bool Cmd_CMDBUF(tok_reader*) {
  Show_cmd_history();
  return true;
}

bool Cmd_GARBAGECOLLECT(tok_reader*) {
  Db_heap_compact();
  return true;
}

bool Cmd_LOGOFF(tok_reader*) {
  Close_application();
  return true;
}

namespace {

// For the INI command "=" separates tokens too, until the command ends: the
// commands after it on the console line read their "=" as before.
struct equals_separates {
  tok_reader* tok;
  // A copy of the reader's whole separator array, put back by the destructor on every way out of
  // Cmd_INI.
  char kept[sizeof tok_reader::whitespace];
  explicit equals_separates(tok_reader* t) : tok(t) {
    memcpy(kept, tok->whitespace, sizeof kept);
    const size_t n = strlen(tok->whitespace);
    // Appends "=" only when it is not yet there and both it and the terminator fit. With two
    // separators n is 2, so "=" goes to index 2 and the terminator to 3.
    if (!strchr(tok->whitespace, '=') && n + 1 < sizeof tok->whitespace) {
      tok->whitespace[n] = '=';
      tok->whitespace[n + 1] = '\0';
    }
  }
  ~equals_separates() { memcpy(tok->whitespace, kept, sizeof kept); }
  // A copy would have a destructor of its own and could put the separators back at the wrong time.
  equals_separates(const equals_separates&) = delete;
  equals_separates& operator=(const equals_separates&) = delete;
};

}  // namespace

// Sets or shows one display setting. The key picks a row of the table; a value after it is stored
// and saved, and without one the setting is shown together with its partner.
bool Cmd_INI(tok_reader* tok) {
  // Must come before the first Tok_next, so that W320=5 is read as the two tokens W320 and 5.
  const equals_separates equals(tok);
  char key[16];
  Upper_copy(key, Tok_next(tok), sizeof key);
  struct ini_key {
    const char* word;
    ini_setting* rec;
    // Marks an on/off setting, whose new value is reduced to 0 or 1.
    bool flag;
    ini_setting* pair_first;
    ini_setting* pair_second;
    // Used directly as the printf format, so it must hold exactly two %d, in the order pair_first,
    // pair_second.
    const char* pair_fmt;
  };
  const ini_key keys[] = {
      {"H320", &settings_state.ini_h320, false, &settings_state.ini_w320, &settings_state.ini_h320,
       "INI w320=%d; INI h320=%d\n"},
      {"H640", &settings_state.ini_h640, false, &settings_state.ini_w640, &settings_state.ini_h640,
       "INI w640=%d; INI h640=%d\n"},
      {"TENDRIGHT", &settings_state.ini_TendRight, true, &settings_state.ini_TendRight,
       &settings_state.ini_TendBottom, "INI TendRight=%d; INI TendBottom=%d\n"},
      {"TENDBOTTOM", &settings_state.ini_TendBottom, true, &settings_state.ini_TendRight,
       &settings_state.ini_TendBottom, "INI TendRight=%d; INI TendBottom=%d\n"},
      {"W320", &settings_state.ini_w320, false, &settings_state.ini_w320, &settings_state.ini_h320,
       "INI w320=%d; INI h320=%d\n"},
      {"W640", &settings_state.ini_w640, false, &settings_state.ini_w640, &settings_state.ini_h640,
       "INI w640=%d; INI h640=%d\n"},
  };
  const ini_key* k = nullptr;
  // The comparison is exact, which works because the key was upper-cased and the table words are
  // in capitals.
  for (const ini_key& c : keys)
    if (strcmp(c.word, key) == 0) k = &c;
  // An unknown key reads no further token; the empty string keeps value valid for the tests below.
  const char* value = k ? Tok_next(tok) : "";
  bool bad = false;
  int32_t v = 0;
  // With no value bad stays false, which leads to the display branch and not to the syntax box.
  if (k && value[0] != '\0') v = Parse_int_token(value, &bad);
  if (!k || bad) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  INI key[=][newvalue]  (set or view .INI value on the fly)\n"
            "             key: h320, h640, TendRight, TendBottom, w320, w640");
    return false;
  }
  if (value[0] != '\0') {
    // A setting that could not be kept stays as it was, and the command
    // fails with its line (the settings file says why, once for the file).
    int32_t old = k->rec->value;
    // Set before the write because Write_ini_setting is given only the record. For a flag, 5 is
    // stored as 1; a size is stored as typed.
    k->rec->value = k->flag ? (v != 0 ? 1 : 0) : v;
    if (!Write_ini_setting(k->rec)) {
      Pc_printf("ERROR: INI %s=%d not saved in the settings file: %s\n", k->rec->key, k->rec->value,
                Profile_last_write_error());
      // Restored only after the message, which prints the refused value from the record.
      k->rec->value = old;
      return false;
    }
  } else {
    // Both settings of the pair are shown whichever was asked for: INI H320 prints w320 and then
    // h320.
    Pc_printf(k->pair_fmt, k->pair_first->value, k->pair_second->value);
  }
  return true;
}
