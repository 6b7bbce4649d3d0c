#include "control/refr/refr_state.h"

suction_ctl suction_ctl_rec[6];
dimmer_pi load_float_pi[6];
nz_stager cond_fan_stager[6];

namespace refr {
uint32_t rail_heat_time;
uint32_t rail_heat_on_time[30];
uint32_t rail_heat_off_time[30];
}  // namespace refr
uint8_t lead_compressor[6];
uint8_t lead_cond_fan[6];
uint8_t take_care_of_fans[6][41];
uint8_t term_relay[6][41][16];
uint8_t state_2valve_3split[6][4];
uint8_t fan_on1[6], fan_on2[6], louver_on[6], pump_on[6];
uint8_t rotated_pumps[6], pump_switched_on_no_proof[6];
uint32_t time_to_retry[6];
uint8_t lead_pump[6], freeze_protection[6], split_override_flag[6];
uint8_t number_of_hot_gas_defrosts[6];
uint8_t cond_inv_state[6];
uint8_t comp_inv_state[6][10];
uint8_t defrost_number[6][41];
uint8_t shutdown_circuit[6][41];
uint8_t open_valve[6][41][16];
uint8_t last_key_state[200];

void Suction_ctl_defaults(suction_ctl* s) {
  *s = suction_ctl{};
  s->interval = 1;
  s->up_index = 25;
  s->chosen_index = 1;
  s->zone_width = 2.0f;
  s->plus_extension = 1.0f;
  s->minus_extension = 1.0f;
  s->plus_seconds = 20;
  s->minus_seconds = 20;
  s->fast_plus_seconds = 10;
  s->fast_minus_seconds = 10;
  s->slope = 1;
}
