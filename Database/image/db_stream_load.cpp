// Block stream, load side: the state machine that reads the stream block by
// block and validates it as it goes (see db_stream.h).
#include <climits>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_migrate.h"
#include "Database/image/db_stream_int.h"

// Selection, the steps before a load, and the parameter in progress
// (db_stream_store.cpp).
void Stream_select(db_stream* s);
void Stream_before_load(db_stream* s);
bool Stream_resolve(db_stream* s);
void Stream_store_number(db_stream* s, int32_t v);
void Stream_store_run(db_stream* s, int32_t v, int32_t n);
void Stream_store_element(db_stream* s, const uint8_t* wire);
void Stream_pay_resets(db_stream* s);
void Stream_record_done(db_stream* s);

namespace {

enum : int { GO_ON = -1 };

int Fail(db_stream* s) {
  if (!s->fault) s->fault = DB_LDFMT;
  return s->fault;
}

// At a point where reading may pause: GO_ON while the block holds more;
// otherwise the unread tail moves in front of the buffer for the next block
// (STREAM_BLOCK), or, in the last block, the stream has ended too early.
int At_limit(db_stream* s) {
  if (s->position < s->limit) return GO_ON;
  if (s->last_block) {
    s->cut_short = 1;
    return Fail(s);
  }
  const int32_t tail = s->avail - s->position;
  std::memmove(Stream_buf(s) - tail, Stream_buf(s) + s->position, tail);
  s->position = -tail;
  return STREAM_BLOCK;
}

int Read_header(db_stream* s) {
  if (s->avail - s->position < STREAM_HEADER_SIZE) {
    s->cut_short = 1;
    return Fail(s);
  }
  const uint8_t* h = Stream_buf(s) + s->position;
  const uint32_t code = (static_cast<uint32_t>(h[4]) << 24) | (h[5] << 16) | (h[6] << 8) | h[7];
  if (h[1] > 5 || (code & 0x80000000u) || h[8] < 1 || h[8] > 12 || h[9] < 1 || h[9] > 31 ||
      h[10] > 99 || h[11] > 23 || h[12] > 59)
    return Fail(s);
  s->scheme = h[0];
  s->mode = h[1];
  s->header_count = s->count = s->remaining = (h[2] << 8) | h[3];
  db_version v;
  Db_version_decode(&v, -1, static_cast<int32_t>(code));
  s->version = v.number;
  s->version_code = v.full;
  std::memcpy(s->date, h + 8, sizeof s->date);
  if (!s->check_only) {
    Stream_select(s);
    if (!s->object) Stream_header_reset(s);
  }
  Stream_reset_coding(s);
  s->state = SS_DESCRIPTOR;
  if (s->object) {
    if (!s->object->values || s->object->capacity < STREAM_HEADER_SIZE) {
      s->fault = DB_BUFLEN;
      return s->fault;
    }
    std::memcpy(s->object->values, h, STREAM_HEADER_SIZE);
    s->position += STREAM_HEADER_SIZE;
    return STREAM_OBJECT;
  }
  s->position += STREAM_HEADER_SIZE;
  if (s->check_only) return GO_ON;
  if (s->load_mode != LOAD_IMAGE) {
    Stream_before_load(s);
  } else if (s->image_pass && !Image_relocate(s)) {
    if (s->fault) return s->fault;
    s->state = SS_END;
    return STREAM_END;
  }
  return GO_ON;
}

int Read_descriptor(db_stream* s) {
  s->run = s->elem_run = 0;
  const int r = At_limit(s);
  if (r != GO_ON) return r;
  uint8_t d, b;
  if (!Get_byte(s, &d)) return Fail(s);
  const int coding = d >> 6, cls = (d >> 4) & 3, dim = d & 15;
  switch (coding) {
    case 0:
      if (!Get_byte(s, &b)) return Fail(s);
      if (b == 0 && cls == 0 && dim == 0) {
        s->end_position = s->position;
        s->state = SS_END;
        if (s->records != s->header_count) return Fail(s);
        if (s->object || s->check_only) return STREAM_END;
        Stream_pay_resets(s);
        if (Stream_end_processing(s) != DB_AOK) s->heap_failed = 1;
        Db_migrate_after_load(s);
        Stream_restore_secrets();
        return s->heap_failed ? static_cast<int>(DB_BYTES) : STREAM_END;
      }
      s->pnum_acc += b;
      break;
    case 1: s->pnum_acc += 1; break;
    case 2: s->pnum_acc += 2; break;
    default: {
      uint8_t lo;
      if (!Get_byte(s, &b) || !Get_byte(s, &lo)) return Fail(s);
      s->pnum_acc = (b << 8) | lo;
      break;
    }
  }
  s->cur_pnum = s->pnum_acc;
  static const uint8_t types[4] = {ST_BYTE, ST_INT, ST_TENTHS, ST_STRING};
  s->dtype = types[cls];
  s->esize = cls == 0 ? 1 : 4;
  s->sbounds[0] = s->sbounds[1] = s->sbounds[2] = 1;
  s->elems_total = 1;
  if (dim == 0) {
    s->ndims = 0;
    s->bound_index = -1;
  } else if (dim <= 3) {
    Cache_insert(s);
    s->ndims = dim;
    s->bound_index = dim - 1;
  } else {
    if (!Cache_take(s, dim - 4)) return Fail(s);
    s->ndims = 0;
    while (s->ndims < 3 && s->cache[0][s->ndims] != 0) {
      s->sbounds[s->ndims] = s->cache[0][s->ndims];
      s->elems_total *= s->sbounds[s->ndims];
      ++s->ndims;
    }
    s->bound_index = -99;
  }
  s->width = 1;
  s->size_step = cls == 3 ? 0 : 2;
  s->state = SS_BOUNDS;
  return GO_ON;
}

int Read_bounds(db_stream* s) {
  int32_t v;
  while (s->bound_index >= 0) {
    const int r = At_limit(s);
    if (r != GO_ON) return r;
    if (!Get_number(s, false, false, 5, 0, &v)) return Fail(s);
    const uint32_t u = static_cast<uint32_t>(v);
    if (u < 1 || u > 65535) return Fail(s);
    s->sbounds[s->bound_index] = static_cast<int32_t>(u);
    s->cache[0][s->bound_index] = static_cast<uint16_t>(u);
    if (--s->bound_index < 0) {
      int64_t total = 1;
      for (int i = 0; i < s->ndims; ++i) total *= s->sbounds[i];
      if (total > STREAM_MAX_ELEMS) return Fail(s);
      s->elems_total = static_cast<int32_t>(total);
    }
  }
  while (s->size_step < 2) {
    const int r = At_limit(s);
    if (r != GO_ON) return r;
    if (!Get_number(s, false, false, 2, 0, &v)) return Fail(s);
    const uint32_t u = static_cast<uint32_t>(v);
    if (s->size_step == 0 && u < 2) {
      s->dtype = ST_RECORD;
      s->size_step = 1;
      continue;
    }
    if (u < 1 || u > STREAM_MAX_ELEM) return Fail(s);
    s->esize = static_cast<int32_t>(u);
    s->size_step = 2;
  }
  if (s->run) return Fail(s);
  if (!Stream_resolve(s)) return s->fault;
  if (!s->taken) --s->count;
  s->width = 1;
  s->prev_value = 0;
  s->elem_no = 0;
  s->elem_open = 0;
  s->state = SS_ELEMENTS;
  return GO_ON;
}

// The element in prev_elem is complete (new or repeated).
void Deliver(db_stream* s) {
  if (s->taken) Stream_store_element(s, s->prev_elem);
}
// A string just read: its length is known.
void Deliver_string(db_stream* s, int32_t len) {
  if (s->taken && s->text_in_place == TEXT_STRING) Store_string_in_place(s, len);
  else Deliver(s);
}

// Plain characters of the open element in one step (no repeat pending, well
// before the end of the data); anything else is left to the value-by-value
// step. True when the string's zero was read.
template <bool kCheck>
[[gnu::always_inline]] inline bool Read_plain_chars(db_stream* s, int max, bool is_string) {
  if (s->run != 0 || s->width != 1) return false;
  const uint8_t* in = Stream_buf(s);
  const int32_t lim = s->limit < s->avail - 5 ? s->limit : s->avail - 5;
  int32_t pos = s->position, k = s->elem_pos;
  const int32_t room = max - k < lim - pos ? max - k : lim - pos;
  // A check keeps no element: nothing repeats or stores one.
  int32_t n = 0;
  if (room > 0)
    n = kCheck ? Plain_span(in + pos, room, is_string)
               : Copy_plain_span(in + pos, room, s->prev_elem + k, is_string);
  if (n > 0) {
    s->prev_value = in[pos + n - 1];
    pos += n;
    k += n;
  }
  bool ended = false;
  if (is_string && k < max && pos < lim && in[pos] == 0) {
    ++pos;
    ended = true;
  }
  s->position = pos;
  s->elem_pos = k;
  return ended;
}

// The elements of a string or record parameter; a check (kCheck) follows
// the coding state only.
template <bool kCheck>
int Read_text_elements_of(db_stream* s) {
  const bool is_string = s->dtype == ST_STRING;
  const int max = is_string ? s->esize - 1 : s->esize;
  int32_t v;
  uint8_t b;
  for (; s->elem_no < s->elems_total; ++s->elem_no) {
    if (!s->elem_open) {
      if (s->elem_run) {
        --s->elem_run;
        if constexpr (!kCheck) Deliver(s);
        continue;
      }
      const int r = At_limit(s);
      if (r != GO_ON) return r;
      if (!Peek_byte(s, &b)) return Fail(s);
      if (b >= TAG_EREP2 && b <= TAG_EONCE) {
        ++s->position;
        const uint32_t room = static_cast<uint32_t>(s->elems_total - s->elem_no - 1);
        if (!Get_elem_repeat(s, b, room, s->elems_total)) return Fail(s);
        if constexpr (!kCheck) Deliver(s);
        continue;
      }
      s->elem_open = 1;
      s->elem_pos = 0;
    }
    bool ended = Read_plain_chars<kCheck>(s, max, is_string);  // the string's zero was read
    while (!ended && s->elem_pos < max) {
      const int r = At_limit(s);
      if (r != GO_ON) return r;
      if (is_string && s->run == 0) {
        if (!Peek_byte(s, &b)) return Fail(s);
        if (b == 0) {
          ++s->position;
          break;
        }
      }
      const uint32_t room = static_cast<uint32_t>(max - s->elem_pos - 1);
      if (!Get_number(s, false, true, room, 0, &v)) return Fail(s);
      if (static_cast<uint32_t>(v) > 255 || (is_string && v == 0)) return Fail(s);
      if constexpr (!kCheck) s->prev_elem[s->elem_pos] = static_cast<uint8_t>(v);
      ++s->elem_pos;
      ended = Read_plain_chars<kCheck>(s, max, is_string);
    }
    s->elem_open = 0;
    if constexpr (kCheck) continue;
    if (is_string) {
      s->prev_elem[s->elem_pos] = 0;
      Deliver_string(s, s->elem_pos);
    } else {
      Deliver(s);
    }
  }
  return GO_ON;
}

// Groups of eight one-byte differences (of n) after the value *u, summed in
// vector lanes and stored as elements of N bytes while every value of a
// group lies in min..max. Returns the differences taken; *u follows them.
template <int N>
int32_t Delta_groups([[maybe_unused]] const uint8_t* in, [[maybe_unused]] int32_t n,
                     [[maybe_unused]] uint32_t* u, [[maybe_unused]] uint8_t* dst,
                     [[maybe_unused]] int32_t min, [[maybe_unused]] int32_t max) {
#if defined(__SSE2__)
  if constexpr (N == 2 || N == 4) {
    // The sums of eight steps stay within 8 × 128 of the value before them,
    // so they fit 16-bit lanes; the range is moved to the same lanes, cut to
    // what 16 bits hold (no sum reaches a bound cut that way).
    auto lane = [](int64_t b) {
      return static_cast<int16_t>(b < -32768 ? -32768 : b > 32767 ? 32767 : b);
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const int32_t x = static_cast<int32_t>(*u);
      const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
      // Sign-extended to 16 bits, then running sums across the lanes.
      __m128i v = _mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8);
      v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
      v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
      v = _mm_add_epi16(v, _mm_slli_si128(v, 8));
      const __m128i below = _mm_cmplt_epi16(v, _mm_set1_epi16(lane(int64_t{min} - x)));
      const __m128i above = _mm_cmpgt_epi16(v, _mm_set1_epi16(lane(int64_t{max} - x)));
      if (_mm_movemask_epi8(_mm_or_si128(below, above))) break;
      uint8_t* out = dst + static_cast<size_t>(i) * N;
      if constexpr (N == 2) {
        const __m128i sums = _mm_add_epi16(v, _mm_set1_epi16(static_cast<int16_t>(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sums);
      } else {
        const __m128i base = _mm_set1_epi32(x);
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(lo, base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_add_epi32(hi, base));
      }
      // The group's total from its bytes alone (offset to unsigned, summed
      // across), so the next group need not wait for this one's sums.
      const __m128i offset = _mm_xor_si128(raw, _mm_set1_epi8(static_cast<char>(0x80)));
      const int32_t total = _mm_cvtsi128_si32(_mm_sad_epu8(offset, _mm_setzero_si128())) - 8 * 128;
      *u += static_cast<uint32_t>(total);
    }
    return i;
  }
#endif
  return 0;
}

// The lowest and highest of the n bytes at in (n >= 1). Sixteen at a time,
// the last sixteen overlapping those before and a short stretch filled up
// with its first byte: in must have 16 readable bytes, which the stream's
// block always has after the data a stretch may cover.
inline void Byte_bounds(const uint8_t* in, int32_t n, uint8_t* lo, uint8_t* hi) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(static_cast<char>(in[0]));
  __m128i mn = first, mx = first;
  auto take = [&](__m128i x) {
    mn = _mm_min_epu8(mn, x);
    mx = _mm_max_epu8(mx, x);
  };
  if (n >= 16) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    if (i < n) take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16)));
  } else {
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i inside = _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(n)));
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    take(_mm_or_si128(_mm_and_si128(inside, x), _mm_andnot_si128(inside, first)));
  }
  mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 8));
  mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 4));
  mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 2));
  mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 1));
  mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 8));
  mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 4));
  mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 2));
  mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 1));
  *lo = static_cast<uint8_t>(_mm_cvtsi128_si32(mn));
  *hi = static_cast<uint8_t>(_mm_cvtsi128_si32(mx));
