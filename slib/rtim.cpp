// The clock task: readings, jumps, schedule of its periodic work and the
// set-time message.
#include "slib/rtim.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel.h"
#include "slib/rtim_db.h"
#include "slib/rtim_internal.h"
#include "slib/task_ids.h"

using rtim_db::Get;
using rtim_db::Put;

// Keeps the time parameters in step with the unit clock, driven by the messages Rtim_task
// receives. The first start message takes a base reading and arms the timer; each timer message
// reads the clock, runs the work that is due and arms the timer again. Deadlines are compared with
// st.on_sec, which counts running seconds and does not follow clock jumps, so setting the clock
// cannot make work overdue or push it far away. Code that changes the clock must call
// Note_clock_change before the next Read_clock, or a change of up to 30 seconds forward passes for
// elapsed time.
int rtc_timer_id = -1;
uint8_t g_bTimeChanged = 0;
void (*rtim_clock_offset_changed)(int64_t offset_secs) = nullptr;

namespace rtim {

// The values follow the field order of rtim_state, and Rtim_reset repeats them. The jump mode
// starts at 1, so the first reading sets the base instead of shifting stored timestamps.
rtim_state st = {
    0, 0, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, 1, 0, 0, 0, 0, 1};

const parms& P() { return rtim_db::Parms(); }

}  // namespace rtim

using rtim::P;
using rtim::st;

