// The watch line (see browse_view.h).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "service/browse_elem.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/text_out.h"

namespace {

// Text of a string element or a callback's text: up to NUL, BEL and LF as '.'.
void Add_text(text_out* o, const char* s, size_t n) {
  // Stops at n even when the text has no NUL. The blank added afterwards separates elements, so an
  // empty text still yields one blank.
  for (size_t i = 0; i < n && s[i] && !o->full(); ++i)
    o->add("%c", s[i] == '\a' || s[i] == '\n' ? '.' : s[i]);
  o->add(" ");
}

}  // namespace

void Watch_text(char* out, int32_t number, uint32_t max_len, int32_t* ctx) {
  if (!out || max_len == 0) return;
  out[0] = '\0';
  if (!dbparm.bNewDB) return;
  Init_memory_viewer();
  // max_len counts the NUL, so the text may take one character less and out[o.len] stays inside
  // the buffer even when it is full.
  text_out o{out, max_len - 1};

  // One slot for each dimension in use, outermost first: kinds picks the entry of ctx that
  // supplies the index, bounds is its highest value. Unused slots keep bound 1.
  int kinds[3] = {0, 0, 0}, n = 0;
  int32_t bounds[3] = {1, 1, 1};
  int dtype, mode = -1, esize;
  uint32_t addr;
  int64_t count = 1;
  const diag_view* v = nullptr;
  bool secret = false;
  const int32_t pidx = Db_pidx(number);
  if (pidx >= 0) {
    const parm_def& d = parm_defs[pidx];
    for (int k = 0; k < d.ndims && k < 3; ++k, ++n) {
      kinds[n] = d.dims[k];
      bounds[n] = std::max<int32_t>(1, dim_defs[d.dims[k]].bound);
    }
    dtype = d.dtype;
    esize = d.esize;
    mode = Browse_param_mode(number);
    addr = Db_loc(d.storage);
    secret = Db_is_secret(pidx);
  } else if (number >= 1 && number <= NUM_DIAG_VIEWS) {
    v = &diag_views[number - 1];
    // Dimensions that are 0 are skipped and the rest packed to the front, so n counts only those
    // in use and the loops below need no gaps.
    for (int k = 0; k < 3; ++k)
      if (v->dim[k]) {
        kinds[n] = v->dim[k];
        bounds[n++] = std::max<int32_t>(1, Browse_kind_bound(v->dim[k]));
      }
    dtype = v->kind;
    esize = v->size;
    // View 1 keeps a peek type in kind; the type itself becomes the mode and its table entry gives
    // the data type to read.
    if (number == 1) {
      mode = v->kind;
      dtype = peek_types[v->kind].dtype;
    }
    addr = v->source;
  } else {
    o.add("Invalid Watch Parameter");
    out[o.len] = '\0';
    return;
  }
  int32_t ix[3] = {1, 1, 1};
  int64_t elem = 0;
  for (int k = 0; k < n; ++k) {
    // An index outside the dimension is pulled to the nearest valid one for this line only; ctx is
    // left as it is.
    ix[k] = std::clamp(ctx[kinds[k]], 1, bounds[k]);
    // Row-major position counted from 0. With bounds 4 and 10 and indices 2 and 3, elem goes 1,
    // then 1 * 10 + 2 = 12, and count ends at 40, so elements 12 to 39 can follow.
    elem = elem * bounds[k] + (ix[k] - 1);
    count *= bounds[k];
  }
  const bool text_view = v && (dtype == DV_ELEMENT_TEXT || dtype == DV_PAGE);
  // Text views get their text from the callback, by index, so no address is worked out for them.
  if (!text_view) addr += static_cast<uint32_t>(elem * esize);

  o.add("%d", number);
  for (int k = 0; k < n; ++k) o.add("%c%d", k == 0 ? '[' : ',', ix[k]);
  if (n) o.add("]");
  // A structure is watched byte by byte, from the byte chosen by ctx[0]. For esize 8, elem 2 and
  // byte 3, elem becomes 2 * 8 + 2 = 18, the address moves on by 2 and each step then reads one
  // byte.
  if (dtype == DT_STRUCT && esize > 0) {
    const int32_t byte = std::clamp(ctx[0], 1, esize);
    o.add("(%d)", byte);
    count *= esize;
    elem = elem * esize + (byte - 1);
    addr += static_cast<uint32_t>(byte - 1);
    esize = 1;
  }
  o.add("=");
  const size_t values = o.len;
  // The name and indices are shown, but the function returns before the value is read.
  if (secret) {
    o.add("****");
    out[o.len] = '\0';
    return;
  }
  view_state.view_stop = false;
  // Shows the chosen element and as many after it as fit the line.
  for (int64_t e = elem; e < count && !o.full() && !view_state.view_stop; ++e) {
    if (dtype == DV_ELEMENT_TEXT || dtype == DV_PAGE) {
      view_state.view_text[0] = '\0';
      if (v->callback) v->callback(ix[0], ix[1], ix[2]);
      else view_state.view_stop = true;
      Add_text(&o, view_state.view_text, VIEW_TEXT_SIZE);
      if (dtype == DV_PAGE) break;
      // The indices advance like an odometer, the last slot fastest.
      for (int k = n - 1; k >= 0; --k) {
        if (++ix[k] <= bounds[k]) break;
        ix[k] = 1;
      }
      continue;
    }
    uint8_t b[256] = {};
    if (!Peek_read(b, addr, static_cast<uint32_t>(esize))) {
      // Drops the values already printed, so the message stands directly after the equals sign.
      o.len = values;
      o.add("Out of Bounds");
      break;
    }
    addr += static_cast<uint32_t>(esize);
    const int32_t x = Browse_elem_int(b, dtype, mode, esize);
    switch (dtype) {
      case DT_U8:
        if (mode == PT_CHAR) o.add("%c", b[0] == 0 || b[0] == '\a' || b[0] == '\n' ? '.' : b[0]);
        else o.add("%d ", x);
        break;
      case DT_TENTHS: o.add("%0.1f ", x / 10.0); break;
      case DT_S32:
        if (mode == PT_DWORD) o.add("%u ", static_cast<uint32_t>(x));
        else if (mode == PT_POINTER && x == 0) o.add("NULL ");
        else if (mode == PT_POINTER) o.add("%X ", static_cast<uint32_t>(x));
        else o.add("%d ", x);
        break;
      case DT_STRING:
        // The last byte of the element is left out; max keeps an esize of 0 from turning into a
        // huge size_t.
        Add_text(&o, reinterpret_cast<const char*>(b), static_cast<size_t>(std::max(0, esize - 1)));
        break;
      default: o.add("%d ", x); break;
    }
  }
  out[o.len] = '\0';
}
