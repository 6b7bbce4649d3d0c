// Host clocks. The unit's time is a host reading that no time zone or
// daylight-saving rule of the host can move (the real clock reads UTC) plus an
// offset that the unit keeps itself: the unit applies its own daylight-saving
// rule by moving that offset and never sets the host clock. With the virtual
// clock the host reading does not follow the wall clock: it starts at the
// real local time and jumps forward to the next due timer whenever nothing
// else is pending.
#pragma once
#include <cstdint>

// 32-bit millisecond tick counter; wraps around after about 49.7 days.
uint32_t Tick_count_ms();

// The host reading in seconds since 1970: UTC on the real clock, the virtual
// clock's own instant on the virtual one.
int64_t Host_secs();
// The host's local time minus its reading, now: the zone's current offset
// from UTC, daylight saving included, on the real clock; 0 on the virtual
// clock, which has no zone.
int64_t Host_zone_offset_secs();

// The unit's local time: the host reading plus the unit's offset, in seconds
// since 1970, and the milliseconds within that second.
int64_t Unit_local_secs();
int Unit_local_millis();

// The unit's own offset over the host reading, in seconds.
int64_t Clock_offset_secs();
void Clock_set_offset_secs(int64_t secs);

// Select the clock (call before the loop starts). The unit's offset starts so
// that the unit reads the host's local time at this moment; from then on only
// the unit moves it. With the virtual clock the start instant can be given
// (seconds since 1970, local); -1 = now.
void Clock_use_virtual(bool on, int64_t start_local_secs = -1);
bool Clock_is_virtual();
// Virtual clock only: set its tick counter (tests use it to cross the wrap).
void Clock_set_virtual_tick(uint32_t tick);

// The virtual clock follows the wall clock while a hold is set (a peer
// process is in conversation with this one and must not see time jump); holds
// nest. No effect on the real clock.
void Clock_hold_wall(bool on);
bool Clock_follows_wall();
// Real monotonic milliseconds, whichever clock is selected.
uint64_t Clock_monotonic_ms();

// Sleep for real, or advance virtual time, by ms.
void Clock_sleep_ms(uint32_t ms);
// Virtual clock only: move time forward by ms (the loop uses this to jump to
// the next due timer). No effect on the real clock.
void Clock_advance_ms(uint32_t ms);
