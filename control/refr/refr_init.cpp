// Start-up of refrigeration control: outputs switched off, and all control
// state and countdowns initialised before the first pass.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/relay_overrides.h"
#include "control/refr/case_ctrl.h"
#include "control/refr/circuit.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "control/refr/refr_walk.h"
#include "control/refr/suction.h"
#include "slib/kernel.h"
#include "slib/util.h"

namespace {

// Runs inside the rack walk of Refr_init_control. Fields cleared here belong to one rack, while
// the tables cleared there by memset cover all racks at once.
void Init_rack(int r) {
  Nz_stager_init(&refr_state.cond_fan_stager[r]);
  refr_state.lead_pump[r] = 0;
  refr_state.freeze_protection[r] = 0;
  refr_state.split_override_flag[r] = 0;
  refr_state.number_of_hot_gas_defrosts[r] = 0;
  refr_state.cond_inv_state[r] = 0;
  // Only styles 2 and 3 have outputs or state of their own to prepare. Any other style gets just
  // the common writes around the switch.
  switch (Db_getval(rfcd_cond_style, r)) {
    case 3: Wcc_init(r); break;
    case 2: {
      int pumps = Db_getval(rfcd_evap_num_of_pumps, r);
      for (int p = 1; p <= pumps && p <= 2; p++) {
        // The output is driven only when its point is allocated and configured, but the status is
        // zeroed either way, so it reads off even for a pump without a point.
        if (Db_checkbp(rfcd_evap_pump_outp, r, p) != 0)
          Put_digi_current_value(0, rfcd_evap_pump_outp, r, p);
        Gl_putval(0, rfcd_evap_pump_status, r, p);
      }
      Gl_putval(0, rfcd_evap_louver_status, r);
      break;
    }
    default: break;
  }
  Gl_putval(0, rfcd_algo_status, r);
  if (Db_getval(rfcd_inv_cntl_type, r) != 0) {
    Gl_putval(0, rfcd_inv_status, r);
    Gl_putfval(0.0f, rfcd_inv_pct, r);
    Put_anlg_current_value(0.0f, rfcd_inv, r);
  }
  Gl_putval(0, rfcd_fan_status, r, IDX_ALL);
}

// Needs alternate_pattern[g] already cleared by Init_group, because a compressor with an inverter
// and a nonzero bypass status sets it to 1 for the whole group.
void Init_compressor(int g, int c) {
  Gl_putval(0, rfcp_num_of_inv_resets, g, c);
  Gl_putval(4, rfcp_status, g, c);
  Gl_putval(0, rfcp_num_of_oil_resets, g, c);
  int inv = Db_getval(rfcp_inv_cntl_type, g, c);
  if (inv != 0) {
    refr_state.comp_inv_state[g][c] = 0;
    if (Db_getval(rfcp_inv_bypass_stat, g, c) == 0) Gl_putval(0, rfcp_algo_inv_status, g, c);
    else alternate_pattern[g] = 1;
    // Control type 1 alone has its speed output driven to zero here; other nonzero types get only
    // the state and status writes.
    if (inv == 1) Put_anlg_current_value(0.0f, rfcp_inv_speed, g, c);
  }
  Gl_putfval(0.0f, rfcp_algo_inv_pct, g, c);
}

void Init_circuit(int g, int c) {
  Gl_putval(1, rfct_algo_status, g, c);
  refr_state.defrost_number[g][c] = 0;
  refr_state.shutdown_circuit[g][c] = 0;
  for (int k = 1; k <= 15; k++) {
    // Case indices run from 1 to 15, so element 0 is left untouched.
    refr_state.open_valve[g][c][k] = 1;
    Gl_putfval(0.0f, rfct_mlc_loadfactor, g, c, k);
    // With status 0 the load statistics skip the case until a load routine marks its figure valid.
    Gl_putval(0, rfct_mlc_status, g, c, k);
  }
  // This routine takes indices counted from 0, unlike the database calls above.
  Eepr_valve_step(g - 1, c - 1, 3);
}

// Anti-sweat cycles of a group start spread over the cycle time.
void Stagger_antisweat(int g) {
  int n = Db_getval(rfct_num_of_circuits, g);
  if (n > 40) n = 40;
  int k = 0;
  for (int c = 1; c <= n; c++)
    if (Db_getval(rfct_antisweat_enable, g, c) == 1) k++;
  // Without an enabled circuit there is nothing to start, and the division below would be by zero.
  if (k == 0) return;
  // The k enabled circuits get whole multiples of one step. A cycle of 10 with 3 of them gives 10
  // * 60 / 3 = 200, so their countdowns start at 200, 400 and 600, the last one waiting the full
  // cycle. The division drops any remainder.
  int32_t step = Db_getval(rfct_antisweat_cycle, g) * 60 / k;
  int32_t j = 0;
  for (int c = 1; c <= n; c++)
    if (Db_getval(rfct_antisweat_enable, g, c) == 1)
      Set_timer32(&refr_cd.group[g].circ[c].antisweat, step * ++j);
}

void Init_group(int g) {
  Suction_ctl_defaults(&refr_state.suction_ctl_rec[g]);
  Dimmer_pi_init(&refr_state.load_float_pi[g], 1, 100.0f, -100.0f);
  // Circuit 0 with case 0 means no case is picked. The statistics then count minutes as all-ok and
  // choose a case as soon as one has a valid nonzero load figure.
  Gl_putval(0, rfct_mlc_circuit, g);
  Gl_putval(0, rfct_mlc_case, g);
  Gl_putval(1, refr_rack_pattern1_index, g);
  Set_timer16(&refr_cd.group[g].t[CD_SG_FLOAT_MOD],
              static_cast<uint16_t>(Db_getval(rfsg_temp_mod_interval, g)));
  Set_timer16(&refr_cd.group[g].t[CD_SG_START_DELAY], 60);
  Gl_putval(8, rfsg_actual_sensitivity, g);
  Gl_putval(0, rfsg_adjusted_accum, g);
  Gl_putval(8, rfsg_algo_sctn_status, g);
  // Must come before the compressor walk, which may set the flag again; clearing it afterwards
  // would lose that.
  alternate_pattern[g] = 0;
  For_each_compressor(g, [g](int c) { Init_compressor(g, c); });
  For_each_circuit(g, [g](int c) { Init_circuit(g, c); });
  Stagger_antisweat(g);
}

}  // namespace

