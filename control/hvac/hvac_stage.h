// What the stage machines of cooling, heating and single-coil units share:
// their statuses, the stage groups of heating, and small tests on the
// current unit.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

// hvac_cool_status.
enum : int32_t {
  CS_MANUAL_OFF = 0,
  CS_MANUAL_ON = 1,
  CS_NO_FAN = 2,
  CS_AMBIENT = 3,
  CS_FREEZE = 4,
  CS_ON = 5,
  CS_ON_VERIFYING = 6,
  CS_ON_NO_RESPONSE = 7,
  CS_OFF = 8,
  CS_OFF_VERIFYING = 9,
  CS_OFF_NO_RESPONSE = 10,
  CS_DEHUMIDIFYING = 11,
  CS_DESIRED = 12,
  CS_MAX_SUCTION = 13,
  CS_PRE_DELAY = 14,
  CS_POST_DELAY = 15,
  CS_MIN_RUN = 16,
};
// hvac_heat_status and hvac_aux_heat_status.
enum : int32_t {
  HS_MANUAL_OFF = 0,
  HS_MANUAL_ON = 1,
  HS_NO_FAN = 2,
  HS_AMBIENT = 3,
  HS_OFF = 4,
  HS_OFF_VERIFYING = 5,
  HS_OFF_NO_RESPONSE = 6,
  HS_ON = 7,
  HS_ON_VERIFYING = 8,
  HS_ON_NO_RESPONSE = 9,
  HS_DEHUMIDIFYING = 10,
  HS_DESIRED = 11,
  HS_LOW_FIRE = 12,
  HS_HIGH_SUPPLY = 13,
  HS_PRE_DELAY = 14,
  HS_POST_DELAY = 15,
  HS_MIN_RUN = 16,
};
// hvac_status values the stages write.
enum : int32_t {
  US_SATISFIED = 4,
  US_COOL_MAINTAIN = 5,
  US_COOL_INCREASE = 6,
  US_COOL_DECREASE = 7,
  US_HEAT_MAINTAIN = 8,
  US_HEAT_INCREASE = 9,
  US_HEAT_DECREASE = 10,
  US_DEHUMIDIFY = 11,
  US_AMBIENT_LOCK = 20,
};

constexpr uint32_t Mask(std::initializer_list<int> v) {
  uint32_t m = 0;
  for (int i : v) m |= 1u << i;
  return m;
}
inline bool St_in(int32_t st, uint32_t mask) { return st >= 0 && st < 32 && (mask >> st) & 1u; }

// Temperatures compare in tenths, as the settings hold them, so a limit of
// 75.0 is met by 75.0 and not by 74.9.
inline int32_t Tn(float v) { return static_cast<int32_t>(std::lround(v * 10.0f)); }

// A proof input of the current stage: -1 when not configured, else its state.
inline int Proof(int32_t map) {
  int v = 0;
  return Hv_digital(&v, map) ? v : -1;
}

// Whether any stage 1..n of a status parameter other than s has a status of
// the mask (stage index of the parameter's second dimension).
inline bool Other_stage_in(int32_t status, int n, int s, uint32_t mask) {
  for (int j = 1; j <= n; j++)
    if (j != s && St_in(Db_getval(status, hvac_state.hvac_unit, j), mask)) return true;
  return false;
}

inline bool Two_speed_fan() { return Hv(hvfn_fan_type) == FAN_TWO_SPEED; }
inline bool Hvac_outside_temp(float* v) { return Hv_analog(v, glob_outside_air_temp); }

// A heating group: heat reclaim or aux heat, with the parameters and
// countdowns of its stages.
struct heat_group {
  int group;  // HVAC_GROUP_HTRM or HVAC_GROUP_AUX
  int dk;     // stage index kind
  int32_t status, relay, proof, target, pre, post, during_dehum;
  uint32_t (*cd)[HCD_HT_COUNT];  // countdowns of the current unit, by stage
  int n;                         // stages in use
};
heat_group Heat_group(int group);

// Stage transitions of single-coil units (hvac_sc4.cpp).
void Hvac_sc4_cool_stage(int32_t* st, int s);
void Hvac_sc4_heat_stage(const heat_group& g, int32_t* st, int s);
void Hvac_smart_coil();
bool Hvac_min_coil_temp(float* coil);

// Cooling (hvac_cooling.cpp, hvac_cool_locks.cpp, hvac_dehum.cpp).
bool Hvac_dehum_demand();
float Hvac_dehum_error();
bool Hvac_freeze_lock(int32_t st);
bool Hvac_cool_amb_lock();
void Hvac_precond_coil(int32_t* st, int s);
bool Hvac_cooling_all_off();
// Heating (hvac_heating.cpp, hvac_gas.cpp).
void Hvac_heat_reclaim();
void Hvac_aux_heat();
bool Hvac_heat_amb_lock(int kind);
void Hvac_gas_valve(int32_t* st, int s);
void Hvac_gas_outputs(int32_t st);
