// Kernel timers in ticks of 100 ms. Each running kernel timer is a window
// timer of the main display window with the kernel timer id as identifier; the
// window procedure hands every HM_TIMER to Timer_expiry_handler.
#pragma once
#include <cstdint>

#include "platform/loop.h"

typedef void (*timer_callback)(int id);

constexpr int NUM_TIMER_SLOTS = 150;
constexpr int MAX_TIMER_PIECE = 600;  // longest single window-timer period, ticks

struct timer_slot {
  uint8_t state;       // 0 free, 1 stopped, 2 running another period, 3 running the reload period
  int32_t reload;      // ticks; 0 one-shot
  int32_t current;     // period last started
  int32_t remainder;   // ticks still to run after the current window-timer piece
  uint32_t piece_end;  // tick-count ms at which the current window-timer piece ends
  timer_callback callback;
};
extern timer_slot timer_slots[NUM_TIMER_SLOTS];

// The main window owns the timers: on its creation it frees all slots and
// names itself the owner.
void Timer_init_slots(host_wnd owner);
host_wnd Timer_owner();

uint32_t Ms_to_ticks(uint32_t ms);
int Timer_create(int* id, int32_t reload, timer_callback callback, int unused1 = 0,
                 int unused2 = 0);
int Timer_start(int id, int32_t ticks);
int Timer_delete(int id);
int32_t Timer_remaining(int id);

// Slot layer: 0 success, 1 failure, -1 a free slot (remaining).
int Timer_slot_alloc(int* id, int32_t period, timer_callback callback);
int Timer_slot_start(int id, int32_t ticks);
int Timer_slot_free(int id);
int32_t Timer_slot_remaining(int id);

// Called by the main window procedure with the id of each window timer.
void Timer_expiry_handler(int id);
// The period last started (ticks), 0 for a free or unknown slot.
int32_t Timer_current_period(int id);
