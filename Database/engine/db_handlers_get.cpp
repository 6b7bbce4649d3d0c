// The 7 x 7 read handlers [dtype][form]: one stored element into one slot of
// the caller's buffer, converted to the caller's form. A value that cannot be
// given as asked gives the default (or 0) and DB_TYPE, so every slot is defined.
#include <cstring>
#include <utility>

#include "Database/dimkinds.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"

namespace {

inline const parm_def* pd_of(const elem_access* ea) { return &parm_defs[ea->pidx]; }

bool fits_dtype(int32_t v, const parm_def* pd) {
  switch (pd->dtype) {
    case DT_U8: return v >= 0 && v <= 0xFF;
    case DT_U16: return v >= 0 && v <= 0xFFFF;
    case DT_S16: return v >= -32768 && v <= 32767;
    case DT_TENTHS: return pd->esize != 2 || (v >= -32768 && v <= 32767);
    default: return true;
  }
}

// Writes an integer into the caller's slot in one of the forms 0..4.
void put_slot(uint8_t* data, int32_t ordinal, int form, int32_t v, float f) {
  switch (form) {
    case FORM_BYTE: data[ordinal] = static_cast<uint8_t>(v); break;
    case FORM_WORD: {
      const uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(data + 2 * ordinal, &w, 2);
      break;
    }
    case FORM_SWORD: {
      const int16_t w = static_cast<int16_t>(v);
      std::memcpy(data + 2 * ordinal, &w, 2);
      break;
    }
    case FORM_INT: std::memcpy(data + 4 * ordinal, &v, 4); break;
    case FORM_FLOAT: std::memcpy(data + 4 * ordinal, &f, 4); break;
    default: break;
  }
}

// A value in forms 0..4 of a numeric parameter; narrowing failures write the
// default narrowed the same way (or 0) and give 5.
int give_number(elem_access* ea, int form, int32_t v, bool tenths) {
  const parm_def* pd = pd_of(ea);
  if (form == FORM_FLOAT) {
    const float f = tenths ? static_cast<float>(v) / 10.0f : static_cast<float>(v);
    put_slot(ea->data, ea->ordinal, form, 0, f);
    return DB_AOK;
  }
  const int32_t u = tenths ? Db_round_units(v) : v;
  if (Db_fits_form(u, form)) {
    put_slot(ea->data, ea->ordinal, form, u, 0.0f);
    return DB_AOK;
  }
  const int32_t d = tenths ? Db_round_units(pd->dflt) : pd->dflt;
  put_slot(ea->data, ea->ordinal, form, Db_fits_form(d, form) ? d : 0, 0.0f);
  return DB_TYPE;
}

// The default of any parameter in a numeric form (string and struct values
// asked for as numbers, refusals of an on-get hook).
void give_default(elem_access* ea, int form) {
  const parm_def* pd = pd_of(ea);
  const bool tenths = pd->dtype == DT_TENTHS;
  if (form == FORM_FLOAT) {
    put_slot(ea->data, ea->ordinal, form, 0,
             tenths ? static_cast<float>(pd->dflt) / 10.0f : static_cast<float>(pd->dflt));
  } else if (pd->dtype >= DT_STRING) {
    put_slot(ea->data, ea->ordinal, form, pd->dflt, 0.0f);  // low bytes of the default
  } else {
    const int32_t d = tenths ? Db_round_units(pd->dflt) : pd->dflt;
    put_slot(ea->data, ea->ordinal, form, Db_fits_form(d, form) ? d : 0, 0.0f);
  }
}

int raw_width(const parm_def* pd) {
  switch (pd->dtype) {
    case DT_U8: return 1;
    case DT_U16:
    case DT_S16: return 2;
    case DT_S32: return 4;
    default: return pd->esize;
  }
}

// Numeric data types: the stored value (after an on-get hook) in the form.
int read_number(elem_access* ea, int form) {
  const parm_def* pd = pd_of(ea);
  int32_t v = Db_load_int(pd, ea->elem);
  int res = DB_AOK;
  if (ea->has_get_hook && ea->get_hook) {
    ea->ctx->val.i = v;
    const int r = ea->get_hook(ea->ctx);
    if (r != 0) {
      Db_fill_default(ea->data, ea->ordinal, ea->pidx, 1, form);
      return r;
    }
    v = ea->ctx->val.i;
    if (!fits_dtype(v, pd)) {
      v = pd->dflt;
      res = DB_TYPE;
    }
  }
  const bool tenths = pd->dtype == DT_TENTHS;
  if (form == FORM_TEXT) {
    ea->data[ea->ordinal] = 0;
    return DB_TYPE;
  }
  if (form == FORM_RAW) {
    const int w = raw_width(pd);
    uint8_t* slot = ea->data + ea->ordinal * w;
    if (w == 1) {
      *slot = static_cast<uint8_t>(v);
    } else if (w == 2) {
      const uint16_t x = static_cast<uint16_t>(v);
      std::memcpy(slot, &x, 2);
    } else {
      std::memcpy(slot, &v, 4);
    }
    return res;
  }
  const int r = give_number(ea, form, v, tenths);
  return res ? res : r;
}

// Copies text up to its NUL (at most esize - 1 bytes) and pads with NUL.
void copy_text(uint8_t* dst, const uint8_t* src, int esize) {
  int n = 0;
  while (n < esize - 1 && src[n]) ++n;
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, esize - n);
}

