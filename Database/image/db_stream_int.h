// Inside the block stream: the number coding shared by writer and reader, the
// bound cache, little-endian element access and the stored image as the
// stream sees it. Only the stream's own files include this.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "Database/image/db_stream.h"

// States of both state machines.
enum : int32_t {
  SS_ELEMENTS = 10,
  SS_DESCRIPTOR = 11,
  SS_BOUNDS = 12,
  SS_HEADER = 13,
  SS_END = 14,
};

// Tag bytes of the number coding.
enum : uint8_t {
  TAG_W4 = 121,
  TAG_W2 = 122,
  TAG_W1 = 123,
  TAG_RUN2 = 124,  // n in 2 bytes (124 124 and 4 bytes above 65535)
  TAG_RUN1 = 125,  // n in 1 byte
  TAG_ONCE = 126,  // once
  TAG_ESC = 127,   // a value whose first byte is 121..127 follows
  // Inside string and record elements: repeats of the previous element.
  TAG_EREP2 = 121,
  TAG_EREP1 = 122,
  TAG_EONCE = 123,
};

inline uint8_t* Stream_buf(db_stream* s) { return s->area + STREAM_SLACK; }

// ---- Little-endian element access (stored values and object values) -------
inline int32_t Le_get(const uint8_t* p, int size, bool is_signed) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
  if (is_signed && size < 4) {
    const uint32_t sign = 1u << (8 * size - 1);
    v = (v ^ sign) - sign;
  }
  return static_cast<int32_t>(v);
}
inline void Le_put(uint8_t* p, int size, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < size; ++i, u >>= 8) p[i] = static_cast<uint8_t>(u);
}
// The same for a size known at compile time (1, 2 or 4): one store.
template <int N>
inline void Le_put_n(uint8_t* p, int32_t v) {
  if constexpr (N == 1) {
    *p = static_cast<uint8_t>(v);
  } else if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, N);
  } else {
    Le_put(p, N, v);
  }
}
template <int N>
inline int32_t Le_get_n(const uint8_t* p) {
  if constexpr (N == 1) {
    return *p;
  } else if constexpr (N == 4 && std::endian::native == std::endian::little) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else {
    return Le_get(p, N, true);
  }
}

// ---- Runs of plain bytes ------------------------------------------------------
inline bool Is_tag(uint8_t b) { return static_cast<uint8_t>(b - 121) <= 6; }
// Of the eight bytes in x (little-endian), the high bit of each tag byte
// (121..127: low seven bits reaching 121, high bit clear); of each zero byte
// (which may also mark bytes above a zero, never below it).
inline uint64_t Tag_bytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kPlus7 = 0x0707070707070707ull;
  return ((x & kLow7) + kPlus7) & ~x & 0x8080808080808080ull;
}
inline uint64_t Zero_bytes(uint64_t x) {
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}
inline uint64_t Plain_stops(uint64_t x, bool stop_at_zero) {
  return stop_at_zero ? Tag_bytes(x) | Zero_bytes(x) : Tag_bytes(x);
}
// How many of the n bytes at p come before the first tag byte, or the first
// zero when a string's end stops the stretch, eight bytes at a time; with
// Copy the bytes spanned are copied to dst as they are scanned, and nothing
// after the span is written.
template <bool Copy>
inline int32_t Scan_plain(const uint8_t* p, int32_t n, uint8_t* dst, bool stop_at_zero) {
  int32_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      uint64_t x;
      std::memcpy(&x, p + k, 8);
      const uint64_t stops = Plain_stops(x, stop_at_zero);
      if (stops) {
        const int32_t j = std::countr_zero(stops) >> 3;
        if constexpr (Copy)
          for (int32_t i = 0; i < j; ++i) dst[k + i] = p[k + i];
        return k + j;
      }
      if constexpr (Copy) std::memcpy(dst + k, &x, 8);
    }
  }
  for (; k < n && !Is_tag(p[k]) && !(stop_at_zero && p[k] == 0); ++k)
    if constexpr (Copy) dst[k] = p[k];
  return k;
}
inline int32_t Plain_span(const uint8_t* p, int32_t n, bool stop_at_zero = false) {
  return Scan_plain<false>(p, n, nullptr, stop_at_zero);
}

