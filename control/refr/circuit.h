// Own circuits (type 0): control temperature and the evaporator-pressure
// valve, the circuit state machine and its outputs. Every routine works on the
// current circuit of the pass (control/refr_ctx.h) unless it takes indices.
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_ctx.h"

// Circuit states (rfct_algo_status).
enum : int {
  CS_CUTIN = 0,
  CS_CUTOUT = 1,
  CS_DRIP = 2,
  CS_DEFROST = 3,
  CS_MANUAL_DEFROST = 4,
  CS_MAN_ON = 5,
  CS_MAN_OFF = 6,
  CS_SHUTDOWN = 7
};

// Valve modes of Eepr_valve_step.
enum : int { VALVE_REGULATE = 0, VALVE_CLOSED = 1, VALVE_HOLD = 2, VALVE_RESET = 3 };

// Control temperature without a valid case sensor: above every target.
constexpr float NO_CASE_TEMP = 444.4f;

// Evaporator-pressure valve record of one circuit.
struct eepr_state {
  float last_temp;    // rounded control temperature of the previous step
  float integral;     // integral part of the opening, %
  float reference;    // learned opening at which the case holds its target, %
  float d_hold;       // derivative hold term
  uint8_t full_open;  // held fully open until the error is small
  uint8_t big_error;  // the error reached 2.5 since the last settle
  uint16_t rise_count;
  uint16_t fall_count;
  uint8_t rising;
  uint8_t falling;
  uint8_t settle_pending;
  uint8_t step_init_request;  // stepper re-home wanted at the next defrost
};

// The own circuits' record, reset with the task's (Refr_state_reset).
struct circuit_state_rec {
  eepr_state eepr[DIM_SG][DIM_CT];
  // Stepper-valve close time (s) of each circuit and whether the
  // defrost-output delay of the current defrost was worked out.
  uint16_t eepr_close_dly[DIM_SG + 1][DIM_CT + 1];
  uint8_t eepr_dlys_added[DIM_SG + 1][DIM_CT + 1];
  // Current case of the case alarms (its dims entry CA is set with it).
  uint8_t case_sensor = 1;
};
extern circuit_state_rec circuit_state;
void Set_current_case(int k);

// The current circuit's countdown in slot `which` of the store.
inline uint16_t* Ct_timer(int which) {
  return &refr_cd.group[suction_group].circ[circuit].t[which];
}

float Circuit_control_temp();
float Circuit_target_temp();
float Circuit_temp_range();
// Dual-temperature mode selected and its input on.
bool Dual_temp_active();

void Eepr_valve_init(eepr_state* e, bool full);
void Mlc_load_calc();
// The load figure of the current case (dims CA) from its temperature t, the
// filtered value of its last figure and status 1; and no figure, status 0.
void Mlc_write_load(float t, float target, float range);
// The same from the position x (0 at the cut-out point, 25 at the cut-in).
void Mlc_write_figure(float x, float target, float t);
void Mlc_write_none();

void Circuit_step();
bool Circuit_shutdown_active();
bool Clean_switch_active(int group_index, int circuit_index);
void Circuit_outputs();
// Case k of the current circuit while the rack's or the case's alarm
// override runs.
bool Case_overridden(int k);
