// The relay outputs of a lighting zone: forced states, the kept-on relay of
// an idle zone, the pre-delay, post-delay and minimum times of each relay and
// the delay states they report.
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/base/countdown.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"

namespace {

// 1 forces every relay on, 0 off, -1 leaves them to their wants.
int Forced_value(int32_t state) {
  switch (state) {
    case LZS_MANUAL_ON:
    case LZS_SWITCH:
    case LZS_BURGLAR:
    case LZS_FIRE:
    case LZS_MANAGER:
    case LZS_TIMED_ON: return 1;
    case LZS_MANUAL_OFF:
    case LZS_DEMAND:
    case LZS_SHUTDOWN: return 0;
    default: return -1;
  }
}

int Relays(int z) {
  const int n = Db_getval(lite_num_of_relays, z);
  return n > LITE_RELAYS ? LITE_RELAYS : n;
}

uint32_t Minutes(int32_t pnum, int z) { return static_cast<uint32_t>(Db_getval(pnum, z)) * 60u; }

// Starts countdown t with v unless v is 0; disarms the flag.
void Start_armed(uint32_t* t, uint32_t v, uint8_t& flags, uint8_t flag) {
  if (v != 0) Cd_set(t, v);
  // Disarmed even for a zero time, so an unchanged want does not start the delay again on every
  // pass.
  flags &= static_cast<uint8_t>(~flag);
}

// Any relay of the zone whose countdown of that kind runs (with the relay's
// status exactly `status`, when it is not negative).
bool Any_running(uint32_t (lite_countdowns::*kind)[LITE_RELAYS + 1], int status) {
  const int z = lite_ctx.lite_zone;
  const int n = Relays(z);
  for (int r = 1; r <= n; r++)
    if (Lcd_running(&(lite_ctx.lite_zone_timers[z].*kind)[r]) &&
        (status < 0 || Db_getval(lite_relay_status, z, r) == status))
      return true;
  return false;
}

}  // namespace

// A minimum time counts only while it holds back the opposite want: minimum off with the relay
// wanted on, minimum on with it wanted off. Otherwise it runs unreported.
bool Lite_any_min_off() { return Any_running(&lite_countdowns::min_off, 1); }
bool Lite_any_min_on() { return Any_running(&lite_countdowns::min_on, 0); }
bool Lite_any_predelay() { return Any_running(&lite_countdowns::pre, -1); }
bool Lite_any_postdelay() { return Any_running(&lite_countdowns::post, -1); }

// True lets the relay take the wanted value. The flags make each delay start once per change:
// getting past the gates of one direction arms the delays of the other. A want that drops during
// the pre-delay stops it, and the next want starts it in full.
bool Lite_relay_delay(uint8_t wanted) {
  const int z = lite_ctx.lite_zone, r = lite_ctx.lite_relay;
  lite_countdowns& t = lite_ctx.lite_zone_timers[z];
  uint8_t& f = lite_ctx.lite_relay_flags[z][r];
  // Counted down before new delays start, so a fresh one does not lose an interval in its first
  // pass.
  for (uint32_t* c : {&t.pre[r], &t.post[r], &t.min_off[r], &t.min_on[r]})
    Lcd_count_down(c, lite_ctx.lite_interval);
  if (wanted == 1) {
    Cd_stop(&t.post[r]);
    if (f & LRF_PRE) Start_armed(&t.pre[r], Minutes(lite_photo_predelay_interval, z), f, LRF_PRE);
    // The pre-delay is already running while the minimum off time is checked, so the two overlap:
    // 120 seconds of pre-delay beside 300 seconds of remaining off time hold the relay for 300,
    // not 420.
    if (Lcd_running(&t.min_off[r])) return false;
    f |= LRF_MIN_OFF;
    if (Lcd_running(&t.pre[r])) return false;
    f |= LRF_POST;
    if (f & LRF_MIN_ON) Start_armed(&t.min_on[r], Minutes(lite_min_on, z), f, LRF_MIN_ON);
    return true;
  }
  Cd_stop(&t.pre[r]);
  if (f & LRF_POST) Start_armed(&t.post[r], Minutes(lite_photo_postdelay_interval, z), f, LRF_POST);
  if (Lcd_running(&t.min_on[r])) return false;
  f |= LRF_MIN_ON;
  if (Lcd_running(&t.post[r])) return false;
  f |= LRF_PRE;
  if (f & LRF_MIN_OFF) Start_armed(&t.min_off[r], Minutes(lite_min_off, z), f, LRF_MIN_OFF);
  return true;
}

