// Control state of the refrigeration module that start-up initialises: the
// records and flags the equipment routines keep between passes. Indices are
// rack, group, circuit and case numbers from 1 (slot 0 unused).
#pragma once
#include <cstdint>

#include "control/base/ctrl_blocks.h"

// Suction control record of a group (reset by Suction_ctl_defaults).
struct suction_ctl {
  uint8_t interval;  // s
  float pressure;    // K
  uint16_t index;
  uint16_t up_index;
  uint16_t down_index;
  uint16_t chosen_index;
  uint8_t enabled;
  float reference;        // K
  float zone_width;       // K
  float plus_extension;   // K
  float minus_extension;  // K
  uint16_t plus_seconds;
  uint16_t minus_seconds;
  uint16_t fast_plus_seconds;
  uint16_t fast_minus_seconds;
  float filtered_pressure;  // K
  uint16_t up_count;
  uint16_t down_count;
  int8_t slope;
  int8_t zone;
};
void Suction_ctl_defaults(suction_ctl* s);

struct msg_buf;

// The refrigeration task's state between passes; Refr_state_reset puts it
// back as at start (the task's start-up re-initialises only part of it, see
// Refr_init_control).
struct refr_state_rec {
  // The task: its kernel timer and the message it sends itself, its
  // start-up step (0..3).
  int refrigeration_timer;
  msg_buf* refrig_timer_pointer;
  uint8_t init_message_count;
  // The store dewpoint of this pass (F, 0 when none); seconds since the last
  // broadcast of the suction dewpoints, and the minute of the day of the last
  // 20-minute mark.
  float refr_store_dewpoint;
  int32_t refr_bdcast_seconds;
  uint16_t refr_last_20min_mark;
  suction_ctl suction_ctl_rec[6];  // per group
  dimmer_pi load_float_pi[6];      // per group
  nz_stager cond_fan_stager[6];    // per rack
  // Rail heat cycling counts.
  uint32_t rail_heat_time;
  uint32_t rail_heat_on_time[30];
  uint32_t rail_heat_off_time[30];
  uint8_t lead_compressor[6];         // per group
  uint8_t lead_cond_fan[6];           // per rack
  uint8_t take_care_of_fans[6][41];   // per group and circuit
  uint8_t term_relay[6][41][16];      // per group, circuit and case
  uint8_t state_2valve_3split[6][4];  // per rack, split stage 1..3
  uint8_t fan_on1[6], fan_on2[6], louver_on[6], pump_on[6];
  uint8_t rotated_pumps[6], pump_switched_on_no_proof[6];
  uint32_t time_to_retry[6];
  uint8_t lead_pump[6], freeze_protection[6], split_override_flag[6];
  uint8_t number_of_hot_gas_defrosts[6];
  uint8_t cond_inv_state[6];      // per rack
  uint8_t comp_inv_state[6][10];  // per group and compressor
  uint8_t defrost_number[6][41];  // per group and circuit
  uint8_t shutdown_circuit[6][41];
  uint8_t open_valve[6][41][16];  // per group, circuit and case
  uint8_t last_key_state[200];    // one byte per group and circuit
};
extern refr_state_rec refr_state;

// The refrigeration task's records (refr_state, suction_state,
// condenser_state, circuit_state, the countdowns refr_cd and the pattern
// generator's pgen)
// as at start, before the task's first start message.
void Refr_state_reset();
