// The clock task's periodic work: the minute statistics with their midnight
// roll-over, the time sent to the PC sessions, and the day information and
// building hours sent to the field controllers.
#include <cstring>

#include "slib/kernel.h"
#include "slib/node_link.h"
#include "slib/rtim.h"
#include "slib/rtim_db.h"
#include "slib/rtim_internal.h"
#include "slib/task_ids.h"

using rtim::P;
using rtim::st;
using rtim_db::Add;
using rtim_db::Get;
using rtim_db::Has;
using rtim_db::Put;

namespace {

constexpr int MINUTES_PER_DAY = 1440;
constexpr int NUM_DIGI = 255, NUM_ANLG = 255;
constexpr int NUM_SG = 5, NUM_CT = 40;
constexpr int NUM_PANELS = 5, NUM_CHANNELS = 42, NUM_ZONES = 30;

// Without a linked encoder the offset comes back unchanged. A body begun at 0 then keeps length 0,
// and the senders' len > 0 test stops the write.
int Append_octl_raw(uint8_t* body, int offset, point_type node_type, int point, const void* value) {
  return node_link.append_octl_raw
             ? node_link.append_octl_raw(body, offset, node_type, point, value)
             : offset;
}

bool Network_up() { return Kernel_db_get(KP_SYST_IO_NETWORK_STATUS) == 255; }

// Elements of a lighting statistic: kind 0 and 1 are panels by channel, kind
// 2 the zones.
template <class F>
void For_lite(int kind, F f) {
  // Zones have one index, so f gets 0 as the second, which Lget and Lput take as the sign to use
  // the one-index calls.
  if (kind < 2) {
    for (int p = 1; p <= NUM_PANELS; ++p)
      for (int c = 1; c <= NUM_CHANNELS; ++c) f(p, c);
  } else {
    for (int z = 1; z <= NUM_ZONES; ++z) f(z, 0);
  }
}

int32_t Lget(int32_t pnum, int i1, int i2) { return i2 ? Get(pnum, i1, i2) : Get(pnum, i1); }
void Lput(int32_t pnum, int32_t v, int i1, int i2) {
  if (i2) {
    Put(pnum, v, i1, i2);
  } else {
    Put(pnum, v, i1);
  }
}

// Moves today's statistics to yesterday and starts the new day at zero. In each group the copy
// must come before the clearing, or yesterday would receive zeros.
void New_day() {
  const rtim::parms& p = P();
  for (int i = 1; i <= NUM_DIGI; ++i) {
    Put(p.digi_rt_yday, Get(p.digi_rt_today, i), i);
    Put(p.digi_cyc_yday, Get(p.digi_cyc_today, i), i);
    Put(p.digi_rt_today, 0, i);
    Put(p.digi_cyc_today, 0, i);
  }
  for (int i = 1; i <= NUM_ANLG; ++i) {
    Put(p.anlg_rt_yday, Get(p.anlg_rt_today, i), i);
    Put(p.anlg_avg_yday, Get(p.anlg_avg_today, i), i);
    Put(p.anlg_rt_today, 0, i);
    Put(p.anlg_avg_today, 0, i);
    // This is the sample count behind anlg_avg_today; the two must be cleared together, or the new
    // average would be weighted with the old day's minutes.
    Put(p.anlg_avgtime_today, 0, i);
  }
  for (int k = 0; k < 3; ++k) {
    For_lite(k, [&](int a, int b) {
      Lput(p.lite_rt_yday[k], Lget(p.lite_rt_today[k], a, b), a, b);
      Lput(p.lite_cyc_yday[k], Lget(p.lite_cyc_today[k], a, b), a, b);
      Lput(p.lite_rt_today[k], 0, a, b);
      Lput(p.lite_cyc_today[k], 0, a, b);
    });
  }
  // Marks the roll-over as done. As long as stat_day differs from day, each minute's work would
  // run New_day again and replace yesterday's values with the few counted since.
  Put(p.stat_day, Get(p.day));
}

// One minute on: runtime today, total runtime and maintenance minutes.
void Lite_minute(int k, int a, int b) {
  const rtim::parms& p = P();
  // At a full day of minutes the total and maintenance counts stop as well, not just today's
  // runtime.
  if (Lget(p.lite_rt_today[k], a, b) >= MINUTES_PER_DAY) return;
  Add(p.lite_rt_today[k], 1, a, b);
  Add(p.lite_total[k], 1, a, b);
  Add(p.lite_maint[k], 1, a, b);
}

// Status 0 counts as on here, unlike the panel channels, where only a non-zero state does.
bool Zone_on(int status) {
  switch (status) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7: return true;
    default: return false;
  }
}

