/*
 * Turns pulse counts and kW inputs into watt-hour samples, and from these derives demand, totals,
 * peaks and daily history rows. Energy_meters runs Meter for each meter and then advances the
 * shared call counter, which decides whether a sample is due in that pass. Unless one is due,
 * Meter stops after reading the input; a due pass stores the sample, updates the totals, and then
 * feeds Hourly_daily, Emon_peak_history if enabled and, for the demand meter, Send_load. Sample
 * rings and totals live in the database, while the unfinished kW mean and the current day live in
 * memory.
 */
#include "control/calc/energy_meters.h"

#include <cmath>
#include <cstdint>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/calc/demand_limit.h"
#include "slib/kernel.h"
#include "slib/task_ids.h"

namespace {

constexpr int32_t RESTART = 65536;         // the next reading only sets the reference
constexpr int32_t NOT_CONFIGURED = 65537;  // the input's point is not configured
constexpr uint16_t FREE_ROW = 65535;

uint32_t calls = 0;  // 0..3
// Kept per meter between passes: the kW readings added up since the last sample, and the day the
// daily total belongs to, with 0 for not yet known since the start.
struct meter_memory {
  int64_t sum;
  int64_t count;
  int32_t day;
};
meter_memory memory[DIM_EM + 1];

int32_t Held(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Rounded half away from zero, held in 0..65535.
uint32_t Tenths_u16(double v) {
  const double t = std::round(v * 10.0);
  return t <= 0 ? 0 : t >= 65535.0 ? 65535u : static_cast<uint32_t>(t);
}

int32_t Hist(int row, int field) { return Db_getval(emon_hist, row + 1, field); }
void Put_hist(int row, int field, int32_t v) { Gl_putval(v, emon_hist, row + 1, field); }

// Starts a row for the day. Field 2 stays at FREE_ROW when a kW reading opens the row, which tells
// Emon_peak_history that no kWh base has been taken yet.
void Fresh_row(int row, int m, int kind, int32_t day, int32_t minute, uint32_t value) {
  const bool kw = kind == 0;
  const int32_t fields[12] = {0,
                              day,
                              kw ? FREE_ROW : minute,
                              kw ? FREE_ROW : minute,
                              0,
                              minute,
                              kw ? static_cast<int32_t>(value & 0xFFFF) : 0,
                              kw ? 0 : static_cast<int32_t>(value >> 16),
                              kw ? 0 : static_cast<int32_t>(value & 0xFFFF),
                              0,
                              0,
                              m};
  for (int f = 1; f <= 11; f++) Put_hist(row, f, fields[f]);
}

// Frees the rows of meter m (of day `day` only, when day is not negative).
void Free_rows(int m, int32_t day = -1) {
  for (int row = 0; row < EMON_HIST_ROWS; row++)
    if (Hist(row, 11) == m && (day < 0 || Hist(row, 1) == day)) Put_hist(row, 11, FREE_ROW);
}

// The load message of the demand meter to the demand-limit task.
void Send_load(double kw) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return;
  const uint32_t v = Tenths_u16(kw);
  msg->kind = MSG_DATA;
  msg->word2 = 0;
  msg->fc = FC_DEMAND_LOAD;
  msg->sndr = Task_addr(this_unit_addr, BOOL_TASK_ID);
  msg->rcvr = Task_addr(this_unit_addr, DEML_TASK_ID);
  msg->subaddr = 0;
  msg->trans = 7;
  msg->flags = 3;
  msg->cmdret = CMD_WRITE_NOREPLY;
  msg->len = 2;
  // Low byte first, as Deml_task puts it together: 30.0 kW is 300, sent as 0x2C and 0x01.
  msg->body[0] = static_cast<uint8_t>(v & 0xFF);
  msg->body[1] = static_cast<uint8_t>(v >> 8);
  Route_message(msg);
}

// The hourly store of the meter node's kWh (minutes 0..4 of each hour, once).
void Hourly_daily(int m, int node, int32_t kwh10) {
  // From minute 5 the flag is cleared, which arms the store for the next hour; in minutes 0 to 4
  // the flag lets just the first call through.
  if (Db_getval(syst_current_day_min) % 60 >= 5) {
    Gl_putval(0, octl_emon_kwh_last_hour_stored, IDX_BPINDEX, node);
    return;
  }
  if (Db_getval(octl_emon_kwh_last_hour_stored, IDX_BPINDEX, node) != 0) return;
  const int32_t hourly = kwh10 - Db_getval(octl_emon_kwh_last_hour_value, IDX_BPINDEX, node);
  Gl_putval(hourly, octl_emon_acc_kwh_hourly, IDX_BPINDEX, node);
  Gl_putval(kwh10, octl_emon_kwh_last_hour_value, IDX_BPINDEX, node);
  Gl_putval(1, octl_emon_kwh_last_hour_stored, IDX_BPINDEX, node);
  const int32_t day = Db_getval(syst_current_tot_sec) / 86400;
  meter_memory& mm = memory[m];
  // After a start the day is unknown, so today is adopted and the stored daily total goes on
  // instead of being cleared.
  if (mm.day == 0) mm.day = day;
  int32_t daily = Db_getval(octl_emon_acc_kwh_daily, IDX_BPINDEX, node);
  if (mm.day != day) {
    daily = 0;
    mm.day = day;
  }
  Gl_putval(Held(static_cast<int64_t>(daily) + hourly), octl_emon_acc_kwh_daily, IDX_BPINDEX, node);
}

void Meter(int m) {
  const int node = Db_getval(emon_addr, m);  // the meter node's board point
  if (node == 0) return;
  const int32_t kind = Db_getval(emon_is_an_emon, m);
  int32_t input;
  if (kind == 2 && Db_getval(emon_pulse_input, m) != 0) input = emon_pulse_input;
  else if (kind == 4 && Db_getval(emon_bxi_kw_input, m) != 0) input = emon_bxi_kw_input;
  else return;
  const bool pulse = kind == 2;
  const int in_bp = Db_checkbp(input, m);
  const bool configured = in_bp != 0;
  bp_addr in{}, meter{};
  if (configured && Db_getbpaddr(&in, input, m) == DB_AOK &&
      Db_getbpaddr(&meter, emon_addr, m) == DB_AOK) {
    // The meter's node reports the status of the board that carries its input.
    const int32_t status = Db_getval(dbsy_node_status_rco, in.node, in.board);
    Gl_putval(status, dbsy_node_status, Pt_row(PT_EM) + 1, meter.node);
    if (status == 1)
      Gl_putval(Db_getval(syst_current_on_sec), dbsy_last_msg_time, Pt_row(PT_EM) + 1, meter.node);
  }
  int64_t last = Db_getval(emon_last_sample, m);
  if (!configured) {
    Gl_putval(last == NOT_CONFIGURED ? RESTART : NOT_CONFIGURED, emon_last_sample, m);
    return;
  }
  // Coming back from an unconfigured spell, this pass only sets the mark to RESTART, and a later
  // one takes the count as reference, so pulses counted meanwhile are not charged.
  if (last >= NOT_CONFIGURED) {
    Gl_putval(RESTART, emon_last_sample, m);
    return;
  }
  meter_memory& mm = memory[m];
  int64_t r;
  if (pulse) {
    uint16_t count = 0;
    Db_get(FORM_WORD, &count, anlg_count, IDX_BPINDEX, in_bp);
    r = count;
  } else {
    float kw = 0;
    Db_cgetf(&kw, anlg_current_value, input, m);
    r = static_cast<int64_t>(kw);
    // Added on each pass, before the due test, so a sample of 30 or 60 seconds averages all the
    // readings taken in it.
    mm.sum += r;
    mm.count++;
  }
  if (last == RESTART) last = r;
  // The 16-bit count wraps: 65530 followed by 3 makes last -6, hence 9 pulses. A gap of 10 or more
  // is taken as a reset counter, and counting goes on from 0.
  if (r < last) last = r + RESTART - last < 10 ? last - RESTART : 0;  // wrapped, or reset

  const int32_t w =
      Db_getval(emon_sample_window_time, m) < 1 ? 1 : Db_getval(emon_sample_window_time, m);
  int n, period;
  bool due;
  // Passes count as 15 seconds. The n samples of period seconds cover w minutes: 10 gives 40 of 15
  // s, 20 gives 40 of 30 s, 45 gives 45 of 60 s.
  if (w > 30) {
    n = w, period = 60, due = calls == 0;
  } else if (w > 15) {
    n = 2 * w, period = 30, due = calls == 0 || calls == 2;
  } else {
    n = 4 * w, period = 15, due = true;
  }
  if (n > 60) n = 60;
  if (!due) return;

  int64_t s;
  if (pulse) {
    s = (r - last) * static_cast<int64_t>(Db_getval(emon_watt_hours_per_pulse, m));
  } else {
    // Mean kW over the period as watt-hours: 36 kW for 15 s gives 36 * 1000 * 15 / 3600 = 150.
    s = mm.count ? mm.sum * 1000 * period / (mm.count * 3600) : 0;
    mm.sum = mm.count = 0;
    r = 0;
  }
  int32_t idx = Db_getval(emon_sample_index, m);
  if (idx < 1 || idx > n) idx = 1;
  Gl_putval(Held(s), emon_samples, m, idx);
  Gl_putval(Held(r), emon_last_sample, m);
  Gl_putval(idx >= n ? 1 : idx + 1, emon_sample_index, m);

  int64_t window = 0;
  for (int i = 1; i <= n; i++) window += Db_getval(emon_samples, m, i);
  // Watt-hours in w minutes scaled to one hour: 2500 Wh in 15 minutes is 10000 W, or 10 kW.
  const double kw = static_cast<double>(window * 60 / w) / 1000.0;

  const int64_t wh = static_cast<int64_t>(Db_getval(emon_total_consumption, m, 2)) + Held(s);
  // Element 1 holds whole kWh and element 2 the rest in Wh, so 900 plus 250 carries 1 and leaves
  // 150.
  const int64_t kwh = static_cast<int64_t>(Db_getval(emon_total_consumption, m, 1)) + wh / 1000;
  Gl_putval(static_cast<int32_t>(wh % 1000), emon_total_consumption, m, 2);
  Gl_putval(Held(kwh), emon_total_consumption, m, 1);
  const int32_t kwh10 = Held(static_cast<int64_t>(Held(kwh)) * 10 + (wh % 1000 + 50) / 100);

  Hourly_daily(m, node, kwh10);
  if (Db_getfval(octl_emon_peak_kw, IDX_BPINDEX, node) < static_cast<float>(kw)) {
    Gl_putfval(static_cast<float>(kw), octl_emon_peak_kw, IDX_BPINDEX, node);
    Gl_putval(Db_getval(syst_current_tot_sec), octl_emon_last_peak_kw_time, IDX_BPINDEX, node);
  }
  // Stored in tenths of kWh as it stands (a whole-number put would scale it
  // again; a float one would round large totals).
  Gl_put(FORM_RAW, &kwh10, octl_emon_acc_kwh, IDX_BPINDEX, node);
  Gl_putfval(static_cast<float>(kw), octl_emon_cur_kw, IDX_BPINDEX, node);
  if (Db_getval(emon_hist_enable, m)) {
    Emon_peak_history(m, 1, static_cast<uint32_t>(kwh10 < 0 ? 0 : kwh10));
    Emon_peak_history(m, 0, Tenths_u16(kw));
  }
  if (Db_getval(dlim_use_emon) == m) Send_load(kw);
}

}  // namespace

