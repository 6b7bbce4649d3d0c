// Global puts a front end missed. While the front end's queue is full its
// frames are dropped (links/dde); a dropped GLPUT (824) leaves its peers with
// old values of what it carried. Each parameter element it named is kept, and
// when the front end answers again the newest value of each goes out again as
// a global put. When more are dropped than can be kept, the connected PCs are
// told to load the database again (the notice of a unit that resets) instead.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int GLPUT_DROPPED_MAX = 512;  // elements kept until the front end answers

// A GLPUT frame that was dropped: its body as it was to travel (wire order).
void Glput_note_dropped(const uint8_t* body, size_t len);
// The front end answers again: what was dropped is sent again (or the PCs
// told to reload); one line says how much.
void Glput_resend_dropped();
// Elements waiting to be sent again (tests).
int Glput_dropped_count();
