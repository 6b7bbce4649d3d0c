// Block stream, load side: which parameters a load takes, and how a decoded
// element is stored: into the caller's object, raw into the image (mode 5),
// or into the database with conversion, range checks and re-indexing.
#include <bit>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/image/db_stream_int.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "slib/tasks.h"
#include "slib/util.h"

uint8_t db_load_marks[STREAM_MAX_ROWS];

namespace {

// Stream type of a dictionary type (the same values where the types agree).
int Stream_type_of(int dtype) {
  switch (dtype) {
    case DT_U8: return ST_BYTE;
    case DT_TENTHS: return ST_TENTHS;
    case DT_S32: return ST_INT;
    case DT_STRING: return ST_STRING;
    case DT_STRUCT: return ST_RECORD;
    default: return -1;
  }
}

bool Is_text_type(int stype) { return stype == ST_STRING || stype == ST_RECORD; }

// Bytes one element takes in an object record.
int Object_esize(const db_stream* s) { return s->dtype == ST_BYTE ? 1 : s->esize; }

// Dictionary bounds, first index first, 1 beyond its dimensions; the number of
// dimensions counted as a stored row counts them (trailing bounds of 1 drop).
int Dict_bounds(const parm_def& d, int32_t out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = i < d.ndims ? dim_defs[d.dims[i]].bound : 1;
  int n = d.ndims;
  while (n > 0 && out[n - 1] < 2) --n;
  return n;
}

// Text of at most n characters, never ending in half a two-byte character;
// zeros to dst[n].
void Copy_text(uint8_t* dst, const uint8_t* src, int n) {
  // Only a text of n characters can end in half of one: a shorter one is
  // moved as it stands.
  if (n > 0) {
    const size_t len = strnlen(reinterpret_cast<const char*>(src), static_cast<size_t>(n));
    if (len < static_cast<size_t>(n)) {
      std::memcpy(dst, src, len);
      std::memset(dst + len, 0, static_cast<size_t>(n) - len + 1);
      return;
    }
  }
  Str_copy_mb(reinterpret_cast<char*>(dst), reinterpret_cast<const char*>(src), n);
}

void Mark(db_stream* s) {
  if (s->pidx >= 0 && s->pidx < STREAM_MAX_ROWS) db_load_marks[s->pidx] = 1;
}

// The database element the current stream element goes to; -1 to drop it.
int32_t Dest_element(const db_stream* s) {
  if (!s->bounds_differ) return s->elem_no;
  int32_t idx[3];
  int32_t k = s->elem_no;
  for (int i = 2; i >= 0; --i) {
    idx[i] = k % s->sbounds[i];
    k /= s->sbounds[i];
  }
  for (int i = 0; i < 3; ++i)
    if (idx[i] >= s->dbounds[i]) return -1;
  return (idx[0] * s->dbounds[1] + idx[1]) * s->dbounds[2] + idx[2];
}

// Numeric rows that earlier databases stored as text: a stored decimal text
// loads as its number (the view password was a 16-byte text).
bool Was_text(int32_t pnum) { return pnum == syst_auth_view_password; }

// Text rows that earlier databases stored as a number: a value other than 0
// loads as its decimal text (a pack's name was one byte a rack).
bool Was_number(int32_t pnum) { return pnum == refr_oil_type; }

// Rows that earlier databases kept as one element for every row of their
// first index: the element is stored into each row that showed it. The
// destinations' number was one text, which each network destination
// (4..7) showed as its address.
struct one_for_rows {
  int32_t pnum, first, last;
};
constexpr one_for_rows ONE_FOR_ROWS[] = {{comm_phone_number, 4, 7}};

const one_for_rows* Was_one_for_rows(const db_stream* s, const parm_def& d) {
  if (!s->bounds_differ || s->ndims != 0 || d.ndims != 1) return nullptr;
  for (const one_for_rows& o : ONE_FOR_ROWS)
    if (o.pnum == d.pnum) return &o;
  return nullptr;
}

// Rows that earlier databases kept as one text for every destination and
// schedule (the dial-out schedules' times and masks): a text of the row's
// form loads into each element; any other text leaves the defaults.
struct one_text_for_all {
  int32_t pnum;
  bool time;  // hhmm, or hh:mm; else a decimal number
};
constexpr one_text_for_all ONE_TEXT_FOR_ALL[] = {{comm_phone_sched_start, true},
                                                 {comm_phone_sched_stop, true},
                                                 {comm_phone_sched_days, false},
                                                 {comm_phone_sched_hdays, false}};

const one_text_for_all* Was_one_text_for_all(const db_stream* s, const parm_def& d) {
  if (s->dtype != ST_STRING || s->ndims != 0 || d.ndims == 0) return nullptr;
  for (const one_text_for_all& o : ONE_TEXT_FOR_ALL)
    if (o.pnum == d.pnum) return &o;
  return nullptr;
}

// A text of digits (blanks around them allowed, at most 9 digits) as its
// number; false for anything else, an empty text included.
bool Decimal_text(const uint8_t* t, int n, int64_t* out) {
  int i = 0;
  while (i < n && t[i] == ' ') ++i;
  int64_t v = 0;
  int digits = 0;
  for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (++digits > 9) return false;
    v = v * 10 + (t[i] - '0');
  }
  while (i < n && t[i] == ' ') ++i;
  if (digits == 0 || (i < n && t[i] != 0)) return false;
  *out = v;
  return true;
}

