// Own circuits under test: rack 1 with group 1 of own circuits, board points
// allocated and configured directly, and the alarm checks captured through
// the control tasks' alarm link.
#pragma once
#include <cmath>
#include <vector>

#include "Database/engine/index_codes.h"
#include "control/base/alarm_link.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_state.h"
#include "refr_env.h"
#include "slib/util.h"

struct Check {
  alm_type alm;
  int i1, i2, i3;
  double value;
  bool operator==(const Check& o) const {
    return alm == o.alm && i1 == o.i1 && i2 == o.i2 && i3 == o.i3 &&
           std::fabs(value - o.value) < 0.01;
  }
};

class Circuits : public RefrTest {
 protected:
  static std::vector<Check>& checks() {
    static std::vector<Check> c;
    return c;
  }
  static void Capture_value(alm_type alm, int i1, int i2, int i3, double v) {
    checks().push_back({alm, i1, i2, i3, v});
  }
  static void Capture_onoff(alm_type alm, int i1, int i2, int i3, int v) {
    checks().push_back({alm, i1, i2, i3, double(v)});
  }

  void SetUp() override {
    RefrTest::SetUp();
    checks().clear();
    saved_link_ = alarm_link;
    alarm_link = {Capture_value, Capture_onoff, nullptr, nullptr};
  }
  void TearDown() override {
    alarm_link = saved_link_;
    RefrTest::TearDown();
  }

  // Rack 1, group 1 with n own circuits, control started and circuit 1 current.
  void Setup_circuits(int n = 1) {
    Configure_rack(1, 1, std::vector<int>(n, 0), 0);
    Start();
    Start();
    Current(1);
  }
  static void Current(int c, int g = 1) {
    Set_current_rack(1);
    Set_current_group(g);
    Set_current_circuit(c);
  }

  // Address code of board point b: controller board, node (b - 1) / 8 + 1,
  // point (b - 1) % 8 + 1, so points 1..8 share node 1, 9..16 node 2 ...
  static int Code(int b) { return 200 + 100 * ((b - 1) % 8 + 1) + (b - 1) / 8 + 1; }
  // Relay outputs and digital inputs share one index space (inputs from 41),
  // analog inputs and outputs another (outputs from 31).
  static void Relay(int32_t map, int b, int i1 = 1, int i2 = 1, int i3 = 1) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1, i2, i3);
  }
  static void Input(int32_t map, int b, int i1 = 1, int i2 = 1, int i3 = 1) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1, i2, i3);
  }
  static void Sensor(int32_t map, int b, int i1 = 1, int i2 = 1, int i3 = 1) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1, i2, i3);
  }
  static void Valve_out(int32_t map, int b, int i1 = 1, int i2 = 1) {
    Db_raw_put(dbsy_anlg_vo_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i1, i2);
  }
  static void Set_analog(int b, float v) { Db_putfval(v, anlg_current_value, IDX_BPINDEX, b); }
  static float Analog(int b) { return Db_getfval(anlg_current_value, IDX_BPINDEX, b); }
  static int Analog_raw(int b) { return Db_raw_get(anlg_current_value, b); }
  static void Set_digital(int b, int v) { Db_raw_put(digi_current_value, v, b); }
  static int Digital(int b) { return Db_raw_get(digi_current_value, b); }
  static void Set_override(int b, int v) { Db_raw_put(digi_override_status, v, b); }
  static int State(int c = 1, int g = 1) { return Db_getval(rfct_algo_status, g, c); }
  static void Set_state(int s, int c = 1, int g = 1) { Db_putval(s, rfct_algo_status, g, c); }
  static uint16_t& Timer(int which, int c = 1, int g = 1) {
    return refr_cd.group[g].circ[c].t[which];
  }

 private:
  alarm_links saved_link_{};
};
