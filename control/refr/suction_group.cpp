// Suction group control: the rack and group safeties, the suction control
// call, and the walk over the group's compressors from the lead compressor
// that stages outputs and unloaders to the current pattern and proves them.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_walk.h"
#include "control/refr/suction.h"
#include "slib/router.h"
#include "slib/util.h"

// Suction_group_control clears the rack flags, runs the rack checks and then hands each group to
// Group_step, which runs the group checks, the pressure control and the compressor walk in that
// order. The stages talk through the shutdown flags and pending_suct_status in suction_state, and
// through the current rack, group and compressor that calls such as Cv and Cput work on. Checks
// have to come before the walk, because the walk turns their flags into output overrides. The
// status is stored at the end of a group's step and read back by Carry_status on the next pass.
suction_state_rec suction_state;

namespace {

// Time a started compressor has to show its proof; until it runs out, Proof_state answers wait
// instead of failed.
constexpr uint16_t PROOF_SECONDS = 300;

// A range test, so it depends on the shutdown codes staying together between these two values in
// the enum.
bool Shutdown_status(int s) { return s >= SCTN_SHUT_LO_SUCT && s <= SCTN_SHUT_DIGI_INPUT; }
bool Rack_level_shutdown(int s) {
  return s == SCTN_SHUT_HI_DISCH || s == SCTN_SHUT_PHASE || s == SCTN_SHUT_DIGI_INPUT;
}

// Starts the group's pending status from the one stored last pass. A stored rack-level shutdown
// falls back to maintaining once rack_shutdown is clear, and a rack-level status found on this
// pass is not overwritten by an older one.
void Carry_status() {
  int s = Cv(rfsg_algo_sctn_status);
  if (!suction_state.rack_shutdown && Rack_level_shutdown(s))
    suction_state.pending_suct_status = SCTN_MAINTAINING;
  else if (!Rack_level_shutdown(suction_state.pending_suct_status))
    suction_state.pending_suct_status = static_cast<uint8_t>(s);
  // The high-side shutdown is not carried over; Group_step sets it again on this pass if its cause
  // still holds.
  if (suction_state.pending_suct_status == SCTN_SHUT_HIGH_SIDE)
    suction_state.pending_suct_status = SCTN_MAINTAINING;
}

void Close_evaporators_request() {
  int g = suction_group;
  float p = 0.0f;
  bool request = (Analog_in(&p, rfsg_sctn_psi) &&
                  p > Cf(rfsg_algo_reference) + Cf(rfsg_close_evaps_setpoint)) ||
                 (Cv(rfsg_close_evaps_on_shutdown) &&
                  (suction_state.rack_shutdown || suction_state.suction_shutdown));
  int row = this_unit_addr + 1;
  if (row > 10) return;  // the table holds units 0..9
  uint16_t* cd = &refr_cd.group[g].t[CD_SG_CLOSE_EVAPS];
  if (!request) {
    // Withdrawing the request takes effect at once, with 0xFFFF written as no request; the
    // configured delay applies just to raising it.
    Stop_timer16(cd);
    Gl_putval(0xFFFF, rfsg_close_evaps_status, row, g);
    return;
  }
  if (!Timer16_expired(cd, static_cast<uint16_t>(Cv(rfsg_close_evaps_delay)))) return;
  char id[256] = {};  // room for any text parameter
  Db_gets(id, refr_racks_id, rack);
  int letter = static_cast<uint8_t>(id[0]);
  // Packs the rack letter in the high byte and the group id in the low byte: 'A' (65) and id 3
  // give 65 * 256 + 3 = 16643. The unsigned cast above keeps a character over 127 from turning
  // negative.
  Gl_putval(letter * 256 + (Cv(rfsg_sctn_grps_id) & 0xFF), rfsg_close_evaps_status, row, g);
}

// Inverter compressor outputs to rest: speed 0 (board drive) or run
// command 0 (drive node), and no percent.
void Inverter_to_rest() {
  switch (Cv(rfcp_inv_cntl_type)) {
    case 1: Analog_out(0.0f, rfcp_inv_speed); break;
    case 2: Put_at_point(0, octl_halvo_run, rfcp_halvo_comp); break;
    default: return;
  }
  Cputf(0.0f, rfcp_algo_inv_pct);
}

// The shutdown override keeps Stage_automatic off these unloaders, since it writes just those in
// automatic, until Release_shutdown hands them back.
void Unloaders_shut() {
  int n = Cv(rfcp_num_of_unld);
  for (int u = 1; u <= n && u <= 4; u++) {
    int b = Db_checkbp(rfcp_unld, suction_group, compressor, u);
    if (b == 0) continue;
    Gl_putval(OVR_SHUTDOWN, digi_override_status, IDX_BPINDEX, b);
    Gl_putval(0, digi_current_value, IDX_BPINDEX, b);
  }
}

// Compressor_step calls this after it has seen the output in shutdown override, so the output is
// released untested. Unloaders are tested one by one, so an override other than shutdown survives.
void Release_shutdown() {
  int b = Bp(rfcp_outp);
  if (b) Gl_putval(OVR_AUTO, digi_override_status, IDX_BPINDEX, b);
  int n = Cv(rfcp_num_of_unld);
  for (int u = 1; u <= n && u <= 4; u++) {
    int ub = Db_checkbp(rfcp_unld, suction_group, compressor, u);
    uint8_t ovr = 0;
    if (ub) Db_getb(&ovr, digi_override_status, IDX_BPINDEX, ub);
    if (ub && ovr == OVR_SHUTDOWN) Gl_putval(OVR_AUTO, digi_override_status, IDX_BPINDEX, ub);
  }
}

// Pattern bit of a step, the compressor taken at pattern position p.
int Bit_at(int p, int u, int offset) {
  // Current_pattern_bit works on the current compressor and unloader, so both are swapped for the
  // call and put back. Without the restore, later reads and writes would go to the wrong
  // compressor.
  uint8_t c = compressor, uu = unloader;
  compressor = static_cast<uint8_t>(p);
  unloader = static_cast<uint8_t>(u);
  int bit = Current_pattern_bit(offset);
  compressor = c;
  unloader = uu;
  return bit;
}

void Inverter_bookkeeping(int g) {
  int type = Cv(rfcp_inv_cntl_type);
  bool on = Digital_state(rfcp_outp) != 0;
  if (type == 2 && !alternate_pattern[g]) {
    Cput(on ? 1 : 0, rfcp_algo_inv_status);
  } else if (type == 1 && !alternate_pattern[g]) {
    if (Cv(rfcp_inv_bypass_stat) == 0 && Digital_state(rfcp_inv_reset) == 0)
      Cput(on ? 1 : 0, rfcp_algo_inv_status);
    else Analog_out(0.0f, rfcp_inv_speed);
  } else if (type == 1 && Cv(rfcp_inv_bypass_stat) == 0 && Cv(rfcp_status) != CP_TURNING_ON) {
    // Move to bypass under the alternate pattern: the speed is zeroed before the bypass output is
    // switched on. Setting rfcp_inv_bypass_stat below keeps this branch from running again on the
    // next pass.
    Analog_out(0.0f, rfcp_inv_speed);
    int b = Bp(rfcp_inv_bypass);
    if (b) {
      Gl_putval(1, digi_current_value, IDX_BPINDEX, b);
      Gl_putval(OVR_OIL_LOCK, digi_override_status, IDX_BPINDEX, b);
    }
    Cput(1, rfcp_inv_bypass_stat);
    Cput(0, rfcp_algo_inv_status);
    refr_state.comp_inv_state[g][compressor] = 3;
  }
}

void Stage_automatic(int g, int c, int* offset) {
  int n = Cv(rfcp_num_of_comp);
  // Position in the pattern, counted from the lead when rotation is enabled. With 4 compressors
  // and lead 3, compressor 3 gets (3 + 2 - 1) % 4 + 1 = 1 and compressor 2 gets 4.
  int p = c;
  if (Cv(rfcp_rotate_comp_enabl) && n > 1)
    p = (c + (n - (refr_state.lead_compressor[g] - 1)) - 1) % n + 1;
  if (Bit_at(p, 0, *offset)) Compressor_proof();
  else Compressor_off_proof();
  int nu = Cv(rfcp_num_of_unld);
  for (int u = 1; u <= nu && u <= 4; u++) {
    int b = Db_checkbp(rfcp_unld, g, c, u);
    uint8_t ovr = 0;
    if (b) Db_getb(&ovr, digi_override_status, IDX_BPINDEX, b);
    if (b && ovr == OVR_AUTO)
      Put_digi_current_value(static_cast<uint8_t>(Bit_at(p, u, *offset)), IDX_BPINDEX, b);
  }
  *offset += nu;
  Inverter_bookkeeping(g);
  // Comes after the proof calls so that the oil reset status replaces the one they wrote.
  if (Cv(rfcp_oil_mntr_enabl) && Cv(rfcp_lockout_on_oil_fail_enabl) &&
      Digital_state(rfcp_oil_reset))
    Cput(CP_ON_RESETTING_OIL, rfcp_status);
}

void Compressor_step(int g, int c, int* offset) {
  suction_state.cp_shutdown = 0;
  Oil_pressure_safety();
  Discharge_temp_safety();
  if (suction_state.unload_on_high_discharge_flag[rack])
    suction_state.pending_suct_status = SCTN_UNLOADING_HI_DISCH;
  bool inverter = Cv(rfcp_inv_cntl_type) != 0;
  // Just an output in automatic is forced off here; one that is manual or locked for oil keeps its
  // override.
  if (suction_state.rack_shutdown || suction_state.cp_shutdown || suction_state.suction_shutdown ||
      Cv(rfcp_cope_oil_shutdown)) {
    if (Digital_override(rfcp_outp) == OVR_AUTO) Set_comp_output(0, OVR_SHUTDOWN);
  } else {
    if (Digital_override(rfcp_outp) == OVR_SHUTDOWN) Release_shutdown();
    if (inverter) {
      Inverter_compressor_control();
      // Inverter_compressor_control can raise cp_shutdown itself, after the test above has passed,
      // so the flag is tested again.
      if (suction_state.cp_shutdown) {
        Set_comp_output(0, OVR_SHUTDOWN);
        Inverter_to_rest();
      }
    }
  }
  // The override is read afresh, so a compressor released or shut down above is handled in its new
  // state on this same pass.
  switch (Digital_override(rfcp_outp)) {
    case OVR_AUTO: Stage_automatic(g, c, offset); break;
    case OVR_OIL_LOCK:
      Cput(CP_LOCKED_OFF_OIL, rfcp_status);
      if (inverter) {
        Inverter_to_rest();
        // Later compressors of this walk see the alternate pattern at once; Group_step has already
        // chosen its control rules and follows on the next pass.
        alternate_pattern[g] = 1;
      }
      Unloaders_shut();
      break;
    case OVR_MANUAL:
      Cput(Digital_state(rfcp_outp) ? CP_MANUAL_ON : CP_MANUAL_OFF, rfcp_status);
      break;
    case OVR_SHUTDOWN:
      if (suction_state.rack_shutdown || suction_state.suction_shutdown)
        Cput(1, refr_rack_pattern1_index);
      if (suction_state.shutdown_low_side && Cv(rfsg_low_side))
        Cput(CP_SHUT_HIGH_SIDE, rfcp_status);
      if (inverter) Inverter_to_rest();
      Unloaders_shut();
      break;
    default: break;
  }
}

void Compressor_walk(int g) {
  int n = Cv(rfcp_num_of_comp);
  if (n > PATTERN_MAX_COMP) n = PATTERN_MAX_COMP;
  if (n <= 0) return;
  int lead = refr_state.lead_compressor[g];
  // The loop ends when c comes back to lead, and c wraps within 1..n, so a lead outside that range
  // would never be met again. With n = 3 and lead 2 the order is 2, 3, 1.
  if (lead < 1 || lead > n) lead = 1;
  // Sum of the unloader counts of the compressors staged so far; Stage_automatic uses it for the
  // pattern lookup and then adds its own count.
  int offset = 0;
  int c = lead;
  do {
    Set_current_compressor(c);
    Compressor_step(g, c, &offset);
    c = c >= n ? 1 : c + 1;
  } while (c != lead);
}

// Gathered over the groups of one rack pass and acted on at the last group, so the shared oil
// equipment is stepped once per pass with the largest pressure difference.
struct oil_aux {
  bool any_screw = false;
  bool have_diff = false;
  float max_diff = 0.0f;
};

void Group_oil_auxiliaries(int g, bool last, oil_aux* o) {
  if (Cv(rfcp_type) == 1) {
    o->any_screw = true;
    float dsch = 0.0f, suct = 0.0f;
    if (Cv(rfcp_oil_pump_cntl_enabl) && Analog_in(&dsch, rfcd_dsch_psi)) {
      Analog_in(&suct, rfsg_sctn_psi);
      if (!o->have_diff || dsch - suct > o->max_diff) o->max_diff = dsch - suct;
      o->have_diff = true;
    }
  }
  (void)g;
  if (!last || !o->any_screw) return;
  if (Point_configured(rfcd_dsch_psi)) Oil_pump_step(o->max_diff);
  Comp_oil_fan_step();
  Oil_heater_step();
}

void Group_step(int g, bool last, oil_aux* oil) {
  suction_state.suction_shutdown = 0;
  if (Cv(refr_phloss_by_suction)) Phase_loss_check(true);
  Carry_status();
  bool inverter_rules = Group_is_inverter(g) && !alternate_pattern[g];
  float v = 0.0f;
  if (Analog_in(&v, rfsg_despht_temp) && !Alarm_override_running())
    Check_alarm(alm_type::HI_DESUPERHEAT, g, 0, 0, v);
  Superheat_calc();
  Suction_psi_safety();
  if (Db_getval(refr_two_stage_cntl_enabl, rack)) {
    Desuperheat_relay();
    if (Cv(rfsg_low_side)) {
      int h = High_side_group(rack);
      Shut_psi_check(h);
      // Uses the status stored for the high-side group. Once shutdown_low_side is set it holds for
      // the rest of the rack pass, while suction_shutdown is cleared for each group.
      if (Db_getval(rfsg_algo_sctn_status, h) > SCTN_START_UP) suction_state.shutdown_low_side = 1;
      if (suction_state.shutdown_low_side) {
        suction_state.suction_shutdown = 1;
        suction_state.pending_suct_status = SCTN_SHUT_HIGH_SIDE;
      }
    }
  }
  Group_oil_auxiliaries(g, last, oil);
  Set_current_group(g);

  // Suction_pressure_control may write its own status, so a shutdown found by the checks is saved
  // and put back afterwards; 0 means nothing to keep.
  uint8_t kept =
      Shutdown_status(suction_state.pending_suct_status) ? suction_state.pending_suct_status : 0;
  Suction_pressure_control(inverter_rules ? 1 : 0);
  if (kept) suction_state.pending_suct_status = kept;
  if (!inverter_rules && (suction_state.rack_shutdown || suction_state.suction_shutdown))
    Suction_ctl_defaults(&refr_state.suction_ctl_rec[g]);
  Close_evaporators_request();
  Compressor_walk(g);
  // Stored after the walk because Compressor_step can still change the status to unloading on high
  // discharge.
  Cput(suction_state.pending_suct_status, rfsg_algo_sctn_status);
  Cputf(Group_capacity(), rfsg_current_capacity);
}

}  // namespace