#else
  uint8_t l = 255, h = 0;
  for (int32_t i = 0; i < n; ++i) {
    l = in[i] < l ? in[i] : l;
    h = in[i] > h ? in[i] : h;
  }
  *lo = l;
  *hi = h;
#endif
}

// A stretch of n one-byte values (no tag among them) into a direct
// parameter of element size N with no conversion: each value admitted is
// stored in place; the first one not admitted ends the stretch early.
// Returns the values taken. in lies in the stream's block (see Byte_bounds).
template <bool kDelta, int N>
int32_t Store_stretch(const uint8_t* in, int32_t n, int32_t* prev, uint8_t* dst, int32_t dflt,
                      int32_t min, int32_t max) {
  // Most stretches lie wholly inside the range: stored in one loop, the
  // range looked at once. Otherwise the loop below stores again from the
  // first value and stops at the first refused one; what was stored after
  // it is stored again by the caller, value by value.
  if (n > 0) {
    if constexpr (!kDelta) {
      uint8_t lo, hi;
      Byte_bounds(in, n, &lo, &hi);
      if (lo >= min && hi <= max) {
        if constexpr (N == 1) std::memcpy(dst, in, static_cast<size_t>(n));
        else
          for (int32_t i = 0; i < n; ++i) Le_put_n<N>(dst + static_cast<size_t>(i) * N, in[i]);
        *prev = in[n - 1];
        return n;
      }
    } else {
      uint32_t u = static_cast<uint32_t>(*prev);
      const int32_t grouped = Delta_groups<N>(in, n, &u, dst, min, max);
      // The rest: one flag for any value outside the range, so that nothing
      // but the sum waits on the element before.
      const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
      uint32_t outside = min > max;
      for (int32_t i = grouped; i < n; ++i) {
        u += static_cast<uint32_t>(static_cast<int8_t>(in[i]));
        outside |= u - static_cast<uint32_t>(min) > span;
        Le_put_n<N>(dst + static_cast<size_t>(i) * N, static_cast<int32_t>(u));
      }
      if (!outside) {
        *prev = static_cast<int32_t>(u);
        return n;
      }
    }
  }
  int32_t v = *prev;
  int32_t i = 0;
  for (; i < n; ++i) {
    const int32_t x = kDelta
                          ? static_cast<int32_t>(static_cast<uint32_t>(v) +
                                                 static_cast<uint32_t>(static_cast<int8_t>(in[i])))
                          : in[i];
    if (!Db_value_admitted(x, dflt, min, max)) break;
    v = x;
    Le_put_n<N>(dst + static_cast<size_t>(i) * N, x);
  }
  *prev = v;
  return i;
}

