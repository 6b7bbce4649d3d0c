// Working memory of the lighting task: the current zone and relay of the
// pass, the zone countdowns, the relay arming flags and the dimmer state.
// Zone countdowns count seconds in 32 bits (CD_STOPPED stopped, 0 run out),
// so hold and duration times up to 23:59 keep their full length.
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"
#include "control/base/ctrl_blocks.h"

constexpr int LITE_RELAYS = 6;

// The zone's own countdowns (not stopped by start-up: they start run out).
enum : int { LZT_SWITCH, LZT_TIMED_SHUTDOWN, LZT_BURGLAR, LZT_SHUTDOWN_PRE, LZT_COUNT };
struct lite_countdowns {
  uint32_t zone[LZT_COUNT];
  // Per relay 1..6 (index 0 unused).
  uint32_t pre[LITE_RELAYS + 1], post[LITE_RELAYS + 1];
  uint32_t min_off[LITE_RELAYS + 1], min_on[LITE_RELAYS + 1];
};
// Arming flags of a relay's delays (0 at program start: the first switching
// goes through at once).
enum : uint8_t { LRF_PRE = 1, LRF_POST = 2, LRF_MIN_OFF = 4, LRF_MIN_ON = 8 };

// The lighting task's record; Lite_task_reset (control/lite/lighting.h)
// puts it back.
struct lite_ctx_rec {
  uint8_t light_init_message_count = 0;  // start-up step 0..3
  int lite_timer = 0;
  int lite_zone = 0;           // current zone 1..30 of the pass
  int lite_relay = 0;          // current relay 1..6
  int32_t lite_state = 0;      // the zone's working state
  uint32_t lite_interval = 3;  // seconds between passes
  lite_countdowns lite_zone_timers[DIM_LZ + 1] = {};
  uint8_t lite_relay_flags[DIM_LZ + 1][LITE_RELAYS + 1] = {};
  uint8_t lite_shutdown_latched[DIM_LZ + 1] = {};
  uint8_t lite_keep_on_relay[DIM_LZ + 1] = {};
  float lite_dimmer_last[DIM_LZ + 1] = {};
  float lite_sky_level[DIM_LZ + 1] = {};
  uint8_t lite_sky_count = 0;
  dimmer_pi lite_dimmer_pi[DIM_LZ + 1] = {};
  uint32_t dimrAlrmTmr[DIM_LZ + 1] = {};
};
extern lite_ctx_rec lite_ctx;

// Running: neither stopped nor run out.
bool Lcd_running(const uint32_t* t);
// n seconds off a countdown that is not stopped, down to 0.
void Lcd_count_down(uint32_t* t, uint32_t n);
