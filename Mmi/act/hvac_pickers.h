// The first status, settings, schedule and configuration screen of the air
// handler in the context (cur_dim AH), by its control method and the
// functions configured. Screens are numbers NN * 10000 + NNNN, 0 for none.
// Shared by the arrival functions, the HVAC key functions and the HVAC puts.
#pragma once
#include <cstdint>

// The status screen; the overview flag picks the overview of the controller
// models that have one. An unknown method leaves *screen as it was.
void Pick_hvac_status_screen(int32_t* screen, uint8_t overview);
// The settings screen, 0 when the unit has none.
void Pick_hvac_setting_screen(int32_t* screen);
// The schedule screen, 0 when the unit has none.
void Pick_hvac_schedule_screen(int32_t* screen);
// The configuration screen of a generic-device unit with a description;
// anything else leaves *screen as it was.
void Pick_hvac_device_cfg_screen(int32_t* screen);

// The same pickers as the key functions use them: the screen, 0 for none.
int32_t Hvac_status_screen();
int32_t Hvac_settings_screen();
int32_t Hvac_schedule_screen();