// A time of day as hhmm: "hhmm" or "h:mm"/"hh:mm" (blanks around allowed),
// hours below 24 and minutes below 60; false for anything else.
bool Time_text(const uint8_t* t, int n, int64_t* out) {
  char c[24];
  int k = 0;
  for (int i = 0; i < n && t[i] && k < 23; ++i)
    if (t[i] != ' ') c[k++] = static_cast<char>(t[i]);
  c[k] = 0;
  int64_t h = 0, m = 0;
  const char* colon = std::strchr(c, ':');
  if (colon) {
    const int hl = static_cast<int>(colon - c);
    if (!Decimal_text(reinterpret_cast<const uint8_t*>(c), hl, &h) || hl > 2 ||
        std::strlen(colon + 1) != 2 ||
        !Decimal_text(reinterpret_cast<const uint8_t*>(colon + 1), 2, &m))
      return false;
  } else {
    int64_t x = 0;
    if (!Decimal_text(reinterpret_cast<const uint8_t*>(c), k, &x)) return false;
    h = x / 100;
    m = x % 100;
  }
  if (h > 23 || m > 59) return false;
  *out = h * 100 + m;
  return true;
}

// A number into a numeric parameter: converted between tenths and whole
// numbers, replaced by the default (or the initialiser's value) when the
// stream held text, or a value other than the default outside the range.
// True when the value was replaced.
bool Store_number_into(db_stream* s, const parm_def& d, int32_t e, int64_t x, bool from_text) {
  uint8_t* p = s->value + static_cast<size_t>(e) * d.esize;
  bool replace = from_text;
  if (!replace) {
    if (s->dtype == ST_TENTHS && d.dtype != DT_TENTHS) x = x >= 0 ? (x + 5) / 10 : (x - 5) / 10;
    else if (s->dtype != ST_TENTHS && d.dtype == DT_TENTHS) x *= 10;
    replace = !Db_value_admitted(x, d.dflt, d.min, d.max);
  }
  if (replace) {
    Db_init_element(s->pidx, e, p);
    Mark(s);
    return true;
  }
  Le_put(p, d.esize < 4 ? d.esize : 4, static_cast<int32_t>(x));
  return false;
}

