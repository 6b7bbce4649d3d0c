// What the index items of the browse and watch screens edit, and which items
// are selectable for the number shown.
#include "Database/engine/dict.h"
#include "Database/engine/vkinds.h"
#include "Database/image/db_image.h"
#include "Mmi/core/screen_state.h"
#include "service/browse_screens.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/svc_frame.h"
#include "win/browse_state.h"

namespace {

// The dimensions of a parameter whose stored row matches the dictionary, a
// structure's byte dimension last; n = 0 for anything else.
struct param_dims {
  int n = 0;
  int kind[3] = {0, 0, 0};
  int32_t bound[3] = {0, 0, 0};
};

param_dims Param_dims(int32_t number) {
  param_dims p;
  if (number < PNUM_FIRST) return p;
  const int32_t row = Db_image_find(number);
  const int32_t pidx = Db_pidx(number);
  if (row < 0 || row >= dbparm.count || pidx < 0) return p;
  const parm_def& d = parm_defs[pidx];
  if ((Dbm_is(row) & IS_DTYPE) != d.dtype || Dbm_esize(row) != d.esize) return p;
  for (int k = 0; k < d.ndims && k < 3; ++k, ++p.n) {
    p.kind[p.n] = d.dims[k];
    p.bound[p.n] = dim_defs[d.dims[k]].bound;
  }
  if (d.dtype == DT_STRUCT && d.vkind == VK_ARRAY && p.n < 3) {
    p.kind[p.n] = 0;
    p.bound[p.n] = d.esize;
    ++p.n;
  }
  return p;
}

bool Is_view(int32_t number) { return number >= 1 && number <= browse_state.mem_par_len; }

}  // namespace

void Browse_item_dim(int32_t number, int item, int* kind, int32_t* bound) {
  *kind = 0;
  *bound = 1;
  if (item < 1 || item > 3) return;
  if (Is_view(number)) {
    if (number > NUM_DIAG_VIEWS) return;
    Init_memory_viewer();
    const int k = diag_views[number - 1].dim[item - 1];
    if (k != 0) *kind = k, *bound = Browse_kind_bound(k);
    return;
  }
  const param_dims p = Param_dims(number);
  if (p.n == 0) return;
  // One dimension: every item edits it; two: items 1 and 2 the first, item 3
  // the second; three: one each.
  const int d = p.n == 1 ? 0 : p.n == 2 ? (item == 3 ? 1 : 0) : item - 1;
  *kind = p.kind[d];
  *bound = p.bound[d] < 1 ? 1 : p.bound[d];
}

void Browse_slot_bounds(int32_t number, int32_t bounds[3]) {
  bounds[0] = bounds[1] = bounds[2] = 0;
  if (Is_view(number)) {
    if (number > NUM_DIAG_VIEWS) return;
    Init_memory_viewer();
    for (int k = 0; k < 3; ++k) {
      const int kind = diag_views[number - 1].dim[k];
      if (kind != 0) bounds[k] = Browse_kind_bound(kind);
    }
    return;
  }
  const param_dims p = Param_dims(number);
  const int first = p.n == 3 ? 0 : 1;  // one or two dimensions start at row
  for (int k = 0; k < p.n; ++k) bounds[first + k] = p.bound[k];
}

void Browse_param_limits() {
  if (svc_state.alts != 2 && svc_state.alts != 4) return;
  const int32_t number =
      svc_state.alts == 2 ? browse_state.alt_browse_pnum : screen_state.alt_watch_pnum;
  Svc_lock_items();
  svc_item* items = svc_screens[svc_state.alts].items;
  if (!items || svc_screens[svc_state.alts].count < 10) return;
  int32_t bounds[3];
  Browse_slot_bounds(number, bounds);
  if (number == 1)
    for (int i = 4; i <= 9; ++i) items[i].kind = SVC_ENTRY;
  for (int k = 0; k < 3; ++k)
    if (bounds[k] > 1) items[k + 1].kind = SVC_ENTRY;
}
