// Countdowns, time of day, bit arrays, byte swaps and the pointer ring.
#include "slib/util.h"

// Works entirely on variables the caller owns and keeps no state of its own. Timer16_count_down
// lowers a 16-bit countdown, while the expiry tests only load a stopped one and compare it with 0.
// The ring holds the indices of its first and last items and wraps both at capacity. Ring_valid
// checks it on each put and get, so Ring_init must come first.
void Set_timer16(uint16_t* t, uint16_t v) { *t = v; }

void Stop_timer16(uint16_t* t) { *t = TIMER16_STOPPED; }

bool Timer16_running(const uint16_t* t) { return *t != 0 && *t != TIMER16_STOPPED; }

void Timer16_count_down(uint16_t* t, uint32_t n) {
  // A stopped countdown must not be lowered, or it would turn into a long running one. Below, 5
  // lowered by 8 gives 0 and does not wrap.
  if (*t == TIMER16_STOPPED) return;
  *t = *t <= n ? 0 : static_cast<uint16_t>(*t - n);
}

bool Timer16_expired(uint16_t* t, uint16_t n) {
  if (*t == TIMER16_STOPPED) *t = n;
  return *t == 0;
}

void Set_timer32(int32_t* t, int32_t v) { *t = v; }

void Stop_timer32(int32_t* t) { *t = -1; }

bool Timer32_running(const int32_t* t) { return *t != -1; }

bool Timer32_expired(int32_t* t, int32_t n) {
  if (*t == -1) *t = n;
  return *t == 0;
}

int Minutes_between(uint16_t a, uint16_t b) {
  const int from = (a >> 8) * 60 + (a & 0xFF);
  const int to = (b >> 8) * 60 + (b & 0xFF);
  int d = to - from;
  // Past midnight: 23:50 to 00:10 is 10 - 1430 = -1420, which becomes 20.
  if (d < 0) d += 1440;
  return d;
}

// Bit 10 is in byte 1 at shift 5.
int Bit_test_msb(const uint8_t* a, uint32_t n) { return (a[n / 8] >> (7 - n % 8)) & 1; }

void Bit_set_msb(uint8_t* a, uint32_t n) {
  a[n / 8] = static_cast<uint8_t>(a[n / 8] | (0x80u >> (n % 8)));
}

void Bit_clear_msb(uint8_t* a, uint32_t n) {
  a[n / 8] = static_cast<uint8_t>(a[n / 8] & ~(0x80u >> (n % 8)));
}

void Bit_set_list_msb(uint8_t* a, const uint8_t* list, int count) {
  for (int i = 0; i < count; ++i) Bit_set_msb(a, list[i]);
}

int Bit_test_lsb(const uint8_t* a, uint32_t n) {
  // Keeps the index inside 32 bytes: 300 becomes 44, bit 4 of byte 5.
  n %= 256;
  return (a[n / 8] >> (n % 8)) & 1;
}

void Bit_set_lsb(uint8_t* a, uint32_t n) {
  n %= 256;
  a[n / 8] = static_cast<uint8_t>(a[n / 8] | (1u << (n % 8)));
}

void Bit_clear_lsb(uint8_t* a, uint32_t n) {
  n %= 256;
  a[n / 8] = static_cast<uint8_t>(a[n / 8] & ~(1u << (n % 8)));
}

void Swap16(void* p) {
  uint8_t* b = static_cast<uint8_t*>(p);
  const uint8_t t = b[0];
  b[0] = b[1];
  b[1] = t;
}

void Swap32(void* p) {
  uint8_t* b = static_cast<uint8_t*>(p);
  uint8_t t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

void Swap32_b(void* p) { Swap32(p); }

namespace {

// Besides kind and capacity, head and tail must point into the items: a ring
// overwritten by a stray write is refused instead of written through.
bool Ring_valid(const ptr_ring* r) {
  if (!r || r->kind != PTR_RING_KIND || r->capacity < 1 || r->capacity > PTR_RING_MAX) return false;
  if (r->head == -1 || r->tail == -1) return r->head == -1 && r->tail == -1;
  return r->head >= 0 && r->head < r->capacity && r->tail >= 0 && r->tail < r->capacity;
}

bool Ring_full(const ptr_ring* r) {
  if (r->head == -1) return false;
  // The tail stands just before the head, directly or across the end: with capacity 4, head 2 and
  // tail 1, or head 0 and tail 3. Since -1 marks empty, all capacity items can be used.
  return r->head == r->tail + 1 || (r->head == 0 && r->tail == r->capacity - 1);
}

}  // namespace

void Ring_init(ptr_ring* r, int32_t kind, int32_t capacity) {
  if (!r) return;
  r->kind = kind;
  r->capacity = capacity;
  r->tail = -1;
  r->head = -1;
}

int Ring_put(ptr_ring* r, void* p) {
  if (!Ring_valid(r) || Ring_full(r)) return -1;
  if (r->head == -1) {
    r->head = r->tail = 0;
  } else {
    r->tail = r->tail + 1 == r->capacity ? 0 : r->tail + 1;
  }
  r->items[r->tail] = p;
  return 0;
}

int Ring_put_front(ptr_ring* r, void* p) {
  if (!Ring_valid(r) || Ring_full(r)) return -1;
  if (r->head == -1) {
    r->head = r->tail = 0;
  } else {
    r->head = r->head == 0 ? r->capacity - 1 : r->head - 1;
  }
  r->items[r->head] = p;
  return 0;
}

int Ring_get(ptr_ring* r, void** p) {
  if (!Ring_valid(r) || r->head == -1 || !p) return -1;
  *p = r->items[r->head];
  // The last item leaves, so both go back to -1; otherwise the ring would still seem to hold one.
  if (r->head == r->tail) {
    r->head = r->tail = -1;
  } else {
    r->head = r->head + 1 == r->capacity ? 0 : r->head + 1;
  }
  return 0;
}
