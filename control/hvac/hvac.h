// The air-handler steps of the HVAC pass. Each works on the current unit
// (hvac_ctx.h) unless it takes the unit.
#pragma once
#include <cstdint>

// The pass and its own-control steps (hvac_cycle.cpp).
void Hvac_cycle();
void Hvac_unit_stages();
void Hvac_stage_outputs();
// True when a fire, smoke, digital-input, phase-loss or demand-limit check
// shut the unit down in this run.
bool Hvac_shutdowns();
// Whether the store is open now by today's building hours.
bool Hvac_building_hours();

// Measured values (hvac_measure.cpp): true with the value when at least one
// sensor was usable. cooling: 1 cooling, 0 heating.
bool Hvac_zone_temp(float* v, int cooling);
bool Hvac_return_temp(float* v);
bool Hvac_supply_temp(float* v);
bool Hvac_humidity(float* v);
bool Hvac_dewpoint(float* v);
bool Hvac_control_temp(float* v, int cooling);
void Hvac_sc4_dewpoints();
// Enthalpy of moist air, Btu/lb, from dry bulb (F) and relative humidity (%).
float Calc_enthalpy(float dry_bulb_f, float rh_pct);

// Schedules, setbacks and the outside damper (hvac_sched.cpp).
uint8_t Hvac_in_schedule(int32_t type, int32_t count, int32_t on, int32_t off, int32_t days,
                         int32_t holidays);
float Hvac_cool_setback();
float Hvac_dehum_setback();
float Hvac_heat_setback();
void Hvac_damper();
void Hvac_damper_outputs();

// Supply fan (hvac_fan*.cpp).
void Hvac_fan_proof_alarms();
void Hvac_fan_control();
bool Hvac_fan_inverter(bool on_demand);
void Hvac_fan_speed(bool on_demand);
bool Hvac_fan_running();
void Hvac_fan_outputs();
bool Hvac_heat_stage1_on();
bool Hvac_cool_stage1_on();
bool Hvac_desiccant_on();

// Cooling and dehumidification (hvac_cooling.cpp).
void Hvac_cooling();
void Hvac_cool_outputs();
// Heating (hvac_heating.cpp).
void Hvac_heating();
void Hvac_heat_outputs();
void Hvac_aux_outputs();
// Single-coil condenser fans (hvac_sc4.cpp).
void Hvac_condenser_fans();
void Hvac_cond_fan_outputs();

// Units under a controller of their own: rooftop controllers (hvac_rtc.cpp),
// CT controllers (hvac_ct.cpp), vendor-network units (hvac_cr.cpp) and
// generic devices (hvac_generic.cpp). node: the node address of the unit's
// CT or CR node; for a generic device its board point.
void Rtc_read_status(int unit);
void Rtc_send_safeties(int unit);
void Rtc_send_inputs();
void Ct_send_group_temps(int unit);
void Ct_send_schedules(int unit, int node);
void Cr_send_inputs(int unit, int node, uint32_t pass_count);
void Hvac_generic_device(int unit, int node);
// True while a rooftop occupancy schedule of the current unit is active.
bool Cr_in_rooftop_schedule();
// Writes the occupancy to a vendor rooftop unit described as a generic device
// of slot index slot (0..9), unless a screen request is pending.
void Gn_carrier_occupancy(int unit, int slot);
// A dewpoint (F) in tenths, rounded half away from zero.
int32_t Hvac_dewpoint_tenths(float dp);
