// Host clocks: the real one reads the system's monotonic clock and UTC; the
// virtual one keeps its own instant and tick counter and moves only when told
// to, so a scripted run can cover a day of unit time in seconds.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace {

bool virtual_on = false;
int64_t virtual_ms = 0;        // the virtual clock's instant, ms since 1970
uint32_t virtual_tick = 0;     // its 32-bit tick counter, advanced in step
int64_t unit_offset_secs = 0;  // the unit's own correction over the host reading
int wall_holds = 0;

int64_t Real_utc_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The host zone's offset from UTC at that instant (seconds since 1970, UTC).
int64_t Real_zone_offset_secs(int64_t utc_secs) {
  const time_t t = static_cast<time_t>(utc_secs);
  tm lt{};
  if (!localtime_r(&t, &lt)) return 0;
  return lt.tm_gmtoff;
}

uint32_t Real_tick_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps like the unit's counter
}

int64_t Host_ms() { return virtual_on ? virtual_ms : Real_utc_ms(); }

int64_t Floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b) != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

uint32_t Tick_count_ms() { return virtual_on ? virtual_tick : Real_tick_ms(); }

int64_t Host_secs() { return Floor_div(Host_ms(), 1000); }

int64_t Host_zone_offset_secs() {
  return virtual_on ? 0 : Real_zone_offset_secs(Floor_div(Real_utc_ms(), 1000));
}

int64_t Unit_local_secs() { return Host_secs() + unit_offset_secs; }

int Unit_local_millis() {
  const int64_t ms = Host_ms();
  return static_cast<int>(ms - Floor_div(ms, 1000) * 1000);
}

int64_t Clock_offset_secs() { return unit_offset_secs; }

void Clock_set_offset_secs(int64_t secs) { unit_offset_secs = secs; }

void Clock_use_virtual(bool on, int64_t start_local_secs) {
  if (on) {
    if (start_local_secs >= 0) {
      // A given start owes nothing to the wall clock, the tick counter
      // included, so two runs from it are alike.
      virtual_ms = start_local_secs * 1000;
      virtual_tick = static_cast<uint32_t>(virtual_ms);
    } else {
      const int64_t utc = Real_utc_ms();
      virtual_ms = utc + Real_zone_offset_secs(Floor_div(utc, 1000)) * 1000;
      virtual_tick = Real_tick_ms();
    }
  }
  virtual_on = on;
  unit_offset_secs = Host_zone_offset_secs();
}

bool Clock_is_virtual() { return virtual_on; }

void Clock_hold_wall(bool on) {
  if (on) ++wall_holds;
  else if (wall_holds > 0) --wall_holds;
}

bool Clock_follows_wall() { return virtual_on && wall_holds > 0; }

uint64_t Clock_monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void Clock_set_virtual_tick(uint32_t tick) { virtual_tick = tick; }

void Clock_sleep_ms(uint32_t ms) {
  if (virtual_on) {
    Clock_advance_ms(ms);
    return;
  }
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void Clock_advance_ms(uint32_t ms) {
  if (!virtual_on) return;
  // The instant and the tick counter move together, so a timer due in n ticks
  // of the counter falls due exactly n ms later on the unit's clock too.
  virtual_ms += ms;
  virtual_tick += ms;
}