// Weekday % 7 (Sunday 0 .. Saturday 6), or 6 + k on the one active holiday k.
uint8_t Day_code() {
  // Holidays give codes 7 to 14, clear of the weekdays 0 to 6; a dow of 7 becomes 0. With several
  // holidays active at once the weekday is used.
  const int k = Rtim_single_holiday(Rtim_active_holidays());
  if (k) return static_cast<uint8_t>(6 + k);
  return static_cast<uint8_t>(Get(P().dow) % 7);
}

// The 3-byte time-and-day value: u16 hhmm (little-endian, as all bodies
// inside the program), u8 day code.
void Time_value(uint8_t v[3]) {
  // 14:30 is 1430, or 0x0596, and goes out as 0x96, 0x05.
  const uint16_t t = static_cast<uint16_t>(Get(P().time));
  v[0] = static_cast<uint8_t>(t & 0xFF);
  v[1] = static_cast<uint8_t>(t >> 8);
  v[2] = Day_code();
}

}  // namespace

// Each call counts as one minute of runtime, so the statistics are right only if it is called once
// a minute.
void Rtim_minute_work() {
  const rtim::parms& p = P();
  if (Network_up()) {
    for (int pool = 1; pool <= NUM_POOLS; ++pool) {
      const int32_t f = Kernel_db_get(KP_INFO_POOL_BUFFERS, pool, POOLI_FAILS + 1);
      // While the network is up the failure count of each pool fades by 4 a call and stops at 0:
      // 10, 6, 2, 0.
      Kernel_db_put(KP_INFO_POOL_BUFFERS, pool, POOLI_FAILS + 1, f > 4 ? f - 4 : 0);
    }
  }
  // Runs before the counting, so that this minute belongs to the new day. It compares days of the
  // month, not the time, so setting the clock to another day triggers it too.
  if (Get(p.day) != Get(p.stat_day)) New_day();

  for (int i = 1; i <= NUM_DIGI && Has(p.digi_value, 1); ++i) {
    // Only a value of exactly 1 counts as running, and all three counts stop once today's runtime
    // reaches 1440.
    if (Get(p.digi_value, i) != 1 || Get(p.digi_rt_today, i) >= MINUTES_PER_DAY) continue;
    Add(p.digi_rt_today, 1, i);
    Add(p.digi_total, 1, i);
    Add(p.digi_maint, 1, i);
  }

  if (Has(p.temp_cntl_vo, 2)) {
    for (int g = 1; g <= NUM_SG; ++g) {
      for (int c = 1; c <= NUM_CT; ++c) {
        const int32_t a = Get(p.temp_cntl_vo, g, c);
        // The cell holds the number of an analog element. Numbers outside 1 to 255 are skipped
        // before they are used as an index, as are cells with a non-zero algo_status.
        if (a < 1 || a > NUM_ANLG || Get(p.algo_status, g, c) != 0) continue;
        if (Get(p.anlg_rt_today, a) >= MINUTES_PER_DAY) continue;
        const int32_t value = Get(p.anlg_value, a);
        // Runtime counts only non-zero values, whereas the average below takes in zeros too.
        if (value != 0) {
          Add(p.anlg_rt_today, 1, a);
          Add(p.anlg_total, 1, a);
        }
        // n includes this sample, so it is at least 1 and the division below is defined.
        const int32_t n = Get(p.anlg_avgtime_today, a) + 1;
        Put(p.anlg_avgtime_today, n, a);
        // The running mean is rebuilt from the old mean and its count: with n = 4, mean 50 and
        // value 70 it becomes (150 + 70) / 4 = 55. 64 bits keep the product from overflowing, and
        // the division drops the fraction each time.
        const int64_t avg = Get(p.anlg_avg_today, a);
        Put(p.anlg_avg_today, static_cast<int32_t>(((n - 1) * avg + value) / n), a);
      }
    }
  }

  for (int k = 0; k < 2; ++k) {
    if (!Has(p.lite_state[k], 2)) continue;
    For_lite(k, [&](int a, int b) {
      if (Get(p.lite_state[k], a, b) != 0) Lite_minute(k, a, b);
    });
  }
  // The test is essential here: a parameter that is absent reads as 0, which Zone_on takes as on,
  // so all zones would gather runtime.
  if (Has(p.lite_state[2], 1)) {
    For_lite(2, [&](int z, int) {
      if (Zone_on(Get(p.lite_state[2], z))) Lite_minute(2, z, 0);
    });
  }
}

