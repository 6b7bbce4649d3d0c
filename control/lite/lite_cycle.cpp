// The lighting pass: per zone the relay wants of schedule and photocell, the
// override cascade and the relay outputs; then the circuits of the network
// lighting panels.
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "control/base/countdown.h"
#include "control/base/schedules.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"

namespace {

constexpr int PANEL_CIRCUITS = 42;
constexpr int32_t DEMAND_NONE = 10;

// Capped at DIM_LZ, because the per-zone arrays in lite_ctx have DIM_LZ + 1 entries and are
// indexed from 1.
int Zone_count() {
  const int n = Db_getval(lite_num_of_zones);
  return n > DIM_LZ ? DIM_LZ : n;
}

int Relay_count(int z) {
  const int n = Db_getval(lite_num_of_relays, z);
  return n > LITE_RELAYS ? LITE_RELAYS : n;
}

// State of a digital input map element, 0 when not configured.
int Input(int32_t map) {
  uint8_t v = 0;
  Db_cgetb(&v, digi_current_value, map);
  return v;
}
int Input(int32_t map, int z, int r = 0) {
  uint8_t v = 0;
  if (r) Db_cgetb(&v, digi_current_value, map, z, r);
  else Db_cgetb(&v, digi_current_value, map, z);
  return v;
}

// The present output of relay r of zone i.
int Relay_output(int i, int r) {
  // Zones of type 1 switch digital output points, the others a value in lite_control_point.
  // Lite_drive_relay writes by the same split.
  if (Db_getval(lite_zone_type, i) != 1) return Db_getval(lite_control_point, i, r);
  return Input(lite_zone_relays, i, r);
}

// A zone of the same photocell type whose relays are all off (the dimmers of
// that type go to their minimum).
bool Peer_off(int z, int n) {
  // The search includes zone z itself. Zones without relays are passed over, or their empty loop
  // would count as all off. Zones below z already show this pass's outputs, z and those above it
  // still the previous ones.
  const int32_t type = Db_getval(lite_photo_type, z);
  for (int i = 1; i <= n; i++) {
    const int relays = Relay_count(i);
    if (Db_getval(lite_photo_type, i) != type || relays <= 0) continue;
    bool all_off = true;
    for (int r = 1; r <= relays && all_off; r++) all_off = Relay_output(i, r) == 0;
    if (all_off) return true;
  }
  return false;
}

// The on time is inside the window and the off time is not. An on time later than the off time
// wraps past midnight: with 2200 and 600, both 2300 and 559 are inside and 600 is outside. Equal
// times give an empty window.
bool In_daily_window(int32_t on, int32_t off, int32_t now) {
  if (on < off) return on <= now && now < off;
  if (on > off) return now >= on || now < off;
  return false;
}

// Splits the decimal digits: 130 gives 1 * 3600 + 30 * 60 = 5400 seconds.
int32_t Hhmm_seconds(int32_t hhmm) { return hhmm / 100 * 3600 + hhmm % 100 * 60; }

// Units 0 to 9 are followed and stored one index higher. Bit 0x80 of the step selects the
// emergency levels, and the low seven bits are compared with each relay's level: step 0x83 sheds
// relays whose emergency level is 3 or less. One shed relay puts the whole zone in LZS_DEMAND, for
// which Lite_relay_outputs forces all its relays off.
bool Demand_limit(int z, int n) {
  const int32_t unit = Db_getval(lite_demand_limit_unit, z);
  const bool follows = unit >= 0 && unit < DEMAND_NONE;
  const int32_t step = follows ? Db_getval(dlim_current_step, unit + 1) : 0;
  bool shed = false;
  for (lite_ctx.lite_relay = 1; lite_ctx.lite_relay <= n; lite_ctx.lite_relay++) {
    const int32_t level =
        Db_getval(step & 0x80 ? lite_demand_limit_emer_level : lite_demand_limit_level, z,
                  lite_ctx.lite_relay);
    // A zone that follows no unit keeps no shed bit from an earlier setting.
    const bool over = follows && (step & 0x7F) >= level;
    Lite_set_relay_bits(over ? 2 : 3);
    shed = shed || over;
  }
  if (shed) lite_ctx.lite_state = LZS_DEMAND;
  return shed;
}

// While the input is on, the countdown is reloaded every pass, so the full interval starts at
// release: a setting of 130 keeps the zone on for another 5400 seconds. The pass that reaches 0
// already gives the zone back to the rest of the cascade.
bool Override_switch(int z) {
  if (!Db_getval(lite_override_switch_enabl, z)) return false;
  uint32_t* t = &lite_ctx.lite_zone_timers[z].zone[LZT_SWITCH];
  if (Input(lite_switch_override, z)) {
    Cd_set(t, static_cast<uint32_t>(Hhmm_seconds(Db_getval(lite_override_interval, z))));
    lite_ctx.lite_state = LZS_SWITCH;
    return true;
  }
  if (!Cd_running(t)) return false;
  Lcd_count_down(t, lite_ctx.lite_interval);
  if (*t == 0) {
    Cd_stop(t);
    return false;
  }
  lite_ctx.lite_state = LZS_SWITCH;
  return true;
}

// One input serves all zones, but each has its own enable, pre-delay in minutes and countdown.
// Losing the input stops the countdown, so time already served towards the pre-delay is dropped.
bool Burglar(int z) {
  if (!Db_getval(lite_override_burglar_enabl, z)) return false;
  uint32_t* t = &lite_ctx.lite_zone_timers[z].zone[LZT_BURGLAR];
  if (!Input(lite_burglar_override)) {
    Cd_stop(t);
    return false;
  }
  Lcd_count_down(t, lite_ctx.lite_interval);
  if (!Cd_start_expired(t,
                        static_cast<uint32_t>(Db_getval(lite_burglar_predelay_interval, z)) * 60u))
    return false;
  lite_ctx.lite_state = LZS_BURGLAR;
  return true;
}

// Here LZS_TIMED_ON comes from the stored zone status. At the stop time the state becomes LZS_ON
// only provisionally: returning false lets the fire and shutdown checks follow, and if none
// applies Lite_zone_control sets the state from the relay wants.
bool Timed_on(int z) {
  if (lite_ctx.lite_state != LZS_TIMED_ON) return false;
  if (Db_getval(lite_timed_on_stop, z) - Db_getval(syst_current_tot_sec) > 0) return true;
  lite_ctx.lite_state = LZS_ON;
  Gl_putval(0, lite_timed_on_stop, z);
  return false;
}

// The input must outlast the pre-delay before the shutdown latches. Without timed shutdown the
// latch falls with the input. With it, the duration is reloaded while the input is on and counted
// down after it goes off, and the latch is released when that reaches 0.
bool Shutdown(int z) {
  if (!Db_getval(lite_shutdown_input_enabl, z)) return false;
  const bool on = Db_getval(lite_zone_share_shtdwn_enabl) ? Input(lite_zone_share_shtdwn_input)
                                                          : Input(lite_shutdown_input, z);
  lite_countdowns& t = lite_ctx.lite_zone_timers[z];
  if (on) {
    Lcd_count_down(&t.zone[LZT_SHUTDOWN_PRE], lite_ctx.lite_interval);
    if (Cd_start_expired(&t.zone[LZT_SHUTDOWN_PRE],
                         static_cast<uint32_t>(Db_getval(lite_shtdwn_predelay_interval, z)) * 60u))
      lite_ctx.lite_shutdown_latched[z] = 1;
  } else {
    Cd_stop(&t.zone[LZT_SHUTDOWN_PRE]);
  }
  if (!lite_ctx.lite_shutdown_latched[z]) return false;
  if (!Db_getval(lite_timed_shutdown_enable, z)) {
    if (!on) {
      lite_ctx.lite_shutdown_latched[z] = 0;
      return false;
    }
    lite_ctx.lite_state = LZS_SHUTDOWN;
    return true;
  }
  uint32_t* d = &t.zone[LZT_TIMED_SHUTDOWN];
  if (on) {
    Cd_set(d, static_cast<uint32_t>(Hhmm_seconds(Db_getval(lite_duration_interval, z))));
  } else {
    if (!Cd_running(d)) return false;
    Lcd_count_down(d, lite_ctx.lite_interval);
    if (*d == 0) {
      lite_ctx.lite_shutdown_latched[z] = 0;
      Cd_stop(d);
      return false;
    }
  }
  lite_ctx.lite_state = LZS_SHUTDOWN;
  return true;
}

// A circuit's code packs zone and relay as zone * 8 + relay: 43 means zone 5, relay 3. Circuits
// whose code names no such relay, or a zone of another type, are skipped and their stored state is
// left alone. Override 1 gives on and 2 off; other values follow the relay's control point.
void Panel_circuits(int32_t count, int32_t zone_pnum, int32_t ovr_pnum, int32_t state_pnum,
                    int32_t zone_type, int zones) {
  int np = Db_getval(count);
  if (np > DIM_LP) np = DIM_LP;
  for (int p = 1; p <= np; p++)
    for (int c = 1; c <= PANEL_CIRCUITS; c++) {
      const int32_t code = Db_getval(zone_pnum, p, c);
      const int z = code / 8, r = code % 8;
      if (z < 1 || z > zones || Db_getval(lite_zone_type, z) != zone_type || r < 1 ||
          r > Relay_count(z))
        continue;
      const int32_t ovr = Db_getval(ovr_pnum, p, c);
      const int32_t v = ovr == 1 ? 1 : ovr == 2 ? 0 : Db_getval(lite_control_point, z, r);
      Gl_putval(v, state_pnum, p, c);
    }
}

// A post-delay or minimum on time holds relays on, so both count as 1. The pre-delay and minimum
// off states fall to 0 with the default.
int32_t History_value(int32_t state) {
  switch (state) {
    case LZS_ON:
    case LZS_MANUAL_ON:
    case LZS_SWITCH:
    case LZS_BURGLAR:
    case LZS_FIRE:
    case LZS_MANAGER:
    case LZS_TIMED_ON:
    case LZS_POST_DELAY:
    case LZS_MIN_ON: return 1;
    default: return 0;
  }
}

}  // namespace

