// The short way's table, built once from the constant dictionary while the
// program starts: the dictionary is constant data, so it is complete before
// any code runs.
#include "Database/engine/db_quick.h"

#include "Database/engine/dict.h"

db_quick db_quick_tab[PNUM_LAST - PNUM_FIRST + 1];

namespace {

int width_code(uint8_t esize) {
  switch (esize) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return -1;
  }
}

bool build() {
  for (int32_t k = 0; k <= PNUM_LAST - PNUM_FIRST; ++k) {
    db_quick& q = db_quick_tab[k];
    q = db_quick{};
    const int32_t pidx = parm_pnum_map[k];
    if (pidx < 0 || pidx >= parm_count) continue;
    const parm_def& d = parm_defs[pidx];
    const int w = width_code(d.esize);
    // Texts, records and odd widths always take the long way.
    if (d.dtype > DT_S32 || w < 0 || d.ndims > 3) continue;
    q.storage = d.storage;
    q.pidx = static_cast<int16_t>(pidx);
    q.shape = static_cast<uint8_t>(d.ndims | w << 2);
    if (d.index_mode != IM_BOARDPOINT && d.on_get == nullptr) q.flags |= QK_READ;
    if (d.index_mode == IM_PLAIN && d.dtype != DT_TENTHS && !(d.flags_b & FB_FLASH))
      q.flags |= QK_WRITE;
    if (d.flags_b & FB_HEAP) q.flags |= QK_HEAP;
    if (d.dtype != DT_U16) q.flags |= QK_SIGNED;
    if (d.dtype == DT_TENTHS) q.flags |= QK_TENTHS;
  }
  return true;
}

[[maybe_unused]] const bool built = build();

}  // namespace