bool Group_is_inverter(int g) {
  int n = Db_getval(rfcp_num_of_comp, g);
  for (int c = 1; c <= n && c <= PATTERN_MAX_COMP; c++)
    if (Db_getval(rfcp_inv_cntl_type, g, c) != 0) return true;
  return false;
}

int High_side_group(int r) {
  int first = Db_getval(refr_sctn_grp_index, r, 1);
  return Db_getval(rfsg_low_side, first) ? Db_getval(refr_sctn_grp_index, r, 2) : first;
}

void Suction_group_control() {
  int r = rack;
  suction_state.rack_shutdown = suction_state.shutdown_low_side = 0;
  suction_state.pending_suct_status = 0;
  if (!Cv(refr_phloss_by_suction)) Phase_loss_check(false);
  if (Cv(refr_shut_on_digital)) Digital_shutdown_check();
  Discharge_psi_safety();
  float dleg = 0.0f;
  if (Analog_in(&dleg, rfcd_dleg_temp) && !Alarm_override_running())
    Check_alarm(alm_type::HI_DROPLEG_TEMP, r, 0, 0, dleg);
  int positions = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  // The last valid group in position order: positions holding 2, 4 and 0 give 4.
  int last = 0;
  for (int pos = 1; pos <= positions && pos <= 5; pos++) {
    int g = Db_getval(refr_sctn_grp_index, r, pos);
    if (g >= 1 && g <= 5) last = g;
  }
  oil_aux oil;
  For_each_group(r, [&](int g) { Group_step(g, g == last, &oil); });
}