// A string or record element (src, n bytes; strings end at their NUL) into a
// text or record parameter; characters outside the range become the default
// character.
void Store_text_into(db_stream* s, const parm_def& d, int32_t e, const uint8_t* src, int n) {
  uint8_t* p = s->value + static_cast<size_t>(e) * d.esize;
  const uint8_t fill = static_cast<uint8_t>(d.dflt);
  const int take =
      d.dtype == DT_STRING ? (n < d.esize - 1 ? n : d.esize - 1) : (n < d.esize ? n : d.esize);
  int i = 0;
  // A range that holds every character (1..255; 0 too in a record) moves
  // the element as it stands.
  if (d.min <= (d.dtype == DT_STRING ? 1 : 0) && d.max >= 255) {
    i = d.dtype == DT_STRING ? static_cast<int>(strnlen(reinterpret_cast<const char*>(src),
                                                        static_cast<size_t>(take)))
                             : take;
    std::memcpy(p, src, static_cast<size_t>(i));
  }
  for (; i < take; ++i) {
    uint8_t c = src[i];
    if (d.dtype == DT_STRING && c == 0) break;
    if (!Db_value_admitted(c, fill, d.min, d.max)) {
      c = fill;
      Mark(s);
    }
    p[i] = c;
  }
  std::memset(p + i, d.dtype == DT_STRING ? 0 : fill, d.esize - i);
}

// Writes one element raw into the image (load mode 5).
void Store_raw(db_stream* s, int32_t v, const uint8_t* elem) {
  const int se = s->store_esize;
  uint8_t* p;
  if (s->row_table) {
    const int32_t r = s->elem_no / s->row_elems;
    const uint32_t loc = static_cast<uint32_t>(Le_get(s->row_table + 4 * r, 4, false));
    const uint32_t row_bytes = static_cast<uint32_t>(s->row_elems) * se;
    uint8_t* row = loc ? Image_at(loc, row_bytes) : nullptr;
    if (!row) return;
    p = row + static_cast<size_t>(s->elem_no % s->row_elems) * se;
  } else {
    p = s->value + static_cast<size_t>(s->elem_no) * se;
  }
  if (!elem) {
    Le_put(p, se == 1 ? 1 : se == 2 ? 2 : 4, v);
  } else if (s->dtype == ST_STRING) {
    Copy_text(p, elem, (s->esize < se ? s->esize : se) - 1);
  } else {
    std::memcpy(p, elem, s->esize < se ? s->esize : se);
  }
}

}  // namespace

void Stream_default_element(int32_t pidx, uint8_t* out) {
  std::memset(out, 0, STREAM_MAX_ELEM + 1);
  Db_init_element(pidx, 0, out);
}

void Stream_select(db_stream* s) {
  std::memset(s->selection, 2, sizeof s->selection);
  for (int32_t pidx = 0; pidx < parm_count && pidx < STREAM_MAX_ROWS; ++pidx) {
    const parm_def& d = parm_defs[pidx];
    const int32_t pnum = d.pnum;
    const bool attribute = pnum == parm_addr || pnum == parm_count_pnum ||
                           (pnum >= parm_number && pnum <= parm_dbfcache);
    uint8_t sel = 2;
    switch (s->load_mode) {
      case LOAD_BACKUP: sel = (d.flags_b & FB_LOCALSET_SAVE) ? 0 : 2; break;
      case LOAD_LOCAL: sel = (d.flags_a & FA_H) ? 1 : (d.flags_b & FB_LOCALSET_LOAD) ? 0 : 2; break;
      case LOAD_ALL:
        sel = pnum == parm_addr || (pnum > parm_number && pnum <= parm_dbfcache) ? 2 : 0;
        break;
      case LOAD_STAMPED: sel = (d.flags_b & FB_STAMP) ? 0 : 2; break;
      case LOAD_LOADABLE: sel = (d.flags_b & FB_LOADABLE) ? 0 : 2; break;
      case LOAD_IMAGE: sel = (attribute == !s->image_pass) ? 0 : 2; break;
      default: break;
    }
    s->selection[pidx] = sel;
  }
}

