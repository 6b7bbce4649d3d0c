// Rail heaters by the store dewpoint: every sixth call works out the dewpoint
// and each relay's duty between its two set points; every call cycles the
// relays, each starting once per cycle at its own offset so that the heaters
// spread over the cycle.
#include "control/base/psychro.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"

namespace {

constexpr int RAIL_MAX = 30;
uint8_t dewpoint_calls = 5;  // the first call works out the dewpoint

float Rail_dewpoint() {
  float d = 0;
  switch (Db_getval(rail_dewpoint_method)) {
    case 1: {
      float t = 0, h = 0;
      if (Db_cgetf(&t, anlg_current_value, rail_temperature) != 0 &&
          Db_cgetf(&h, anlg_current_value, rail_humidity) != 0)
        d = Calc_dewpoint(t, h);
      break;
    }
    case 2:
      if (Db_cgetf(&d, anlg_current_value, rail_dewpoint) == 0) d = 0;
      break;
    default: break;
  }
  return d < 0 ? 0 : d;
}

void Dewpoint_step(int count) {
  const float d = Rail_dewpoint();
  Gl_putfval(d, rail_current_dewpoint);
  Gl_putfval(d, glob_calculated_dewpoint);
  for (int r = 1; r <= count; r++) {
    const float low = Db_getfval(rail_dew_spoint2, r);
    float span = Db_getfval(rail_dew_spoint, r) - low;
    if (span < 1.0f) span = 1.0f;
    float f = (d - low) / span;
    if (f < 0) f = 0;
    const float at_low = static_cast<float>(Db_getval(rail_duty_cycle, r));
    float duty = (static_cast<float>(Db_getval(rail_duty_cycle2, r)) - at_low) * f + at_low;
    duty = duty < 0 ? 0 : duty > 100 ? 100 : duty;
    Gl_putval(static_cast<int32_t>(duty), rail_current_duty, r);
  }
}

}  // namespace

void Rail_reset() { dewpoint_calls = 5; }

void Rail_dewpoint_control() {
  int count = Db_getval(rail_relay_count);
  if (count == 0) return;
  if (count > RAIL_MAX) count = RAIL_MAX;
  if (++dewpoint_calls > 5) {
    dewpoint_calls = 0;
    Dewpoint_step(count);
  }
  const uint32_t cycle = static_cast<uint32_t>(Db_getval(rail_cycle_time)) * 60;
  if (cycle == 0) return;  // a cycle time of 0 is refused by the put engine
  const uint32_t slot = cycle / static_cast<uint32_t>(count);
  const uint32_t phase = refr_state.rail_heat_time % cycle;
  for (int i = 0; i < count; i++) {
    const int r = i + 1;
    const uint32_t on = static_cast<uint32_t>(Db_getval(rail_current_duty, r)) * cycle / 100;
    uint8_t relay = 0;
    Db_cgetb(&relay, digi_current_value, rail_heat_relay, r);
    if (!relay && refr_state.rail_heat_time > refr_state.rail_heat_on_time[i] &&
        phase > static_cast<uint32_t>(i) * slot) {
      relay = 1;
      refr_state.rail_heat_off_time[i] = refr_state.rail_heat_time + on;
      refr_state.rail_heat_on_time[i] = refr_state.rail_heat_time + cycle - 1;
    } else if (relay && refr_state.rail_heat_time > refr_state.rail_heat_off_time[i]) {
      relay = 0;
    }
    Put_digi_current_value(relay, rail_heat_relay, r);
  }
  refr_state.rail_heat_time++;
}