// Writes value and override whatever the present override is, unlike Comp_output_step, which
// leaves overrides 2, 4 and 5 alone. Both count a cycle just when an output that is on goes off,
// so repeated off commands add nothing.
void Set_comp_output(int value, int override) {
  int b = Bp(rfcp_outp);
  if (b == 0) return;
  uint8_t on = 0;
  Db_getb(&on, digi_current_value, IDX_BPINDEX, b);
  if (on && value == 0) Compressor_cycle_count();
  Gl_putval(value, digi_current_value, IDX_BPINDEX, b);
  Gl_putval(override, digi_override_status, IDX_BPINDEX, b);
}

void Comp_output_step(int value) {
  int b = Bp(rfcp_outp);
  if (b == 0) return;
  uint8_t on = 0, ovr = 0;
  Db_getb(&on, digi_current_value, IDX_BPINDEX, b);
  Db_getb(&ovr, digi_override_status, IDX_BPINDEX, b);
  if (ovr == 2 || ovr == 4 || ovr == 5) return;
  if (on && value == 0) Compressor_cycle_count();
  Gl_putval(value, digi_current_value, IDX_BPINDEX, b);
}

int Count_cycle(int32_t row_pnum, cycle_ring* ring, int i1, int i2) {
  int32_t row = i2 ? Db_getval(row_pnum, i1, i2) : Db_getval(row_pnum, i1);
  // 0xFFFF marks a compressor without an alarm row: the caller gets -1 and the ring stays
  // untouched. The stored count stops at 99.
  if (row == 0xFFFF) return -1;
  int n = Check_cycle_count(static_cast<uint16_t>(row), ring->count, &ring->cursor, ring->times);
  if (ring->count < 99) ring->count++;
  return n;
}

