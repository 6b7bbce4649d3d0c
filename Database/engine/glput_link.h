// The put engine's way to the broadcast of global puts. The unit links, which
// sit above the database, install their queue here at start-up; until then
// nothing is queued (a unit on its own has nobody to tell).
#pragma once
#include <cstdint>

// One changed element: its new value (a 32-bit number, or the bytes of a
// text or record), pidx, the index count 0..4 and the one-based indices.
typedef void (*glput_queue_fn)(const void* val, int32_t pidx, int count, int32_t i1, int32_t i2,
                               int32_t i3, int32_t i4);
extern glput_queue_fn glput_queue;