using stretch_fn = int32_t (*)(const uint8_t*, int32_t, int32_t*, uint8_t*, int32_t, int32_t,
                               int32_t);
stretch_fn Stretch_of(bool delta, int esize) {
  switch (esize) {
    case 1: return delta ? Store_stretch<true, 1> : Store_stretch<false, 1>;
    case 2: return delta ? Store_stretch<true, 2> : Store_stretch<false, 2>;
    case 4: return delta ? Store_stretch<true, 4> : Store_stretch<false, 4>;
    default: return nullptr;
  }
}

// Values in a row decoded in one loop with the coding state in locals: plain
// values and those behind a width tag, an escape or a single repeat. Stops
// at a run tag, near the end of the data, at the block's limit or at the
// parameter's end, where the element-by-element step takes over. Numbers of
// a direct parameter are converted and range-checked here; any other taken
// element, and a value to be replaced, goes through Stream_store_number.
void Read_plain_numbers(db_stream* s, bool delta) {
  if (s->run) return;
  const uint8_t* in = Stream_buf(s);
  // Five bytes (a tag and four) always lie in the data before lim.
  const int32_t lim = s->limit < s->avail - 5 ? s->limit : s->avail - 5;
  const int32_t total = s->elems_total;
  const bool taken = s->taken, direct = s->direct;
  uint8_t* dst = s->value;
  const int des = s->d_esize, put = des < 4 ? des : 4, conv = s->conv;
  const int32_t dflt = s->d_dflt, min = s->d_min, max = s->d_max;
  const stretch_fn stretch = taken && direct && conv == 0 ? Stretch_of(delta, des) : nullptr;
  int32_t pos = s->position, prev = s->prev_value, e = s->elem_no, w = s->width;
  // Element e decoded as prev, its bytes ending before at: stored.
  auto take = [&](int32_t at) {
    int64_t x = prev;
    if (conv == 1) x = x >= 0 ? (x + 5) / 10 : (x - 5) / 10;
    else if (conv == 2) x *= 10;
    if (direct && Db_value_admitted(static_cast<int32_t>(x), dflt, min, max)) {
      Le_put(dst + static_cast<size_t>(e) * des, put, static_cast<int32_t>(x));
    } else {
      s->position = at;
      s->prev_value = prev;
      s->width = w;
      s->elem_no = e;
      Stream_store_number(s, prev);
    }
  };
  while (e < total && pos < lim) {
    // Most values of a stored image take one byte: a stretch of them with
    // no tag among them is found eight bytes at a time and moved in one
    // loop (not looked at when nothing is stored: only the last value
    // counts then).
    if (w == 1) {
      const int32_t room = lim - pos < total - e ? lim - pos : total - e;
      int32_t n = Plain_span(in + pos, room);
      if (n > 0) {
        if (!taken) {
          if (!delta) {
            prev = in[pos + n - 1];
          } else {
            uint32_t sum = static_cast<uint32_t>(prev);
            for (int32_t i = 0; i < n; ++i)
              sum += static_cast<uint32_t>(static_cast<int8_t>(in[pos + i]));
            prev = static_cast<int32_t>(sum);
          }
          pos += n;
          e += n;
          continue;
        }
        while (n > 0) {
          int32_t done = 0;
          if (stretch)
            done = stretch(in + pos, n, &prev, dst + static_cast<size_t>(e) * des, dflt, min, max);
          pos += done;
          e += done;
          n -= done;
          if (n == 0) break;
          // One value the quick stretch does not take.
          const uint8_t b = in[pos++];
          prev = delta ? static_cast<int32_t>(static_cast<uint32_t>(prev) +
                                              static_cast<uint32_t>(static_cast<int8_t>(b)))
                       : b;
          take(pos);
          ++e;
          --n;
        }
        continue;
      }
    }
    uint8_t b = in[pos];
    if (b == TAG_ONCE) {
      ++pos;
    } else {
      if (b >= TAG_W4 && b <= TAG_W1) {
        w = b == TAG_W4 ? 4 : b == TAG_W2 ? 2 : 1;
        b = in[++pos];
      } else if (b == TAG_ESC) {
        b = in[++pos];
      } else if (b >= TAG_W4 && b <= TAG_ESC) {
        break;  // a run
      }
      uint32_t v = b;
      for (int i = 1; i < w; ++i) v = (v << 8) | in[pos + i];
      pos += w;
      if (delta) {
        if (w < 4) {
          const uint32_t sign = 1u << (8 * w - 1);
          v = (v ^ sign) - sign;
        }
        v += static_cast<uint32_t>(prev);
      }
      prev = static_cast<int32_t>(v);
    }
    if (taken) take(pos);
    ++e;
  }
  s->position = pos;
  s->prev_value = prev;
  s->width = w;
  s->elem_no = e;
}