void Count_comp_cycle(int32_t row_pnum, cycle_ring* ring, int32_t count_pnum, alm_type alm) {
  int g = suction_group, c = compressor;
  int n = Count_cycle(row_pnum, ring, g, c);
  if (n < 0) return;
  Gl_putval(n, count_pnum, g, c);
  if (!Alarm_override_running()) Check_alarm_onoff(alm, g, c, 0, n);
}

void Compressor_cycle_count() {
  Count_comp_cycle(almr_comp_short_cycle, &suction_state.comp_cycle_ring[suction_group][compressor],
                   almr_cyc_comp_count, alm_type::COMP_SHORT_CYCLE);
}

float Group_capacity() {
  int g = suction_group;
  int n = Db_getval(rfcp_num_of_comp, g);
  // Number of capacity entries before this compressor. Each one takes an entry for itself and one
  // per unloader, so after a compressor with two unloaders the next starts at entry 4. It advances
  // for stopped compressors too, or later entries would shift.
  int step = 0;
  float total = 0.0f;
  for (int c = 1; c <= n && c <= PATTERN_MAX_COMP; c++) {
    int nu = Db_getval(rfcp_num_of_unld, g, c);
    uint8_t on = 0;
    Db_cgetb(&on, digi_current_value, rfcp_outp, g, c);
    if (on) {
      float cap = Db_getfval(rfsg_point_capacity, g, step + 1);
      // The inverter percent scales the compressor's own step, not its unloaders: 20 at 60 percent
      // counts as 12.
      if (Db_getval(rfcp_inv_cntl_type, g, c) != 0)
        cap *= Db_getfval(rfcp_algo_inv_pct, g, c) / 100.0f;
      total += cap;
      for (int u = 1; u <= nu && u <= 4; u++) {
        uint8_t uon = 0;
        Db_cgetb(&uon, digi_current_value, rfcp_unld, g, c, u);
        if (uon) total += Db_getfval(rfsg_point_capacity, g, step + u + 1);
      }
    }
    step += 1 + nu;
  }
  if (Db_getval(rfsg_capacity_as_percentage, g)) {
    float all = Db_getfval(rfsg_total_capacity, g);
    total = all > 0.0f ? total * 100.0f / all : 0.0f;
  }
  return total;
}

