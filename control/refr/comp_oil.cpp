// Oil management: a compressor losing oil (digital oil-failure input, oil
// pressure too close to suction, or a counted oil monitor) is reset a
// limited number of times and then locked out until released on the screens.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

enum : int { OIL_SENSORS = 0, OIL_INPUT = 1, OIL_COUNTED = 2 };
constexpr int COPE_LIMIT = 240;

void Alarm_onoff(alm_type alm, int value) {
  if (!Alarm_override_running()) Check_alarm_onoff(alm, suction_group, compressor, 0, value);
}
void Alarm(alm_type alm, float value) {
  if (!Alarm_override_running()) Check_alarm(alm, suction_group, compressor, 0, value);
}

// The oil failure of methods 0 and 1, with their alarms; false with *known
// false when a needed point is not configured.
bool Oil_failure(int method, bool* known) {
  *known = false;
  if (method == OIL_INPUT) {
    int in = 0;
    if (!Digital_in(&in, rfcp_oil_mntr)) return false;
    Alarm_onoff(alm_type::COMP_OIL_INPUT, in);
    *known = true;
    return in != 0;
  }
  float oil = 0.0f, suction = 0.0f;
  if (!Analog_in(&oil, rfcp_oil_psi) || !Analog_in(&suction, rfsg_sctn_psi)) return false;
  float diff = oil - suction;
  Alarm(alm_type::LO_OIL_PSI, oil);
  Alarm(alm_type::HI_OIL_PSI, oil);
  Alarm(alm_type::COMP_OIL_DIFF, diff);
  *known = true;
  // Too small a margin over suction is the failure: oil at 55 and suction at 40 give 15, which
  // fails a set point of 20 but not one of 15.
  return diff < Cf(rfcp_oil_diffl_sp);
}

}  // namespace

void Cope_oil_check() {
  if (!Cv(rfcp_oil_mntr_enabl) || Cv(rfcp_oil_mntr_digi_inp_enabl) != OIL_COUNTED) return;
  if (!Digital_state(rfcp_outp)) {
    Cput(0, rfcp_cope_oil_timeout);
    return;
  }
  int in = 0;
  Digital_in(&in, rfcp_oil_mntr);
  int t = Cv(rfcp_cope_oil_timeout);
  // Two up with the input on, one down with it off: 120 passes in a row with the input on reach
  // the limit of 240, while one pass in three just holds the count level.
  t = in ? t + 2 : t - 1;
  if (t < 0) t = 0;
  if (t > COPE_LIMIT) t = COPE_LIMIT;  // the lock-out holds; no need to count further
  Cput(t, rfcp_cope_oil_timeout);
  if (t >= COPE_LIMIT) {
    Cput(1, rfcp_cope_oil_shutdown);
    Alarm_onoff(alm_type::COMP_OIL_MONITOR, 1);
    Set_comp_output(0, OVR_SHUTDOWN);
    Cput(CP_LOCKED_OFF_OIL, rfcp_status);
  } else {
    // Called directly and not through Alarm_onoff, so the alarm can clear while the alarm override
    // is running.
    Check_alarm_onoff(alm_type::COMP_OIL_MONITOR, suction_group, compressor, 0, 0);
  }
}

// A failure must outlast the delay; then the compressor is stopped, held off for the retest
// interval, restarted, and judged again after a fresh delay. With a limit of 3, a failure that
// persists gets three resets and is locked off at the fourth judgement.
void Oil_pressure_safety() {
  if (!Cv(rfcp_oil_mntr_enabl)) return;
  int method = Cv(rfcp_oil_mntr_digi_inp_enabl);
  if (method != OIL_SENSORS && method != OIL_INPUT) return;
  bool known;
  bool failure = Oil_failure(method, &known);
  if (!known || !Cv(rfcp_lockout_on_oil_fail_enabl)) return;
  auto& k = refr_cd.group[suction_group].comp[compressor];
  uint16_t* delay = &k.t[CD_CP_OIL_DELAY];
  uint16_t* retest = &k.t[CD_CP_OIL_RETEST];
  int resets = Cv(rfcp_num_of_oil_resets);
  bool running = Digital_state(rfcp_outp) != 0;
  // Low oil in a stopped compressor is no failure until a reset has been counted. From then on the
  // stop belongs to the reset sequence, which has to go on.
  if (!failure || (resets == 0 && !running)) {
    Cput(0, rfcp_num_of_oil_resets);
    Digital_out(0, rfcp_oil_reset);
    Stop_timer16(delay);
    Stop_timer16(retest);
    Check_alarm_onoff(alm_type::HI_OIL_RESETS, suction_group, compressor, 0, 0);
    return;
  }
  // Drops the output raised by a reset or restart on an earlier pass, which makes the reset a
  // pulse.
  Digital_out(0, rfcp_oil_reset);
  if (!Timer16_expired(delay, static_cast<uint16_t>(Cv(rfcp_oil_psi_delay_interval)))) return;
  uint16_t retest_seconds = static_cast<uint16_t>(Cv(rfcp_oil_retest_interval) * 60);
  int max = Cv(rfcp_max_times_to_reset_oil);
  if (!Timer16_running(retest) && (resets >= max || running)) {
    if (resets >= max) {
      Set_comp_output(0, OVR_OIL_LOCK);
      suction_state.cp_shutdown = 1;
    } else {
      Oil_reset();
      Set_timer16(retest, retest_seconds);
    }
    return;
  }
  if (Timer16_expired(retest, retest_seconds)) {
    Cput(CP_ON, rfcp_status);
    Comp_output_step(1);
    Digital_out(1, rfcp_oil_reset);
    // Gives the restarted compressor the full delay to build oil pressure before it is judged.
    // Stopping the retest timer lets the branch above make that judgement.
    Set_timer16(delay, static_cast<uint16_t>(Cv(rfcp_oil_psi_delay_interval)));
    Stop_timer16(retest);
  } else {
    suction_state.cp_shutdown = 1;
  }
}

void Oil_reset() {
  suction_state.cp_shutdown = 1;
  Cput(CP_RESETTING_OIL, rfcp_status);
  Digital_out(1, rfcp_oil_reset);
  Cput(Cv(rfcp_num_of_oil_resets) + 1, rfcp_num_of_oil_resets);
  Oil_cycle_count();
}

void Oil_cycle_count() {
  Count_comp_cycle(almr_hi_oil_resets, &suction_state.oil_cycle_ring[suction_group][compressor],
                   almr_cyc_oil_count, alm_type::HI_OIL_RESETS);
}
