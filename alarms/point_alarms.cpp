/*
 * Each pass reads current values and hands them, with an alarm type and device indexes, to the
 * alarm checks. Board points and nodes carry lists of configuration rows, and the row names the
 * type to check; leak detectors and meters use types fixed in the code. Unit supervision and
 * meters take their turn on one pass in four, counted by calls, while misses carries the
 * supervision result from one round to the next.
 */
#include "alarms/point_alarms.h"
#include "Database/engine/alarm_ids.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "devices/regulator_status.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int NUM_POINTS = 255;
constexpr int NUM_UNITS = 10;

// Wrapping is harmless: the range of 32 bits is a multiple of 4, so the one-in-four rhythm
// continues across it.
uint32_t calls = 0;
// Supervision rounds in a row without bit 0x80 for each unit; units count from 1, so entry 0 stays
// unused.
int misses[NUM_UNITS + 1];

// Point types of the board-point address codes.

// Allocated and given an address.
bool Configured(point_type ptype, int p) {
  int32_t code;
  // The order matters: code has no initial value and is read only after Db_bp_allocated has
  // returned true.
  return Db_bp_allocated(ptype, p, &code) && code != 0;
}

// Each configured row of a point's alarm list under its schedule.
template <class F>
void For_rows(int32_t index_pnum, int32_t count_pnum, int p, F check) {
  const int count = Db_getval(count_pnum, IDX_BPINDEX, p);
  // A count above 3 is cut to three entries, and a count of zero or less runs none.
  for (int e = 1; e <= count && e <= 3; ++e) {
    const int32_t r = Db_getval(index_pnum, p, e);
    // List entries hold rows from 0, whereas the configuration parameters are indexed from 1,
    // hence the r + 1 in the callbacks. A bad entry is skipped without ending the list.
    if (r < 0 || r >= NUM_ALARM_ROWS) continue;
    if (!Alarm_in_schedule(r)) continue;
    check(r, e);
  }
}

void Supervise_units() {
  // Until the on-time passes 600 the round is left out entirely, so no misses build up during that
  // time.
  if (this_QX_addr != 0 || Db_getval(syst_current_on_sec) <= 600) return;
  const int units = Db_getval(alms_host_cnt_physical);
  for (int u = 1; u <= units && u <= NUM_UNITS; ++u) {
    const int byte = Db_getval(syst_address_of_velkor, u);
    // Bit 7 resets the count and the low seven bits give the index to report: 0x83 sets misses to
    // 0 and reports index 4. The cap of 1000 keeps the counter from overflowing and changes
    // nothing else, as the limit is 10.
    if (byte & 0x80) misses[u] = 0;
    else if (misses[u] < 1000) ++misses[u];
    // Ten misses in a row still report 0 and the eleventh reports 1. The 0 is sent in every good
    // round too, so one round with bit 7 set is enough to report the alarm as gone.
    Alarm_report(alm_type::HOST_COMM_ERROR, (byte & 0x7F) + 1, 0, 0, misses[u] > 10 ? 1 : 0);
  }
  Alarm_report(alm_type::HOST_CNT_ERROR, 0, 0, 0, Db_getval(syst_num_of_velkors) != units ? 1 : 0);
}

// A meter's high and low alarms of phase A..C on its voltage and current.
struct phase_types {
  alm_type volt_hi, volt_lo, curr_hi, curr_lo;
};
// Indexed by phase number minus 1, so the order A, B, C must match phases 1 to 3 of the readings.
constexpr phase_types meter_phases[3] = {
    {alm_type::METER_VOLT_A_HI, alm_type::METER_VOLT_A_LO, alm_type::METER_CURR_A_HI,
     alm_type::METER_CURR_A_LO},
    {alm_type::METER_VOLT_B_HI, alm_type::METER_VOLT_B_LO, alm_type::METER_CURR_B_HI,
     alm_type::METER_CURR_B_LO},
    {alm_type::METER_VOLT_C_HI, alm_type::METER_VOLT_C_LO, alm_type::METER_CURR_C_HI,
     alm_type::METER_CURR_C_LO},
};
constexpr phase_types generic_meter_phases[3] = {
    {alm_type::GN_METER_VOLT_A_HI, alm_type::GN_METER_VOLT_A_LO, alm_type::GN_METER_CURR_A_HI,
     alm_type::GN_METER_CURR_A_LO},
    {alm_type::GN_METER_VOLT_B_HI, alm_type::GN_METER_VOLT_B_LO, alm_type::GN_METER_CURR_B_HI,
     alm_type::GN_METER_CURR_B_LO},
    {alm_type::GN_METER_VOLT_C_HI, alm_type::GN_METER_VOLT_C_LO, alm_type::GN_METER_CURR_C_HI,
     alm_type::GN_METER_CURR_C_LO},
};

