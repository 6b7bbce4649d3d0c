// Rack, group and compressor safeties of the suction group control, and the
// rack's oil auxiliaries. Alarm checks are skipped while the rack's alarm
// override runs.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/base/refrigerant.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_walk.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

// Checks pressures, temperatures and digital inputs for the current rack, suction group and
// compressor, and turns a violation into an alarm, a shutdown flag in suction_state and a
// compressor status. A check whose input does not read returns early and leaves earlier results
// standing. The shutdown flags are only set here, not cleared, and a later check overwrites the
// pending status of an earlier one. The oil auxiliaries share the two-point switch and the alarm
// helpers.
void Alarm(alm_type alm, int i1, int i2, float value) {
  if (!Alarm_override_running()) Check_alarm(alm, i1, i2, 0, value);
}
void Alarm_onoff(alm_type alm, int i1, int i2, int value) {
  if (!Alarm_override_running()) Check_alarm_onoff(alm, i1, i2, 0, value);
}

void Group_status(int g, int status) {
  int n = Db_getval(rfcp_num_of_comp, g);
  for (int c = 1; c <= n && c <= 9; c++) Gl_putval(status, rfcp_status, g, c);
}

// Every compressor of the rack's groups gets the status.
void Rack_status(int status) {
  int r = rack;
  int positions = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  for (int pos = 1; pos <= positions && pos <= 5; pos++) {
    // Positions holding an index outside 1..5 are skipped, so an unassigned one cannot address
    // another table row.
    int g = Db_getval(refr_sctn_grp_index, r, pos);
    if (g >= 1 && g <= 5) Group_status(g, status);
  }
}

// Two-point switch of a configured output: on above on_at and off below off_at,
// or with on_below on below on_at and off above off_at; between them it holds.
void Switch_output(int32_t out, float v, float on_at, float off_at, bool on_below) {
  if (!Point_configured(out)) return;
  // Example with on_at 100 and off_at 90: 101 switches on, 89 switches off, and 95 or exactly 100
  // leaves the output alone. If both conditions hold because the points cross, on wins.
  bool on = on_below ? v < on_at : v > on_at;
  bool off = on_below ? v > off_at : v < off_at;
  if (on) Digital_out(1, out);
  else if (off) Digital_out(0, out);
}

}  // namespace

// The flag by_suction chooses the input and also how far the shutdown reaches: the current suction
// group or the whole rack.
void Phase_loss_check(bool by_suction) {
  if (!Cv(refr_mntr_phloss_enabl)) return;
  int v = 0;
  if (!Digital_in(&v, by_suction ? rfsg_phloss : rfrk_phloss)) return;
  Alarm_onoff(alm_type::PHASE_LOSS, rack, 0, v);
  // The alarm has been handled by now, so monitoring works even where shutting down is not
  // enabled.
  if (!v || !Cv(refr_shut_on_phloss_enabl)) return;
  suction_state.pending_suct_status = SCTN_SHUT_PHASE;
  if (by_suction) {
    suction_state.suction_shutdown = 1;
    Group_status(suction_group, CP_SHUT_PHASE);
  } else {
    suction_state.rack_shutdown = 1;
    Rack_status(CP_SHUT_PHASE);
  }
}

void Digital_shutdown_check() {
  int v = 0;
  if (!Digital_in(&v, rfrk_digi_shutdown) || !v) return;
  suction_state.rack_shutdown = 1;
  suction_state.pending_suct_status = SCTN_SHUT_DIGI_INPUT;
  Rack_status(CP_SHUT_DIGI_INPUT);
}

void Discharge_psi_safety() {
  // Cleared before the reading, so a failed sensor leaves no stale unload request.
  suction_state.unload_on_high_discharge_flag[rack] = 0;
  float p = 0.0f;
  if (!Analog_in(&p, rfcd_dsch_psi)) return;
  Alarm(alm_type::LO_DSCH_PSI, rack, 0, p);
  Alarm(alm_type::HI_DSCH_PSI, rack, 0, p);
  float co = Cf(rfcp_dsch_psi_co_sp);
  if (Cv(rfcp_dsch_psi_sfty_enabl)) {
    // The stored flag gives the hysteresis: with cut-out 300 and cut-in 250, 310 sets it, 280
    // keeps it and 245 clears it.
    if (p > co) Cput(1, rfcp_high_psi_shutdown);
    else if (p < Cf(rfcp_dsch_psi_ci_sp)) Cput(0, rfcp_high_psi_shutdown);
  }
  bool shut = Cv(rfcp_dsch_psi_sfty_enabl) && Cv(rfcp_high_psi_shutdown);
  if (shut) {
    suction_state.rack_shutdown = 1;
    suction_state.pending_suct_status = SCTN_SHUT_HI_DISCH;
    Rack_status(CP_SHUT_HI_DISCH);
  } else if (Cv(rfcp_unld_before_co_enabl) && p > co - 15.0f) {
    suction_state.unload_on_high_discharge_flag[rack] = 1;
  }
}

