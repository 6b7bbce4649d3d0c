// Control temperature, target and thermostat range of an own circuit, and the
// circuit load figure that suction control and the load statistics read.
#include <cmath>

#include "Database/engine/dim_sizes.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

void Set_current_case(int k) {
  circuit_state.case_sensor = static_cast<uint8_t>(k);
  dims[DK_CA] = k;
}

namespace {

// Value of case sensor k when its point is configured and reads without error.
bool Valid_case_temp(int k, float* v) {
  const int b = Db_checkbp(rfct_case_temp, suction_group, circuit, k);
  if (b == 0 || Db_getval(anlg_value_error, IDX_BPINDEX, b) != 0) return false;
  *v = Db_getfval(anlg_current_value, IDX_BPINDEX, b);
  return true;
}

}  // namespace

float Circuit_control_temp() {
  int n = Cv(rfct_num_of_sensors_per_circ);
  if (n > DIM_CA) n = DIM_CA;
  const int method = n == 1 ? 3 : Cv(rfct_temp_cntl_method);
  float result = NO_CASE_TEMP;
  float v = 0;
  if (method >= 3) {
    if (method - 2 <= n && Valid_case_temp(method - 2, &v)) result = v;
  } else {
    float acc = method == 0 ? 800.0f : method == 1 ? -800.0f : 0.0f;
    int found = 0;
    for (int k = 1; k <= n; k++) {
      if (!Valid_case_temp(k, &v)) continue;
      found++;
      if (method == 0) acc = std::fmin(acc, v);
      else if (method == 1) acc = std::fmax(acc, v);
      else acc += v;
    }
    if (found) result = method == 2 ? acc / static_cast<float>(found) : acc;
  }
  Cputf(result, rfct_temp_cntl_value);
  return Cf(rfct_temp_cntl_value);
}

bool Dual_temp_active() {
  if (Cv(rfct_dual_temp_enable) == 0) return false;
  int on = 0;
  return Digital_in(&on, rfct_dual_temp) && on != 0;
}

float Circuit_target_temp() {
  const float t = Cf(Dual_temp_active() ? rfct_alt_target_temp : rfct_target_temp);
  Cputf(t, rfct_current_target_temp);
  return t;
}

float Circuit_temp_range() {
  if (Cv(rfct_temp_cntl_enabl) == 2) return 0.5f;
  return Cf(Dual_temp_active() ? rfct_alt_temp_range : rfct_temp_range);
}

void Mlc_write_load(float t, float target, float range) {
  // x runs from 0 at the cut-out point to 25 at the cut-in point; without a
  // range the case is either below its target or at the cut-in point.
  float x;
  if (range > 0.0f) x = (t - (target - range)) * 25.0f / (2.0f * range);
  else x = t < target ? 0.0f : 25.0f;
  Mlc_write_figure(x, target, t);
}

void Mlc_write_figure(float x, float target, float t) {
  float load = (Cf(rfct_mlc_loadvalue) * 10.0f + x) / 11.0f;
  load = std::fmin(std::fmax(load, 0.0f), 50.0f);
  Cputf(load, rfct_mlc_loadvalue);
  Cputf(load / 25.0f, rfct_mlc_loadfactor);
  Cputf(target, rfct_mlc_target);
  Cputf(t, rfct_mlc_current);
  Cput(1, rfct_mlc_status);
}

void Mlc_write_none() {
  Cputf(0.0f, rfct_mlc_loadvalue);
  Cputf(0.0f, rfct_mlc_loadfactor);
  Cput(0, rfct_mlc_status);
}

void Mlc_load_calc() {
  Set_current_case(1);
  const int state = Cv(rfct_algo_status);
  const float t = Cf(rfct_temp_cntl_value);
  if ((state == CS_CUTIN || state == CS_CUTOUT || state == CS_MAN_ON) &&
      !Timer16_running(Ct_timer(CD_CT_POST_DEFROST)) && t > -100.0f && t < 100.0f)
    Mlc_write_load(t, Circuit_target_temp(), Circuit_temp_range());
  else Mlc_write_none();
}
