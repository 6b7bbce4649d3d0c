// Re-initialisation of one parameter: every element back to the dictionary
// default, or to what the parameter's initialiser makes of it.
#include <cstring>
#include <vector>

#include "Database/engine/db_heap.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"

namespace {

// The default element of a parameter without initialiser, esize bytes.
void default_element(const parm_def* pd, bool counting, uint8_t* out) {
  std::memset(out, 0, pd->esize);
  const int32_t d = pd->dflt;
  switch (pd->dtype) {
    case DT_U8: out[0] = static_cast<uint8_t>(d); break;
    case DT_U16:
    case DT_S16:
      out[0] = static_cast<uint8_t>(d);
      out[1] = static_cast<uint8_t>(d >> 8);
      break;
    case DT_TENTHS:
    case DT_S32:
      for (int i = 0; i < pd->esize && i < 4; ++i) out[i] = static_cast<uint8_t>(d >> (8 * i));
      break;
    case DT_STRING:
      if (counting || (d & 0xFF) != 0) {
        std::memset(out, d & 0xFF, pd->esize);
        out[pd->esize - 1] = 0;
      }
      break;
    default: std::memset(out, d & 0xFF, pd->esize); break;
  }
}

// Writes one element; true when its bytes changed.
bool write_element(const parm_def* pd, int32_t e, const uint8_t* bytes) {
  uint8_t* p = Db_elem_ptr(pd, e);
  if (std::memcmp(p, bytes, pd->esize) == 0) return false;
  std::memcpy(p, bytes, pd->esize);
  return true;
}

// count copies of the element elem (esize bytes) from p on: one element,
// then the filled part doubled.
void fill_elements(uint8_t* p, const uint8_t* elem, int esize, int32_t count) {
  if (count <= 0) return;
  const size_t total = static_cast<size_t>(count) * esize;
  std::memcpy(p, elem, esize);
  for (size_t done = esize; done < total;) {
    const size_t n = done < total - done ? done : total - done;
    std::memcpy(p + done, p, n);
    done += n;
  }
}

// The values a dictionary-only initialiser made, by pidx, with the
// initialiser that made them (a hook put in its place makes its own).
struct made_values {
  init_fn by = nullptr;
  std::vector<uint8_t> bytes;
};
std::vector<made_values> made;

made_values* Made_of(int32_t pidx, init_fn init) {
  if (!Init_from_dictionary_only(init)) return nullptr;
  if (made.size() != static_cast<size_t>(parm_count)) made.assign(parm_count, made_values{});
  return &made[pidx];
}

// One element through the initialiser: the context value is preset with the
// default, the initialiser changes it, the result is stored with the
// element's type.
void initialised_element(const parm_def* pd, int32_t pidx, init_fn init, int32_t* dims,
                         uint8_t* out) {
  // Cleared by copying a cleared context: the compiler clears a context this
  // size with a string store that takes longer than the initialiser.
  static const put_ctx kCleared{};
  put_ctx ic;
  std::memcpy(&ic, &kCleared, sizeof ic);
  ic.pnum = pd->pnum;
  ic.pidx = pidx;
  ic.dim_ctx = dims;
  ic.lang = sram_language;
  const int es = pd->esize;
  if (pd->dtype == DT_STRING || pd->dtype == DT_STRUCT) {
    std::memset(ic.new_buf, pd->dflt & 0xFF, es);
    if (pd->dtype == DT_STRING) ic.new_buf[es - 1] = 0;
    ic.val.p = ic.new_buf;
    init(&ic);
    if (pd->dtype == DT_STRING) ic.new_buf[es - 1] = 0;
    std::memcpy(out, ic.new_buf, es);
    return;
  }
  ic.val.i = pd->dflt;
  init(&ic);
  const int32_t v = ic.val.i;
  std::memset(out, 0, es);
  for (int i = 0; i < es && i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int Db_init_parm(int32_t pidx, int mode) {
  if (pidx < 0 || pidx >= parm_count) return -1;
  const parm_def* pd = &parm_defs[pidx];
  // Records and texts larger than a context's buffer cannot be initialised
  // element by element; no such parameter exists, but never overrun it.
  if (pd->esize == 0 || pd->esize > sizeof(put_ctx::new_buf)) return -1;
  Db_lock();
  const bool counting = mode == 1 && Db_raw_get(quik_prl, pidx + 1) != 0;
  bool changed = !counting;
  const int32_t count = Db_elem_count(pd);
  const init_fn init = Hook_init_of(pidx);
  uint8_t elem[sizeof(put_ctx::new_buf)];
  if (!init) {
    default_element(pd, counting, elem);
    bool uniform = true;
    for (int i = 1; i < pd->esize && uniform; ++i) uniform = elem[i] == elem[0];
    if (!counting && uniform) {
      std::memset(Db_elem_ptr(pd, 0), elem[0], static_cast<size_t>(count) * pd->esize);
    } else if (!counting) {
      fill_elements(Db_elem_ptr(pd, 0), elem, pd->esize, count);
    } else {
      for (int32_t e = 0; e < count; ++e)
        if (write_element(pd, e, elem)) changed = true;
    }
  } else if (made_values* m = Made_of(pidx, init);
             m && m->by == init && m->bytes.size() == static_cast<size_t>(count) * pd->esize) {
    uint8_t* home = Db_elem_ptr(pd, 0);
    if (counting && std::memcmp(home, m->bytes.data(), m->bytes.size()) != 0) changed = true;
    std::memcpy(home, m->bytes.data(), m->bytes.size());
  } else {
    int32_t dims[NUM_DIM_KINDS] = {};
    int32_t ix[3] = {1, 1, 1};
    int32_t bound[3] = {1, 1, 1};
    for (int d = 0; d < pd->ndims; ++d) bound[d] = dim_defs[pd->dims[d]].bound;
    for (int32_t e = 0; e < count; ++e) {
      for (int d = 0; d < pd->ndims; ++d) dims[pd->dims[d]] = ix[d];
      initialised_element(pd, pidx, init, dims, elem);
      // Without counting every parameter counts as changed: no compare.
      if (!counting) std::memcpy(Db_elem_ptr(pd, e), elem, pd->esize);
      else if (write_element(pd, e, elem)) changed = true;
      for (int d = pd->ndims - 1; d >= 0; --d) {  // last index fastest
        if (++ix[d] <= bound[d]) break;
        ix[d] = 1;
      }
    }
    if (made_values* m = Made_of(pidx, init)) {
      const uint8_t* home = Db_elem_ptr(pd, 0);
      m->bytes.assign(home, home + static_cast<size_t>(count) * pd->esize);
      m->by = init;
    }
  }
  if (counting && changed) {
    const int32_t c = Db_raw_get(quik_prc, pidx + 1) & 0xFFFF;
    if (c != 0xFFFF) Db_raw_put(quik_prc, c + 1, pidx + 1);
  }
  // Mode 2 is the clear, which rebuilds the image itself.
  if (mode != 2) Db_heap_forget(pidx);
  Db_unlock();
  return changed ? 1 : 0;
}

int Db_init_pnum(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return DB_PNUM;
  Db_init_parm(pidx, 1);
  return DB_AOK;
}

void Db_init_element(int32_t pidx, int32_t elem, uint8_t* out) {
  if (pidx < 0 || pidx >= parm_count) return;
  const parm_def* pd = &parm_defs[pidx];
  if (pd->esize == 0 || pd->esize > sizeof(put_ctx::new_buf)) return;
  const init_fn init = Hook_init_of(pidx);
  if (!init) {
    default_element(pd, false, out);
    return;
  }
  int32_t dims[NUM_DIM_KINDS] = {};
  for (int d = pd->ndims - 1; d >= 0; --d) {  // last index fastest
    const int32_t bound = dim_defs[pd->dims[d]].bound;
    dims[pd->dims[d]] = elem % bound + 1;
    elem /= bound;
  }
  initialised_element(pd, pidx, init, dims, out);
}
