// Reusable control records: a neutral-zone stager with a PI-driven output, a
// PID loop with dead band and a learned reference, and two PI loops with gain
// shaping. The owner keeps each record, fills inputs and settings before a
// step and reads the outputs after it. Nothing here touches the database
// except the seconds clock that Pid_step and Dimmer_pi_init read.
#pragma once
#include <cstdint>

struct nz_stager {
  float input;
  float output;  // fan speed %, modes 2 and 3
  int8_t stages_on;
  uint8_t enabled;         // 1 = run; anything else clears the record
  uint8_t step_increment;  // seconds per step
  float output_min;
  float output_max;
  uint8_t max_stages;
  float set_point;
  float band;
  float plus_factor;
  float minus_factor;
  uint16_t stage_up_delay;
  uint16_t stage_down_delay;
  float plus_delay_factor;
  float minus_delay_factor;
  uint8_t mode;  // 1 step stages, 2 ramp together, 3 ramp stages
  float gain;
  float output_exponent;
  uint16_t zone_hold_time;  // also the integral time of the PI
  float trend;
  float previous_input;
  uint16_t up_counter;
  uint16_t down_counter;
  int8_t trend_direction;
  int8_t zone;  // 2, 1, 0, -1, -2
  float integral;
  float pi_value;
  float error;
};

struct pid_block {
  float a;
  float b;
  float dead_band;
  float error;
  float previous_error;
  float p_gain;
  float integral_time;
  float d_gain;
  float output_min;
  float output_max;
  float output;
  int32_t time_stamp;  // syst_current_on_sec of the last step (caller writes it)
  float integral;
  float settled_reference;
  float derivative_term;
  float derivative_decay;
  uint8_t error_rising;
  uint8_t error_falling;
  uint8_t settle_pending;
  int32_t rising_count;
  int32_t falling_count;
};

struct fan_speed_pi {
  float first_input;
  float measured_input;
  int32_t disable;
  uint8_t keep_direct_error;
  float output;
  int32_t stage_output;
  int32_t stage_hold_pulse;
  float set_point;
  float gain;
  float integral_time;
  float output_max;
  float output_min;
  float stage_differential;
  int32_t num_stages;
  float range;
  uint8_t reverse_loop_only;
  uint8_t stage_by_first_input;
  uint8_t flags;  // bit 1: measured input out of range
  uint8_t state;  // 0 idle, 1 running, 2 held
  float error;
  float smoothed_gain;
  float effective_integral_time;
  float integral;
  int32_t stage_count;
  int32_t drop_request;
  int32_t add_request;
  float step_time;
};

struct dimmer_pi {
  float input;
  int32_t disable;
  uint8_t direction;  // nonzero: error = set point - input
  float input_high;
  float input_low;
  float output;
  float set_point;
  float gain;
  float integral_time;
  float output_max;  // also the error limit
  float output_min;
  uint8_t flags;  // bit 1: input outside [low, high]
  uint8_t state;  // 0 idle, 1 running, 2 held
  float error;
  float smoothed_gain;
  float effective_integral_time;
  float integral;
  float step_time;
  int32_t start_time;
};

nz_stager* Nz_stager_init(nz_stager* s);
void Nz_stager_step(nz_stager* s);
void Nz_zone(nz_stager* s);

pid_block* Pid_init(pid_block* p, float v);
// One step; direction 0: error = a - b, else b - a. Reads syst_current_on_sec.
void Pid_step(pid_block* p, int direction);
// The same with the seconds clock given.
void Pid_step_at(pid_block* p, int direction, int32_t now_on_sec);

fan_speed_pi* Fan_speed_pi_init(fan_speed_pi* f);
void Fan_speed_pi_step(fan_speed_pi* f);

// Reads syst_current_on_sec for the start time.
dimmer_pi* Dimmer_pi_init(dimmer_pi* d, int direction, float input_high, float input_low);
dimmer_pi* Dimmer_pi_init_at(dimmer_pi* d, int direction, float input_high, float input_low,
                             int32_t now_on_sec);
void Dimmer_pi_step(dimmer_pi* d);

void Pi_update(float error, float gain, float offset, float dt, float integral_time, float minimum,
               float maximum, float* output, float* integral);
void Pi_update_late(float error, float gain, float offset, float dt, float integral_time,
                    float minimum, float maximum, float* output, float* integral);