namespace {

// Seconds since 1970 pass 2^31 in 2038. The clock's sums are taken modulo
// 2^32, as the s32 parameters hold them, so that differences and shifts stay
// right up to 2099.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Every nonzero timestamp moves by the jump of the clock.
void Shift_timestamps(int32_t jump) {
  // A stored 0 means no time and stays 0; where the parameter does not exist, Has ends the loop at
  // once.
  const int32_t dl = P().digi_last_change;
  for (int p = 1; p <= 255 && rtim_db::Has(dl, 1); ++p) {
    const int32_t v = Get(dl, p);
    if (v != 0) Put(dl, Wrap(int64_t{v} + jump), p);
  }
  const int32_t cl = P().cal_last_change;
  for (int p = 1; p <= 96 && rtim_db::Has(cl, 1); ++p) {
    const int32_t v = Get(cl, p);
    if (v != 0) Put(cl, Wrap(int64_t{v} + jump), p);
  }
  if (!Is_role_unit()) return;
  Put(P().ro_next_end_of_delay, 0);
  const int32_t ro = P().ro_end_of_delay;
  for (int k = 1; k <= 64 && rtim_db::Has(ro, 1); ++k) {
    const int32_t v = Get(ro, k);
    if (v != 0) rtim_db::Gl_put(ro, Wrap(int64_t{v} + jump), k);
  }
}

// Route a set-time message with the given record to the clock tasks of all
// units.
void Send_time_to_all_units(const date_time* dt) {
  msg_buf* msg = Take_buffer_waiting(5);
  if (!msg) return;
  Msg_data_header(msg, FC_SET_TIME, Task_addr(this_QX_addr, RTIM_TASK_ID),
                  Task_addr(ALL_UNITS_NODE, RTIM_TASK_ID), 1, Msg_flags(this_QX_connport, 0));
  msg->len = SET_TIME_BODY;
  Set_time_body(msg->body, dt);
  Route_message(msg);
}

// Bytes of the date record at the start of a set-time body.
constexpr int DATE_RECORD_BYTES = 8;

void Set_time(msg_buf* msg) {
  date_time rec{};
  const bool has_date = msg->len >= DATE_RECORD_BYTES;
  if (has_date) {
    Date_of_set_time_body(&rec, msg->body);
  } else {
    // Too short to hold a date: refused like an invalid date (the record
    // stays all zero), never read from the buffer's old contents.
    Pc_printf("ERROR: set time ignored (body of %u bytes)\n", static_cast<unsigned>(msg->len));
  }
  // Hour 102 means 2 o'clock after the fall-back. The mark must come off before the record is used
  // as a date.
  const bool fall_back = rec.hour >= FALL_BACK_MARK;
  if (fall_back) rec.hour = static_cast<uint8_t>(rec.hour - FALL_BACK_MARK);

  if (Is_role_unit()) {
    if (Set_date_time(&rec)) {
      Get_date_time(&rec);
      Note_clock_change();
      if (rtim_clock_offset_changed) rtim_clock_offset_changed(Clock_offset_secs());
      // The record was read back from the clock and has lost the mark, so it is put on again for
      // the sessions.
      if (fall_back) rec.hour = static_cast<uint8_t>(rec.hour + FALL_BACK_MARK);
      Send_time_to_sessions(&rec);
      if (msg->trans == 0) {
        // From a PC session or this unit: pass the new time on to the others.
        msg_buf* copy = Take_buffer_waiting(1);
        if (copy) {
          *copy = *msg;
          // Receivers pass on only messages with trans 0, so this stops the time from circling
          // between the units.
          copy->trans = 1;
          copy->sndr = Task_addr(this_QX_addr, RTIM_TASK_ID);
          copy->rcvr = Task_addr(ALL_UNITS_NODE, RTIM_TASK_ID);
          Route_message(copy);
        }
      }
    } else if (has_date) {
      Pc_printf("ERROR: set time ignored (invalid date %02u-%02u-%02u%02u %02u:%02u:%02u)\n",
                rec.day, rec.month, rec.century, rec.year, rec.hour, rec.minute, rec.second);
    }
    // The repeated hour occurs twice, and the local time alone cannot tell which pass it is, so
    // the sender's mark decides instead of the rule.
    if (fall_back) {
      Put(P().dst_active, 0);
    } else {
      Update_dst_flag();
    }
  } else {
    // Outside the unit role the clock is not set; only its distance from the unit's time is kept.
    // Local 100 against unit 160 gives -60.
    const uint32_t unit_secs = Secs_of_date(&rec);
    if (unit_secs != 0) {
      const int32_t offset = static_cast<int32_t>(Unit_local_secs() - unit_secs);
      if (offset != unit_clock_offset) {
        unit_clock_offset = offset;
        Note_clock_change();
      }
    }
  }
  Read_clock(0);
  g_bTimeChanged = 1;
}

void On_start(msg_buf* msg) {
  ++st.start_count;
  if (st.start_count == 1) {
    Read_clock(0);
    st.own_unit = msg->len > 0 ? msg->body[0] : 0;
    st.next_minute_work = st.on_sec + 15;
    if (Is_role_unit()) st.next_session_time = st.on_sec + 45;
    // The first reading has set this flag; left on, the first tick would reschedule everything
    // instead of checking the deadlines.
    st.adjusted = 0;
    Rtim_timer_arm();
  } else if (st.start_count == 2 && Is_role_unit()) {
    st.next_day_info = st.on_sec + 30;
  }
}

void On_timer() {
  Read_clock(1);
  const int32_t now = st.on_sec;
  // After a jump this tick does no periodic work; the deadlines start afresh from now.
  if (st.adjusted) {
    st.adjusted = 0;
    st.next_minute_work = now + 15;
    if (Is_role_unit()) {
      st.next_session_time = now + 45;
      if (st.start_count >= 2) {
        // One of the two sends is scheduled at a time, and the one that was waiting is kept.
        // Before the second start neither is, and a jump must not begin the cycle.
        if (st.next_day_info == RTIM_UNSCHEDULED) {
          st.next_building_hours = now + 30;
        } else {
          st.next_day_info = now + 30;
          st.next_building_hours = RTIM_UNSCHEDULED;
        }
      }
    }
  } else {
    if (now >= st.next_minute_work) {
      Rtim_minute_work();
      st.next_minute_work = now + 60;
    }
    if (Is_role_unit()) {
      if (now >= st.next_session_time) {
        Send_time_to_sessions(nullptr);
        st.next_session_time = now + 360;
      }
      if (now >= st.next_day_info) {
        Send_day_info();
        st.next_day_info = RTIM_UNSCHEDULED;
        // The sends alternate: day info at 100 puts building hours at 130, which puts the next day
        // info at 460.
        st.next_building_hours = now + 30;
      } else if (now >= st.next_building_hours) {
        Send_building_hours();
        st.next_day_info = now + 330;
        st.next_building_hours = RTIM_UNSCHEDULED;
      }
    }
  }
  Rtim_timer_rearm();
}

// The clock parameters as Get_system_date reads them.
bool Read_clock_params(clock_params* out) {
  if (!P().year || !P().time) return false;
  out->year = static_cast<uint16_t>(Get(P().year));
  out->month = static_cast<uint8_t>(Get(P().month));
  out->day = static_cast<uint8_t>(Get(P().day));
  out->time = static_cast<uint16_t>(Get(P().time));
  out->min_sec = static_cast<uint8_t>(Get(P().min_sec));
  // Year 0 counts as no clock parameters yet.
  return out->year != 0;
}

}  // namespace

void Set_time_body(uint8_t body[SET_TIME_BODY], const date_time* dt) {
  body[0] = dt->second;
  body[1] = dt->minute;
  body[2] = dt->hour;
  body[3] = dt->day;
  body[4] = dt->month;
  body[5] = dt->year;
  body[6] = dt->weekday;
  body[7] = dt->century;
  body[8] = body[9] = body[10] = body[11] = 0;
}

void Date_of_set_time_body(date_time* dt, const uint8_t body[SET_TIME_BODY]) {
  dt->second = body[0];
  dt->minute = body[1];
  dt->hour = body[2];
  dt->day = body[3];
  dt->month = body[4];
  dt->year = body[5];
  dt->weekday = body[6];
  dt->century = body[7];
}

