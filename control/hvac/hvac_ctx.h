// The HVAC task's private state: the air handler the pass is working on, its
// index context `hvac_dim`, the per-unit fan, inverter and lockout state the
// stage machines share, and the values read once per algorithm run.
#pragma once
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/parm_def.h"
#include "control/base/ctrl_blocks.h"
#include "control/hvac/hvac_timers.h"

// Fan types (hvfn_fan_type).
enum : int { FAN_ONE_SPEED = 0, FAN_TWO_SPEED = 1, FAN_VARIABLE_VO = 2, FAN_VARIABLE_DRIVE = 3 };

struct hvac_unit_state {
  uint8_t passed;         // the algorithm has run the unit since the task started
  uint8_t fan_failed;     // no fan proof for 15 s
  uint8_t fan_speed_sel;  // wanted speed of a two-speed fan: 0 low, 1 high
  uint8_t lo_active;      // two-speed relays the fan runs on
  uint8_t hi_active;
  uint8_t prev_speed_sel;  // single-coil units: speed before the last change
  uint8_t inv_state;       // inverter supervision: 0 monitor, 1 proof, 2 reset, 3 bypass
  uint8_t inv_run;         // run command sent to the inverter
  uint8_t pi_hold;         // the speed loop is held
  uint8_t high_supply_lock;
  int32_t fan_speed_cmd;  // speed of this run, tenths of a percent
  float bypass_position;  // single-coil bypass damper, percent
  // Times of the inverter resets, for the reset-count alarm.
  uint8_t reset_count;
  uint8_t reset_cursor;
  int32_t reset_times[99];
  fan_speed_pi fan_pi;
  pid_block gas_pid;
  // Single-coil units: seconds each stage waits to come on and to go off,
  // per stage group (HVAC_GROUP_*), worked out as the stages change.
  uint32_t on_delay[3][HVAC_COOL_STAGES + 1];
  uint32_t off_delay[3][HVAC_COOL_STAGES + 1];
};
enum : int { HVAC_GROUP_COOL, HVAC_GROUP_HTRM, HVAC_GROUP_AUX };

// The measured values of the current unit in this run (ok: usable), as the
// own-control sequence read them before the stages.
struct hvac_run_values {
  bool cool_ok, heat_ok, return_ok, supply_ok, rh_ok;
  float cool, heat, ret, supply, rh;
};
// The HVAC task's record; Hvac_state_reset puts it back as at start.
struct hvac_state_rec {
  // The task: its kernel timer, its start-up step (0..3).
  int HVAC_timer = 0;
  uint8_t HVAC_init_message_count = 0;
  hvac_run_values hvac_run = {};
  hvac_unit_state hvac_units[HVAC_UNITS + 1] = {};
  uint8_t hvac_unit = 1;  // current unit 1..45 of the pass
  int32_t hvac_dim[NUM_DIM_KINDS] = {};
  uint32_t hvac_pass_count = 0;
  uint8_t rtc_safety_count = 0;
  float hvac_outside_db = 0;  // outside deadband, read once per run
  float hvac_zone_db = 0;     // zone deadband of the current unit
  bool in_building_hours = false;
  // Per-run values of the heating step shared with the single-coil stages.
  bool hvac_dehum_active = false;
  float hvac_heat_sb = 0, hvac_cool_sb = 0, hvac_dehum_sb = 0;
};
extern hvac_state_rec hvac_state;

// The HVAC task's records (hvac_state, and the countdowns hvac_timers
// stopped) as at start, before the task's first start message.
void Hvac_state_reset();

void Hvac_set_unit(int u);
inline hvac_unit_state& Unit_state() { return hvac_state.hvac_units[hvac_state.hvac_unit]; }
inline uint32_t* Unit_cd(int kind) { return &hvac_timers.unit[hvac_state.hvac_unit].t[kind]; }

// Diagnostics: when set, called with the name of each step just before the
// pass calls it (the current unit set), with its argument or -1.
extern void (*hvac_trace)(const char* routine, int arg);
inline void Hvac_trace(const char* routine, int arg = -1) {
  if (hvac_trace) hvac_trace(routine, arg);
}