void Refr_reset_outputs() {
  Release_relay_overrides("RK");
  std::memset(refr_state.last_key_state, 0, sizeof refr_state.last_key_state);
}

void Refr_init_control() {
  refr_state.rail_heat_time = 0;
  Rail_reset();
  Case_lights_reset();
  Case_ctrl_reset();
  Dm_circuit_reset();
  Gn_circuit_reset();
  // With its last run at 0, the first statistics run counts one minute instead of the whole clock
  // value divided by 60, and its remembered minute of 0 cannot look like a new day.
  Refr_mlc_statistics_reset();
  Subcooler_reset();
  for (int i = 1; i <= 5; i++) {
    refr_state.lead_compressor[i] = 1;
    refr_state.lead_cond_fan[i] = 1;
  }
  // Comes before the rack walk, since Init_group starts the float, start delay and anti-sweat
  // countdowns, which have to survive.
  Refr_stop_all_timers();
  Suction_state_reset();
  Condenser_state_reset();
  // These clears take whole tables by sizeof, so entries of racks and groups that the walk below
  // does not visit are zeroed too.
  std::memset(refr_state.take_care_of_fans, 0, sizeof refr_state.take_care_of_fans);
  std::memset(refr_state.term_relay, 0, sizeof refr_state.term_relay);
  std::memset(circuit_state.eepr_close_dly, 0, sizeof circuit_state.eepr_close_dly);
  std::memset(circuit_state.eepr_dlys_added, 0, sizeof circuit_state.eepr_dlys_added);
  std::memset(refr_state.state_2valve_3split, 0, sizeof refr_state.state_2valve_3split);
  std::memset(refr_state.fan_on1, 0, sizeof refr_state.fan_on1);
  std::memset(refr_state.fan_on2, 0, sizeof refr_state.fan_on2);
  std::memset(refr_state.louver_on, 0, sizeof refr_state.louver_on);
  std::memset(refr_state.pump_on, 0, sizeof refr_state.pump_on);
  std::memset(refr_state.rotated_pumps, 0, sizeof refr_state.rotated_pumps);
  std::memset(refr_state.pump_switched_on_no_proof, 0, sizeof refr_state.pump_switched_on_no_proof);
  std::memset(refr_state.time_to_retry, 0, sizeof refr_state.time_to_retry);
  std::memset(refr_state.rail_heat_on_time, 0, sizeof refr_state.rail_heat_on_time);
  std::memset(refr_state.rail_heat_off_time, 0, sizeof refr_state.rail_heat_off_time);

  For_each_rack([](int r) {
    Init_rack(r);
    For_each_group(r, [](int g) { Init_group(g); });
  });

  // The oil and broadcast countdowns stay stopped: they first run one
  // interval after the first pass.
  Set_timer16(&refr_cd.pass[CD_GROUP_CYCLE],
              static_cast<uint16_t>(Db_getval(syst_refr_algo_interval)));
  Set_timer16(&refr_cd.pass[CD_CIRCUIT_CYCLE],
              static_cast<uint16_t>(Db_getval(syst_circ_algo_interval)));
  Set_timer16(&refr_cd.pass[CD_COND_CYCLE],
              static_cast<uint16_t>(Db_getval(syst_cond_algo_interval)));
  // Started last, so the first period begins with all state and countdowns in place.
  Timer_start(refr_state.refrigeration_timer, REFR_PERIOD_TICKS);
}
