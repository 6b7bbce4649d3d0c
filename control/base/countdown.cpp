/*
 * Loads, stops and tests countdowns held by the caller; one at 0 stays expired until Cd_set or
 * Cd_stop changes it.
 */
#include "control/base/countdown.h"

void Cd_stop(uint32_t* t) { *t = CD_STOPPED; }
bool Cd_running(const uint32_t* t) { return *t != CD_STOPPED; }
bool Cd_start_expired(uint32_t* t, uint32_t value) {
  if (*t == CD_STOPPED) *t = value;
  return *t == 0;
}
void Cd_set(uint32_t* t, uint32_t value) { *t = value; }
