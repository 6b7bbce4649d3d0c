// Field accessors of record parameters and the byte-order conversion.
#include "Database/engine/structs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/units_display.h"

namespace {

// Bytes of a numeric field that the 32-bit work value holds.
inline int num_bytes(const fld_def* f) { return f->size < 4 ? f->size : 4; }

uint32_t load(const uint8_t* rec, const fld_def* f) {
  const uint8_t* p = rec + f->offset;
  uint32_t w = 0;
  for (int i = num_bytes(f) - 1; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

void store(uint8_t* rec, const fld_def* f, uint32_t w) {
  uint8_t* p = rec + f->offset;
  for (int i = 0; i < num_bytes(f); ++i, w >>= 8) p[i] = static_cast<uint8_t>(w);
}

inline int32_t sext16(uint32_t w) { return static_cast<int16_t>(static_cast<uint16_t>(w)); }

inline int32_t round_units(int32_t t) {
  const int64_t v = t >= 0 ? (int64_t{t} + 5) / 10 : (int64_t{t} - 5) / 10;
  return static_cast<int32_t>(v);
}

// The field's value as stored: for tenths the count of tenths. *ok false for a
// type the accessors do not read.
int32_t raw_value(const uint8_t* rec, const fld_def* f, bool* ok) {
  *ok = true;
  const uint32_t w = load(rec, f);
  if (f->mask == 0) {
    switch (f->ftype) {
      case FT_U8: return static_cast<int32_t>(w & 0xFF);
      case FT_U16: return static_cast<int32_t>(w & 0xFFFF);
      case FT_S16: return sext16(w);
      case FT_S32: return static_cast<int32_t>(w);
      case FT_TENTHS: return f->size == 2 ? sext16(w) : static_cast<int32_t>(w);
      default: *ok = false; return 0;
    }
  }
  const uint32_t m = f->mask;
  switch (f->ftype) {
    case FT_U8: return static_cast<int32_t>((w & m & 0xFF) >> f->shift);
    case FT_U16: return static_cast<int32_t>((w & m) >> f->shift);
    case FT_S16: return sext16((w & m) >> f->shift);
    case FT_S32: return static_cast<int32_t>((w & m) >> f->shift);
    case FT_TENTHS:
      return f->size == 2 ? sext16((w & m) >> f->shift) : static_cast<int32_t>((w & m) >> f->shift);
    default: *ok = false; return 0;
  }
}

bool writable(const fld_def* f) {
  return f->ftype == FT_U8 || f->ftype == FT_U16 || f->ftype == FT_S16 || f->ftype == FT_S32 ||
         f->ftype == FT_TENTHS;
}

// Writes a value already scaled to the stored unit (tenths for tenths fields).
void put_scaled(uint32_t v, uint8_t* rec, const fld_def* f) {
  if (f->mask == 0) {
    store(rec, f, v);
    return;
  }
  uint32_t w = load(rec, f);
  w = (w & ~static_cast<uint32_t>(f->mask)) | (v << f->shift);
  store(rec, f, w);
}

}  // namespace

const struct_def* Db_struct_of(int32_t pnum) {
  return static_cast<const struct_def*>(Db_struct_desc(pnum));
}

const fld_def* Db_struct_field(const struct_def* sd, int n) {
  if (!sd || n < 1 || n > sd->count) return nullptr;
  return &sd->fields[n - 1];
}

int32_t Db_struct_get_int(const uint8_t* rec, const fld_def* f) {
  bool ok;
  const int32_t v = raw_value(rec, f, &ok);
  if (!ok) return 0;
  return f->ftype == FT_TENTHS ? round_units(v) : v;
}

float Db_struct_get_float(const uint8_t* rec, const fld_def* f) {
  bool ok;
  const int32_t v = raw_value(rec, f, &ok);
  if (!ok) return 0.0f;
  return f->ftype == FT_TENTHS ? static_cast<float>(v) / 10.0f : static_cast<float>(v);
}

int Db_struct_put_int(int32_t v, uint8_t* rec, const fld_def* f) {
  if (!writable(f)) return 5;
  uint32_t u = static_cast<uint32_t>(v);
  if (f->ftype == FT_TENTHS) u *= 10u;  // wraps like the stored width
  put_scaled(u, rec, f);
  return 0;
}

int Db_struct_put_float(float x, uint8_t* rec, const fld_def* f) {
  if (!writable(f)) return 5;
  // A value that is no number or beyond 32 bits has no stored form: refused,
  // the record is left as it is.
  if (!std::isfinite(x)) return 6;
  double d;
  if (f->ftype == FT_TENTHS) d = (static_cast<double>(x) + (x < 0 ? -0.05 : 0.05)) * 10.0;
  else d = static_cast<double>(x) + (x < 0 ? -0.5 : 0.5);
  if (!(d > -2147483649.0 && d < 2147483648.0)) return 6;
  put_scaled(static_cast<uint32_t>(static_cast<int32_t>(d)), rec, f);
  return 0;
}

void Db_struct_get_text(char* out, const uint8_t* rec, const fld_def* f) {
  if (f->size == 0) return;
  std::memcpy(out, rec + f->offset, f->size);
  out[f->size - 1] = 0;
}

void Db_struct_get_raw(uint8_t* out, const uint8_t* rec, const fld_def* f) {
  std::memcpy(out, rec + f->offset, f->size);
}

int Db_struct_put_text(const char* text, uint8_t* rec, const fld_def* f) {
  if (f->size == 0) return 0;
  // Up to the text's own end: a shorter text is never read beyond its NUL.
  size_t n = 0;
  while (n + 1 < f->size && text[n]) ++n;
  std::memcpy(rec + f->offset, text, n);
  std::memset(rec + f->offset + n, 0, f->size - n);
  return 0;
}

int Db_struct_put_raw(const uint8_t* bytes, uint8_t* rec, const fld_def* f) {
  std::memcpy(rec + f->offset, bytes, f->size);
  return 0;
}

int Db_swap_struct(uint8_t* rec, const struct_def* sd, int len) {
  if (!sd) return 5;
  // A field is converted when it lies within the first len bytes. Bit fields
  // share their byte, so the check is by the field's end, not by a running
  // sum of sizes.
  for (int i = 0; i < sd->count; ++i) {
    const fld_def* f = &sd->fields[i];
    if (f->offset + f->size > len) continue;
    int width = 0;
    switch (f->ftype) {
      case FT_U16:
      case FT_S16: width = 2; break;
      case FT_S32:
      case FT_TENTHS4: width = 4; break;
      case FT_TENTHS: width = f->size == 2 ? 2 : 4; break;
      default: break;
    }
    if (width == 0 || f->size < width) continue;
    uint8_t* p = rec + f->offset;
    for (int a = 0, b = width - 1; a < b; ++a, --b) {
      const uint8_t t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
  }
  return 0;
}

void Db_struct_field_text(char* out, size_t size, const uint8_t* rec, const struct_def* sd, int n) {
  if (size == 0) return;
  out[0] = 0;
  const fld_def* f = Db_struct_field(sd, n);
  if (!f) return;
  if (f->ftype == FT_TEXT) {
    const size_t len = f->size < size ? f->size : size;
    if (len == 0) return;
    std::memcpy(out, rec + f->offset, len);
    out[len - 1] = 0;
    return;
  }
  if (f->ftype == FT_TENTHS) {
    std::snprintf(out, size, "%.1f",
                  static_cast<double>(Units_to_display(Db_struct_get_float(rec, f), f->vkind)));
    return;
  }
  std::snprintf(out, size, "%d", Db_struct_get_int(rec, f));
}
