// Energy meter service and history: resets of a meter's counters (here, by a
// command to a meter node, or by a device command to a generic meter), the
// summary of the daily history over a range of days, the range moves of the
// history pages and the clearing of a meter's history.
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/emon_resets.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "Mmi/text/phrases.h"
#include "control/calc/energy_meters.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/datetime.h"
#include "slib/node_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

// Resets energy meter counters and moves the day range of the history summary. A counter reset is
// done in the local database for meters of two kinds and is otherwise sent as a node request; a
// generic meter instead gets a device command after a confirm box. The history moves read the
// range kept in the summary, work out a new one and recompute the summary, which stores that range
// for the next move. The current meter comes from the edit state throughout.
constexpr int KIND_PULSE = 2, KIND_KW_INPUT = 4;
constexpr int POINT_KWH = 3, POINT_PEAK = 4;
constexpr int REQUEST_TIMEOUT_SECS = 35;
constexpr uint32_t SECS_PER_DAY = 86400;
// Highest day number a range may reach; it also fills the day items of a summary that found no
// rows.
constexpr int32_t LAST_DAY = 65535;

int32_t Meter() { return edit_state.cur_dim[DK_EM]; }
int32_t Value() { return edit_state.fld_val_buf.value; }
int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
// Gives 0 when no field is active, which Reset_gn_meter takes as no question to ask.
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

bool Measured_here(int32_t m) {
  const int32_t kind = Db_getval(emon_is_an_emon, m);
  return kind == KIND_PULSE || kind == KIND_KW_INPUT;
}

void Show_done() {
  Show_phrase_msg(FPH_Operation_Successful);
  Set_msg_timeout(3);
}

void Show_failed() {
  Show_phrase_msg(MPH_Operation_Failed);
  Set_msg_timeout(3);
}

// A node counter of the meter's node, addressed through the meter's map.
void Put_counter(int32_t pnum, int32_t v, int32_t m) { Gl_putval(v, pnum, emon_addr, m); }

// The reset of one of the two counters: the counters listed are cleared
// here, a meter node gets point `point`. The reset time is stamped only when
// the reset was done or its command went out.
void Reset_counter(std::initializer_list<int32_t> counters, bool total, int point, int32_t stamp) {
  // The meter is read once, so the counters and the time stamp belong to the same meter.
  const int32_t m = Meter();
  if (Measured_here(m)) {
    if (total) {
      Gl_putval(0, emon_total_consumption, m, 1);
      Gl_putval(0, emon_total_consumption, m, 2);
    }
    for (int32_t p : counters) Put_counter(p, 0, m);
    Show_done();
  } else if (!Send_emon_reset(point)) {
    Show_failed();
    return;
  }
  // For a node meter this is the time the command went out, not the time the node answered. One
  // clock reading serves both the field's value and the stored stamp.
  const int32_t now = Now();
  edit_state.fld_val_buf.value = now;
  Put_counter(stamp, now, m);
}

// The box's callback receives just the key, so the choice has to be kept here until the answer
// comes.
int reset_gn_o;  // the field whose question is open

// Items 8 and 9 are the first and last day of the current range. The signed result lets the moves
// test for values below their limits.
int32_t Stat(int item) { return static_cast<int32_t>(Get_emon_hist_stat(item)); }

// Moves the range and recomputes the summary.
void Move_to(int32_t first, int32_t last) {
  // The meter number is cut to its low byte before it is compared with the history rows.
  Compute_emon_hist_summary(Meter() & 0xFF, first, last);
  Raise_refresh(4);
}

// Day number of the date of day d with its month moved by `by` (-1 or 1);
// -1 for a date the clock cannot hold.
int32_t Month_moved(int32_t d, int by) {
  // The product is taken in 64 bits because day numbers above 49710 overflow 32 bits: 65535 *
  // 86400 is 5662224000.
  if (d < 0 || static_cast<uint64_t>(d) * SECS_PER_DAY > MAX_DATE_SECS) return -1;
  date_time dt{};
  Date_of_secs(&dt, static_cast<uint32_t>(d) * SECS_PER_DAY);
  int month = dt.month + by;
  if (month < 1) {
    month = 12;
    // The year has two digits, so the step across the century is made by hand: January 2000 moved
    // back becomes December with year 99 and century 19.
    if (dt.year == 0) {
      dt.year = 99;
      dt.century = 19;
    } else {
      dt.year--;
    }
  } else if (month > 12) {
    month = 1;
    if (dt.year == 99) {
      dt.year = 0;
      dt.century = 20;
    } else {
      dt.year++;
    }
  }
  dt.month = static_cast<uint8_t>(month);
  // The day of the month is passed on unchanged. A result of 0 counts as no date; otherwise the
  // division drops the time of day.
  const uint32_t t = Secs_of_date(&dt);
  if (t == 0) return -1;
  return static_cast<int32_t>(t / SECS_PER_DAY);
}

}  // namespace