void Send_time_to_sessions(const date_time* time) {
  // Only the role unit sends the time, and only with at least two units connected.
  if (!Is_role_unit() || Kernel_db_get(KP_SYST_NUM_OF_CONNECTED_UNITS) < 2) return;
  date_time now{};
  // A null time means the present clock time.
  if (!time) {
    Get_pc_clock(&now);
    time = &now;
  }
  uint8_t body[SET_TIME_BODY];
  Set_time_body(body, time);
  Send_to_sessions(FC_SET_TIME, body, 0xFFFF, RTIM_TASK_ID, RTIM_TASK_ID);
}

void Send_day_info() {
  // Needs a non-zero sctn_groups, the enable flag in the shared state and a running network;
  // otherwise nothing is sent.
  if (Get(P().sctn_groups) == 0 || !st.day_info_enable || !Network_up()) return;
  uint8_t value[3];
  Time_value(value);
  uint8_t body[NODE_WRITE_MAX_BODY];
  const int len = Append_octl_raw(body, 0, PT_ZMX, 165, value);
  if (len > 0 && node_link.send_zmx_global_write)
    node_link.send_zmx_global_write(static_cast<uint16_t>(st.own_unit * 256 + 1), body, len,
                                    Task_addr(st.own_unit, RTIM_TASK_ID));
}

void Send_building_hours() {
  const rtim::parms& p = P();
  if (!Network_up() || !Has(p.ahu_method, 1)) return;
  const int n = Get(p.num_ahu);
  bool wanted = false;
  // One air handler with method 2 is enough, and the search stops at the first.
  for (int a = 1; a <= n && !wanted; ++a) wanted = Get(p.ahu_method, a) == 2;
  if (!wanted) return;
  // The same choice as in Day_code, so the hours sent always belong to the day code sent with
  // them. A single active holiday brings its own hours, any other case those of the weekday.
  const int k = Rtim_single_holiday(Rtim_active_holidays());
  const int dow = Get(p.dow);
  const uint16_t open = static_cast<uint16_t>(k ? Get(p.hol_open, k) : Get(p.bh_open, dow));
  const uint16_t close = static_cast<uint16_t>(k ? Get(p.hol_close, k) : Get(p.bh_closed, dow));
  uint8_t value[3];
  Time_value(value);
  // The controllers' store-hours record: open and close time, then the day code.
  const uint8_t hours[5] = {static_cast<uint8_t>(open & 0xFF), static_cast<uint8_t>(open >> 8),
                            static_cast<uint8_t>(close & 0xFF), static_cast<uint8_t>(close >> 8),
                            value[2]};
  uint8_t body[NODE_WRITE_MAX_BODY];
  int len = Append_octl_raw(body, 0, PT_RT, 243, hours);
  // Appended at the offset the first record ended on, so both travel in one message.
  len = Append_octl_raw(body, len, PT_RT, 165, value);
  if (len > 0 && node_link.send_octl_global_write)
    node_link.send_octl_global_write(static_cast<uint16_t>(st.own_unit * 256 + 1), body, len,
                                     Task_addr(st.own_unit, RTIM_TASK_ID), FC_RT);
}