int Read_elements(db_stream* s) {
  if (s->dtype == ST_STRING || s->dtype == ST_RECORD) {
    const int r = s->check_only ? Read_text_elements_of<true>(s) : Read_text_elements_of<false>(s);
    if (r != GO_ON) return r;
  } else {
    const bool delta = s->dtype != ST_BYTE;
    int32_t v;
    while (s->elem_no < s->elems_total) {
      Read_plain_numbers(s, delta);
      if (s->elem_no >= s->elems_total) break;
      const int r = At_limit(s);
      if (r != GO_ON) return r;
      const uint32_t room = static_cast<uint32_t>(s->elems_total - s->elem_no - 1);
      if (!Get_number(s, delta, false, room, s->elems_total, &v)) return Fail(s);
      if (s->taken) Stream_store_number(s, v);
      ++s->elem_no;
      if (s->run) {
        // The rest of a run repeats the value: all at once.
        const int32_t n = static_cast<int32_t>(s->run);
        if (s->taken) Stream_store_run(s, v, n);
        s->elem_no += n;
        s->run = 0;
      }
    }
  }
  Stream_record_done(s);
  --s->remaining;
  ++s->records;
  s->state = SS_DESCRIPTOR;
  if (s->object && s->taken) return STREAM_OBJECT;
  return GO_ON;
}

}  // namespace

