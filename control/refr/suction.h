// Suction groups: suction pressure control over the capacity-ordered
// patterns, the group and compressor safeties and the staging of compressor
// and unloader outputs, inverter compressors and oil management. Every
// routine works on the current rack, suction group and compressor of the
// refrigeration pass (control/refr_ctx.h).
#pragma once
#include <cstdint>

#include "Database/engine/alarm_ids.h"
#include "control/refr/refr_state.h"

// Suction status (rfsg_algo_sctn_status).
enum : uint8_t {
  SCTN_MAINTAINING = 0,
  SCTN_INCREASING = 1,
  SCTN_DECREASING = 2,
  SCTN_UNLOADING_HI_DISCH = 3,
  SCTN_SATISFIED = 7,
  SCTN_START_UP = 8,
  SCTN_SHUT_LO_SUCT = 9,
  SCTN_SHUT_HI_DISCH = 10,
  SCTN_SHUT_PHASE = 11,
  SCTN_SHUT_HIGH_SIDE = 12,
  SCTN_SHUT_DIGI_INPUT = 13,
};

// Compressor status (rfcp_status).
enum : uint8_t {
  CP_MANUAL_ON = 1,
  CP_MANUAL_OFF = 2,
  CP_ON = 3,
  CP_OFF = 4,
  CP_TURNING_ON = 5,
  CP_TURNING_OFF = 6,
  CP_RESETTING_INV = 7,
  CP_RESETTING_OIL = 8,
  CP_ON_NO_RESPONSE = 9,
  CP_OFF_NO_RESPONSE = 10,
  CP_LOCKED_OFF_OIL = 12,
  CP_ON_RESETTING_OIL = 13,
  CP_SHUT_LO_SUCT = 14,
  CP_SHUT_HI_DISCH = 15,
  CP_SHUT_HI_TEMP = 16,
  CP_SHUT_PHASE = 17,
  CP_SHUT_HIGH_SIDE = 18,
  CP_SHUT_LO_DISCH = 19,
  CP_SHUT_DIGI_INPUT = 20,
};

// Override statuses of compressor and unloader outputs.
enum : uint8_t { OVR_AUTO = 0, OVR_OIL_LOCK = 1, OVR_MANUAL = 2, OVR_SHUTDOWN = 3 };

// Suction pressure control state that is not a parameter.
struct suction_trend {
  float sample[16];
  uint8_t pos;
};

// Per-compressor event rings of the cycle counts.
struct cycle_ring {
  int32_t times[99];
  uint8_t count;
  uint8_t cursor;
};

// The suction groups' state between passes; Suction_state_reset clears what
// is not a pass's own.
struct suction_state_rec {
  // Task flags, valid during one call of Suction_group_control.
  uint8_t rack_shutdown;
  uint8_t suction_shutdown;
  uint8_t cp_shutdown;
  uint8_t shutdown_low_side;
  uint8_t pending_suct_status;
  uint8_t unload_on_high_discharge_flag[6];  // per rack

  suction_trend pressure_trend[6];  // per group
  uint16_t trend_warmup;            // shared by all groups
  float previous_suction_psi[6];    // per group
  float case_temp_history[6][5];    // per group, newest first
  int32_t load_float_on_sec[6];     // per group: seconds clock of the last load-float step

  cycle_ring comp_cycle_ring[6][10];
  cycle_ring inv_cycle_ring[6][10];
  cycle_ring oil_cycle_ring[6][10];
  cycle_ring cond_cycle_ring[6];  // per rack
};
extern suction_state_rec suction_state;
// Counts one event in an item's ring against the window of the item's alarm
// row (row_pnum at [i1] or [i1][i2]); the count, or -1 when the item has no
// alarm row.
int Count_cycle(int32_t row_pnum, cycle_ring* ring, int i1, int i2);
// Count_cycle for the current group and compressor, the count written to
// count_pnum and checked with alarm alm (unless the rack's override runs).
void Count_comp_cycle(int32_t row_pnum, cycle_ring* ring, int32_t count_pnum, alm_type alm);

// Clears the suction control state that is not a parameter (start-up).
void Suction_state_reset();

// ---- Suction pressure control ----
void Suction_pressure_control(int inverter);
void Nz_step(suction_ctl* s);
float Nz_width_kelvin(int g);
float Nz_width_kelvin_plus(int g);
float Nz_width_kelvin_minus(int g);
int32_t Suction_accumulator();
void Sensitivity_countdown(int kind);
int Pressure_trend(float p);
void Step_pattern_index(bool up, bool record);
int Inverter_speed_step(float* s, float min, float max);
void Minimum_pattern_index(bool low_side_running, int g);
void Rotate_lead_compressor();
float Night_setback_state();
int Float_suction_state();
void Float_suction_control(int inverter);
// The current group's suction pressure (psig; 0 when not configured).
float Suction_psi();
// Whether the rack's alarm-override countdown runs (alarm calls are skipped).
bool Alarm_override_running();

// ---- Group control and compressor safeties ----
void Set_comp_output(int value, int override);
void Comp_output_step(int value);
void Compressor_cycle_count();
float Group_capacity();
void Compressor_proof();
void Compressor_off_proof();
void Phase_loss_check(bool by_suction);
void Digital_shutdown_check();
void Discharge_psi_safety();
void Discharge_temp_safety();
void Suction_psi_safety();
void Superheat_calc();
void Shut_psi_check(int high_side_group);
void Desuperheat_relay();
void Oil_pump_step(float difference);
void Comp_oil_fan_step();
void Oil_heater_step();
// The group at the high side of a two-stage rack: its first group, or its
// second when the first is the low side.
int High_side_group(int r);
bool Group_is_inverter(int g);

// ---- Inverter compressors ----
void Inverter_compressor_control();
void Drive_node_control();
void Inverter_reset_step(int kind);
int Drive_node_online(int g, int c);
void Use_normal_patterns();

// ---- Oil ----
void Oil_pressure_safety();
void Oil_reset();
void Oil_cycle_count();
