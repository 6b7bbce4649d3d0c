// Block stream, save side: the selection of a save mode and the state machine
// that writes the stream block by block (see db_stream.h).
#include <cstddef>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/structs.h"
#include "Database/image/db_stream_int.h"
#include "slib/datetime.h"

namespace {

constexpr int32_t THIS_VERSION_CODE = 300000 + DB_VERSION;
constexpr int SECRET_ZEROS = 1024;  // the largest secret that goes out in its own shape

void Reset(db_stream* s) { std::memset(s, 0, offsetof(db_stream, area)); }

// Selection of modes 0..3: the backup set present in the image, every row with
// stored data, or independent and changed parameters.
int32_t Select(db_stream* s, int mode) {
  int32_t count = 0;
  std::memset(s->selection, 2, sizeof s->selection);
  if (mode == SAVE_IMAGE) {
    for (int32_t row = 0; row < Image_rows(); ++row) {
      const int32_t pidx = Db_pidx(Image_row_pnum(row));
      if (pidx < 0 || pidx >= STREAM_MAX_ROWS || s->selection[pidx] == 0) continue;
      if ((parm_defs[pidx].flags_b & FB_LOCALSET_SAVE) && !Image_row_empty(row)) {
        s->selection[pidx] = 0;
        ++count;
      }
    }
    return count;
  }
  for (int32_t pidx = 0; pidx < parm_count && pidx < STREAM_MAX_ROWS; ++pidx) {
    const parm_def& d = parm_defs[pidx];
    bool take = false;
    switch (mode) {
      case SAVE_BACKUP: take = (d.flags_b & FB_LOCALSET_SAVE) && !Image_row_empty(pidx); break;
      case SAVE_ALL: take = !Image_row_empty(pidx); break;
      case SAVE_CHANGES:
        take = (d.flags_a & FA_INDEPENDENT) ||
               ((d.flags_b & FB_STAMP) && Image_prl(pidx) > static_cast<int32_t>(s->since));
        break;
      default: break;
    }
    if (take) {
      s->selection[pidx] = 0;
      ++count;
    }
  }
  return count;
}

int Check_list(const uint16_t* list) {
  const uint16_t n = list[0];
  if (n == 0 || n == 0xFFFF) return DB_LSTLEN;
  for (int i = 1; i <= n; ++i) {
    if (Db_pidx(list[i]) < 0) return DB_PNUM;
    if (i > 1 && list[i] <= list[i - 1]) return DB_LSTORD;
  }
  return DB_AOK;
}

void Write_header(db_stream* s) {
  Put_byte(s, s->scheme);
  Put_byte(s, static_cast<uint8_t>(s->mode));
  Put_byte(s, static_cast<uint8_t>(s->count >> 8));
  Put_byte(s, static_cast<uint8_t>(s->count));
  for (int i = 3; i >= 0; --i) Put_byte(s, static_cast<uint8_t>(s->version_code >> (8 * i)));
  for (uint8_t b : s->date) Put_byte(s, b);
}

// The caller's object as the next parameter; false when it is unusable.
bool Take_object(db_stream* s) {
  const stream_object* o = s->object;
  if (!o || o->ndims > 3 || !o->values) return false;
  std::memset(s->sbounds, 0, sizeof s->sbounds);
  int32_t total = 1;
  for (int i = 0; i < 3; ++i) {
    s->sbounds[i] = i < o->ndims ? o->bounds[i] : 1;
    if (s->sbounds[i] < 1) return false;
    total *= s->sbounds[i];
  }
  int esize = o->esize;
  switch (o->dtype) {
    case ST_BYTE: esize = 1; break;
    case ST_TENTHS:
    case ST_INT:
      if (esize != 2 && esize != 4) return false;
      break;
    case ST_STRING:
      if (esize < 2 || esize > STREAM_MAX_ELEM) return false;
      break;
    case ST_RECORD:
      if (esize < 1 || esize > STREAM_MAX_ELEM) return false;
      break;
    default: return false;
  }
  if (static_cast<uint64_t>(total) * esize > o->capacity) return false;
  s->cur_pnum = o->pnum;
  s->pidx = Db_pidx(o->pnum);
  s->value = o->values;
  s->row_table = nullptr;
  s->rows = 0;
  s->ndims = o->ndims;
  while (s->ndims > 0 && s->sbounds[s->ndims - 1] < 2) --s->ndims;
  s->esize = esize;
  // The stream types map onto stored types of the same class.
  s->dtype = o->dtype == ST_INT      ? static_cast<int>(DT_S32)
             : o->dtype == ST_RECORD ? static_cast<int>(DT_STRUCT)
                                     : static_cast<int>(o->dtype);
  s->empty = 0;
  s->elems_total = total;
  return true;
}

// A secret's values replaced by zeros of the same shape; one that does not
// fit the zeros goes out as its default element alone.
void Redact(db_stream* s) {
  static const uint8_t zeros[SECRET_ZEROS] = {};
  s->row_table = nullptr;
  s->rows = 0;
  if (!s->empty && static_cast<int64_t>(s->elems_total) * s->esize <= SECRET_ZEROS) {
    s->value = const_cast<uint8_t*>(zeros);
    return;
  }
  s->empty = 1;
  s->ndims = 0;
  s->sbounds[0] = s->sbounds[1] = s->sbounds[2] = 1;
  s->elems_total = 1;
  Stream_default_element(s->pidx, s->dflt_scratch);
  s->value = s->dflt_scratch;
}

// The next parameter of the selection and its source; false when none is left.
bool Take_next(db_stream* s) {
  stream_src src;
  bool found = false;
  if (s->mode == SAVE_OBJECT) return Take_object(s);
  while (!found) {
    int32_t row, pidx;
    if (s->mode == SAVE_LIST) {
      if (s->cursor >= s->list_n) return false;
      pidx = Db_pidx(s->list[1 + s->cursor++]);
      row = pidx;
    } else if (s->mode == SAVE_IMAGE) {
      if (s->cursor >= Image_rows()) return false;
      row = s->cursor++;
      pidx = Db_pidx(Image_row_pnum(row));
      if (pidx < 0 || pidx >= STREAM_MAX_ROWS || s->selection[pidx] != 0) continue;
      s->selection[pidx] = 3;  // written once, however often the image names it
    } else {
      if (s->cursor >= parm_count) return false;
      row = pidx = s->cursor++;
      if (pidx >= STREAM_MAX_ROWS || s->selection[pidx] != 0) continue;
    }
    found = Image_source(row, pidx, &src);
    s->pidx = pidx;
    s->row = row;
  }
  s->cur_pnum = parm_defs[s->pidx].pnum;
  s->esize = src.esize;
  s->dtype = src.dtype;
  s->empty = src.empty;
  if (src.empty || (!src.value && !src.row_table)) {
    // No stored data: one element, the default.
    s->empty = 1;
    s->ndims = 0;
    s->sbounds[0] = s->sbounds[1] = s->sbounds[2] = 1;
    Stream_default_element(s->pidx, s->dflt_scratch);
    s->value = s->dflt_scratch;
    s->row_table = nullptr;
    s->rows = 0;
  } else {
    s->ndims = src.ndims;
    for (int i = 0; i < 3; ++i) s->sbounds[i] = src.bounds[i];
    s->value = src.value;
    s->row_table = src.row_table;
    s->rows = src.row_table ? src.bounds[0] : 0;
    s->row_elems = src.row_table ? src.bounds[1] : 0;
    if (src.row_table) Stream_default_element(s->pidx, s->dflt_scratch);
  }
  s->elems_total = s->sbounds[0] * s->sbounds[1] * s->sbounds[2];
  if (s->redact && (Db_is_secret(s->pidx) || Db_is_guarded(s->pidx))) Redact(s);
  return true;
}

void Write_descriptor(db_stream* s) {
  const int32_t pnum = s->cur_pnum;
  const int32_t diff = pnum - s->prev_pnum;
  const int coding = diff == 1 ? 1 : diff == 2 ? 2 : diff >= 3 && diff <= 255 ? 0 : 3;
  int cls = 1;
  switch (s->dtype) {
    case DT_U8: cls = 0; break;
    case DT_TENTHS: cls = 2; break;
    case DT_STRING:
    case DT_STRUCT: cls = 3; break;
    default: break;
  }
  const int dim = s->ndims == 0 ? 0 : Cache_code(s, s->sbounds, s->ndims);
  Put_byte(s, static_cast<uint8_t>(coding << 6 | cls << 4 | dim));
  if (coding == 0) Put_byte(s, static_cast<uint8_t>(diff));
  if (coding == 3) {
    Put_byte(s, static_cast<uint8_t>(pnum >> 8));
    Put_byte(s, static_cast<uint8_t>(pnum));
  }
  s->prev_pnum = pnum;
  if (s->dtype == DT_STRUCT) Stream_record_order(s, pnum, s->esize);
  s->bound_index = dim >= 4 ? -99 : s->ndims - 1;
  s->width = 1;
  s->state = SS_BOUNDS;
}

void Write_bounds(db_stream* s) {
  for (; s->bound_index >= 0; --s->bound_index)
    Put_raw(s, static_cast<uint32_t>(s->sbounds[s->bound_index]));
  if (s->dtype == DT_STRING) {
    Put_raw(s, static_cast<uint32_t>(s->esize));
  } else if (s->dtype == DT_STRUCT) {
    Put_raw(s, 0);
    Put_raw(s, static_cast<uint32_t>(s->esize));
  }
  s->width = 1;
  Flush_run(s);
  s->prev_value = 0;
  s->elem_no = 0;
  s->elem_open = 0;
  s->state = SS_ELEMENTS;
}

// Element e of the current parameter.
inline const uint8_t* Element(db_stream* s, int32_t e) {
  if (!s->row_table) return s->value + static_cast<size_t>(e) * s->esize;
  const int32_t r = e / s->row_elems;
  const uint32_t loc = static_cast<uint32_t>(Le_get(s->row_table + 4 * r, 4, false));
  const uint32_t row_bytes = static_cast<uint32_t>(s->row_elems) * s->esize;
  const uint8_t* row = loc ? Image_at(loc, row_bytes) : nullptr;
  if (!row) return s->dflt_scratch;
  return row + static_cast<size_t>(e % s->row_elems) * s->esize;
}

// Opens a string or record element: false when it repeats the previous one.
bool Open_element(db_stream* s, const uint8_t* p) {
  bool changed = false;
  if (s->dtype == DT_STRING) {
    const int k = static_cast<int>(
        strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(s->esize - 1)));
    changed = s->prev_elem[k] != 0 || std::memcmp(s->prev_elem, p, static_cast<size_t>(k)) != 0;
    if (changed) {
      std::memcpy(s->prev_elem, p, static_cast<size_t>(k));
      s->prev_elem[k] = 0;
    }
    s->elem_len = k;  // characters to write
  } else {
    uint8_t rec[64];
    Record_reorder(s, rec, p, s->esize);
    changed = std::memcmp(rec, s->prev_elem, s->esize) != 0;
    if (changed) std::memcpy(s->prev_elem, rec, s->esize);
    s->elem_len = s->esize;
  }
  if (!changed) return false;
  Flush_elem_run(s);
  s->elem_open = 1;
  s->elem_pos = 0;
  return true;
}