void Check_meter_pair(alm_type hi, alm_type lo, int m, int q, double v) {
  Alarm_check(hi, m, q, 0, v);
  Alarm_check(lo, m, q, 0, v);
}

void Check_meters() {
  const int meters = Db_getval(emon_num_of_meters);
  const int step = Db_getval(dlim_current_step, this_QX_addr + 1);
  for (int m = 1; m <= meters; ++m) {
    // Kind 3 reads its own meter parameters and kind 5 reads a generic device's value list; meters
    // of other kinds are passed over.
    const int kind = Db_getval(emon_is_an_emon, m);
    if (kind == 3) {
      for (int q = 1; q <= 3; ++q) {
        const phase_types& t = meter_phases[q - 1];
        Check_meter_pair(t.volt_hi, t.volt_lo, m, q, Db_getfval(emon_wnp_phase_voltage, m, q));
        Check_meter_pair(t.curr_hi, t.curr_lo, m, q, Db_getfval(emon_wnp_phase_current, m, q));
      }
      const double kw = Db_getfval(octl_emon_cur_kw, emon_addr, m);
      const double kwh = Db_getfval(octl_emon_acc_kwh_hourly, emon_addr, m);
      Alarm_check(alm_type::METER_CURR_KW_HI, m, 0, 0, kw);
      Alarm_check(alm_type::METER_CURR_KW_LO, m, 0, 0, kw);
      Alarm_check(alm_type::METER_HOUR_KW_HI, m, 0, 0, kwh);
      Alarm_check(alm_type::METER_HOUR_KW_LO, m, 0, 0, kwh);
      Alarm_check(alm_type::METER_LO_POWER_FACTOR, m, 0, 0,
                  static_cast<double>(Db_getfval(emon_wnp_pfavg, m)));
      Alarm_check(alm_type::METER_DEMAND_LIMIT, m, 0, 0, step);
    } else if (kind == 5) {
      const int node = Db_getval(emgn_addr, m);
      // The scale is a double so that the division keeps the fraction: a raw 1234 with scale 10.0
      // gives 123.4.
      auto value = [&](int k, double scale) {
        return Db_getval(octl_generic_value, node, k) / scale;
      };
      for (int q = 1; q <= 3; ++q) {
        const phase_types& t = generic_meter_phases[q - 1];
        // Voltages sit at positions 20 to 22 and currents at 23 to 25; phase 2 reads 21 and 24.
        Check_meter_pair(t.volt_hi, t.volt_lo, m, q, value(19 + q, 10.0));
        Check_meter_pair(t.curr_hi, t.curr_lo, m, q, value(22 + q, 10.0));
      }
      Alarm_check(alm_type::GN_METER_CURR_KW_HI, m, 0, 0, value(2, 10.0));
      Alarm_check(alm_type::GN_METER_CURR_KW_LO, m, 0, 0, value(2, 10.0));
      const double kwh = Db_getfval(octl_emon_acc_kwh_hourly, emgn_addr, m);
      Alarm_check(alm_type::GN_METER_HOUR_KW_HI, m, 0, 0, kwh);
      Alarm_check(alm_type::GN_METER_HOUR_KW_LO, m, 0, 0, kwh);
      Alarm_check(alm_type::GN_METER_LO_POWER_FACTOR, m, 0, 0, value(7, 1000.0));
      Alarm_check(alm_type::GN_METER_DEMAND_LIMIT, m, 0, 0, step);
    }
  }
}