int Db_prepare_to_load(db_stream* s, int32_t length, int mode, void* arg) {
  if (length < STREAM_MIN_BLOCK || length > STREAM_MAX_BLOCK) return DB_BUFLEN;
  if (mode < LOAD_BACKUP || mode > LOAD_IMAGE) return DB_CRITER;
  // The second pass of an image restore keeps what the first found.
  const int32_t relocation = mode == LOAD_IMAGE && arg ? s->relocation : 0;
  std::memset(s, 0, offsetof(db_stream, area));
  s->length = length;
  s->limit = length - STREAM_MARGIN;
  s->load_mode = mode;
  s->relocation = relocation;
  if (mode == LOAD_IMAGE) s->image_pass = arg;
  else s->object = static_cast<stream_object*>(arg);
  s->pidx = s->row = -1;
  s->state = SS_HEADER;
  return DB_AOK;
}

int Db_prepare_to_check(db_stream* s, int32_t length) {
  const int r = Db_prepare_to_load(s, length, LOAD_ALL, nullptr);
  s->check_only = 1;
  return r;
}

int Db_load(db_stream* s, int32_t n) {
  if (s->saving || s->state == 0) return DB_CRITER;
  if (s->fault) return s->fault;
  if (n < 0 || n > s->length) return DB_BUFLEN;
  s->avail = n;
  s->last_block = n < s->length;
  s->limit = s->last_block ? n : s->length - STREAM_MARGIN;
  for (;;) {
    int r;
    switch (s->state) {
      case SS_HEADER: r = Read_header(s); break;
      case SS_DESCRIPTOR: r = Read_descriptor(s); break;
      case SS_BOUNDS: r = Read_bounds(s); break;
      case SS_ELEMENTS: r = Read_elements(s); break;
      case SS_END: return s->heap_failed ? static_cast<int>(DB_BYTES) : STREAM_END;
      default: return DB_CRITER;
    }
    if (r == GO_ON) continue;
    // However the load ends, what it did not write is at its default.
    if (s->fault) Stream_pay_resets(s);
    return s->fault ? s->fault : r;
  }
}