// A number element of stored type DT and element size ES (0: any).
template <int DT, int ES>
inline int32_t Number_of(const uint8_t* p, int esize) {
  if constexpr (DT == DT_U8) {
    return *p;
  } else if constexpr (DT == DT_U16) {
    return p[0] | (p[1] << 8);
  } else if constexpr (DT == DT_S16 || ES == 2) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  } else if constexpr (ES == 4) {
    return Le_get_n<4>(p);
  } else {
    return Le_get(p, esize < 4 ? esize : 4, true);
  }
}

// The numbers of n elements from src, step bytes apart, in one loop with the
// coding state in locals (the bytes written could otherwise alias it): the
// same bytes as element by element. Returns the elements done; fewer than n
// when the block is full.
template <int DT, int ES>
int32_t Write_stretch(db_stream* s, const uint8_t* src, int32_t n, int32_t step) {
  const int es = s->esize;
  uint8_t* out = Stream_buf(s);
  const int32_t limit = s->limit;
  int32_t pos = s->position, prev = s->prev_value, width = s->width, i = 0;
  uint32_t run = s->run;
  for (; i < n; ++i) {
    if constexpr (DT == DT_U8) {
      if (run == 0 && width == 1 && step == 1) {
        i += Copy_plain_raw(src + i, n - i, out, &pos, limit, &prev);
        if (i >= n) break;
      }
    }
    const int32_t v = Number_of<DT, ES>(src + static_cast<size_t>(i) * step, es);
    if (v == prev) {
      ++run;
      continue;
    }
    if (pos >= limit) break;
    if (run) {
      s->position = pos;
      s->run = run;
      Flush_run(s);
      pos = s->position;
      run = 0;
    }
    const uint32_t x = DT == DT_U8 ? static_cast<uint32_t>(v)
                                   : static_cast<uint32_t>(v) - static_cast<uint32_t>(prev);
    prev = v;
    // Most values take one byte at the width already set.
    if (width == 1 && (DT == DT_U8 || x + 128 <= 255) && !Is_tag(static_cast<uint8_t>(x))) {
      out[pos++] = static_cast<uint8_t>(x);
      continue;
    }
    if constexpr (DT == DT_U8) {
      pos = Put_value_at(out, pos, &width, x, Raw_width(x));
    } else {
      pos = Put_value_at(out, pos, &width, x, Delta_width(static_cast<int32_t>(x)));
    }
  }
  s->position = pos;
  s->prev_value = prev;
  s->width = width;
  s->run = run;
  return i;
}

