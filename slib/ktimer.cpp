// Kernel timers on window timers of the main display window. A period longer
// than one window-timer piece (60 s) runs as pieces of 600 ticks followed by
// the remainder; the callback runs once, after the last piece.
#include "slib/ktimer.h"

#include <cstdint>

#include "platform/clock.h"

timer_slot timer_slots[NUM_TIMER_SLOTS];

namespace {

host_wnd owner_wnd = 0;

timer_slot* Slot(int id) {
  if (id < 1 || id > NUM_TIMER_SLOTS) return nullptr;
  return &timer_slots[id - 1];
}

}  // namespace

void Timer_init_slots(host_wnd owner) {
  for (timer_slot& s : timer_slots) s = timer_slot{};
  owner_wnd = owner;
}

host_wnd Timer_owner() { return owner_wnd; }

uint32_t Ms_to_ticks(uint32_t ms) { return ms / 100; }

int Timer_slot_alloc(int* id, int32_t period, timer_callback callback) {
  for (int i = 0; i < NUM_TIMER_SLOTS; ++i) {
    timer_slot& s = timer_slots[i];
    if (s.state != 0) continue;
    s = timer_slot{1, period, period, 0, 0, callback};
    *id = i + 1;
    return 0;
  }
  return 1;
}

int Timer_slot_start(int id, int32_t n) {
  timer_slot* s = Slot(id);
  if (!s || s->state == 0) return 1;
  if (s->state == 2 || s->state == 3) {
    if (!Kill_timer(owner_wnd, static_cast<uintptr_t>(id))) return 1;
    s->state = 1;
  }
  if (n == 0) return 0;
  int32_t piece = n < MAX_TIMER_PIECE ? n : MAX_TIMER_PIECE;
  if (!Set_timer(owner_wnd, static_cast<uintptr_t>(id), static_cast<uint32_t>(piece) * 100u))
    return 1;
  s->current = n;
  s->state = n == s->reload ? 3 : 2;
  s->remainder = n > MAX_TIMER_PIECE ? n - MAX_TIMER_PIECE : 0;
  s->piece_end = Tick_count_ms() + static_cast<uint32_t>(piece) * 100u;
  return 0;
}

int Timer_slot_free(int id) {
  timer_slot* s = Slot(id);
  if (!s || s->state == 0) return 1;
  if (s->state != 1 && !Kill_timer(owner_wnd, static_cast<uintptr_t>(id))) return 1;
  *s = timer_slot{};
  return 0;
}

int32_t Timer_slot_remaining(int id) {
  timer_slot* s = Slot(id);
  if (!s || s->state == 0) return -1;
  if (s->state == 1) return 0;
  // The pieces still to come and what is left of this one (a piece is at most
  // a minute, so the tick counter's wrap cannot confuse it); a started tenth
  // counts as a whole one.
  int32_t left_ms = static_cast<int32_t>(s->piece_end - Tick_count_ms());
  int64_t left = static_cast<int64_t>(s->remainder) + (left_ms <= 0 ? 0 : (left_ms + 99) / 100);
  return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

int Timer_create(int* id, int32_t reload, timer_callback callback, int, int) {
  if (!id || reload < 0) return -11;
  return Timer_slot_alloc(id, reload, callback) == 0 ? 0 : -11;
}

int Timer_start(int id, int32_t ticks) {
  if (ticks < 0) return -13;
  return Timer_slot_start(id, ticks) == 0 ? 0 : -10;
}

int Timer_delete(int id) { return Timer_slot_free(id) == 0 ? 0 : -10; }

int32_t Timer_remaining(int id) {
  int32_t r = Timer_slot_remaining(id);
  return r < 0 ? -10 : r;
}

void Timer_expiry_handler(int id) {
  timer_slot* s = Slot(id);
  if (!s || s->state < 2) {
    // A window timer without a running kernel timer behind it: stop it.
    Kill_timer(owner_wnd, static_cast<uintptr_t>(id));
    return;
  }
  if (s->remainder > 0) {
    Timer_slot_start(id, s->remainder);
    return;
  }
  if (s->reload == 0) {
    Timer_slot_start(id, 0);
  } else if (s->state == 2) {
    Timer_slot_start(id, s->reload);
  } else {
    // The window timer repeats the reload period (a single piece) by itself.
    s->current = s->reload;
    s->piece_end = Tick_count_ms() + static_cast<uint32_t>(s->reload) * 100u;
  }
  if (s->callback) s->callback(id);
}

int32_t Timer_current_period(int id) {
  timer_slot* s = Slot(id);
  return s && s->state != 0 ? s->current : 0;
}
