// The 7 x 7 write handlers [form][dtype]: convert the caller's value, check it
// against the dictionary limits, store it, keep the old value, update the
// second copy and call the on-put hook, putting the old value back when the
// hook refuses.
#include <cmath>
#include <cstring>
#include <utility>

#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/vkind_ids.h"

namespace {

inline const parm_def* pd_of(const elem_access* ea) { return &parm_defs[ea->pidx]; }

// Runs the value initialiser of op 29 with a context of its own; v in and out
// (numbers), or the bytes at buf (strings and structs).
void run_initialiser(elem_access* ea, init_fn init, int32_t* v, uint8_t* buf) {
  const parm_def* pd = pd_of(ea);
  int32_t dims[NUM_DIM_KINDS] = {};
  for (int d = 0; d < pd->ndims; ++d) dims[pd->dims[d]] = ea->idx[d] + 1;
  // A board-point parameter's one index is its board point (element + 1).
  if (pd->ndims == 1 && pd->index_mode == IM_BOARDPOINT) dims[pd->dims[0]] = ea->elem + 1;
  put_ctx ic;
  ic.pnum = pd->pnum;
  ic.pidx = ea->pidx;
  ic.dim_ctx = dims;
  ic.changed = 0;
  ic.out_size = 0;
  ic.lang = ea->lang;
  if (buf) ic.val.p = buf;
  else ic.val.i = *v;
  init(&ic);
  if (!buf) *v = ic.val.i;
}

// The caller's value for this ordinal as a 32-bit integer; false when it
// cannot be one (a float that is not finite or is outside the 32-bit range,
// or a whole-unit value whose tenths overflow): refused before conversion.
template <int F, int D>
bool caller_value(const elem_access* ea, int32_t* out) {
  const uint8_t* d = ea->data;
  const int n = ea->ordinal;
  constexpr bool tenths = D == DT_TENTHS;
  int64_t v = 0;
  if constexpr (F == FORM_BYTE) {
    v = d[n];
  } else if constexpr (F == FORM_WORD) {
    uint16_t w;
    std::memcpy(&w, d + 2 * n, 2);
    v = w;
  } else if constexpr (F == FORM_SWORD) {
    int16_t w;
    std::memcpy(&w, d + 2 * n, 2);
    v = w;
  } else if constexpr (F == FORM_INT) {
    int32_t w;
    std::memcpy(&w, d + 4 * n, 4);
    v = w;
  } else if constexpr (F == FORM_FLOAT) {
    float f;
    std::memcpy(&f, d + 4 * n, 4);
    if (!std::isfinite(f)) return false;
    double x;
    if constexpr (tenths) x = (static_cast<double>(f) + (f < 0 ? -0.05 : 0.05)) * 10.0;
    else x = static_cast<double>(f) + (f < 0 ? -0.5 : 0.5);
    if (!(x > -2147483649.0 && x < 2147483648.0)) return false;
    *out = static_cast<int32_t>(x);  // truncation toward zero
    return true;
  } else {  // raw: the element's own bytes, already scaled
    const parm_def* pd = pd_of(ea);
    if constexpr (D == DT_U8) {
      v = d[n];
    } else if constexpr (D == DT_U16) {
      uint16_t w;
      std::memcpy(&w, d + 2 * n, 2);
      v = w;
    } else if constexpr (D == DT_S16) {
      int16_t w;
      std::memcpy(&w, d + 2 * n, 2);
      v = w;
    } else if constexpr (D == DT_S32) {
      int32_t w;
      std::memcpy(&w, d + 4 * n, 4);
      v = w;
    } else {
      if (pd->esize == 2) {
        int16_t w;
        std::memcpy(&w, d + 2 * n, 2);
        v = w;
      } else {
        int32_t w;
        std::memcpy(&w, d + 4 * n, 4);
        v = w;
      }
    }
    *out = static_cast<int32_t>(v);
    return true;
  }
  if constexpr (tenths) {
    v *= 10;
    if (v < INT32_MIN || v > INT32_MAX) return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

// Steps after the store of a tracked element: change, second copy, hook,
// restore on refusal. old/new_p are the bytes of the two values for the store
// callback; restore puts the old value back.
template <class Restore>
int after_store(elem_access* ea, bool changed, const void* new_src, const void* old_src,
                Restore restore) {
  put_ctx* ctx = ea->ctx;
  if (changed && ea->store) {
    ea->store_src = new_src;
    // No room for the second copy (DB_BYTES) or a map that cannot place it
    // (DB_DB): the element keeps its old value, and the caller learns which.
    if (const int r = ea->store(ea); r != DB_AOK) {
      restore();
      ea->changed = 0;
      return r;
    }
  }
  if (ctx->changed != 2) ctx->changed = changed ? 1 : 0;
  ea->changed = changed ? 1 : 0;
  if (!ea->has_put_hook || ea->put_hook == nullptr) return DB_AOK;
  const int r = ea->put_hook(ctx);
  if (r == 0) return DB_AOK;
  restore();
  if (changed && ea->store) {
    ea->store_src = old_src;
    ea->store(ea);
  }
  return r;
}

template <int F, int D>
int wh_num(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  int32_t v;
  if (!caller_value<F, D>(ea, &v)) return DB_VAL;
  if (!Db_value_admitted(v, ea->dflt, ea->min, ea->max)) return DB_VAL;
  if constexpr ((F == FORM_FLOAT && D == DT_TENTHS) || (F == FORM_INT && D == DT_S32)) {
    if (ea->op == OP_PUTDEFAULT) {
      const init_fn init = Hook_init_of(ea->pidx);
      if (init) run_initialiser(ea, init, &v, nullptr);
    }
  }
  put_ctx* ctx = ea->ctx;
  const int32_t old = Db_load_int(pd, ea->elem);
  ctx->old.i = old;
  Db_store_int(pd, ea->elem, v);
  if (!ea->track) return DB_AOK;
  ctx->val.i = v;
  return after_store(ea, old != v, &ctx->val.i, &ctx->old.i,
                     [&] { Db_store_int(pd, ea->elem, ctx->old.i); });
}

int wh_type(elem_access*) { return DB_TYPE; }

// Element sizes beyond what put_ctx holds cannot be written safely.
constexpr size_t kOldBytes = sizeof(static_cast<put_ctx*>(nullptr)->old.bytes);
inline bool fits_ctx(const parm_def* pd) { return pd->esize <= kOldBytes; }

// Text or raw bytes into a string (F = FORM_TEXT or FORM_RAW).
template <int F>
int wh_string(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  if (!fits_ctx(pd)) return DB_TYPE;
  const int es = pd->esize;
  const char* src = reinterpret_cast<const char*>(ea->data + ea->ordinal * es);
  int len = 0;
  while (len < es - 1 && src[len]) ++len;
  for (int i = 0; i < len; ++i) {
    const int c = static_cast<uint8_t>(src[i]);
    if (!Db_value_admitted(c, static_cast<uint8_t>(ea->dflt), ea->min, ea->max)) return DB_VAL;
  }
  put_ctx* ctx = ea->ctx;
  uint8_t* elem = Db_elem_ptr(pd, ea->elem);
  if (ea->track) std::memcpy(ctx->old.bytes, elem, es);
  if constexpr (F == FORM_TEXT) {
    // A name typed equal to the automatic name is stored empty, so the display
    // goes on following the automatic name.
    if (len > 0 && pd->vkind == VK_NAME) {
      char name[16];
      if (Db_auto_name(ea->pidx, ea->elem, ea->idx, ea->lang, name) &&
          static_cast<int>(std::strlen(name)) == len && std::memcmp(name, src, len) == 0)
        len = 0;
    }
  }
  ctx->val.p = ctx->new_buf;
  std::memcpy(ctx->new_buf, src, len);
  std::memset(ctx->new_buf + len, 0, es - len);
  if constexpr (F == FORM_TEXT) {
    if (ea->op == OP_PUTDEFAULT) {
      const init_fn init = Hook_init_of(ea->pidx);
      if (init) {
        run_initialiser(ea, init, nullptr, ctx->new_buf);
        ctx->new_buf[es - 1] = 0;
      }
    }
  }
  std::memcpy(elem, ctx->new_buf, es);
  if (!ea->track) return DB_AOK;
  bool changed;
  if constexpr (F == FORM_TEXT)
    changed = std::strncmp(reinterpret_cast<const char*>(ctx->old.bytes),
                           reinterpret_cast<const char*>(ctx->new_buf), es) != 0;
  else changed = std::memcmp(ctx->old.bytes, ctx->new_buf, es) != 0;
  return after_store(ea, changed, ctx->new_buf, ctx->old.bytes,
                     [&] { std::memcpy(elem, ctx->old.bytes, es); });
}

// Text or raw bytes into a record.
template <int F>
int wh_struct(elem_access* ea) {
  const parm_def* pd = pd_of(ea);
  if (!fits_ctx(pd)) return DB_TYPE;
  const int es = pd->esize;
  const uint8_t* src = ea->data + ea->ordinal * es;
  const bool check = ea->min > 0 || ea->max < 0xFF;
  int len = es;
  if constexpr (F == FORM_TEXT) {
    len = 0;
    while (len < es - 1 && src[len]) ++len;
    if (check)
      for (int i = 0; i < len; ++i)
        if (!Db_value_admitted(src[i], static_cast<uint8_t>(ea->dflt), ea->min, ea->max))
          return DB_VAL;
  } else if (check) {
    for (int i = 0; i < es - 1; ++i)
      if (!Db_value_admitted(src[i], static_cast<uint8_t>(ea->dflt), ea->min, ea->max))
        return DB_VAL;
  }
  put_ctx* ctx = ea->ctx;
  uint8_t* elem = Db_elem_ptr(pd, ea->elem);
  if (ea->track) std::memcpy(ctx->old.bytes, elem, es);
  std::memcpy(ctx->new_buf, src, len);
  std::memset(ctx->new_buf + len, 0, es - len);
  ctx->val.p = ctx->new_buf;
  if constexpr (F == FORM_RAW) {
    if (ea->op == OP_PUTDEFAULT) {
      const init_fn init = Hook_init_of(ea->pidx);
      if (init) run_initialiser(ea, init, nullptr, ctx->new_buf);
    }
  }
  std::memcpy(elem, ctx->new_buf, es);
  if (!ea->track) return DB_AOK;
  const bool changed = std::memcmp(ctx->old.bytes, ctx->new_buf, es) != 0;
  return after_store(ea, changed, ctx->new_buf, ctx->old.bytes,
                     [&] { std::memcpy(elem, ctx->old.bytes, es); });
}

// Slot I = form * 7 + dtype: a number form writes numbers only; text writes
// texts and records; raw writes every type.
template <int I>
constexpr elem_handler Write_slot() {
  constexpr int form = I / 7, dtype = I % 7;
  if constexpr (dtype < DT_STRING) {
    if constexpr (form == FORM_TEXT) return &wh_type;
    else return &wh_num<form, dtype>;
  } else if constexpr (form < FORM_TEXT) {
    return &wh_type;
  } else if constexpr (dtype == DT_STRING) {
    return &wh_string<form>;
  } else {
    return &wh_struct<form>;
  }
}

template <int... I>
constexpr elem_handler_table Write_table(std::integer_sequence<int, I...>) {
  return {{Write_slot<I>()..., nullptr}};
}

}  // namespace

const elem_handler_table Db_write_handlers = Write_table(std::make_integer_sequence<int, 7 * 7>());