// The numbers of the current parameter, a row at a time in row storage (a
// row not stored is its default element throughout). True when the
// parameter is done, false when the block is full.
template <int DT, int ES>
bool Write_numbers(db_stream* s) {
  const int32_t total = s->elems_total;
  const int es = s->esize;
  while (s->elem_no < total) {
    const int32_t e = s->elem_no;
    const uint8_t* src;
    int32_t n, step = es;
    if (!s->row_table) {
      src = s->value + static_cast<size_t>(e) * es;
      n = total - e;
    } else {
      const int32_t r = e / s->row_elems, k = e % s->row_elems;
      const uint32_t loc = static_cast<uint32_t>(Le_get(s->row_table + 4 * r, 4, false));
      const uint32_t row_bytes = static_cast<uint32_t>(s->row_elems) * es;
      const uint8_t* row = loc ? Image_at(loc, row_bytes) : nullptr;
      n = s->row_elems - k;
      if (row) {
        src = row + static_cast<size_t>(k) * es;
      } else {
        src = s->dflt_scratch;
        step = 0;
      }
    }
    const int32_t done = Write_stretch<DT, ES>(s, src, n, step);
    s->elem_no += done;
    if (done < n) return false;
  }
  Flush_run(s);
  return true;
}

// The bytes of the open string or record element, each as Put_raw writes
// it, in one loop with the coding state in locals. False when the block is
// full first.
bool Write_element_bytes(db_stream* s) {
  uint8_t* out = Stream_buf(s);
  const int32_t limit = s->limit, len = s->elem_len;
  int32_t pos = s->position, prev = s->prev_value, width = s->width, k = s->elem_pos;
  uint32_t run = s->run;
  bool done = true;
  while (k < len) {
    if (run == 0 && width == 1) {
      k += Copy_plain_raw(s->prev_elem + k, len - k, out, &pos, limit, &prev);
      if (k >= len) break;
    }
    if (pos >= limit) {
      done = false;
      break;
    }
    const uint32_t v = s->prev_elem[k++];
    if (v == static_cast<uint32_t>(prev)) {
      ++run;
      continue;
    }
    if (run) {
      s->position = pos;
      s->run = run;
      Flush_run(s);
      pos = s->position;
      run = 0;
    }
    prev = static_cast<int32_t>(v);
    if (width == 1 && !Is_tag(static_cast<uint8_t>(v))) out[pos++] = static_cast<uint8_t>(v);
    else pos = Put_value_at(out, pos, &width, v, Raw_width(v));
  }
  s->position = pos;
  s->prev_value = prev;
  s->width = width;
  s->run = run;
  s->elem_pos = k;
  return done;
}