void Check_leaks() {
  const int detectors = Db_getval(glob_leak_number_of_detectors);
  for (int k = 1; k <= detectors; ++k) {
    if (Db_getval(glob_leak_type, k) == 1) {
      // A detector whose board point comes back as 0 gets no check of that point, but its zones
      // are still gone through.
      if (const int p = Db_checkbp(glob_leak_sys_error, k))
        Alarm_check(alm_type::YOKO_ERROR, k, 0, 0,
                    static_cast<int>(Db_getval(digi_current_value, IDX_BPINDEX, p)));
      // Only zones marked as monitored are checked. The cast keeps the reading unsigned, so -1
      // would go in as 65535.
      for (int z = 1; z <= 16; ++z)
        if (Db_getval(glob_leak_monitor_zone, k, z) != 0)
          Alarm_check_tenths(alm_type::YOKO_PPM, k, z, 0,
                             static_cast<uint16_t>(Db_getval(glob_leak_zone_ppm, k, z)));
    } else {
      if (const int p = Db_checkbp(glob_leak_detect, k)) {
        const double v = Db_getfval(anlg_current_value, IDX_BPINDEX, p);
        Alarm_check(alm_type::LEAK_WARN, k, 0, 0, v);
        Alarm_check(alm_type::LEAK_PPM, k, 0, 0, v);
      }
    }
  }
}

void Check_analog(int p) {
  const double v = Db_getfval(anlg_current_value, IDX_BPINDEX, p);
  // The list position e goes along as the second index, which tells apart two entries of one point
  // that name the same type.
  For_rows(almm_anlg_alarm_index, anlg_alarm_count, p, [&](int r, int e) {
    Alarm_check(Alm_of_row(Db_getval(acfg_lookup, r + 1)), p, e, 0, v);
  });
}

// Both point types read the same value for number p. Rows whose level equals skip_compare are left
// out: level 8 is not checked for PT_RO, nor level 11 for PT_OI, while rows of other levels are
// checked for either.
void Check_digital(int p, int skip_compare) {
  const int v = Db_getval(digi_current_value, IDX_BPINDEX, p);
  For_rows(almm_digi_alarm_index, digi_alarm_count, p, [&](int r, int e) {
    if (Db_getval(acfg_level, r + 1) == skip_compare) return;
    Alarm_check(Alm_of_row(Db_getval(acfg_lookup, r + 1)), p, e, 0, v);
  });
}

void Check_node(int n) {
  const int status = Db_getval(octl_regulator_status, IDX_BPINDEX, n);
  // Defrost skips both lists, the one on the defrost temperature included, so neither is checked
  // until the node leaves it.
  if (Regulator_in_defrost(status)) return;
  const double temp = Db_getfval(octl_case_temp, IDX_BPINDEX, n);
  For_rows(almm_octl_alarm_index, octl_alarm_count, n, [&](int r, int e) {
    Alarm_check(Alm_of_row(Db_getval(acfg_lookup, r + 1)), n, e, 0, temp);
  });
  const double defrost = Db_getfval(octl_hist_defrost_temp, IDX_BPINDEX, n);
  For_rows(almm_octl_alarm_index2, octl_alarm_count2, n, [&](int r, int e) {
    Alarm_check(Alm_of_row(Db_getval(acfg_lookup, r + 1)), n, e, 0, defrost);
  });
}

}  // namespace

void Check_point_alarms() {
  if (!Is_role_unit()) return;
  // The count is tested before it is raised, so the first pass after a reset does this part, then
  // the fifth and the ninth.
  if (calls++ % 4 == 0) {
    Supervise_units();
    Check_meters();
  }
  Check_leaks();
  for (int p = 1; p <= NUM_POINTS; ++p) {
    // The two types are tested separately, so a number configured as both has its list checked
    // twice in one pass.
    if (Configured(PT_SI, p)) Check_analog(p);
    if (Configured(PT_VO, p)) Check_analog(p);
  }
  for (int n = 1; n <= DIM_OCTL; ++n)
    if (Configured(PT_ZMX, n)) Check_node(n);
  for (int p = 1; p <= NUM_POINTS; ++p) {
    if (Configured(PT_RO, p)) Check_digital(p, 8);
    if (Configured(PT_OI, p)) Check_digital(p, 11);
  }
}

void Point_alarms_reset() {
  // Clearing both together makes the next pass a supervision round that starts with no misses.
  calls = 0;
  for (int& m : misses) m = 0;
}
