/*
 * Holds the countdowns of the HVAC task and stops or ticks them all through one shared walk over
 * the structure.
 */
#include "control/hvac/hvac_timers.h"

hvac_countdowns hvac_timers;

namespace {

template <class F>
void Each_countdown(F f) {
  f(hvac_timers.rtc_update);
  f(hvac_timers.algo);
  for (auto& u : hvac_timers.unit) {
    for (uint32_t& t : u.t) f(t);
    for (auto& s : u.cool)
      for (uint32_t& t : s) f(t);
    for (auto& s : u.htrm)
      for (uint32_t& t : s) f(t);
    for (auto& s : u.aux)
      for (uint32_t& t : s) f(t);
    for (uint32_t& t : u.cond_min_run) f(t);
  }
}

}  // namespace

void Hvac_stop_all_timers() {
  Each_countdown([](uint32_t& t) { t = CD_STOPPED; });
}

void Hvac_tick_timers() {
  // A countdown stays at 0 once it has run out, which keeps it distinct from a stopped one.
  Each_countdown([](uint32_t& t) {
    if (t != CD_STOPPED && t != 0) t--;
  });
}