// Moves elements until the parameter is done (true) or the block is full.
bool Write_elements(db_stream* s) {
  const int es = s->esize;
  switch (s->dtype) {
    case DT_U8: return Write_numbers<DT_U8, 1>(s);
    case DT_U16: return Write_numbers<DT_U16, 2>(s);
    case DT_S16: return Write_numbers<DT_S16, 2>(s);
    case DT_TENTHS:
    case DT_S32:
      return es == 4   ? Write_numbers<DT_S32, 4>(s)
             : es == 2 ? Write_numbers<DT_S32, 2>(s)
                       : Write_numbers<DT_S32, 0>(s);
    case DT_STRING:
    case DT_STRUCT: break;
    default: return Write_numbers<DT_S32, 0>(s);
  }
  for (; s->elem_no < s->elems_total; ++s->elem_no) {
    if (!s->elem_open) {
      if (s->position >= s->limit) return false;
      if (!Open_element(s, Element(s, s->elem_no))) {
        ++s->elem_run;
        continue;
      }
    }
    if (!Write_element_bytes(s)) return false;
    Flush_run(s);
    if (s->dtype == DT_STRING && s->elem_len < s->esize - 1) Put_byte(s, 0);
    s->elem_open = 0;
  }
  Flush_elem_run(s);
  return true;
}