// Scans the whole history table for the meter's rows from day a to day b, both included, and
// replaces all summary items in one call.
void Compute_emon_hist_summary(int m, int32_t a, int32_t b) {
  // These values stand when no row matches or a is after b. The range itself is stored even then,
  // so the next move can start from it.
  uint32_t s[EMON_HIST_ITEMS] = {0,
                                 LAST_DAY,
                                 LAST_DAY,
                                 0,
                                 0,
                                 LAST_DAY,
                                 LAST_DAY,
                                 0,
                                 static_cast<uint32_t>(a),
                                 static_cast<uint32_t>(b)};
  if (a <= b) {
    uint32_t count = 0, first = LAST_DAY, last = 0, peak = 0, peak_day = 0, peak_time = 0;
    uint32_t total = 0;
    for (int r = 1; r <= EMON_HIST_ROWS; r++) {
      if (Db_getval(emon_hist, r, 11) != m) continue;
      const int32_t d = Db_getval(emon_hist, r, 1);
      if (d < a || d > b) continue;
      count++;
      // The day's consumption is split over two columns, high part first: 2 and 5 give 2 * 65536 +
      // 5 = 131077.
      total += static_cast<uint32_t>(Db_getval(emon_hist, r, 9)) * 65536u +
               static_cast<uint32_t>(Db_getval(emon_hist, r, 10));
      if (static_cast<uint32_t>(d) < first) first = d;
      if (static_cast<uint32_t>(d) > last) last = d;
      const uint32_t p = static_cast<uint32_t>(Db_getval(emon_hist, r, 6));
      // With equal peaks the row further down the table wins. Since the peak starts at 0, a row
      // with peak 0 still sets the day and time.
      if (p >= peak) {
        peak = p;
        peak_day = d;
        peak_time = static_cast<uint32_t>(Db_getval(emon_hist, r, 5));
      }
    }
    if (count) {
      s[0] = count, s[1] = first, s[2] = last, s[3] = total, s[4] = peak, s[5] = peak_day,
      s[6] = peak_time;
      // Whole-number average per row found: a total of 10 over 3 rows gives 3. The test on count
      // keeps the division from a zero.
      s[7] = total / count;
    }
  }
  Set_emon_hist_stats(s);
}

// Returns 1 when the command went out and 0 when not. The wait message is already up in either
// case, so the caller must replace it on a 0.
int Send_emon_reset(int point) {
  const int32_t m = Meter();
  Show_phrase_msg_phrase(MPH_Wait_writing_to_PCTs, FPH_Utility_Meter);
  // There is a single request record; one still in use must not be overwritten, or its answer
  // could no longer be matched.
  if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE) return 0;
  uint8_t body[32] = {};
  const int length = Append_octl_int(body, 0, PT_EM, point, 0);
  if (length <= 0) return 0;
  const uint8_t trans = Next_octl_seq();
  node_request& r = node_reply_state.mmi_node_request;
  r = node_request{};
  r.trans = trans;
  r.timeout_phrase = MPH_Operation_Failed_Time_out;
  r.error_phrase = MPH_Operation_Failed_Input_denied;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = FC_EM;
  r.receiver = Task_addr(this_unit_addr, MMIT_TASK_ID);
  // High byte from the unit, low byte from the meter: address 2 and meter 5 give 2 * 256 + 5 =
  // 517.
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + (m & 0xFF));
  r.timeout = REQUEST_TIMEOUT_SECS;
  r.reread = 0;
  r.action = NODE_ACTION_COMMAND;
  // The record is filled and marked as waiting before the send, so a quick answer finds it ready.
  // A failed send frees it again below.
  r.pending = NODE_REQ_WAITING;
  if (Send_octl_msg(r.sender, body, length, r.receiver, FC_EM, trans, 0)) return 1;
  r.pending = NODE_REQ_NONE;
  return 0;
}

void Reset_KWH_counter(int) {
  // The list and the total flag matter just for meters measured here; any other meter is sent the
  // point number alone.
  Reset_counter(
      {octl_emon_kwh_last_hour_stored, octl_emon_kwh_last_hour_value, octl_emon_acc_kwh_daily,
       octl_emon_acc_kwh_hourly, octl_emon_hi_kwh, octl_emon_lo_kwh, octl_emon_acc_kwh},
      true, POINT_KWH, octl_emon_last_acc_kwh_reset);
}

