// Small helpers the value initialisers share: the element's indices, the
// element buffer of texts and records, and little-endian writes into it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"

// The element's one-based index in the parameter's dimension pos (0..2), read
// from the slot of that dimension's kind; 0 when the parameter has fewer
// dimensions. Initialisers go by position, so they serve their parameter
// whichever kind of the same bound its row names.
inline int32_t Init_ix(const put_ctx* c, int pos) {
  const parm_def& d = parm_defs[c->pidx];
  if (!c->dim_ctx || pos < 0 || pos >= d.ndims) return 0;
  return c->dim_ctx[d.dims[pos]];
}
inline uint8_t* Init_buf(put_ctx* c) { return static_cast<uint8_t*>(c->val.p); }
inline int Init_esize(const put_ctx* c) { return parm_defs[c->pidx].esize; }

// A text into the element, cut to the element size and NUL-terminated.
inline void Init_text(put_ctx* c, const char* text) {
  const int es = Init_esize(c);
  if (es <= 0) return;
  std::snprintf(reinterpret_cast<char*>(Init_buf(c)), static_cast<size_t>(es), "%s", text);
}

// An s16 at a byte offset of a record element, little-endian.
inline void Init_s16(put_ctx* c, int off, int16_t v) {
  if (off + 2 > Init_esize(c)) return;
  uint8_t* p = Init_buf(c) + off;
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
// Bytes first..last of a record element set to v.
inline void Init_fill(put_ctx* c, int first, int last, uint8_t v) {
  if (last >= Init_esize(c)) last = Init_esize(c) - 1;
  if (first <= last) std::memset(Init_buf(c) + first, v, static_cast<size_t>(last - first + 1));
}