void Stream_before_load(db_stream* s) {
  Stream_keep_secrets(s);
  if (s->load_mode == LOAD_LOADABLE) {
    std::memset(db_load_marks, 0, sizeof db_load_marks);
    return;
  }
  if (!Is_role_unit()) return;
  // Every parameter not kept goes back to its default before it is read. A
  // reset depends on the dictionary alone, never on other stored values, so
  // it may as well come later: it is owed until the parameter's record is
  // read (a record that writes every element makes it needless) and paid
  // for the rest when the load ends. (Object mode stores nothing and never
  // comes here.)
  for (int32_t pidx = 0; pidx < parm_count && pidx < STREAM_MAX_ROWS; ++pidx) {
    if (s->selection[pidx] == 1) continue;
    s->reset_owed[pidx] = 1;
    ++s->resets_owed;
    db_load_marks[pidx] = 1;
  }
}

void Stream_pay_resets(db_stream* s) {
  for (int32_t pidx = 0; s->resets_owed > 0 && pidx < parm_count && pidx < STREAM_MAX_ROWS;
       ++pidx) {
    const uint8_t owed = s->reset_owed[pidx];
    if (!owed) continue;
    s->reset_owed[pidx] = 0;
    --s->resets_owed;
    if (owed == 1) {
      Db_init_parm(pidx, 2);
      continue;
    }
    // A record cut short: the elements it did not reach.
    const parm_def* pd = &parm_defs[pidx];
    const int32_t count = Db_elem_count(pd);
    for (int32_t e = s->elem_no; e < count; ++e) Db_init_element(pidx, e, Db_elem_ptr(pd, e));
  }
}

void Stream_record_done(db_stream* s) {
  if (s->pidx >= 0 && s->reset_owed[s->pidx] == 2) {
    s->reset_owed[s->pidx] = 0;
    --s->resets_owed;
  }
}