void Read_clock(int increment) {
  date_time dt{};
  Get_pc_clock(&dt);
  if (!Check_date(&dt)) return;  // the unit clock lies outside 1970..2099
  const rtim::parms& p = P();
  const int32_t year = dt.century * 100 + dt.year;
  const int32_t day_sec = dt.hour * 3600 + dt.minute * 60 + dt.second;
  // The last term adds the leap days since 1970, leaving out the current year's until March:
  // February 2024 gives 55 / 4 = 13, March gives 56 / 4 = 14.
  const int32_t tot_sec =
      Wrap(int64_t{year - 1970} * 31536000 + seconds_til_start_of_month[dt.month - 1] +
           int64_t{dt.day - 1} * 86400 + day_sec +
           int64_t{(year - 1968 - (dt.month <= 2 ? 1 : 0)) / 4} * 86400);
  Put(p.year, year);
  Put(p.month, dt.month);
  Put(p.day, dt.day);
  Put(p.dow, dt.weekday);
  Put(p.time, dt.hour * 100 + dt.minute);
  Put(p.day_min, dt.hour * 60 + dt.minute);
  Put(p.day_sec, day_sec);
  Put(p.min_sec, dt.second);
  Put(p.tot_sec, tot_sec);

  bool jump = false;
  if (st.jump_mode == 1) {
    st.jump_mode = 0;
    st.adjusted = 1;
    st.on_sec = increment;
    // From here on tot_sec equals on_sec plus sync_offset after every reading; the jump below is
    // measured against that sum.
    st.sync_offset = Wrap(int64_t{tot_sec} - increment);
  } else if (st.jump_mode == 0) {
    const int32_t d = Wrap(int64_t{tot_sec} - st.last_tot_sec);
    if (d >= 0 && d <= 30) {
      st.on_sec += d;
    } else {
      jump = true;  // back, or forward by more than 30 s
    }
  } else {
    jump = true;
  }
  if (jump) {
    st.jump_mode = 0;
    st.adjusted = 1;
    if (increment != 0) st.on_sec += increment;
    // Only the increment counts as elapsed, the rest is the jump. With on_sec 500, offset 500 and
    // a clock going from 1000 to 1061 on a tick, on_sec becomes 501 and timestamps move by 60.
    const int32_t j = Wrap(int64_t{tot_sec} - st.on_sec - st.sync_offset);
    if (j != 0) {
      st.sync_offset = Wrap(int64_t{st.sync_offset} + j);
      Shift_timestamps(j);
    }
  }
  Put(p.on_sec, st.on_sec);
  st.last_tot_sec = tot_sec;

  const uint8_t active = Rtim_active_holidays();
  // Holiday periods take bits 8..15 and replace the weekday bit: period 1 gives 256, weekday 3
  // gives 8, and weekday 7 wraps to bit 0.
  Put(p.bit_day, active ? active << 8 : 1 << (dt.weekday % 7));

  if (this_unit_addr == 0 && day_sec == 0) Send_time_to_all_units(&dt);
}

void Note_clock_change() {
  // Mode 1 is left alone, since the first reading must still set the base.
  if (st.jump_mode == 0) st.jump_mode = 2;
  rtim_db::Clear_all(P().generic_timestamp);
}

void Rtim_timer_arm() {
  if (rtc_timer_id < 0 && Timer_create(&rtc_timer_id, 0, Rtim_timer_callback) != 0) {
    Pc_printf("ERROR: clock task has no timer\n");
    rtc_timer_id = -1;
    return;
  }
  Timer_start(rtc_timer_id, static_cast<int32_t>(Ms_to_ticks(1000)));
}

void Rtim_timer_rearm() {
  if (rtc_timer_id >= 0) Timer_start(rtc_timer_id, static_cast<int32_t>(Ms_to_ticks(1000)));
}

void Rtim_timer_callback(int id) {
  // Only posts a message, so the work itself runs in Rtim_task.
  Send_timer_message(id, RTIM_TASK_ID, static_cast<int32_t>(Ms_to_ticks(100)));
}

void Rtim_task(msg_buf* msg) {
  Note_task_run(RTIM_TASK_ID);
  if (!msg) return;
  // A link that is already installed is kept; Rtim_reset likewise removes only this task's own
  // functions.
  if (!datetime_link.read_clock_params) datetime_link.read_clock_params = Read_clock_params;
  if (!datetime_link.utc_of_local) datetime_link.utc_of_local = Utc_of_local;
  switch (msg->kind) {
    case MSG_INIT: On_start(msg); break;
    case MSG_TIMER: On_timer(); break;
    case MSG_DATA:
      if (msg->cmdret != RET_NO_RECEIVER && msg->fc == FC_SET_TIME) Set_time(msg);
      break;
    default: break;
  }
  // The buffer is freed here for every kind of message, which is why Set_time routes a copy and
  // not the message itself.
  Free_buffer(msg, RTIM_TASK_ID);
}

void Rtim_set_day_info(int value) { st.day_info_enable = static_cast<uint8_t>(value); }

const rtim_state& Rtim_state() { return st; }

void Rtim_reset() {
  st = rtim_state{
      0, 0, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, RTIM_UNSCHEDULED, 1, 0, 0, 0,
      0, 1};
  rtc_timer_id = -1;
  g_bTimeChanged = 0;
  if (datetime_link.read_clock_params == Read_clock_params)
    datetime_link.read_clock_params = nullptr;
  if (datetime_link.utc_of_local == Utc_of_local) datetime_link.utc_of_local = nullptr;
}