// Two independent protections. High temperature latches between its cut-out and cut-in points; low
// temperature must last for a delay and then holds the compressor off for a release time.
void Discharge_temp_safety() {
  int g = suction_group, c = compressor;
  float t = 0.0f;
  if (!Analog_in(&t, rfcp_dsch_temp)) return;
  Alarm(alm_type::HI_DSCH_TEMP, g, c, t);
  if (Cv(rfcp_stop_on_hi_dsch_tmp_enabl)) {
    if (t > Cf(rfcp_dsch_temp_co_sp)) Cput(1, rfcp_high_dsch_shutdown);
    else if (t < Cf(rfcp_dsch_temp_ci_sp)) Cput(0, rfcp_high_dsch_shutdown);
    if (Cv(rfcp_high_dsch_shutdown)) {
      suction_state.cp_shutdown = 1;
      Cput(CP_SHUT_HI_TEMP, rfcp_status);
    }
  }
  if (!Cv(rfcp_stop_on_lo_dsch)) return;
  auto& k = refr_cd.group[g].comp[c];
  uint16_t* delay = &k.t[CD_CP_LO_DSCH_DELAY];
  uint16_t* release = &k.t[CD_CP_LO_DSCH_RELEASE];
  // A loaded release countdown means the compressor is being held off. The temperature is ignored
  // until it reaches 0, and the delay is stopped so that the next low period is timed from the
  // start.
  if (*release != TIMER16_STOPPED) {
    Stop_timer16(delay);
    if (*release == 0) {
      Cput(0, rfcp_lo_dsch_shutdown);
      Stop_timer16(release);
    }
  } else if (Digital_state(rfcp_outp)) {
    if (t < Cf(rfcp_stop_on_lo_dsch_sp)) {
      // The setting times 60 is the countdown's length: 5 gives 300. One reading at or above the
      // set point stops the delay, so the low temperature has to be continuous.
      if (Timer16_expired(delay, static_cast<uint16_t>(Cv(rfcp_stop_on_lo_dsch_delay) * 60))) {
        Stop_timer16(delay);
        Cput(1, rfcp_lo_dsch_shutdown);
        Set_timer16(release, static_cast<uint16_t>(Cv(rfcp_stop_on_lo_dsch_time) * 60));
        Alarm_onoff(alm_type::LOW_DISCH_FAIL, g, c, 1);
      }
    } else {
      Cput(0, rfcp_lo_dsch_shutdown);
      Stop_timer16(delay);
      // Cleared also during an alarm override.
      Check_alarm_onoff(alm_type::LOW_DISCH_FAIL, g, c, 0, 0);
    }
  } else {
    // With the compressor off the delay is dropped, so only running time counts towards it.
    Stop_timer16(delay);
  }
  // Tested outside the timer branches, so the shutdown is asserted again on every pass while the
  // flag stands.
  if (Cv(rfcp_lo_dsch_shutdown)) {
    suction_state.cp_shutdown = 1;
    Cput(CP_SHUT_LO_DISCH, rfcp_status);
  }
}

void Suction_psi_safety() {
  float p = 0.0f;
  if (!Analog_in(&p, rfsg_sctn_psi)) return;
  int g = suction_group;
  Alarm(alm_type::LO_SUCTION_PSI, g, 0, p);
  Alarm(alm_type::HI_SUCTION_PSI, g, 0, p);
  if (p <= Cf(rfsg_psi_target_co_sp)) {
    suction_state.suction_shutdown = 1;
    suction_state.pending_suct_status = SCTN_SHUT_LO_SUCT;
    Group_status(g, CP_SHUT_LO_SUCT);
  } else if (suction_state.pending_suct_status == SCTN_SHUT_LO_SUCT) {
    suction_state.pending_suct_status = SCTN_MAINTAINING;
  }
}