// Bit 0 is the want of schedule and photocell, bit 1 the demand shed. The relay is the current one
// in lite_ctx, so callers must set lite_zone and lite_relay first.
void Lite_set_relay_bits(int op) {
  int32_t v = Db_getval(lite_relay_status, lite_ctx.lite_zone, lite_ctx.lite_relay);
  switch (op) {
    case 0: v |= 1; break;
    case 1: v &= ~1; break;
    case 2: v |= 2; break;
    default: v &= ~2; break;
  }
  Db_putval(v, lite_relay_status, lite_ctx.lite_zone, lite_ctx.lite_relay);
}

// The first override that applies wins and leaves its state in lite_ctx. Later ones are then not
// called, so their countdowns stand still meanwhile. Demand limiting comes first and beats even
// the manual states.
bool Lite_overrides() {
  const int z = lite_ctx.lite_zone;
  if (Demand_limit(z, Relay_count(z))) return true;
  if (lite_ctx.lite_state == LZS_MANUAL_ON || lite_ctx.lite_state == LZS_MANUAL_OFF) return true;
  if (Db_getval(lite_manager_override, z)) {
    lite_ctx.lite_state = LZS_MANAGER;
    return true;
  }
  if (Override_switch(z) || Burglar(z) || Timed_on(z)) return true;
  if (Db_getval(lite_override_fire_enabl, z) && Input(lite_fire_override)) {
    lite_ctx.lite_state = LZS_FIRE;
    return true;
  }
  return Shutdown(z);
}

