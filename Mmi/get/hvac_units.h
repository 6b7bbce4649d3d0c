// Texts of HVAC units that more than one family of values shows.
#pragma once
#include <cstddef>
#include <cstdint>

// The state of unit a when it is a generic device: "Invalid file" without a
// description, "Offline" without its node, else by the device's family; a
// family without a rule leaves text as it is.
void Format_generic_hvac_status(char* text, size_t size, int32_t a);
// The roles a description gives HVAC parameters, in the order its
// device-specific section keeps them: four status values, the two stage
// counts, then the two humidity-sensor choices.
enum hvac_role {
  HVAC_INSIDE_TEMP,
  HVAC_OUTSIDE_TEMP,
  HVAC_OCCUPANCY,
  HVAC_MODE,
  HVAC_HEAT_STAGES,
  HVAC_COOL_STAGES,
  HVAC_IN_HUM_SNSR,
  HVAC_OUT_HUM_SNSR,
};
// The parameter (1..300) description slot (1..10) designates for a role; 0
// for none, an empty slot or anything outside the tables.
int Hvac_role_parm(int slot, int role);
// The unit's temperature (the inside temperature) and its status (the mode).
int Hvac_role_temp_parm(int slot);
int Hvac_role_status_parm(int slot);
