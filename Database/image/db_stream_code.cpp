// The block stream's number coding and bound cache, shared by writer and
// reader (see db_stream_int.h).
#include <cstring>

#include "Database/engine/parm_def.h"
#include "Database/engine/structs.h"
#include "Database/image/db_stream_int.h"

namespace {

bool Fault(db_stream* s) {
  if (!s->fault) s->fault = DB_LDFMT;
  return false;
}

void Put_be(db_stream* s, uint32_t v, int w) {
  for (int i = w - 1; i >= 0; --i) Put_byte(s, static_cast<uint8_t>(v >> (8 * i)));
}

// A repeat count in one of its three forms. A two-byte count whose bytes read
// "tag 0" would be taken for the four-byte form in a parameter of more than
// 65535 elements; it is written as one less and one more repeat instead.
void Put_count(db_stream* s, uint8_t once, uint8_t one, uint8_t two, uint32_t n) {
  if (n == 1) {
    Put_byte(s, once);
  } else if (n <= 255) {
    Put_byte(s, one);
    Put_byte(s, static_cast<uint8_t>(n));
  } else if (n <= 65535) {
    if ((n >> 8) == two && (n & 255) == 0 && s->elems_total > 65535) {
      Put_count(s, once, one, two, n - 1);
      Put_byte(s, once);
      return;
    }
    Put_byte(s, two);
    Put_be(s, n, 2);
  } else {
    Put_byte(s, two);
    Put_byte(s, two);
    Put_be(s, n, 4);
  }
}

// A value at width w: the width tag when the width changes, else the escape
// when the first byte could be read as a tag.
void Put_value(db_stream* s, uint32_t v, int w) {
  s->position = Put_value_at(Stream_buf(s), s->position, &s->width, v, w);
}

// The repeat count of a run tag; false for a count the parameter cannot take.
bool Get_count(db_stream* s, uint8_t two, int32_t total, uint32_t* n) {
  uint8_t b;
  if (!Get_byte(s, &b)) return false;
  uint8_t lo;
  if (!Get_byte(s, &lo)) return false;
  *n = (static_cast<uint32_t>(b) << 8) | lo;
  if (b == two && lo == 0 && total > 65535 && s->position + 3 <= s->avail) {
    // "tag tag 0 x y z": the four-byte form, when it names a count the
    // parameter can hold.
    const uint8_t* p = Stream_buf(s) + s->position;
    const uint32_t n4 = (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    if (n4 >= 65536 && n4 <= static_cast<uint32_t>(total)) {
      s->position += 3;
      *n = n4;
    }
  }
  return true;
}

bool Start_run(db_stream* s, uint32_t n, uint32_t room, int32_t* out) {
  if (n == 0 || n - 1 > room) return Fault(s);
  s->run = n - 1;
  *out = s->prev_value;
  return true;
}

}  // namespace

bool Past_end(db_stream* s) {
  if (s->last_block) s->cut_short = 1;
  return Fault(s);
}

void Flush_run(db_stream* s) {
  if (s->run == 0) return;
  const uint32_t n = s->run;
  s->run = 0;
  Put_count(s, TAG_ONCE, TAG_RUN1, TAG_RUN2, n);
}

void Flush_elem_run(db_stream* s) {
  if (s->elem_run == 0) return;
  const uint32_t n = s->elem_run;
  s->elem_run = 0;
  Put_count(s, TAG_EONCE, TAG_EREP1, TAG_EREP2, n);
}

void Put_raw(db_stream* s, uint32_t v) {
  if (v == static_cast<uint32_t>(s->prev_value)) {
    ++s->run;
    return;
  }
  Flush_run(s);
  s->prev_value = static_cast<int32_t>(v);
  Put_value(s, v, Raw_width(v));
}

void Put_delta(db_stream* s, int32_t v) {
  if (v == s->prev_value) {
    ++s->run;
    return;
  }
  Flush_run(s);
  const int32_t d =
      static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(s->prev_value));
  s->prev_value = v;
  Put_value(s, static_cast<uint32_t>(d), Delta_width(d));
}

