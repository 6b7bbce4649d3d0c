// Texts of HVAC units that more than one family of values shows.
#pragma once
#include <cstddef>
#include <cstdint>

// The state of unit a when it is a generic device: "Invalid file" without a
// description, "Offline" without its node, else by the device's family; a
// family without a rule leaves text as it is.
void Format_generic_hvac_status(char* text, size_t size, int32_t a);
// The parameters (1..300) a description slot (1..10) designates as the HVAC
// temperature and status; 0 for none.
int Hvac_role_temp_parm(int slot);
int Hvac_role_status_parm(int slot);