bool Stream_resolve(db_stream* s) {
  s->taken = 0;
  s->direct = 0;
  s->value = nullptr;
  s->row_table = nullptr;
  s->rows = 0;
  s->bounds_differ = 0;
  s->text_in_place = 0;
  const int32_t pidx = Db_pidx(s->pnum_acc);
  s->pidx = pidx < STREAM_MAX_ROWS ? pidx : -1;
  s->cur_pnum = s->pnum_acc;
  if (s->dtype == ST_RECORD) Stream_record_order(s, s->pnum_acc, s->esize);
  if (s->check_only) return true;
  if (s->load_mode == LOAD_IMAGE) {
    s->taken = Image_resolve(s);
    return !s->fault;
  }
  if (s->pidx < 0 || s->selection[s->pidx] != 0) return true;
  if (s->object) {
    stream_object* o = s->object;
    const uint64_t size = static_cast<uint64_t>(s->elems_total) * Object_esize(s);
    if (!o->values || size > o->capacity) {
      s->fault = DB_BUFLEN;
      return false;
    }
    o->pnum = static_cast<uint16_t>(s->pnum_acc);
    o->dtype = static_cast<uint8_t>(s->dtype);
    o->esize = static_cast<uint8_t>(s->esize);
    o->ndims = static_cast<uint8_t>(s->ndims);
    for (int i = 0; i < 3; ++i)
      o->bounds[i] = static_cast<uint16_t>(i < s->ndims ? s->sbounds[i] : 0);
    s->taken = 1;
    return true;
  }
  Stream_secret_carried(s);
  const parm_def& d = parm_defs[s->pidx];
  const int dnd = Dict_bounds(d, s->dbounds);
  bool agree = dnd == s->ndims;
  for (int i = 0; i < s->ndims && agree; ++i) agree = s->dbounds[i] == s->sbounds[i];
  if (agree) {
    if (s->load_mode == LOAD_LOADABLE) db_load_marks[s->pidx] = 1;
    else if (Stream_type_of(d.dtype) == s->dtype) db_load_marks[s->pidx] = 0;
  } else {
    if (s->load_mode == LOAD_LOADABLE) {
      Db_init_parm(s->pidx, 0);
      db_load_marks[s->pidx] = 1;
    }
    for (int i = 0; i < 3; ++i)
      s->ebounds[i] = s->sbounds[i] > s->dbounds[i] ? s->sbounds[i] : s->dbounds[i];
    s->bounds_differ = 1;
  }
  s->value = Db_elem_ptr(&d, 0);
  s->taken = 1;
  if (s->reset_owed[s->pidx] == 1) {
    // Whole when every element lands in place at its full size, and the
    // values replaced on the way are made as the reset would make them.
    const bool whole = !s->bounds_differ && Hook_init_of(s->pidx) == d.initialiser &&
                       (Is_text_type(Stream_type_of(d.dtype)) || d.esize <= 4);
    if (whole) {
      s->reset_owed[s->pidx] = 2;
    } else {
      Db_init_parm(s->pidx, 2);
      s->reset_owed[s->pidx] = 0;
      --s->resets_owed;
    }
  }
  if (!s->bounds_differ && d.esize == s->esize) {
    if (s->dtype == ST_STRING && d.dtype == DT_STRING && d.min <= 1 && d.max >= 255)
      s->text_in_place = TEXT_STRING;
    else if (s->dtype == ST_RECORD && d.dtype == DT_STRUCT && d.min <= 0 && d.max >= 255)
      s->text_in_place = TEXT_RECORD;
  }
  if (!s->bounds_differ && !Is_text_type(Stream_type_of(d.dtype)) && !Is_text_type(s->dtype)) {
    s->direct = 1;
    s->conv = s->dtype == ST_TENTHS && d.dtype != DT_TENTHS   ? 1
              : s->dtype != ST_TENTHS && d.dtype == DT_TENTHS ? 2
                                                              : 0;
    s->d_esize = d.esize;
    s->d_dflt = d.dflt;
    s->d_min = d.min;
    s->d_max = d.max;
  }
  return true;
}

void Stream_store_number(db_stream* s, int32_t v) {
  if (s->object) {
    uint8_t* p = s->object->values + static_cast<size_t>(s->elem_no) * Object_esize(s);
    Le_put(p, Object_esize(s), v);
    return;
  }
  if (s->load_mode == LOAD_IMAGE) {
    Store_raw(s, v, nullptr);
    return;
  }
  const int32_t e = Dest_element(s);
  if (e < 0) return;
  const parm_def& d = parm_defs[s->pidx];
  if (Is_text_type(Stream_type_of(d.dtype))) {
    if (v != 0 && d.dtype == DT_STRING && Was_number(d.pnum)) {
      char t[12];
      const int n = std::snprintf(t, sizeof t, "%d", static_cast<int>(v));
      Store_text_into(s, d, e, reinterpret_cast<const uint8_t*>(t), n);
      return;
    }
    Db_init_element(s->pidx, e, s->value + static_cast<size_t>(e) * d.esize);
    Mark(s);
    return;
  }
  Store_number_into(s, d, e, v, false);
}

void Stream_store_run(db_stream* s, int32_t v, int32_t n) {
  const int32_t first = s->elem_no;
  if (!s->object && s->load_mode != LOAD_IMAGE && !s->bounds_differ) {
    const parm_def& d = parm_defs[s->pidx];
    if (!Is_text_type(Stream_type_of(d.dtype))) {
      // The value converts the same way every time: store it once and copy,
      // unless an initialiser makes each replaced element of its own.
      const bool per_element = Store_number_into(s, d, first, v, false) && Hook_init_of(s->pidx);
      const uint8_t* p = s->value + static_cast<size_t>(first) * d.esize;
      for (int32_t e = 1; e < n; ++e) {
        if (per_element) Store_number_into(s, d, first + e, v, false);
        else std::memcpy(s->value + static_cast<size_t>(first + e) * d.esize, p, d.esize);
      }
      return;
    }
  }
  for (int32_t e = 0; e < n; ++e) {
    s->elem_no = first + e;
    Stream_store_number(s, v);
  }
  s->elem_no = first;
}