void Reset_peakKW_value(int) {
  Reset_counter({octl_emon_peak_kw, octl_emon_last_peak_kw_time}, false, POINT_PEAK,
                octl_emon_last_peak_kw_reset);
}

int Send_gn_meter_command(int m, int command) {
  bp_addr a{};
  if (Db_getbpaddr(&a, emgn_addr, m) != DB_AOK || a.bpidx == 0) return 0;
  // The command goes out one higher than given, high byte first: 26 becomes the bytes 0 and 27.
  const int c = command + 1;
  const uint8_t body[4] = {4, 1, static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c & 0xFF)};
  // The board point index counts from 1 and the request from 0; an index of 0 was turned away
  // above.
  return Send_gn_request(body, 4, 3, a.bpidx - 1, 2);
}

int Reset_gn_meter_answer(int key) {
  if (key == '1') {
    int phrase = 0, command = 0;
    switch (reset_gn_o) {
      case 1: phrase = MPH_Reset_All_Meters, command = 26; break;
      case 2: phrase = MPH_Reset_Hour_Counter, command = 27; break;
      case 3: phrase = MPH_Reset_DMD_Peak, command = 28; break;
      default: break;
    }
    // A command still at 0 means no known choice and ends as a failure without a send.
    if (command && Send_gn_meter_command(Meter(), command)) Show_phrase_msg(phrase);
    else Show_phrase_msg(MPH_Operation_Failed);
    Set_msg_timeout(3);
    edit_state.erase_messagebox = 1;
  } else if (key == '2') {
    // A cancel takes back the pending audit entry, as nothing was changed.
    edit_state.audit_mode = 0;
    Set_msg_timeout(3);
    edit_state.erase_messagebox = 1;
  }
  return 0;
}

void Reset_gn_meter(int) {
  const int o = Fld_o();
  int phrase = 0;
  switch (o) {
    case 1: phrase = MPH_Do_you_wish_to_reset_all_meters; break;
    case 2: phrase = MPH_Do_you_wish_to_reset_the_hour; break;
    case 3: phrase = MPH_Do_you_wish_to_reset_the_pea_ETC; break;
    default: return;
  }
  // Stored before the box opens, and only for a field that has a question.
  reset_gn_o = o;
  Show_messagebox(-1, Reset_gn_meter_answer, Get_phrase(phrase), "");
}

// The day moves start from the first day of the range and leave a single day: 100 to 106 becomes
// 99 here and 101 in IncEmonDay.
void DecEmonDay(int) {
  const int32_t s = Stat(8);
  if (s <= 0) return;
  Move_to(s - 1, s - 1);
}

void IncEmonDay(int) {
  const int32_t s = Stat(8);
  if (s >= LAST_DAY) return;
  Move_to(s + 1, s + 1);
}

void DecEmonDayBig(int) {
  const int32_t s = Stat(8);
  if (s < 28) return;
  Move_to(s - 28, s - 28);
}

void IncEmonDayBig(int) {
  const int32_t s = Stat(8);
  // The last start that can still move is 65507, which lands on 65535.
  if (s > LAST_DAY - 28) return;
  Move_to(s + 28, s + 28);
}

void DecEmonWeek(int) {
  const int32_t s = Stat(8);
  if (s < 7) return;
  // The seven days just before the range: a start of 100 gives 93 to 99.
  Move_to(s - 7, s - 1);
}

void IncEmonWeek(int) {
  const int32_t e = Stat(9);
  if (e > LAST_DAY - 7) return;
  // Forward moves go from the end of the range, so the weeks join without a gap: an end of 106
  // gives 107 to 113.
  Move_to(e + 1, e + 7);
}

void DecEmonMonth(int) {
  const int32_t s = Stat(8);
  // A range that starts on 1 March becomes 1 February to the last day of February, whatever its
  // length.
  const int32_t start = Month_moved(s, -1);
  if (start < 0 || s < 1) return;
  Move_to(start, s - 1);
}

void IncEmonMonth(int) {
  // Begins on the day after the range: an end on 31 March gives 1 April, the moved date is 1 May,
  // and the new range is 1 to 30 April. A failed conversion gives -1 and leaves the range alone.
  const int32_t n = Stat(9) + 1;
  const int32_t next = Month_moved(n, 1);
  if (next < 1 || next - 1 > LAST_DAY) return;
  Move_to(n, next - 1);
}

void Do_emon_hist_clear(int) {
  // A field value of 0 means no clearing was asked for.
  if (Value() == 0) return;
  screen_state.mmi_cells[0] = screen_state.mmi_cells[1] = 0;
  Emon_forget_meter(Meter());
  Raise_refresh(4);
}
