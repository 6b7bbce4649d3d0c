// Inverter compressors: supervision of the drive of a group's variable-speed
// compressor (fault and proof, automatic resets with a limit, and the bypass
// that runs the compressor across the line on the alternate pattern set).
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

// Held per group and compressor in comp_inv_state. A fault or an overdue proof leads through
// INV_RESETTING back to INV_NORMAL until the resets run out, then to INV_BYPASSED, which is left
// when the bypass status becomes 2.
enum : uint8_t { INV_NORMAL = 0, INV_PROOF_WAIT = 1, INV_RESETTING = 2, INV_BYPASSED = 3 };
enum : uint8_t { INV_STAT_RESETTING = 2, INV_BYPASS_FAULT = 3, INV_BYPASS_NO_PROOF = 4 };
constexpr uint16_t FAULT_FREE_SECONDS = 43200;
constexpr int HV_NODE_ROW = 9;  // drive nodes: node type 8 + 1

// The drive as the state machine sees it.
struct drive_io {
  bool fault;
  bool proof;
  int reset_kind;  // Inverter_reset_step kind
};

// Fits the pattern index to the set in use. Both callers change alternate_pattern first, so the
// maximum is asked for after the switch. An index of 12 with a maximum of 7 becomes 7; with a
// maximum of 0 the index is left alone.
void Limit_index_to_set() {
  int max = Max_pattern();
  if (Cv(refr_rack_pattern1_index) > max && max >= 1) Cput(max, refr_rack_pattern1_index);
  Cput(Cv(rfcp_max_sensitivity_cntr), rfsg_actual_sensitivity);
}

// Chooses between another reset and the bypass. With a limit of 3, counts of 0, 1 and 2 give a
// reset and a count of 3 goes to the bypass; a limit of 0 goes there at once. Inverter_reset_step
// raises the count.
void Fault_action(int bypass_status, const drive_io& io) {
  int g = suction_group, c = compressor;
  uint8_t& state = refr_state.comp_inv_state[g][c];
  if (Cv(rfcp_num_of_inv_resets) < Cv(rfcp_max_times_to_reset_inv)) {
    Cput(CP_RESETTING_INV, rfcp_status);
    Cput(INV_STAT_RESETTING, rfcp_algo_inv_status);
    Inverter_reset_step(io.reset_kind);
    Set_timer16(&refr_cd.group[g].comp[c].t[CD_CP_INV_RESET],
                static_cast<uint16_t>(Cv(rfcp_inv_reset_delay)));
    state = INV_RESETTING;
    return;
  }
  int b = Bp(rfcp_inv_bypass);
  if (b) {
    Gl_putval(1, digi_current_value, IDX_BPINDEX, b);
    Gl_putval(OVR_OIL_LOCK, digi_override_status, IDX_BPINDEX, b);
  }
  Cput(1, rfcp_inv_bypass_stat);
  Cput(bypass_status, rfcp_algo_inv_status);
  alternate_pattern[g] = 1;
  Limit_index_to_set();
  Stop_timer16(&refr_cd.group[g].comp[c].t[CD_CP_INV_FAULT_FREE]);
  state = INV_BYPASSED;
}

void End_reset(int kind) {
  if (kind == 0) Digital_out(0, rfcp_inv_reset);
  else Put_at_point(0, octl_halvo_reset, rfcp_halvo_comp);
}

void Release_bypass() {
  int g = suction_group, c = compressor;
  int b = Bp(rfcp_inv_bypass);
  if (b) Gl_putval(0, digi_current_value, IDX_BPINDEX, b);
  Cput(0, rfcp_inv_bypass_stat);
  alternate_pattern[g] = 0;
  Limit_index_to_set();
  Check_alarm_onoff(alm_type::COMP_HI_RESETS, g, c, 0, 0);
  Check_alarm_onoff(alm_type::COMP_INV_FAIL, g, c, 0, 0);
  Cput(0, almr_cyc_inv_count);
  Cput(0, rfcp_num_of_inv_resets);
}