void Superheat_calc() {
  int g = suction_group;
  float t = 0.0f, p = 0.0f;
  if (!Analog_in(&t, rfsg_current_sctn_temp)) return;
  Alarm(alm_type::LO_SUCTION_TEMP, g, 0, t);
  Alarm(alm_type::HI_SUCTION_TEMP, g, 0, t);
  if (!Analog_in(&p, rfsg_sctn_psi)) return;
  // Superheat is the measured temperature less the saturation temperature at the suction pressure:
  // 45 against 25 gives 20. The temperature alarms come earlier and so do not depend on the
  // pressure sensor.
  float sh = t - Sat_temp_from_psig(Db_getval(refr_refrigerant, rack), p);
  Cputf(sh, rfsg_superheat);
  Alarm(alm_type::LO_SUPERHEAT, g, 0, sh);
  Alarm(alm_type::HI_SUPERHEAT, g, 0, sh);
}

// The readings come from group h, while the enables and set points come from the current context.
// Either reading above its limit is enough, and one that fails to read does not count.
void Shut_psi_check(int h) {
  float p = 0.0f, t = 0.0f;
  bool psi = Cv(rfcp_shut_lo_on_sctn_psi_enabl) &&
             Db_cgetf(&p, anlg_current_value, rfsg_sctn_psi, h) != 0 && p > Cf(rfcp_shut_psi_sp);
  bool temp = Cv(rfcp_shut_lo_on_sctn_tmp_enabl) &&
              Db_cgetf(&t, anlg_current_value, rfsg_current_sctn_temp, h) != 0 &&
              t > Cf(rfcp_shut_temp_sp);
  if (psi || temp) suction_state.shutdown_low_side = 1;
}

void Desuperheat_relay() {
  if (!Cv(rfsg_control_despht)) return;
  static const int32_t sensors[3] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
  int k = Cv(rfsg_despht_sensor);
  if (k < 0 || k > 2) return;
  float v = 0.0f;
  if (!Point_configured(rfsg_despht_relay) || !Analog_in(&v, sensors[k])) return;
  float sp = Cf(rfsg_despht_sp), range = Cf(rfsg_despht_range_sp);
  // With set point 50 and range 5 the relay closes from 55 up and opens from 45 down. Unlike
  // Switch_output, the limits themselves switch.
  if (v >= sp + range) Digital_out(1, rfsg_despht_relay);
  else if (v <= sp - range) Digital_out(0, rfsg_despht_relay);
  Alarm(alm_type::HI_DESUPERHEAT, suction_group, 0, v);
}

namespace {

// A rack's oil temperature switches its output and is checked against its
// low and high alarms.
struct oil_temp_rule {
  int32_t sensor, output, cut_in, cut_out;
  bool on_below;
  alm_type lo_alarm, hi_alarm;
};

void Oil_temp_step(const oil_temp_rule& k) {
  float t = 0.0f;
  // Without a reading the output keeps its last state and no alarm is checked.
  if (!Analog_in(&t, k.sensor)) return;
  Switch_output(k.output, t, Cf(k.cut_in), Cf(k.cut_out), k.on_below);
  Alarm(k.lo_alarm, rack, 0, t);
  Alarm(k.hi_alarm, rack, 0, t);
}

}  // namespace

void Comp_oil_fan_step() {
  Oil_temp_step({rfcp_oil_fan_temp, rfcp_oil_fan, rfcp_oil_fan_ci_sp, rfcp_oil_fan_co_sp, false,
                 alm_type::LO_OIL_TEMP, alm_type::HI_OIL_TEMP});
}

void Oil_heater_step() {
  // Passing true makes the heater switch on below its cut-in point, where the fan switches on
  // above its own.
  Oil_temp_step({rfcp_oil_sump_temp, rfcp_oil_htr, rfcp_oil_htr_ci_sp, rfcp_oil_htr_co_sp, true,
                 alm_type::LO_OIL_SUMP_TEMP, alm_type::HI_OIL_SUMP_TEMP});
}

void Oil_pump_step(float difference) {
  // The pump follows the caller's difference and is switched before the oil pressure is read, so a
  // failed pressure sensor stops only the alarms.
  Switch_output(rfcp_oil_pump, difference, Cf(rfcp_oil_pump_ci_sp), Cf(rfcp_oil_pump_co_sp), true);
  float p = 0.0f;
  if (!Analog_in(&p, rfcp_oil_psi)) return;
  Alarm(alm_type::LO_OIL_PSI, suction_group, compressor, p);
  Alarm(alm_type::HI_OIL_PSI, suction_group, compressor, p);
}