void Store_string_in_place(db_stream* s, int32_t len) {
  uint8_t* p = s->value + static_cast<size_t>(s->elem_no) * s->esize;
  const int32_t n = s->esize - 1;
  // Only a text of n characters can end in half of one.
  if (len >= n) {
    Copy_text(p, s->prev_elem, n);
    return;
  }
  // The characters and the zeros after them a word at a time, the last word
  // overlapping the one before: a call to copy a dozen bytes costs more than
  // the bytes.
  const uint8_t* src = s->prev_elem;
  const int32_t es = s->esize;
  if (std::endian::native == std::endian::little && es >= 8) {
    auto word = [&](int32_t k) {
      uint64_t w = 0;
      if (k < len) {
        std::memcpy(&w, src + k, 8);
        if (len - k < 8) w &= (uint64_t{1} << (8 * (len - k))) - 1;
      }
      std::memcpy(p + k, &w, 8);
    };
    int32_t k = 0;
    for (; k + 8 <= es; k += 8) word(k);
    if (k < es) word(es - 8);
    return;
  }
  for (int32_t k = 0; k < es; ++k) p[k] = k < len ? src[k] : 0;
}

void Stream_store_element(db_stream* s, const uint8_t* wire) {
  // Into a parameter of the same element size whose range holds every
  // character: the clean element is what is stored, so it is made in place.
  if (s->text_in_place == TEXT_STRING) {
    Copy_text(s->value + static_cast<size_t>(s->elem_no) * s->esize, wire, s->esize - 1);
    return;
  }
  if (s->text_in_place == TEXT_RECORD) {
    Record_reorder(s, s->value + static_cast<size_t>(s->elem_no) * s->esize, wire, s->esize);
    return;
  }
  // A clean element: a string's characters and zeros, a record in host order.
  uint8_t* elem = s->cur_elem;
  std::memset(elem, 0, sizeof s->cur_elem);
  if (s->dtype == ST_STRING) {
    Copy_text(elem, wire, s->esize - 1);
  } else {
    Record_reorder(s, elem, wire, s->esize);
  }
  if (s->object) {
    uint8_t* p = s->object->values + static_cast<size_t>(s->elem_no) * s->esize;
    if (s->dtype == ST_STRING) Copy_text(p, elem, s->esize - 1);
    else std::memcpy(p, elem, s->esize);
    return;
  }
  if (s->load_mode == LOAD_IMAGE) {
    Store_raw(s, 0, elem);
    return;
  }
  const int32_t e = Dest_element(s);
  if (e < 0) return;
  const parm_def& d = parm_defs[s->pidx];
  if (!Is_text_type(Stream_type_of(d.dtype))) {
    // A row that was text and is now a number keeps a stored decimal text.
    int64_t x = 0;
    if (const one_text_for_all* o = Was_one_text_for_all(s, d)) {
      const bool ok = o->time ? Time_text(elem, s->esize, &x) : Decimal_text(elem, s->esize, &x);
      const int32_t n = Db_elem_count(&d);
      for (int32_t k = 0; k < n; ++k) Store_number_into(s, d, k, x, !ok);
      return;
    }
    if (s->dtype == ST_STRING && Was_text(d.pnum) && Decimal_text(elem, s->esize, &x))
      Store_number_into(s, d, e, x, false);
    else Store_number_into(s, d, e, 0, true);
    return;
  }
  if (const one_for_rows* o = Was_one_for_rows(s, d)) {
    for (int32_t r = o->first; r <= o->last; ++r) Store_text_into(s, d, r - 1, elem, s->esize);
    return;
  }
  Store_text_into(s, d, e, elem, s->esize);
}
