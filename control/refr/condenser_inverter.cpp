// The condenser fan drive: run command, proof and fault supervision with
// automatic resets up to a limit, and the bypass contactor that runs the fans
// at full speed on a fault, a missing proof or high pressure. The drive is
// either wired to board points or a drive node on the field network.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

// Supervision state of a rack, kept in refr_state.cond_inv_state between passes. A fault or an
// expired proof wait leads to RESETTING, or to BYPASSED once the resets are used up; high pressure
// goes straight to BYPASSED. RESETTING returns to NORMAL by itself, but BYPASSED waits for a
// bypass status of 2.
enum : uint8_t { DRV_NORMAL = 0, DRV_PROOF_WAIT = 1, DRV_RESETTING = 2, DRV_BYPASSED = 3 };
enum : int { RESET_KIND_BOARD = 1, RESET_KIND_NODE = 3 };
// 43200 seconds are 12 hours; after that long in the normal state the reset count goes back to 0.
constexpr uint16_t FAULT_FREE_SECONDS = 43200;
constexpr int HV_NODE_ROW = 9;  // drive nodes: node type 8 + 1
constexpr int COND_DRIVE_BASE = 45;

// Inputs of one pass. Drive_states takes them by value, so it can turn an offline node into a
// fault without touching the caller's copy.
struct drive_io {
  bool node;
  bool fault;
  bool proof;
};

uint16_t* Cd(int slot) { return &refr_cd.rack[rack].t[slot]; }

bool Water_cooled() { return Cv(rfcd_cond_style) == 3; }

void Set_point_override(int32_t map, int value, int override) {
  int b = Bp(map);
  if (!b) return;
  Gl_putval(value, digi_current_value, IDX_BPINDEX, b);
  Gl_putval(override, digi_override_status, IDX_BPINDEX, b);
}

// The nonzero bypass status also makes running false, which takes the run command away from a
// drive node on the next pass.
void Bypass(const drive_io& io, int status) {
  Set_point_override(rfcd_inv_bypass, 1, 1);
  if (!io.node) Set_point_override(rfcd_inv_reset, 0, 1);
  Cput(1, rfcd_inv_bypass_stat);
  Stop_timer16(Cd(CD_RK_DRIVE_FAULT_FREE));
  Cput(status, rfcd_inv_status);
  refr_state.cond_inv_state[rack] = DRV_BYPASSED;
}

// The contactor is closed first so that the fans keep turning while the drive resets. It is a
// plain output here, not the point override that Bypass uses.
void Start_reset(const drive_io& io) {
  Digital_out(1, rfcd_inv_bypass);
  Cput(CINV_RESETTING, rfcd_inv_status);
  Inverter_reset_step(io.node ? RESET_KIND_NODE : RESET_KIND_BOARD);
  Set_timer16(Cd(CD_RK_DRIVE_RESET), static_cast<uint16_t>(Cv(rfcd_inv_reset_delay)));
  refr_state.cond_inv_state[rack] = DRV_RESETTING;
}

void Fault_or_reset(const drive_io& io, int status) {
  // With a limit of 3, counts 0 to 2 lead to another reset and 3 to the bypass. A limit of 0
  // bypasses at the first fault.
  if (Cv(rfcd_num_of_resets) >= Cv(rfcd_max_times_to_reset)) Bypass(io, status);
  else Start_reset(io);
}

bool Pressure_above_limit() {
  float p = 0.0f;
  return !Water_cooled() && Condenser_control_pressure(&p) && p > Cf(rfcd_high_pressure_sp);
}

