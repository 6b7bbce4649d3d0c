// Host clocks. The unit's time is the host's local time plus an offset that the
// unit keeps itself (it never sets the host clock). With the virtual clock the
// host time does not follow the wall clock: it starts at the real local time
// and jumps forward to the next due timer whenever nothing else is pending.
#pragma once
#include <cstdint>

// 32-bit millisecond tick counter; wraps around after about 49.7 days.
uint32_t Tick_count_ms();

// Host local time as seconds since 1970 (local wall time, not UTC), with the
// unit's offset applied, and the milliseconds within that second.
int64_t Host_local_secs();
int Host_local_millis();

// The unit's own offset over the host clock, in seconds.
int64_t Clock_offset_secs();
void Clock_set_offset_secs(int64_t secs);

// Select the virtual clock (call before the loop starts). With the virtual clock
// the start instant can be given (seconds since 1970, local); -1 = now.
void Clock_use_virtual(bool on, int64_t start_local_secs = -1);
bool Clock_is_virtual();
// Virtual clock only: set its tick counter (tests use it to cross the wrap).
void Clock_set_virtual_tick(uint32_t tick);

// Sleep for real, or advance virtual time, by ms.
void Clock_sleep_ms(uint32_t ms);
// Virtual clock only: move time forward by ms (the loop uses this to jump to
// the next due timer). No effect on the real clock.
void Clock_advance_ms(uint32_t ms);
