// Condensers: air-cooled fan staging with lead rotation and proofs, split,
// spray and bleed valves, the fan drive, evaporative condensers with their
// pumps, louvers and sump, and water-cooled condensers. Every routine works on
// the current rack of the refrigeration pass (control/refr_ctx.h).
#pragma once
#include <cstdint>

#include "control/refr/refr_ctx.h"
#include "control/refr/refr_state.h"

// f() with dimension `kind` of the pass context at k, the context restored.
template <class F>
auto At_dim(int kind, int k, F f) {
  const int32_t saved = dims[kind];
  dims[kind] = k;
  auto v = f();
  dims[kind] = saved;
  return v;
}

// Condenser status (rfcd_algo_status of air-cooled and evaporative racks).
enum : uint8_t {
  COND_START_UP = 0,
  COND_SATISFIED = 1,
  COND_MAINTAINING = 2,
  COND_INCREASING = 3,
  COND_DECREASING = 4,
  COND_SHUT_PHASE = 5,
  COND_HIGH_PRESSURE = 6,
};

// Fan status (rfcd_fan_status).
enum : uint8_t {
  FAN_OFF = 0,
  FAN_TURNING_OFF = 1,
  FAN_OFF_NO_RESPONSE = 2,
  FAN_ON = 3,
  FAN_TURNING_ON = 4,
  FAN_ON_NO_RESPONSE = 5,
  FAN_MANUAL_ON = 6,
  FAN_MANUAL_OFF = 7,
  FAN_ON_SPLIT = 8,
  FAN_ON_MIN_RUN = 9,
  FAN_OFF_SPLIT = 10,
};

// Drive status (rfcd_inv_status).
enum : uint8_t {
  CINV_OFF = 0,
  CINV_OK = 1,
  CINV_RESETTING = 2,
  CINV_BYPASS_FAULT = 3,
  CINV_BYPASS_NO_PROOF = 4,
  CINV_BYPASS_PRESSURE = 5,
};

// ---- The condensers' state between passes ----
struct condenser_state_rec {
  // Pass context of the current condenser.
  uint8_t pending_cond_status;
  uint8_t number_of_fan_stages;
  uint8_t normFanStage;  // logical position 1..N
  uint8_t fan_stage;     // physical stage
  uint8_t target_mode;
  float cond_ctrl_value;
  float cond_target_value;
  float cond_fan_cutin[13];   // by logical position
  float cond_fan_cutout[13];  // by logical position
  // Whether the control value of this pass was read (cut-in/cut-out stages
  // only switch on a read value) and whether the cut-in/cut-out points exist.
  bool cond_ctrl_valid;
  bool cond_cutinout_refused;
  // The rack's control pressure and phase loss, read at the first position of
  // the pass and used by every position: nothing the fans do changes them.
  bool stage_pressure_ok;
  bool stage_phase_loss;
  float stage_pressure;
  uint8_t cond_daily_rotation[6];      // per rack: passes in the first 5 s of the day
  uint8_t cond_satisfied_rotation[6];  // per rack: satisfied passes
  float last_valid_ambient;            // shared by all racks
  uint8_t no_water_flow_alarm[6];      // per rack
};
extern condenser_state_rec condenser_state;

// Clears the condenser state that is not a parameter (start-up).
void Condenser_state_reset();

// ---- Air-cooled ----
void Condenser_fan_demand();
void Condenser_fan_stage();
void Condenser_fan_on();
void Condenser_fan_off();
void Condenser_fan_inverter();
// The outside temperature: true with the value when it reads.
bool Condenser_outside_temp(float* t);
float Condenser_target_offset(bool temperature, float outside);
float Condenser_band_from_psi(float target);
// The control pressure (drop-leg pressure for sensor type 4, else the
// discharge pressure): true with the value when it reads.
bool Condenser_control_pressure(float* p);
// The rack's high-pressure countdown above the set point: true once it has
// run out; a pressure below the set point stops it.
bool Condenser_high_pressure_elapsed(float p);
// Phase loss shuts the condenser down.
bool Condenser_phase_loss();
// Sets the fan stage and the fan dimension of the context.
void Set_fan_stage(int s);
// Whether the rack's alarm-override countdown runs.
bool Cond_alarm_override();

// ---- Split, spray and bleed ----
void Split_condenser_control();
bool Split_is_active();
void Condenser_spray_control();
bool Fan_stage_controlled_off();
// Whether fan stage s is one that an engaged split drops.
bool Split_drops_stage(int s);

// ---- Evaporative and two-speed fans ----
void Evap_condenser_state();
void Evap_condenser_alt();
void Evap_louver_pump_demand();
// Turns the lead pump off and makes the other lead; the pump turned off (1
// with fewer than two pumps).
int Evap_switch_lead_pump();
void Evap_condenser_sump();
void Evap_set_all_pumps(int output, int status);
void Evap_pump_control();
void Evap_louver_output();
void Evap_fan_outputs();

// ---- Water-cooled ----
void Wcc_tower_fan_init(int r);
void Wcc_valve_pid_reset(int r);
// Pumps of rack r back to their start: both off, switch state 0, the flow
// check delay loaded (start-up and the screen action).
void Reset_wcc_pumps(int r);
void Wcc_target_pid(int r);
void Wcc_valve_output(int r);
void Wcc_tower_fan(int r);
void Wcc_tower_spray(int r);
// Runs the supply rack's pumps; true when water can flow for rack r.
bool Wcc_pump_control(int r);

// ---- Drive ----
void Condenser_inverter_control();
void Condenser_drive_node();
int Condenser_drive_online(int r);
