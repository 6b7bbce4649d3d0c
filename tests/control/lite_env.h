// Test environment of the lighting task: a clean database image, the virtual
// clock and host loop, the lighting task in the task table with its working
// memory as at program start, the day and time of the clock, zones with
// relays and inputs of their own, and the fixed alarms the task reports.
#pragma once
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "control/base/schedules.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"
#include "tests/slib/db_task_env.h"

class LiteTest : public Db_task_test {
 protected:
  struct Report {
    alm_type alm;
    int i1, state;
    bool operator==(const Report&) const = default;
  };
  static std::vector<Report>& reports() {
    static std::vector<Report> r;
    return r;
  }
  static void Capture(alm_type alm, int i1, int, int, int state) {
    reports().push_back({alm, i1, state});
  }

  void SetUp() override {
    Db_task_test::SetUp();
    // The configuration is stored as a loaded database holds it: the zone
    // hooks would allocate and free the points a test assigns.
    for (int32_t p :
         {lite_num_of_zones, lite_zone_type, lite_num_of_relays, lite_photo_type,
          lite_override_switch_enabl, lite_override_burglar_enabl, lite_override_fire_enabl,
          lite_shutdown_input_enabl, lite_zone_share_shtdwn_enabl, lite_dimmer_enable,
          lite_share_photocells, lite_num_photocells, lite_zone_name_type, lite_zone_edited_name})
      Hook_set_put(p, nullptr);
    Set_task_procedure(ROW_LITE, Lite_task);
    Lite_task_reset();
    Global_schedules_reset();
    reports().clear();
    lite_alarm_report = Capture;
    Day(1, 1200);
  }
  void TearDown() override {
    Hook_reset_all();
    lite_alarm_report = Alarm_report;
    Db_task_test::TearDown();
  }

  // Weekday dow (1 Monday .. 7 Sunday) at hhmm, no holiday.
  static void Day(int dow, int hhmm) {
    Db_putval(dow, syst_current_dow);
    Db_raw_put(syst_current_bit_day, 1 << (dow % 7));
    At(hhmm);
  }
  static void At(int hhmm) {
    Db_putval(hhmm / 100 * 60 + hhmm % 100, syst_current_day_min);
    Db_putval(hhmm, syst_current_time);
  }
  static void Hours(int open, int close) {
    for (int d = 1; d <= 7; d++) {
      Db_putval(open, syst_building_hours_open, d);
      Db_putval(close, syst_building_hours_closed, d);
    }
  }

  // Address code of board point b: board (b - 1) % 8 + 1, channel (b - 1) / 8 + 1.
  static int Code(int b) { return 200 + 100 * ((b - 1) % 8 + 1) + (b - 1) / 8 + 1; }

  // Zone z (of n) with its own relay outputs 1..relays on board points
  // z * 10 + r; no schedule is active unless one is set.
  static void Zone(int z, int relays, int n = 1) {
    Db_putval(n, lite_num_of_zones);
    Db_putval(1, lite_zone_type, z);
    Db_putval(relays, lite_num_of_relays, z);
    Db_putval(0, lite_num_of_scheds, z);
    for (int r = 1; r <= relays; r++) {
      const int b = z * 10 + r;
      Db_raw_put(dbsy_digi_ro_bdpt_num, Code(b), b);
      Db_raw_put(lite_zone_relays, b, z, r);
    }
  }
  // Lighting schedule s of zone z.
  static void Schedule(int z, int s, int type, int on, int off, int days = 127, int hdays = 255) {
    Db_putval(s, lite_num_of_scheds, z);
    Db_putval(type, lite_sched_type, z, s);
    Db_putval(on, lite_sched_ontime, z, s);
    Db_putval(off, lite_sched_offtime, z, s);
    // The holiday mask first: its hook resets the weekday mask.
    Db_putval(hdays, lite_sched_hdays, z, s);
    Db_putval(days, lite_sched_days, z, s);
  }
  // Digital input b (from 41) mapped by map at [i1][i2] (i1 0: a scalar map).
  static void Input(int32_t map, int b, int i1 = 0, int i2 = 1) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1 ? i1 : 1, i2);
  }
  // Analog input b (from 61) mapped by map at [i1].
  static void Sensor(int32_t map, int b, int i1 = 0) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1 ? i1 : 1);
  }
  static void Set_digital(int b, int v) { Db_raw_put(digi_current_value, v, b); }
  static void Set_analog(int b, float v) { Db_putfval(v, anlg_current_value, IDX_BPINDEX, b); }
  static int Relay(int z, int r) { return Db_raw_get(digi_current_value, z * 10 + r); }
  static int State(int z = 1) { return Db_getval(lite_zone_status, z); }
  // Passes of the lighting pass every `lite_interval` seconds of clock time.
  static void Passes(int n) {
    for (int i = 0; i < n; i++) {
      Lite_cycle();
      for (int32_t clock : {syst_current_tot_sec, syst_current_on_sec})
        Db_putval(Db_getval(clock) + static_cast<int32_t>(lite_ctx.lite_interval), clock);
    }
  }
};