// Plain_span that also copies the bytes it spans to dst, eight at a time.
// Nothing after the span is written: the reader's previous element must hold
// exactly what the writer's holds (a repeat may cover bytes past a string's
// end).
inline int32_t Copy_plain_span(const uint8_t* p, int32_t n, uint8_t* dst,
                               bool stop_at_zero = false) {
  return Scan_plain<true>(p, n, dst, stop_at_zero);
}

// The coding state at the start of a stream: no bounds cached, no runs,
// previous value 0, width 1, previous pnum 999, previous element cleared.
void Stream_reset_coding(db_stream* s);

// ---- Writer ---------------------------------------------------------------
inline void Put_byte(db_stream* s, uint8_t b) { s->area[STREAM_SLACK + s->position++] = b; }
// A value x of width w (1, 2 or 4) at out[pos], with the width tag when the
// width changes, else the escape when its first byte could be read as a tag.
// Returns the new position.
inline int32_t Put_value_at(uint8_t* out, int32_t pos, int32_t* width, uint32_t x, int w) {
  if (w != *width) {
    out[pos++] = w == 4 ? TAG_W4 : w == 2 ? TAG_W2 : TAG_W1;
    *width = w;
  } else {
    const uint8_t first = static_cast<uint8_t>(x >> (8 * (w - 1)));
    if (first >= TAG_W4 && first <= TAG_ESC) out[pos++] = TAG_ESC;
  }
  switch (w) {
    case 1: out[pos] = static_cast<uint8_t>(x); return pos + 1;
    case 2:
      out[pos] = static_cast<uint8_t>(x >> 8);
      out[pos + 1] = static_cast<uint8_t>(x);
      return pos + 2;
    default:
      out[pos] = static_cast<uint8_t>(x >> 24);
      out[pos + 1] = static_cast<uint8_t>(x >> 16);
      out[pos + 2] = static_cast<uint8_t>(x >> 8);
      out[pos + 3] = static_cast<uint8_t>(x);
      return pos + 4;
  }
}
// Widths of a raw (unsigned) value and of a difference.
inline int Raw_width(uint32_t v) { return v <= 255 ? 1 : v <= 65535 ? 2 : 4; }
inline int Delta_width(int32_t d) {
  return d >= -128 && d <= 127 ? 1 : d >= -32768 && d <= 32767 ? 2 : 4;
}
void Flush_run(db_stream* s);
void Flush_elem_run(db_stream* s);
void Put_raw(db_stream* s, uint32_t v);
void Put_delta(db_stream* s, int32_t v);

// Raw one-byte values (bytes, characters) copied eight at a time from src
// to out + *pos while none repeats the value before it or falls in the tag
// range and the eight fit below limit: what the value-by-value writer makes
// of them with no run pending at width 1. Returns how many of the n went;
// *prev follows them.
inline int32_t Copy_plain_raw(const uint8_t* src, int32_t n, uint8_t* out, int32_t* pos,
                              int32_t limit, int32_t* prev) {
  int32_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (*prev < 0 || *prev > 255) return 0;
    uint64_t last = static_cast<uint8_t>(*prev);
    int32_t p = *pos;
    while (i + 8 <= n && p + 8 <= limit) {
      uint64_t x;
      std::memcpy(&x, src + i, 8);
      const uint64_t same = x ^ ((x << 8) | last);  // zero where a byte repeats
      const uint64_t stops = Tag_bytes(x) | Zero_bytes(same);
      const int k = stops ? std::countr_zero(stops) >> 3 : 8;
      std::memcpy(out + p, &x, 8);
      p += k;
      i += k;
      if (k < 8) break;
      last = x >> 56;
    }
    if (i > 0) *prev = src[i - 1];
    *pos = p;
  }
  return i;
}