int read_string_text(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  const int es = pd->esize;
  uint8_t* slot = ea->data + ea->ordinal * es;
  const uint8_t* src = Db_elem_ptr(pd, ea->elem);
  if (src[0] != 0 || pd->vkind != VK_NAME) {
    copy_text(slot, src, es);
  } else {
    char name[16];
    Db_auto_name(ea->pidx, ea->elem, ea->idx, ea->lang, name);
    copy_text(slot, reinterpret_cast<const uint8_t*>(name), es < 16 ? es : 16);
    if (es > 16) std::memset(slot + 16, 0, es - 16);
  }
  if (ea->has_get_hook && ea->get_hook) {
    ea->ctx->val.p = slot;
    const int r = ea->get_hook(ea->ctx);
    if (r != 0) {
      std::memset(slot, 0, es);
      return r;
    }
  }
  return DB_AOK;
}

int read_text_copy(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  copy_text(ea->data + ea->ordinal * pd->esize, Db_elem_ptr(pd, ea->elem), pd->esize);
  return DB_AOK;
}

int read_struct_raw(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  std::memcpy(ea->data + ea->ordinal * pd->esize, Db_elem_ptr(pd, ea->elem), pd->esize);
  return DB_AOK;
}

template <int F>
int rh_num(elem_access* ea) {
  return read_number(ea, F);
}

template <int F>
int rh_default(elem_access* ea) {
  give_default(ea, F);
  return DB_TYPE;
}

}  // namespace

// Owner of an element's automatic name: the parameter itself, or for a board
// point the parameter and indices its owner record names.
bool Db_auto_name(int32_t pidx, int32_t elem, const int32_t* idx0, uint8_t lang, char* out) {
  const parm_def* pd = &parm_defs[pidx];
  int32_t owner = pd->pnum;
  int32_t ix[3] = {0, 0, 0};
  for (int d = 0; d < pd->ndims && d < 3; ++d) ix[d] = idx0 ? idx0[d] + 1 : 1;
  const int kind = pd->ndims ? pd->dims[0] : 0;
  int32_t rec[4] = {0, 0, 0, 0};
  bool by_owner = false;
  if (kind == DK_ANLG) {
    const int32_t p[4] = {boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3};
    for (int i = 0; i < 4; ++i) rec[i] = Db_raw_get(p[i], elem + 1);
    by_owner = true;
  } else if (kind == DK_DIGI) {
    const int32_t p[4] = {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3};
    for (int i = 0; i < 4; ++i) rec[i] = Db_raw_get(p[i], elem + 1);
    by_owner = true;
  } else if (kind == DK_OCTL) {
    const int32_t p[4] = {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3};
    for (int i = 0; i < 4; ++i) rec[i] = Db_raw_get(p[i], elem + 1);
    by_owner = true;
  }
  if (by_owner) {
    owner = rec[0];
    ix[0] = rec[1];
    ix[1] = rec[2];
    ix[2] = rec[3];
  }
  const int32_t opidx = owner > 0 ? Db_pidx(owner) : -1;
  text_hook_fn th = opidx >= 0 ? Hook_text_of(opidx) : nullptr;
  if (th == nullptr) {
    std::memcpy(out, "?", 2);
    return false;
  }
  int32_t dims[NUM_DIM_KINDS] = {};
  const parm_def* od = &parm_defs[opidx];
  for (int d = 0; d < od->ndims; ++d) dims[od->dims[d]] = ix[d];
  put_ctx tc;
  tc.pnum = owner;
  tc.pidx = opidx;
  tc.dim_ctx = dims;
  tc.changed = 0;
  tc.out_size = 15;
  tc.lang = lang;
  char buf[64] = {};
  tc.val.p = buf;
  th(&tc);
  buf[15] = 0;
  std::memcpy(out, buf, 16);
  return true;
}

namespace {

// Slot I = dtype * 7 + form: numbers answer every form; texts and records give
// their default in the number forms and their bytes as text or raw.
template <int I>
constexpr elem_handler Read_slot() {
  constexpr int dtype = I / 7, form = I % 7;
  if constexpr (dtype < DT_STRING) return &rh_num<form>;
  else if constexpr (form < FORM_TEXT) return &rh_default<form>;
  else if constexpr (dtype == DT_STRING)
    return form == FORM_TEXT ? &read_string_text : &read_text_copy;
  else return form == FORM_TEXT ? &read_text_copy : &read_struct_raw;
}

template <int... I>
constexpr elem_handler_table Read_table(std::integer_sequence<int, I...>) {
  return {{Read_slot<I>()..., nullptr}};
}

}  // namespace

const elem_handler_table Db_read_handlers = Read_table(std::make_integer_sequence<int, 7 * 7>());
