// Subcoolers: one or two valves on the liquid line of a suction group,
// switched by the liquid temperature after the subcooler while a compressor
// of the group runs, with minimum on and off times; all compressors stopped,
// the valves close after the proof delay.
#include "Database/engine/alarm_ids.h"
#include "Database/engine/dim_sizes.h"
#include "control/base/alarm_link.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

enum : int { MIN_ON = 0, MIN_OFF = 1 };

float previous_temp[DIM_SC + 1];

bool Compressor_running(int g) {
  int n = Db_getval(rfcp_num_of_comp, g);
  if (n > DIM_CP) n = DIM_CP;
  const int proof = Db_getval(rfcp_proof_type, g);
  for (int c = 1; c <= n; c++) {
    uint8_t b = 0;
    float ct = 0;
    bool on;
    if (proof == 1) on = Db_cgetb(&b, digi_current_value, rfcp_inp, g, c) != 0 && b;
    else if (proof == 2)
      on = Db_cgetf(&ct, anlg_current_value, rfcp_ct, g, c) != 0 &&
           ct > Db_getfval(syst_low_ct_trig_level);
    else on = Db_cgetb(&b, digi_current_value, rfcp_outp, g, c) != 0 && b;
    if (on) return true;
  }
  return false;
}

int32_t Cut_in(int k, int stage) { return To_tenths(Db_getfval(rfsc_cutin_sp, k, stage)); }
int32_t Cut_out(int k, int stage) { return To_tenths(Db_getfval(rfsc_cutout_sp, k, stage)); }

// Valve 1 of three stages with two valves: stage 1 valve 1, stage 2 valve 2,
// stage 3 both. Temperatures in stored tenths.
int Three_stage_valve1(int k, int o, int32_t t, int32_t p, bool valve2_on) {
  if (t > p) {
    if (!o) return (Cut_in(k, 1) <= t && t <= Cut_in(k, 2)) || t >= Cut_in(k, 3);
    return !(valve2_on && t <= Cut_in(k, 3));
  }
  if (t < p) {
    if (o) return !(t <= Cut_out(k, 1) || (valve2_on && t <= Cut_out(k, 3)));
    // Down from stage 2 to stage 1: only while still above stage 1's cut-out.
    return !valve2_on && t > Cut_out(k, 1);
  }
  return o;
}

int Plain_valve(int k, int v, int o, int32_t t) {
  if (!o) return Cut_in(k, v) <= t;
  return !(Cut_out(k, v) >= t);
}

// Writes the valve's new value within its minimum on and off times.
void Drive_valve(int k, int v, int o, int n, bool running) {
  if (!Point_configured(rfsc_outp) || Digital_override(rfsc_outp) != 0) return;
  auto& cd = refr_cd.subc[k];
  uint16_t* min_on = &cd.valve[v - 1][MIN_ON];
  uint16_t* min_off = &cd.valve[v - 1][MIN_OFF];
  if (!running) {
    if (Timer16_expired(&cd.t, static_cast<uint16_t>(Db_getval(rfsc_comp_proof_delay))))
      Digital_out(0, rfsc_outp);
    return;
  }
  if (n && !o && !Timer16_running(min_off)) {
    Digital_out(1, rfsc_outp);
    Stop_timer16(min_off);
    Set_timer16(min_on, static_cast<uint16_t>(Db_getval(rfsc_min_on, k) * 60));
  } else if (!n && o && !Timer16_running(min_on)) {
    Digital_out(0, rfsc_outp);
    Stop_timer16(min_on);
    Set_timer16(min_off, static_cast<uint16_t>(Db_getval(rfsc_min_off, k) * 60));
  }
  Stop_timer16(&cd.t);
}

}  // namespace

void Subcooler_reset() {
  for (float& p : previous_temp) p = 0;
}

void Subcooler_control() {
  const int k = Cv(rfct_subc_index);
  if (k < 1 || k > DIM_SC) return;
  dims[DK_SC] = k;
  int nv = Db_getval(rfsc_num_of_valves, k);
  if (nv > CD_SUBC_VALVES) nv = CD_SUBC_VALVES;
  const int ns = Db_getval(rfsc_num_of_stages, k);
  float temp = 0;
  const bool have_temp = Analog_in(&temp, rfsc_temp);
  // Compared in stored tenths, as the set points are.
  const int32_t t = To_tenths(temp);
  const int32_t p = To_tenths(previous_temp[k]);
  const bool running = Compressor_running(suction_group);
  for (int v = nv; v >= 1; v--) {
    dims[DK_SCV] = v;
    const int o = Digital_state(rfsc_outp);
    int n = o;
    if (have_temp) {
      if (v == 1 && nv == 2 && ns == 3) {
        dims[DK_SCV] = 2;
        const bool valve2_on = Digital_state(rfsc_outp) != 0;
        dims[DK_SCV] = 1;
        n = Three_stage_valve1(k, o, t, p, valve2_on);
      } else {
        n = Plain_valve(k, v, o, t);
      }
    }
    Drive_valve(k, v, o, n, running);
  }
  if (have_temp && !Alarm_override_running()) Check_alarm(alm_type::HI_SUBCOOL_TEMP, k, 0, 0, temp);
  previous_temp[k] = temp;
}