void Energy_meters() {
  for (int m = 1; m <= DIM_EM; m++) Meter(m);
  calls = calls >= 3 ? 0 : calls + 1;
}

void Emon_peak_history(int m, int kind, uint32_t value) {
  const int32_t now = Db_getval(syst_current_tot_sec);
  const int32_t day = now / 86400;
  const int32_t minute = Db_getval(syst_current_day_min);
  int32_t newest = Db_getval(emon_hist_index);
  int32_t row = Db_getval(emon_emon_index, m);
  bool fresh = false;
  // An index past the last row is taken as a ring not yet set up: all rows are freed and row 0 is
  // used.
  if (newest > EMON_HIST_ROWS - 1) {
    for (int r = 0; r < EMON_HIST_ROWS; r++)
      if (Hist(r, 11) != FREE_ROW) Put_hist(r, 11, FREE_ROW);
    newest = row = 0;
    fresh = true;
  } else if (row > EMON_HIST_ROWS - 1 || Hist(row, 11) != m) {
    // No current row (or the ring has given it to another meter).
    Free_rows(m);
    newest = newest >= EMON_HIST_ROWS - 1 ? 0 : newest + 1;
    row = newest;
    fresh = true;
  } else if (Hist(row, 1) != day) {
    newest = newest >= EMON_HIST_ROWS - 1 ? 0 : newest + 1;
    row = newest;
    // A row of the same day can remain, for example after the clock was set back. It is freed
    // before Fresh_row marks the new row as the meter's, or that would be freed too.
    Free_rows(m, day);
    fresh = true;
  }
  if (fresh) {
    Fresh_row(row, m, kind, day, minute, value);
    Gl_putval(newest, emon_hist_index);
    Gl_putval(row, emon_emon_index, m);
  }
  const uint32_t hi = value >> 16, lo = value & 0xFFFF;
  if (kind == 0) {
    Put_hist(row, 4, Hist(row, 4) + 1);
    if (static_cast<int32_t>(lo) > Hist(row, 6)) {
      Put_hist(row, 6, static_cast<int32_t>(lo));
      Put_hist(row, 5, minute);
    }
    return;
  }
  const uint32_t base =
      static_cast<uint32_t>(Hist(row, 7)) << 16 | static_cast<uint32_t>(Hist(row, 8));
  // A total below the base has been restarted, so it becomes the new base and the day's use counts
  // from 0 again.
  if (value < base || Hist(row, 2) == FREE_ROW) {
    Put_hist(row, 7, static_cast<int32_t>(hi));
    Put_hist(row, 8, static_cast<int32_t>(lo));
    Put_hist(row, 9, 0);
    Put_hist(row, 10, 0);
    Put_hist(row, 2, minute);
    Put_hist(row, 3, minute);
    return;
  }
  const uint32_t used = value - base;
  Put_hist(row, 9, static_cast<int32_t>(used >> 16));
  Put_hist(row, 10, static_cast<int32_t>(used & 0xFFFF));
  Put_hist(row, 3, minute);
}

void Emon_forget_meter(int m) {
  Free_rows(m);
  // 255 lies past the last row, so the next reading gives the meter a fresh row.
  Gl_putval(255, emon_emon_index, m);
}

void Energy_meters_reset() {
  calls = 0;
  for (meter_memory& mm : memory) mm = {};
}