bool Get_number(db_stream* s, bool delta, bool in_elem, uint32_t room, int32_t total,
                int32_t* out) {
  if (s->run) {
    --s->run;
    *out = s->prev_value;
    return true;
  }
  uint8_t b;
  if (!Get_byte(s, &b)) return false;
  switch (b) {
    case TAG_W4:
    case TAG_W2:
    case TAG_W1:
      if (in_elem) return Fault(s);
      s->width = b == TAG_W4 ? 4 : b == TAG_W2 ? 2 : 1;
      if (!Get_byte(s, &b)) return false;
      break;
    case TAG_RUN2: {
      uint32_t n;
      if (!Get_count(s, TAG_RUN2, total, &n)) return false;
      return Start_run(s, n, room, out);
    }
    case TAG_RUN1: {
      uint8_t n;
      if (!Get_byte(s, &n)) return false;
      return Start_run(s, n, room, out);
    }
    case TAG_ONCE: *out = s->prev_value; return true;
    case TAG_ESC:
      if (!Get_byte(s, &b)) return false;
      break;
    default: break;
  }
  const int w = s->width;
  uint32_t v = b;
  for (int i = 1; i < w; ++i) {
    uint8_t next;
    if (!Get_byte(s, &next)) return false;
    v = (v << 8) | next;
  }
  if (delta) {
    if (w < 4) {
      const uint32_t sign = 1u << (8 * w - 1);
      v = (v ^ sign) - sign;
    }
    v += static_cast<uint32_t>(s->prev_value);
  }
  s->prev_value = static_cast<int32_t>(v);
  *out = s->prev_value;
  return true;
}

bool Get_elem_repeat(db_stream* s, uint8_t tag, uint32_t room, int32_t total) {
  uint32_t n = 1;
  if (tag == TAG_EREP1) {
    uint8_t b;
    if (!Get_byte(s, &b)) return false;
    n = b;
  } else if (tag == TAG_EREP2) {
    if (!Get_count(s, TAG_EREP2, total, &n)) return false;
  }
  if (n == 0 || n - 1 > room) return Fault(s);
  s->elem_run = n - 1;
  return true;
}

int Cache_code(db_stream* s, const int32_t bounds[3], int ndims) {
  uint16_t t[3] = {0, 0, 0};
  for (int i = 0; i < ndims; ++i) t[i] = static_cast<uint16_t>(bounds[i]);
  const int cmp = ndims < 3 ? ndims + 1 : 3;
  int k = 0;
  while (k < s->cache_count && std::memcmp(s->cache[k], t, cmp * sizeof(uint16_t)) != 0) ++k;
  const bool hit = k < s->cache_count;
  if (!hit) {
    k = s->cache_count < STREAM_CACHE_SIZE ? s->cache_count++ : STREAM_CACHE_SIZE - 1;
    std::memcpy(s->cache[k], t, sizeof t);
  }
  uint16_t e[3];
  std::memcpy(e, s->cache[k], sizeof e);
  std::memmove(s->cache[1], s->cache[0], k * sizeof s->cache[0]);
  std::memcpy(s->cache[0], e, sizeof e);
  return hit ? 4 + k : ndims;
}

void Cache_insert(db_stream* s) {
  const int k = s->cache_count < STREAM_CACHE_SIZE ? s->cache_count++ : STREAM_CACHE_SIZE - 1;
  std::memmove(s->cache[1], s->cache[0], k * sizeof s->cache[0]);
  std::memset(s->cache[0], 0, sizeof s->cache[0]);
}

bool Cache_take(db_stream* s, int k) {
  if (k >= s->cache_count) return Fault(s);
  uint16_t e[3];
  std::memcpy(e, s->cache[k], sizeof e);
  std::memmove(s->cache[1], s->cache[0], k * sizeof s->cache[0]);
  std::memcpy(s->cache[0], e, sizeof e);
  return true;
}

void Stream_record_order(db_stream* s, int32_t pnum, int esize) {
  // The field swap applied once to the byte numbers gives where each byte
  // goes.
  uint8_t probe[sizeof s->rec_order];
  for (int k = 0; k < static_cast<int>(sizeof probe); ++k) probe[k] = static_cast<uint8_t>(k);
  const int n = esize < static_cast<int>(sizeof probe) ? esize : static_cast<int>(sizeof probe);
  Db_swap_struct(probe, Db_struct_of(pnum), n);
  std::memcpy(s->rec_order, probe, sizeof probe);
  s->rec_swapped = 0;
  for (int k = 0; k < n; ++k) s->rec_swapped |= probe[k] != k;
}

void Stream_reset_coding(db_stream* s) {
  s->cache_count = 0;
  s->prev_pnum = s->pnum_acc = 999;
  s->run = s->elem_run = 0;
  s->prev_value = 0;
  s->width = 1;
  std::memset(s->prev_elem, 0, sizeof s->prev_elem);
}
