// Host clocks: the real one reads the system's monotonic and wall clocks; the
// virtual one keeps its own instant and tick counter and moves only when told
// to, so a scripted run can cover a day of unit time in seconds.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace {

bool virtual_on = false;
int64_t virtual_local_ms = 0;  // local wall time of the virtual clock, ms since 1970
uint32_t virtual_tick = 0;     // its 32-bit tick counter, advanced in step
int64_t unit_offset_secs = 0;  // the unit's own correction over the host clock

// Days from 1970-01-01 to a proleptic Gregorian date (month 1..12).
int64_t Days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Real local wall time in ms since 1970 (the local reading, not UTC).
int64_t Real_local_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm lt{};
  time_t t = ts.tv_sec;
  if (!localtime_r(&t, &lt)) return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  const int64_t days = Days_from_civil(lt.tm_year + 1900LL, static_cast<unsigned>(lt.tm_mon + 1),
                                       static_cast<unsigned>(lt.tm_mday));
  const int64_t secs = days * 86400 + lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec;
  return secs * 1000 + ts.tv_nsec / 1000000;
}

uint32_t Real_tick_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps like the unit's counter
}

int64_t Local_ms() { return virtual_on ? virtual_local_ms : Real_local_ms(); }

int64_t Floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b) != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

uint32_t Tick_count_ms() { return virtual_on ? virtual_tick : Real_tick_ms(); }

int64_t Host_local_secs() { return Floor_div(Local_ms(), 1000) + unit_offset_secs; }

int Host_local_millis() {
  const int64_t ms = Local_ms();
  return static_cast<int>(ms - Floor_div(ms, 1000) * 1000);
}

int64_t Clock_offset_secs() { return unit_offset_secs; }

void Clock_set_offset_secs(int64_t secs) { unit_offset_secs = secs; }

void Clock_use_virtual(bool on, int64_t start_local_secs) {
  if (on) {
    virtual_local_ms = start_local_secs < 0 ? Real_local_ms() : start_local_secs * 1000;
    virtual_tick = Real_tick_ms();
  }
  virtual_on = on;
}

bool Clock_is_virtual() { return virtual_on; }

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
  // Wall time and tick counter move together, so a timer due in n ticks of
  // the counter falls due exactly n ms later on the unit's clock too.
  virtual_local_ms += ms;
  virtual_tick += ms;
}
