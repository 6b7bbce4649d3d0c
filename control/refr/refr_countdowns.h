// The countdown store of the refrigeration task: every countdown of the pass
// and its equipment in one block, all stopped at start-up and ticked once per
// pass. 16-bit countdowns stop at 0 and are stopped at 0xFFFF; 32-bit ones
// stop at 0 and are stopped at -1.
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"

constexpr int CD_FAN_SLOTS = 12;
constexpr int CD_SUBC_VALVES = 2;
constexpr int CD_SUBC_STAGES = 3;
constexpr int CD_LEAK_DETECTORS = 16;

// Pass countdowns.
enum : int {
  CD_CIRCUIT_CYCLE,
  CD_CASE_LIGHT_PERIOD,
  CD_GROUP_CYCLE,
  CD_COND_CYCLE,
  CD_OIL_CYCLE,
  CD_BDCAST_CYCLE,
  CD_PASS_COUNT
};
// Per group.
enum : int {
  CD_SG_FLOAT_MOD,    // floating suction: modulation interval
  CD_SG_FLOAT_DELAY,  // floating suction: hold after a defrost
  CD_SG_START_DELAY,  // one minute: case-temperature samples of the float
  CD_SG_CLOSE_EVAPS,  // close-evaporators request delay
  CD_SG_STEP_DELAY,   // inverter ramp-up
  CD_SG_COUNT
};
// Per rack.
enum : int {
  CD_RK_HIGH_PRESSURE,     // condenser high pressure, shared by fans and drive
  CD_RK_DRIVE_PROOF,       // condenser drive proof
  CD_RK_DRIVE_RESET,       // condenser drive reset
  CD_RK_DRIVE_FAULT_FREE,  // 12 hours without a reset clear the count
  CD_RK_TO_LOW_SPEED,      // two-speed fan: to low speed
  CD_RK_TO_HIGH_SPEED,     // two-speed fan: to high speed
  CD_RK_BLEED,             // bleed valve delay
  CD_RK_RECLAIM_MIN_OFF,   // heat reclaim minimum off time
  CD_RK_COUNT
};
// Per compressor.
enum : int {
  CD_CP_PROOF,            // output proof, 300 s
  CD_CP_INV_RESET,        // inverter reset
  CD_CP_INV_PROOF,        // inverter proof
  CD_CP_INV_FAULT_FREE,   // 12 fault-free hours clear the reset count
  CD_CP_OIL_DELAY,        // oil-pressure delay
  CD_CP_OIL_RETEST,       // oil retest
  CD_CP_LO_DSCH_DELAY,    // low discharge temperature delay
  CD_CP_LO_DSCH_RELEASE,  // low discharge temperature release
  CD_CP_USED
};
// Room for more than the slots used: sixteen countdowns tick as two
// eight-wide steps, which a count of 10 or 11 would tick one at a time.
constexpr int CD_CP_COUNT = 16;
constexpr int CD_CT_COUNT = 16;
// Per circuit.
enum : int {
  CD_CT_ALARM_DELAY,     // case alarms held off after defrost and shutdown
  CD_CT_POST_DEFROST,    // circuit load not counted after defrost
  CD_CT_OVERRIDE,        // case alarms held off after an override or cleaning
  CD_CT_DRIP,            // drip-down period
  CD_CT_MANUAL_DEFROST,  // longest manual defrost
  CD_CT_FAN_DELAY,       // fan start after defrost
  CD_CT_DEFROST_DELAY,   // defrost outputs held while stepper valves close
  CD_CT_INHIBIT,         // end of a monitor-point alarm inhibit
  CD_CT_CLEAN,           // clean-switch display countdown
  CD_CT_USED
};

struct refr_countdowns {
  uint16_t pass[CD_PASS_COUNT];
  int32_t case_lights;  // timed case-light override, up to 9999 minutes
  struct {
    uint16_t t[CD_RK_COUNT];
    int32_t alarm_override;
    uint16_t fan[CD_FAN_SLOTS][2];  // per fan position: pre-delay, post-delay
    uint16_t pump[DIM_PP];          // pump proof
  } rack[DIM_RK + 1];
  struct {
    uint16_t t[CD_SG_COUNT];
    struct {
      uint16_t t[CD_CP_COUNT];
    } comp[DIM_CP + 1];
    struct {
      uint16_t t[CD_CT_COUNT];
      int32_t case_override[DIM_CA + 1];
      int32_t antisweat;  // anti-sweat phase: periods of up to a day
    } circ[DIM_CT + 1];
  } group[DIM_SG + 1];
  struct {
    uint16_t t;
    uint16_t valve[CD_SUBC_VALVES][2];
    uint16_t stage[CD_SUBC_STAGES];
  } subc[DIM_SC + 1];
  struct {
    uint16_t t[4];  // relay on, relay off, shunt on, shunt off
  } leak[CD_LEAK_DETECTORS + 1];
};
extern refr_countdowns refr_cd;

void Tick_timer16(uint16_t* t);
void Tick_timer32(int32_t* t);
// All countdowns stopped.
void Refr_stop_all_timers();
// One tick of every countdown the pass owns for the configured equipment.
void Refr_tick_timers();
// One tick of the leak detectors' countdowns (the leak pass ticks them).
void Refr_tick_leak_timers();