// The steps of one call, until a block is full, the stream ends or an
// object is wanted.
int Save_steps(db_stream* s) {
  for (;;) {
    switch (s->state) {
      case SS_HEADER:
        Stream_reset_coding(s);
        s->cur_pnum = 0;
        s->state = SS_DESCRIPTOR;
        if (s->object) {
          if (!s->object->values || s->object->capacity < STREAM_HEADER_SIZE) return DB_BUFLEN;
          for (int i = 0; i < STREAM_HEADER_SIZE; ++i) Put_byte(s, s->object->values[i]);
          return STREAM_OBJECT;
        }
        Write_header(s);
        break;
      case SS_DESCRIPTOR:
        if (s->position >= s->limit) return STREAM_BLOCK;
        if (s->remaining <= 0 || !Take_next(s)) {
          if (s->object && s->remaining > 0) return DB_BUFLEN;
          Put_byte(s, 0);
          Put_byte(s, 0);
          s->remaining = 0;
          s->state = SS_END;
          break;
        }
        Write_descriptor(s);
        break;
      case SS_BOUNDS:
        if (s->position >= s->limit) return STREAM_BLOCK;
        Write_bounds(s);
        break;
      case SS_ELEMENTS:
        if (!Write_elements(s)) return STREAM_BLOCK;
        --s->remaining;
        s->state = SS_DESCRIPTOR;
        if (s->object) return STREAM_OBJECT;
        break;
      case SS_END:
        if (s->position < s->limit) {
          s->end_position = s->position;
          return STREAM_END;
        }
        return STREAM_BLOCK;
      default: return DB_CRITER;
    }
  }
}

}  // namespace

uint8_t* Db_stream_block(db_stream* s) { return Stream_buf(s); }

int Db_prepare_to_save(db_stream* s, int32_t length, int mode, const void* arg) {
  if (!Image_usable()) return DB_DB;
  if (length < STREAM_MIN_BLOCK || length > STREAM_MAX_BLOCK) return DB_BUFLEN;
  if (mode < SAVE_IMAGE || mode > SAVE_OBJECT) return DB_CRITER;
  if (mode != SAVE_IMAGE && !Image_map_built()) return DB_DB;
  if (mode == SAVE_LIST) {
    if (!arg) return DB_LSTLEN;
    const int r = Check_list(static_cast<const uint16_t*>(arg));
    if (r != DB_AOK) return r;
  }
  if (mode == SAVE_OBJECT && !arg) return DB_CRITER;
  Reset(s);
  s->saving = 1;
  s->length = s->limit = length;
  s->mode = mode;
  s->pidx = s->row = -1;
  s->version = DB_VERSION;
  s->version_code = THIS_VERSION_CODE;
  if (mode == SAVE_IMAGE && arg) {
    const stream_version* v = static_cast<const stream_version*>(arg);
    s->version = v->version;
    s->version_code = v->code;
  }
  s->scheme = Image_scheme();
  date_time now;
  Get_pc_clock(&now);
  const uint8_t date[5] = {now.month, now.day, now.year, now.hour, now.minute};
  std::memcpy(s->date, date, sizeof date);
  switch (mode) {
    case SAVE_LIST:
      s->list = static_cast<const uint16_t*>(arg);
      s->list_n = s->count = s->list[0];
      break;
    case SAVE_OBJECT:
      s->object = static_cast<stream_object*>(const_cast<void*>(arg));
      s->count = parm_count;
      break;
    case SAVE_CHANGES:
      s->since = arg ? *static_cast<const uint16_t*>(arg) : 0;
      s->count = Select(s, mode);
      break;
    default: s->count = Select(s, mode); break;
  }
  s->remaining = s->count;
  s->state = SS_HEADER;
  return DB_AOK;
}

void Db_save_redact_secrets(db_stream* s) {
  if (s->saving) s->redact = 1;
}

int Db_save(db_stream* s) {
  if (!s->saving) return DB_CRITER;
  if (s->block_out) {
    // The full block went out: what ran past it starts the next one.
    const int32_t extra = s->position - s->length;
    std::memmove(Stream_buf(s), Stream_buf(s) + s->length, extra);
    s->position = extra;
    s->block_out = 0;
  }
  const int r = Save_steps(s);
  s->block_out = r == STREAM_BLOCK;
  return r;
}