void Lite_drive_relay(uint8_t wanted, bool forced) {
  const int z = lite_ctx.lite_zone, r = lite_ctx.lite_relay;
  const bool own = Db_getval(lite_zone_type, z) == 1;
  const int v = wanted == 1 ? 1 : 0;
  int out;
  uint8_t override_status = 0;
  if (own) Db_cgetb(&override_status, digi_override_status, lite_zone_relays, z, r);
  if (forced || (own && override_status == 2)) {
    // Clears the delays of all the zone's relays, not just this one, so no old countdown holds a
    // relay once the forcing ends.
    Lite_stop_zone_timers(z);
    out = v;
  } else {
    // A refused change outputs the opposite of the want, which is the state the relay is being
    // held in.
    out = Lite_relay_delay(wanted) ? v : 1 - v;
  }
  if (own) Put_digi_current_value(static_cast<uint8_t>(out), lite_zone_relays, z, r);
  else Gl_putval(out, lite_control_point, z, r);
}

// Reports the longest countdown of the kind named by the zone's state, so the state must be final
// before the call. Other states report 0.
void Lite_update_delay_left() {
  const int z = lite_ctx.lite_zone;
  uint32_t(lite_countdowns::*kind)[LITE_RELAYS + 1] = nullptr;
  switch (lite_ctx.lite_state) {
    case LZS_MIN_OFF: kind = &lite_countdowns::min_off; break;
    case LZS_MIN_ON: kind = &lite_countdowns::min_on; break;
    case LZS_PRE_DELAY: kind = &lite_countdowns::pre; break;
    case LZS_POST_DELAY: kind = &lite_countdowns::post; break;
    default: break;
  }
  uint32_t most = 0;
  if (kind) {
    const int n = Relays(z);
    for (int r = 1; r <= n; r++) {
      const uint32_t* t = &(lite_ctx.lite_zone_timers[z].*kind)[r];
      if (Lcd_running(t) && *t > most) most = *t;
    }
  }
  // Rounded up, so 60 seconds show as 1 minute and 61 as 2. The result is capped at 255.
  const uint32_t minutes = (most + 59) / 60;
  Gl_putval(static_cast<int32_t>(minutes > 255 ? 255 : minutes), lite_delay_time_left, z);
}

void Lite_relay_outputs() {
  const int z = lite_ctx.lite_zone;
  const int n = Relays(z);
  const int forced = Forced_value(lite_ctx.lite_state);
  // Follows Lite_dimmer in the pass and so replaces the level it has just written.
  if (forced >= 0 && Db_getval(lite_dimmer_enable, z))
    Put_anlg_current_value(forced ? 100.0f : 0.0f, lite_dimmer, z);
  // Relays count from 1, so 0 matches none of them.
  int kept = 0;
  if (forced < 0 && lite_ctx.lite_state == LZS_OFF && Db_getval(lite_keep_a_relay_on, z) && n > 0) {
    if (Db_getval(lite_auto_rotate, z)) {
      if (++lite_ctx.lite_keep_on_relay[z] > n) lite_ctx.lite_keep_on_relay[z] = 1;
      kept = lite_ctx.lite_keep_on_relay[z];
    } else {
      kept = Db_getval(lite_keep_on_num, z);
    }
  }
  for (lite_ctx.lite_relay = 1; lite_ctx.lite_relay <= n; lite_ctx.lite_relay++) {
    const int32_t wanted = forced >= 0 ? forced
                           : lite_ctx.lite_relay == kept
                               ? 1
                               : Db_getval(lite_relay_status, z, lite_ctx.lite_relay);
    Lite_drive_relay(static_cast<uint8_t>(wanted), forced >= 0);
  }
  // Checked after the loop, which starts and stops the countdowns. The first kind found names the
  // state, so a minimum time hides a pre-delay or post-delay. A forced zone keeps its state, since
  // its countdowns have been stopped.
  if (Lite_any_min_off()) lite_ctx.lite_state = LZS_MIN_OFF;
  else if (Lite_any_min_on()) lite_ctx.lite_state = LZS_MIN_ON;
  else if (Lite_any_predelay()) lite_ctx.lite_state = LZS_PRE_DELAY;
  else if (Lite_any_postdelay()) lite_ctx.lite_state = LZS_POST_DELAY;
  Lite_update_delay_left();
}
