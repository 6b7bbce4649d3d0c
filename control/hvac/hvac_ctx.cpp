#include "control/hvac/hvac_ctx.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"

hvac_unit_state hvac_units[HVAC_UNITS + 1];
hvac_run_values hvac_run;
uint8_t hvac_unit = 1;
int32_t hvac_dim[NUM_DIM_KINDS];
uint32_t hvac_pass_count = 0;
uint8_t rtc_safety_count = 0;
float hvac_outside_db = 0;
float hvac_zone_db = 0;
bool in_building_hours = false;
void (*hvac_trace)(const char*, int) = nullptr;

void Hvac_set_unit(int u) {
  hvac_unit = static_cast<uint8_t>(u);
  hvac_dim[DK_AH] = u;
}
