// The short way's table, built once from the constant dictionary while the
// program starts: the dictionary is constant data, so it is complete before
// any code runs.
#include "Database/engine/db_quick.h"

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"

alignas(32) db_quick db_quick_tab[PNUM_LAST - PNUM_FIRST + 1];

namespace {

// How an element of a numeric row loads; -1 for widths the short way does
// not take.
int load_kind(const parm_def& d) {
  switch (d.esize) {
    case 1: return QL_U8;
    case 2: return d.dtype == DT_U16 ? QL_U16 : QL_S16;
    case 4: return QL_S32;
    default: return -1;
  }
}

// Texts, records and odd widths always take the long way.
bool numeric_row(const parm_def& d) {
  return d.dtype <= DT_S32 && load_kind(d) >= 0 && d.ndims <= 3;
}

bool stamps_found() { return db_prl_base != nullptr && db_prc_base != nullptr; }

// The write_nd of a numeric row: a plain-index row of whole numbers without a
// flash copy or a put hook in effect, whose change stamp and count the short
// way reaches. A range that admits nothing but the default is the engine's to
// judge.
uint8_t write_nd_of(int32_t pidx) {
  const parm_def& d = parm_defs[pidx];
  if (d.index_mode == IM_PLAIN && d.dtype != DT_TENTHS && !(d.flags_b & FB_FLASH) &&
      Hook_put_of(pidx) == nullptr && stamps_found() && pidx < db_prl_count &&
      pidx < db_prc_count && d.min <= d.max)
    return static_cast<uint8_t>(d.ndims + 1);
  return QN_NONE;
}

bool build() {
  Db_find_stamp_tables();
  for (int32_t k = 0; k <= PNUM_LAST - PNUM_FIRST; ++k) {
    db_quick& q = db_quick_tab[k];
    q = db_quick{};
    const int32_t pidx = parm_pnum_map[k];
    if (pidx < 0 || pidx >= parm_count) continue;
    const parm_def& d = parm_defs[pidx];
    if (!numeric_row(d)) continue;
    const int kind = load_kind(d);
    q.storage = d.storage;
    q.pidx = static_cast<int16_t>(pidx);
    uint16_t tag = static_cast<uint16_t>(kind << QK_LOAD_SHIFT);
    q.read_nd = q.write_nd = QN_NONE;
    if (d.index_mode != IM_BOARDPOINT && d.on_get == nullptr) q.read_nd = d.ndims + 1;
    q.write_nd = write_nd_of(pidx);
    if (d.flags_b & FB_HEAP) tag |= QK_HEAP;
    if (d.dtype == DT_TENTHS) tag |= QK_TENTHS;
    q.tag = tag;
    for (int i = 0; i < d.ndims; ++i) {
      q.bound[i] = dim_defs[d.dims[i]].bound;
      q.dims[i] = d.dims[i];
    }
    q.min = d.min;
    q.span = static_cast<uint32_t>(d.max) - static_cast<uint32_t>(d.min);
    q.dflt = d.dflt;
  }
  return true;
}

[[maybe_unused]] const bool built = build();

}  // namespace

void Db_quick_put_hook_changed(int32_t pidx) {
  if (pidx < 0 || pidx >= parm_count) return;
  const int32_t k = parm_defs[pidx].pnum - PNUM_FIRST;
  // An entry of zeros (a row the short way never takes) stays so.
  if (k < 0 || k > PNUM_LAST - PNUM_FIRST || !numeric_row(parm_defs[pidx])) return;
  db_quick_tab[k].write_nd = write_nd_of(pidx);
}
