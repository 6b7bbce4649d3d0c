// Test environment of the HVAC task: a clean database image, the virtual
// clock and host loop with a main window that owns the kernel timers, the
// HVAC task in the task table, a trace of the steps the pass calls and the
// alarm checks it makes, and air handlers with board points of their own.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "alarm_capture.h"
#include "control/base/alarm_link.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_task.h"
#include "platform/str_cat.h"
#include "tests/slib/db_task_env.h"

class HvacTest : public Db_task_test {
 protected:
  static std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
  }
  static void Record(const char* routine, int arg) {
    std::string s = routine;
    if (arg >= 0) s += Str_cat({"(", std::to_string(arg), ")"});
    trace().push_back(s);
  }

  void SetUp() override {
    Db_task_test::SetUp();
    // The configuration is stored as a loaded database holds it: the
    // configuration hooks would allocate and free the points a test assigns.
    for (int32_t p : {hvac_num_of_ahu,
                      hvac_cntl_mthd,
                      hvcl_num_of_cool_stages,
                      hvht_num_of_htrm_stages,
                      hvht_num_of_aux_heat_stages,
                      hvdh_num_stages,
                      hvfn_fan_type,
                      hvac_num_zone_sensors,
                      hvac_num_retn_sensors,
                      hvac_num_supp_sensors,
                      hvac_num_humi_sensors,
                      hvac_num_dept_sensors,
                      hvcl_num_precond_coils,
                      hvht_aux_type,
                      hvdh_type,
                      hvcl_frzprot_cntl_type,
                      hvac_num_cond_fans,
                      hvdm_damper_enabled,
                      hvfn_shtdwn_on_fire_alarm,
                      hvfn_shtdwn_on_smoke_detect,
                      hvfn_shtdwn_on_digi_input})
      Hook_set_put(p, nullptr);
    Set_task_procedure(ROW_HVAC, Hvac_task);
    Hvac_state_reset();
    trace().clear();
    hvac_trace = Record;
    saved_link_ = alarm_link;
    alarm_link = {captured::Capture_value, captured::Capture_onoff, nullptr, nullptr};
    captured::checks.clear();
  }

  void TearDown() override {
    Hook_reset_all();
    hvac_trace = nullptr;
    alarm_link = saved_link_;
    Db_task_test::TearDown();
  }

  // Start-up to running control.
  static void Run_control() {
    Send_start(HVAC_TASK_ID);
    Send_start(HVAC_TASK_ID);
  }

  // Air handler u (of n) under the control method, the pass working on it.
  static void Unit(int u, int method, int n = 1) {
    Db_putval(n, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval(method, hvac_cntl_mthd, u);
    Hvac_set_unit(u);
  }

  // Board points configured directly and mapped by parameter map at [i1][i2]
  // (i1 0: a scalar map): relay output b, digital input b (from 21) and
  // analog input b.
  static void Relay(int32_t map, int b, int i1 = 0, int i2 = 1) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, 200 + 100 * b + 1, b);
    Db_raw_put(map, b, i1 ? i1 : 1, i2);
  }
  static void Input(int32_t map, int b, int i1 = 0, int i2 = 1) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * (b - 20) + 2, b);
    Db_raw_put(map, b, i1 ? i1 : 1, i2);
  }
  static void Sensor(int32_t map, int b, int i1 = 0, int i2 = 1) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * b + 3, b);
    Db_raw_put(map, b, i1 ? i1 : 1, i2);
  }
  // A node point b of the map's point type (a field node of the unit).
  static void Node(int32_t map, int b, int i1) {
    Db_raw_put(bptype_defs[Pt_row(parm_defs[Db_pidx(map)].ptype)].pnum[0], 10 + b,
               b);  // address 10 + b
    Db_raw_put(map, b, i1);
  }
  static void Set_analog(int b, float v) { Db_putfval(v, anlg_current_value, IDX_BPINDEX, b); }
  static void Set_error(int b, int e) { Db_raw_put(anlg_value_error, e, b); }
  static void Set_digital(int b, int v) { Db_raw_put(digi_current_value, v, b); }
  static void Override(int b, int kind, int v) {
    Db_raw_put(digi_override_status, kind, b);
    Db_raw_put(digi_current_value, v, b);
  }
  static int Digital(int b) { return Db_raw_get(digi_current_value, b); }
  static int Count(const std::string& routine) {
    int n = 0;
    for (const std::string& s : trace()) n += s == routine;
    return n;
  }
  static int Checks(alm_type alm) {
    int n = 0;
    for (const captured::Check& c : captured::checks) n += c.alm == alm;
    return n;
  }

  alarm_links saved_link_{};
};
