// Countdowns of the control tasks: seconds in 32 bits, CD_STOPPED marks a
// stopped countdown and 0 one that has run out. The task that owns them
// ticks them down.
#pragma once
#include <cstdint>

constexpr uint32_t CD_STOPPED = 0xFFFFFFFFu;

void Cd_stop(uint32_t* t);
bool Cd_running(const uint32_t* t);
// Loads value only when stopped, so a delay keeps counting from its first
// request; true when run out.
bool Cd_start_expired(uint32_t* t, uint32_t value);
void Cd_set(uint32_t* t, uint32_t value);
