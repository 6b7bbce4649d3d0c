/*
 * Holds the HVAC task's shared record, resets it together with the countdowns, and keeps unit
 * number and index context in step.
 */
#include "control/hvac/hvac_ctx.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"

hvac_state_rec hvac_state;

void Hvac_state_reset() {
  hvac_state = hvac_state_rec{};
  Hvac_stop_all_timers();
}
void (*hvac_trace)(const char*, int) = nullptr;

void Hvac_set_unit(int u) {
  hvac_state.hvac_unit = static_cast<uint8_t>(u);
  hvac_state.hvac_dim[DK_AH] = u;
}