void Drive_states(const drive_io& io) {
  int g = suction_group, c = compressor;
  auto& k = refr_cd.group[g].comp[c];
  uint8_t& state = refr_state.comp_inv_state[g][c];
  int bypass = Cv(rfcp_inv_bypass_stat);
  bool running = Digital_state(rfcp_outp) && bypass == 0;
  // A bypass status of 2 is a release request. Forcing the state lets the default branch carry it
  // out in the same pass, whatever state the machine was in.
  if (bypass == 2 && state != INV_BYPASSED) state = INV_BYPASSED;
  switch (state) {
    case INV_NORMAL:
      if (io.fault) {
        Fault_action(INV_BYPASS_FAULT, io);
      } else if (running && !io.proof) {
        Set_timer16(&k.t[CD_CP_INV_PROOF], static_cast<uint16_t>(Cv(rfcp_inv_proof_delay)));
        state = INV_PROOF_WAIT;
      } else if (Timer16_expired(&k.t[CD_CP_INV_FAULT_FREE], FAULT_FREE_SECONDS)) {
        Stop_timer16(&k.t[CD_CP_INV_FAULT_FREE]);
        Cput(0, rfcp_num_of_inv_resets);
      }
      break;
    case INV_PROOF_WAIT:
      // A compressor that stops during the wait owes no proof, so the wait ends without a reset.
      if (io.proof || !running) {
        Stop_timer16(&k.t[CD_CP_INV_PROOF]);
        state = INV_NORMAL;
      } else if (Timer16_expired(&k.t[CD_CP_INV_PROOF],
                                 static_cast<uint16_t>(Cv(rfcp_inv_proof_delay)))) {
        Stop_timer16(&k.t[CD_CP_INV_PROOF]);
        Fault_action(io.proof ? INV_BYPASS_FAULT : INV_BYPASS_NO_PROOF, io);
      }
      break;
    case INV_RESETTING:
      if (Timer16_expired(&k.t[CD_CP_INV_RESET], static_cast<uint16_t>(Cv(rfcp_inv_reset_delay)))) {
        Stop_timer16(&k.t[CD_CP_INV_RESET]);
        // Time gathered before this reset must not count towards the fault-free period that clears
        // the reset count.
        Stop_timer16(&k.t[CD_CP_INV_FAULT_FREE]);
        End_reset(io.reset_kind);
        state = INV_NORMAL;
      } else {
        suction_state.cp_shutdown = 1;
      }
      break;
    default:
      if (bypass == 2) {
        Release_bypass();
        state = INV_NORMAL;
      } else if (!Alarm_override_running()) {
        Check_alarm_onoff(alm_type::COMP_INV_FAIL, g, c, 0, 1);
      }
      break;
  }
}

}  // namespace

// An input that cannot be read counts as no fault but also as no proof, so a running compressor
// then enters the proof wait.
void Inverter_compressor_control() {
  if (Cv(rfcp_inv_cntl_type) == 2) {
    Drive_node_control();
    return;
  }
  drive_io io{};
  int v = 0;
  io.fault = Digital_in(&v, rfcp_inv_fault) && v;
  io.proof = Digital_in(&v, rfcp_inv_proof) && v;
  io.reset_kind = 0;
  Drive_states(io);
}

void Drive_node_control() {
  int g = suction_group, c = compressor;
  int32_t word = Get_at_point(octl_halvo_drv_status_in, rfcp_halvo_comp);
  drive_io io{};
  // Bit 0 of the status word is the fault and bit 2 the proof: 4 is proof without a fault, 5 is
  // both. An offline drive counts as faulty just where a bypass point is configured.
  io.fault = (word & 1) != 0 || (Point_configured(rfcp_inv_bypass) && !Drive_node_online(g, c));
  io.proof = (word & 4) != 0;
  io.reset_kind = 2;
  bool run = Cv(rfcp_inv_bypass_stat) == 0 && Digital_state(rfcp_outp);
  Put_at_point(run ? 1 : 0, octl_halvo_run, rfcp_halvo_comp);
  Drive_states(io);
}

// Kinds 0 and 2 reset the current compressor's drive and hold the compressor off meanwhile; other
// kinds reset the rack's condenser drive. Kinds 0 and 1 work through a digital point, the rest
// through the drive node.
void Inverter_reset_step(int kind) {
  int g = suction_group, c = compressor, r = rack;
  if (kind == 0 || kind == 2) {
    Cput(Cv(rfcp_num_of_inv_resets) + 1, rfcp_num_of_inv_resets);
    if (kind == 0) Digital_out(1, rfcp_inv_reset);
    else Put_at_point(1, octl_halvo_reset, rfcp_halvo_comp);
    Count_comp_cycle(almr_comp_hi_resets, &suction_state.inv_cycle_ring[g][c], almr_cyc_inv_count,
                     alm_type::COMP_HI_RESETS);
    suction_state.cp_shutdown = 1;
    return;
  }
  Gl_putval(Db_getval(rfcd_num_of_resets, r) + 1, rfcd_num_of_resets, r);
  if (kind == 1) Put_digi_current_value(1, rfcd_inv_reset, r);
  else {
    int b = Db_checkbp(rfcd_halvo_cond, r);
    if (b) Gl_putval(1, octl_halvo_reset, IDX_BPINDEX, b);
  }
  int n = Count_cycle(almr_cond_hi_resets, &suction_state.cond_cycle_ring[r], r, 0);
  if (n >= 0) {
    Gl_putval(n, almr_cyc_cond_count, r);
    if (!Alarm_override_running()) Check_alarm_onoff(alm_type::COND_HI_RESETS, r, 0, 0, n);
  }
}

// Unless the network status is 0xFF, the node counts as online and the node table is not read. Its
// columns run nine to a group: group 2, compressor 3 is column 12.
int Drive_node_online(int g, int c) {
  if (Db_getval(syst_io_network_status) != 0xFF) return 1;
  return Db_getval(dbsy_node_status, HV_NODE_ROW, (g - 1) * 9 + c) != 0 ? 1 : 0;
}

void Use_normal_patterns() { alternate_pattern[suction_group] = 0; }