void Drive_states(drive_io io) {
  const int r = rack;
  const bool running = Cv(rfcd_inv_bypass_stat) == 0 && Cv(rfcd_inv_run_stat) != 0;
  switch (refr_state.cond_inv_state[r]) {
    case DRV_NORMAL: {
      // An offline node counts as a fault only where a bypass contactor is configured to take over
      // the fans.
      if (io.node && Point_configured(rfcd_inv_bypass) && !Condenser_drive_online(r))
        io.fault = true;
      float p = 0.0f;
      // Pressure is tested before the fault, so a fault in the same pass does not start a reset
      // that would delay the bypass.
      if (!Water_cooled() && Condenser_control_pressure(&p) && Condenser_high_pressure_elapsed(p)) {
        Bypass(io, CINV_BYPASS_PRESSURE);
      } else if (io.fault) {
        Fault_or_reset(io, CINV_BYPASS_FAULT);
      } else if (running && !io.proof) {
        Set_timer16(Cd(CD_RK_DRIVE_PROOF), static_cast<uint16_t>(Cv(rfcd_inv_proof_delay)));
        refr_state.cond_inv_state[r] = DRV_PROOF_WAIT;
      } else if (Timer16_expired(Cd(CD_RK_DRIVE_FAULT_FREE), FAULT_FREE_SECONDS)) {
        Stop_timer16(Cd(CD_RK_DRIVE_FAULT_FREE));
        Cput(0, rfcd_num_of_resets);
      }
      break;
    }
    case DRV_PROOF_WAIT:
      // A proof that comes back, or a drive no longer commanded to run, ends the wait without a
      // reset. Faults are not looked at here; they are handled once the state is normal again.
      if (io.proof || !running) {
        Stop_timer16(Cd(CD_RK_DRIVE_PROOF));
        refr_state.cond_inv_state[r] = DRV_NORMAL;
      } else if (Timer16_expired(Cd(CD_RK_DRIVE_PROOF),
                                 static_cast<uint16_t>(Cv(rfcd_inv_proof_delay)))) {
        Stop_timer16(Cd(CD_RK_DRIVE_PROOF));
        Fault_or_reset(io, CINV_BYPASS_NO_PROOF);
      }
      break;
    case DRV_RESETTING:
      if (!Timer16_expired(Cd(CD_RK_DRIVE_RESET), static_cast<uint16_t>(Cv(rfcd_inv_reset_delay))))
        break;
      Stop_timer16(Cd(CD_RK_DRIVE_RESET));
      Digital_out(0, rfcd_inv_bypass);
      Cput(0, rfcd_inv_bypass_stat);
      if (io.node) {
        Put_at_point(0, octl_halvo_reset, rfcd_halvo_cond);
        // A reset of a drive node also restarts the fault-free hours.
        Stop_timer16(Cd(CD_RK_DRIVE_FAULT_FREE));
      } else {
        Digital_out(0, rfcd_inv_reset);
      }
      Cput(CINV_OK, rfcd_inv_status);
      refr_state.cond_inv_state[r] = DRV_NORMAL;
      break;
    default:  // bypassed
      // Bypass writes status 1; a 2 asks to leave the bypass. While pressure is still above the
      // limit the request is refused by putting the overrides and the 1 back.
      if (Cv(rfcd_inv_bypass_stat) == 2) {
        if (Pressure_above_limit()) {
          Set_point_override(rfcd_inv_bypass, 1, 1);
          if (!io.node) Set_point_override(rfcd_inv_reset, 0, 1);
          Cput(1, rfcd_inv_bypass_stat);
          break;
        }
        Set_point_override(rfcd_inv_bypass, 0, 0);
        if (!io.node) Set_point_override(rfcd_inv_reset, 0, 0);
        Cput(0, rfcd_inv_bypass_stat);
        Cput(0, rfcd_num_of_resets);
        Cput(CINV_OK, rfcd_inv_status);
        Cput(COND_MAINTAINING, rfcd_algo_status);
        Check_alarm_onoff(alm_type::COND_INV_FAIL, r, 0, 0, 0);
        refr_state.cond_inv_state[r] = DRV_NORMAL;
      } else if (!Cond_alarm_override()) {
        Check_alarm_onoff(alm_type::COND_INV_FAIL, r, 0, 0, 1);
      }
      break;
  }
}

}  // namespace

int Condenser_drive_online(int r) {
  // The node status counts only when the network status is 0xFF; with any other value the drive is
  // taken as online and so raises no fault.
  if (Db_getval(syst_io_network_status) != 0xFF) return 1;
  return Db_getval(dbsy_node_status, HV_NODE_ROW, COND_DRIVE_BASE + r) != 0 ? 1 : 0;
}

void Condenser_drive_node() {
  drive_io io{true, false, true};
  int word = Get_at_point(octl_halvo_drv_status_in, rfcd_halvo_cond);
  // Bit 0 is the fault and bit 2 the proof: a word of 4 means proven without fault, 5 means proven
  // with a fault.
  io.fault = (word & 1) != 0;
  io.proof = (word & 4) != 0;
  bool running = Cv(rfcd_inv_bypass_stat) == 0 && Cv(rfcd_inv_run_stat) != 0;
  Put_at_point(running ? 1 : 0, octl_halvo_run, rfcd_halvo_cond);
  Drive_states(io);
}

void Condenser_inverter_control() {
  bool node = Water_cooled() ? Cv(rfcd_wcc_tower_fan_control) == 2 : Cv(rfcd_inv_cntl_type) == 2;
  if (node) {
    Condenser_drive_node();
    return;
  }
  // The defaults stand in for inputs that cannot be read: no fault, and proof present, so a drive
  // without a proof input does not enter the proof wait.
  drive_io io{false, false, true};
  int v = 0;
  if (Digital_in(&v, rfcd_inv_fault)) io.fault = v != 0;
  if (Digital_in(&v, rfcd_inv_proof)) io.proof = v != 0;
  Drive_states(io);
}
