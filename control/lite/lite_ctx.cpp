#include "control/lite/lite_ctx.h"

#include <cstring>

#include "control/base/countdown.h"

int lite_zone = 0;
int lite_relay = 0;
int32_t lite_state = 0;
uint32_t lite_interval = 3;
lite_countdowns lite_zone_timers[LITE_ZONES + 1];
uint8_t lite_relay_flags[LITE_ZONES + 1][LITE_RELAYS + 1];
uint8_t lite_shutdown_latched[LITE_ZONES + 1];
uint8_t lite_keep_on_relay[LITE_ZONES + 1];
float lite_dimmer_last[LITE_ZONES + 1];
float lite_sky_level[LITE_ZONES + 1];
uint8_t lite_sky_count = 0;
dimmer_pi lite_dimmer_pi[LITE_ZONES + 1];
uint32_t dimrAlrmTmr[LITE_ZONES + 1];

bool Lcd_running(const uint32_t* t) { return *t != CD_STOPPED && *t != 0; }

void Lcd_count_down(uint32_t* t, uint32_t n) {
  if (*t == CD_STOPPED) return;
  *t = *t <= n ? 0 : *t - n;
}

void Lite_ctx_reset() {
  lite_zone = lite_relay = 0;
  lite_state = 0;
  lite_interval = 3;
  std::memset(lite_zone_timers, 0, sizeof lite_zone_timers);
  std::memset(lite_relay_flags, 0, sizeof lite_relay_flags);
  std::memset(lite_shutdown_latched, 0, sizeof lite_shutdown_latched);
  std::memset(lite_keep_on_relay, 0, sizeof lite_keep_on_relay);
  std::memset(lite_dimmer_last, 0, sizeof lite_dimmer_last);
  std::memset(lite_sky_level, 0, sizeof lite_sky_level);
  lite_sky_count = 0;
  std::memset(lite_dimmer_pi, 0, sizeof lite_dimmer_pi);
  for (uint32_t& t : dimrAlrmTmr) t = CD_STOPPED;
}