namespace {

// Proof of a running compressor: 1 proven, 0 failed, -1 wait.
int Proof_state(bool* have_proof) {
  *have_proof = true;
  // The timer matters just while the proof is absent; a proof that appears early ends the wait. An
  // unreadable proof point, or another proof type, falls through to 1, so the compressor counts as
  // proven.
  uint16_t* cd = &refr_cd.group[suction_group].comp[compressor].t[CD_CP_PROOF];
  switch (Cv(rfcp_proof_type)) {
    case 1: {
      int in = 0;
      if (!Digital_in(&in, rfcp_inp)) break;
      if (Timer16_running(cd) && !in) return -1;
      return in ? 1 : 0;
    }
    case 2: {
      float ct = 0.0f;
      if (!Analog_in(&ct, rfcp_ct)) break;
      bool above = ct > Db_getfval(syst_low_ct_trig_level);
      if (Timer16_running(cd) && !above) return -1;
      return above ? 1 : 0;
    }
    default: break;
  }
  *have_proof = false;
  return 1;
}

}  // namespace

void Compressor_proof() {
  int g = suction_group, c = compressor;
  // The first call switches the output on and starts the proof time; later calls find it on and
  // judge the proof. While Proof_state says wait, the status stays at turning on.
  if (!Digital_state(rfcp_outp)) {
    Comp_output_step(1);
    Cput(CP_TURNING_ON, rfcp_status);
    Set_timer16(&refr_cd.group[g].comp[c].t[CD_CP_PROOF], PROOF_SECONDS);
    return;
  }
  int ovr = Digital_override(rfcp_outp);
  if (ovr != 2 && ovr != 4 && ovr != 5) Digital_out(1, rfcp_outp);
  bool have_proof;
  int st = Proof_state(&have_proof);
  if (st < 0) return;
  if (st == 1) {
    Cput(CP_ON, rfcp_status);
    Check_alarm_onoff(alm_type::COMP_FAIL, g, c, 0, 1);
  } else {
    Cput(CP_ON_NO_RESPONSE, rfcp_status);
    // The failure is reported just when no alarm override runs, while the good state above is
    // always reported.
    if (!Alarm_override_running()) Check_alarm_onoff(alm_type::COMP_FAIL, g, c, 0, 0);
  }
}

void Compressor_off_proof() {
  // Switching off takes one pass; from the next, a proof that is still present shows as no
  // response. There is no waiting time and no alarm here.
  if (Digital_state(rfcp_outp)) {
    Comp_output_step(0);
    Cput(CP_TURNING_OFF, rfcp_status);
    return;
  }
  bool running = false;
  int in = 0;
  float ct = 0.0f;
  switch (Cv(rfcp_proof_type)) {
    case 1: running = Digital_in(&in, rfcp_inp) && in; break;
    case 2: running = Analog_in(&ct, rfcp_ct) && ct > Db_getfval(syst_low_ct_trig_level); break;
    default: break;
  }
  Cput(running ? CP_OFF_NO_RESPONSE : CP_OFF, rfcp_status);
}
