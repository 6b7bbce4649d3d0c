// The lighting task (LITE, id 203): up to 30 zones on their schedules, night
// setbacks and photocells, the override cascade, dimmers, and relays driven
// through their delays. Every routine of the pass works on the current zone
// and relay of lite_ctx.h.
#pragma once
#include <cstdint>

#include "Database/engine/alarm_ids.h"
#include "slib/task_ids.h"

struct msg_buf;

// Zone states (lite_zone_status).
enum : int32_t {
  LZS_ON = 0,
  LZS_OFF = 1,
  LZS_MANUAL_ON = 2,
  LZS_MANUAL_OFF = 3,
  LZS_SWITCH = 4,
  LZS_BURGLAR = 5,
  LZS_FIRE = 6,
  LZS_MANAGER = 7,
  LZS_DEMAND = 8,
  LZS_TIMED_ON = 9,
  LZS_PRE_DELAY = 10,
  LZS_MIN_OFF = 11,
  LZS_POST_DELAY = 12,
  LZS_MIN_ON = 13,
  LZS_SHUTDOWN = 14,
};

void Lite_task(msg_buf* msg);
void Lite_timer_callback(int timer_id);
// Enters Lite_task in the task table and the zone hook's link.
void Lite_install_task();
// Start-up: zone relay countdowns stopped, timed-on ends cleared, dimmer
// state restored, the timer created and armed.
void Lite_init();
// One pass over all zones and the panel circuits.
void Lite_cycle();
void Lite_zone_control(bool peer_off);
// The override cascade; true when a step set the state or let one stay.
bool Lite_overrides();
// Stops the 24 relay countdowns of zone z.
void Lite_stop_zone_timers(int z);
// 0 sets the want bit of the current relay, 1 clears it, 2 sets the shed bit,
// 3 clears it.
void Lite_set_relay_bits(int op);

// Photocells and the dimmer.
// The combined shared photocell value in tenths; false and 0 without a valid one.
bool Lite_photocell(uint16_t* value);
// The zone's light level in tenths by its photocell type (0 for none or out of range).
uint16_t Lite_photo_value();
// The dimmer step: fault alarm, output by rule, clamp and rate limit.
void Lite_dimmer(uint16_t value, bool peer_off);
// Start-up of the zone's dimmer state.
void Lite_dimmer_init(int z);
// Fixed alarms of the lighting task (Alarm_report; tests replace it).
extern void (*lite_alarm_report)(alm_type alm, int i1, int i2, int i3, int state);

// Relay outputs and their delays.
void Lite_relay_outputs();
void Lite_drive_relay(uint8_t wanted, bool forced);
bool Lite_relay_delay(uint8_t wanted);
bool Lite_any_predelay();
bool Lite_any_postdelay();
bool Lite_any_min_off();
bool Lite_any_min_on();
void Lite_update_delay_left();

// Tests: the task as at program start.
void Lite_task_reset();