void Lite_zone_control(bool peer_off) {
  const int z = lite_ctx.lite_zone;
  const uint16_t value = Lite_photo_value();
  Lite_dimmer(value, peer_off);
  const bool scheduled = Lite_schedule(z) != 0;
  const int n = Relay_count(z);
  const int32_t photo = Db_getval(lite_photo_type, z);
  const bool both = Db_getval(lite_cntl_mthd, z) == 1;
  const int32_t now = Db_getval(syst_current_time);
  const bool failsafe = photo != 0 && Db_getval(lite_failsafe_enable, z) &&
                        In_daily_window(Db_getval(lite_failsafe_sched_ontime, z),
                                        Db_getval(lite_failsafe_sched_offtime, z), now);
  const int32_t band = Db_getval(lite_photo_range, z) * 10;
  for (lite_ctx.lite_relay = 1; lite_ctx.lite_relay <= n; lite_ctx.lite_relay++) {
    bool want = scheduled;
    if (photo != 0) {
      const int32_t trip = Db_getval(lite_photo_trip_lvl, z, lite_ctx.lite_relay) * 10;
      const bool was_on = Db_getval(lite_relay_status, z, lite_ctx.lite_relay) & 1;
      // Value, trip and band are all in tenths. With a trip level of 30 and a range of 5, a relay
      // that was wanted stays so below 350, while one that was not needs a value below 250. The
      // gap keeps it from chattering around the trip level. The old want must be read before
      // Lite_set_relay_bits replaces it.
      const bool dark = value < (was_on ? trip + band : trip - band) || failsafe;
      want = both ? scheduled && dark : scheduled || dark;
    }
    Lite_set_relay_bits(want ? 0 : 1);
  }
  // The wants are stored even when an override takes the zone, so the hysteresis stays current.
  if (Lite_overrides()) return;
  lite_ctx.lite_state = LZS_OFF;
  for (int r = 1; r <= n; r++)
    if (Db_getval(lite_relay_status, z, r) & 1) lite_ctx.lite_state = LZS_ON;
}

void Lite_cycle() {
  const int n = Zone_count();
  for (lite_ctx.lite_zone = 1; lite_ctx.lite_zone <= n; lite_ctx.lite_zone++) {
    const int z = lite_ctx.lite_zone;
    // The stored status is the only way a manual or timed state enters the pass. It is written
    // back after Lite_relay_outputs, which may replace it with a delay state.
    lite_ctx.lite_state = Db_getval(lite_zone_status, z);
    const bool peer_off = Db_getval(lite_dimmer_enable, z) && Peer_off(z, n);
    Lite_zone_control(peer_off);
    Lite_relay_outputs();
    Gl_putval(lite_ctx.lite_state, lite_zone_status, z);
    Gl_putval(History_value(lite_ctx.lite_state), lite_zone_status_hist, z);
  }
  // Runs after the zone loop, so the circuits copy the control points just written in this pass.
  Panel_circuits(lite_num_of_panels, lite_powerlink_zone, lite_powerlink_ovr, lite_powerlink_state,
                 0, n);
  Panel_circuits(lite_num_of_cutlers, lite_cutler_zone, lite_cutler_ovr, lite_cutler_state, 2, n);
}
