/*
 * Holds the engine's state record and restarts or stops two of its timers, skipping a timer whose
 * id is negative.
 */
#include "Mmi/core/screen_state.h"

#include "slib/ktimer.h"

screen_state_rec screen_state;

void Restart_tick_timer(int ticks) {
  if (screen_state.mmi_timer_normal_id >= 0) Timer_start(screen_state.mmi_timer_normal_id, ticks);
}

void Start_enter_nav_timer() {
  if (screen_state.mmi_timer_enter_nav >= 0) Timer_start(screen_state.mmi_timer_enter_nav, 2);
}

void Stop_enter_nav_timer() {
  if (screen_state.mmi_timer_enter_nav >= 0) Timer_start(screen_state.mmi_timer_enter_nav, 0);
}
