// The countdowns of the HVAC task: two of the pass and, per air handler, one
// for each delay kind of the fan, setbacks and stages. They count seconds in
// 32 bits, so an override of up to a day (1439 minutes) fits; CD_STOPPED
// marks a stopped countdown and 0 one that has run out.
#pragma once
#include <cstdint>

#include "control/base/countdown.h"

constexpr int HVAC_UNITS = 45;
constexpr int HVAC_COOL_STAGES = 6;
constexpr int HVAC_HTRM_STAGES = 4;
constexpr int HVAC_AUX_STAGES = 5;

// Per unit.
enum : int {
  HCD_FAN_PROOF_LO,     // fan proof, low or only speed
  HCD_FAN_PROOF_HI,     // fan proof, high speed
  HCD_FAN_LOCKOUT,      // proof lockout
  HCD_FAN_POST_DELAY,   // fan run-on after demand; motor delay of single-coil units
  HCD_INV_PROOF,        // inverter proof
  HCD_INV_RESET,        // inverter reset cycle
  HCD_INV_RESET_COUNT,  // 12 fault-free hours clear the reset count
  HCD_SETBACK_COOL,     // setback override, per family
  HCD_SETBACK_DEHUM,
  HCD_SETBACK_HEAT,
  HCD_UNIT_COUNT
};
// Per cooling stage.
// Minimum run: single-coil units.
enum : int {
  HCD_CS_PRE,
  HCD_CS_POST,
  HCD_DH_PRE,
  HCD_DH_POST,
  HCD_CS_FREEZE,
  HCD_CS_MIN_RUN,
  HCD_CS_COUNT
};
// Per heat-reclaim and aux-heat stage; the aux pre-delay also times the
// gas valve's low fire.
enum : int { HCD_HT_PRE, HCD_HT_POST, HCD_HT_MIN_RUN, HCD_HT_COUNT };
constexpr int HVAC_COND_FANS = 8;

struct hvac_countdowns {
  uint32_t rtc_update;  // rooftop-controller update interval
  uint32_t algo;        // algorithm interval
  struct {
    uint32_t t[HCD_UNIT_COUNT];
    uint32_t cool[HVAC_COOL_STAGES + 1][HCD_CS_COUNT];
    uint32_t htrm[HVAC_HTRM_STAGES + 1][HCD_HT_COUNT];
    uint32_t aux[HVAC_AUX_STAGES + 1][HCD_HT_COUNT];
    uint32_t cond_min_run[HVAC_COND_FANS + 1];  // condenser fans of single-coil units
  } unit[HVAC_UNITS + 1];
};
extern hvac_countdowns hvac_timers;

void Hvac_stop_all_timers();
// One second off every running countdown above 0.
void Hvac_tick_timers();