// ---- Reader ---------------------------------------------------------------
// Every read checks the data given; a fault sets s->fault and returns false.
// A read beyond the data given (in the last block: cut short); false.
bool Past_end(db_stream* s);
inline bool Get_byte(db_stream* s, uint8_t* b) {
  *b = 0;
  if (s->position >= s->avail) return Past_end(s);
  *b = Stream_buf(s)[s->position++];
  return true;
}
inline bool Peek_byte(db_stream* s, uint8_t* b) {
  *b = 0;
  if (s->position >= s->avail) return Past_end(s);
  *b = Stream_buf(s)[s->position];
  return true;
}
// A number: raw (unsigned) or delta (added to the previous value). room is
// how many further values a run may cover; total the element count that
// allows the four-byte run form; in_elem forbids width tags.
bool Get_number(db_stream* s, bool delta, bool in_elem, uint32_t room, int32_t total, int32_t* out);
// An element-repeat tag (121..123) at the start of a string or record element:
// sets the element run to the further repeats.
bool Get_elem_repeat(db_stream* s, uint8_t tag, uint32_t room, int32_t total);

// The unit's own secrets through a load (db_stream_secrets.cpp): kept before
// it, the records the stream holds of them noted, and at its end a secret the
// stream carried as zeros alone given its kept value back (one log line).
void Stream_keep_secrets(db_stream* s);
void Stream_secret_carried(const db_stream* s);
void Stream_restore_secrets();

// The byte order of the record parameter pnum's elements of esize bytes.
void Stream_record_order(db_stream* s, int32_t pnum, int esize);
// A record element in the other byte order (stream and store alike).
inline void Record_reorder(const db_stream* s, uint8_t* out, const uint8_t* in, int esize) {
  if (!s->rec_swapped) {
    // Eight bytes a step: the compiler makes a string move of a copy this
    // short, which takes longer than the bytes.
    int k = 0;
    for (; k + 8 <= esize; k += 8) std::memcpy(out + k, in + k, 8);
    if (k < esize && esize >= 8) {
      std::memcpy(out + esize - 8, in + esize - 8, 8);  // overlaps the word before
      return;
    }
    for (; k < esize; ++k) out[k] = in[k];
    return;
  }
  for (int k = 0; k < esize; ++k) out[k] = in[s->rec_order[k]];
}

// Kinds of text_in_place.
enum : int32_t { TEXT_STRING = 1, TEXT_RECORD = 2 };
// The string just read into prev_elem (len characters, no zero among them)
// stored in place: what Copy_text makes of it.
void Store_string_in_place(db_stream* s, int32_t len);

// ---- Bound cache ------------------------------------------------------------
// Writer: the dimension code of a parameter's bounds (4 + k on a hit, else
// ndims after inserting them).
int Cache_code(db_stream* s, const int32_t bounds[3], int ndims);
// Reader: a new triple of ndims bounds goes in front (slot of the cache);
// a hit moves entry k in front. False for an entry not in use.
void Cache_insert(db_stream* s);
bool Cache_take(db_stream* s, int k);

// ---- The stored image -----------------------------------------------------
// Where a saved parameter's values come from.
struct stream_src {
  uint8_t* value;            // element 0 (null with empty: the default element)
  const uint8_t* row_table;  // row storage: 32-bit locations, one per row
  int32_t bounds[3];         // first index first, 1 beyond ndims
  int32_t ndims;
  int32_t esize;
  int32_t dtype;
  int32_t empty;
};
bool Image_usable();
bool Image_map_built();
int32_t Image_rows();
int32_t Image_row_pnum(int32_t row);
bool Image_row_empty(int32_t row);
// The source of a parameter by image row (pidx: its dictionary index).
bool Image_source(int32_t row, int32_t pidx, stream_src* out);
// Host address of size bytes at an image location, null outside the image.
uint8_t* Image_at(uint32_t location, uint32_t size);
uint8_t Image_scheme();
// A text element of a static row as the stored image holds it (before the
// database is ready); false when the image has no such row.
bool Image_read_text(int32_t pnum, char* out, int size);
// Revision level of a stamped parameter (quik_prl), 0 when none.
int32_t Image_prl(int32_t pidx);

// The default element of a parameter (esize bytes).
void Stream_default_element(int32_t pidx, uint8_t* out);

// Load: the image-header reset, the end processing and the image restore.
void Stream_header_reset(db_stream* s);
int Stream_end_processing(db_stream* s);
// Load mode 5: resolves the current parameter into the image (both passes).
bool Image_resolve(db_stream* s);
// Load mode 5 second pass, at the header: relocation; false: nothing to load.
bool Image_relocate(db_stream* s);
