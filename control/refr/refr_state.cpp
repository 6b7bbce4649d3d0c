/*
 * Owns the refrigeration task's shared records and returns them to their initial values by
 * assigning fresh objects, so the start-up step is 0 again.
 */
#include "control/refr/refr_state.h"

#include "control/refr/circuit.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/suction.h"

refr_state_rec refr_state;
circuit_state_rec circuit_state;

void Refr_state_reset() {
  refr_state = refr_state_rec{};
  suction_state = suction_state_rec{};
  condenser_state = condenser_state_rec{};
  refr_cd = refr_countdowns{};
  pgen = pattern_gen{};
  circuit_state = circuit_state_rec{};
}

// Fields not set here stay zero; with enabled at 0, Nz_step holds pattern index 1.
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
