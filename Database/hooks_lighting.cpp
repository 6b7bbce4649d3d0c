// On-put hooks of the lighting zones.
#include "Database/hooks.h"

namespace {

constexpr int32_t LITE_ZONES = 30;
constexpr int32_t TIMED_ON = 9;

// The zone states in which its relays are on.
bool Zone_on(int32_t state) {
  switch (state) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9: return true;
    default: return false;
  }
}

}  // namespace

// A new zone count: no relay delay of a zone carries over.
int Hook_lite_num_of_zones(put_ctx* ctx) {
  if (!Hook_changed(ctx) || !hook_link.stop_zone_timers) return 0;
  for (int z = 1; z <= LITE_ZONES; z++) hook_link.stop_zone_timers(z);
  return 0;
}

// Timed on starts its period (only when the state becomes 9: the lighting
// pass writes the state back on every pass); a switch between on and off is
// stamped, counted and logged.
int Hook_lite_zone_status(put_ctx* ctx) {
  const int32_t state = ctx->val.i;
  if (state == TIMED_ON && Hook_changed(ctx)) {
    static constexpr int32_t unit_secs[] = {1, 60, 3600};
    const int32_t unit = Db_getval(lite_timed_on_unit);
    const int32_t mult = unit >= 0 && unit <= 2 ? unit_secs[unit] : 1;
    Hook_put_ctx(ctx, lite_timed_on_stop,
                 Db_getval(syst_current_tot_sec) + Db_getval(lite_timed_on_count) * mult);
  }
  const bool on = Zone_on(state);
  if (Hook_changed(ctx) && Zone_on(ctx->old.i) != on) {
    Hook_put_ctx(ctx, on ? lite_zstat_last_on_time : lite_zstat_last_off_time,
                 Db_getval(syst_current_time));
    if (!on) Hook_put_ctx(ctx, lite_zstat_cyc_today, Hook_get_ctx(ctx, lite_zstat_cyc_today) + 1);
    Hook_put_ctx(ctx, lite_zone_status_hist, on ? 1 : 0);
  }
  return 0;
}
