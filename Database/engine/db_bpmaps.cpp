// Owner maps, saved values and tags of the board points (see db_runtime.h).
// The ownership tables are stored; the maps they describe are runtime-only,
// so every start and every load writes each owned point's index back into
// its owner's map element. Stores go straight to the elements, so every
// index read from the stored tables is checked against the parameter it
// addresses before it is used.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "platform/log.h"

namespace {

constexpr int TAG_SIZE = 17;

struct owner_table {
  int32_t pnum, dim1, dim2, dim3;
};
const owner_table owners[3] = {
    {boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3},
    {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3},
    {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3},
};

// Runtime values of some owners, saved per board point and written back at
// the owner's indices.
struct saved_value {
  int cls;
  int32_t owner, src, dst;
};
const saved_value saved[] = {
    {PC_ANALOG, rfct_case_temp, boot_data_7161, almr_hi_case_temp},
    {PC_ANALOG, rfct_case_temp, boot_data_7162, almr_lo_case_temp},
    {PC_ANALOG, rfct_case_temp, boot_data_7173, almr_lo_case_dual},
    {PC_ANALOG, rfct_case_temp, boot_data_7174, almr_hi_case_dual},
    {PC_ANALOG, rfct_door_position, boot_data_7177, almr_box_door_position},
    {PC_DIGITAL, rfct_box_door, boot_data_7176, almr_box_door_open},
    {PC_NODE, rfzmx_addr, boot_data_1455, rfzmx_monitor_disc_b_enable},
    {PC_NODE, rfzmx_addr, boot_data_1456, rfzmx_monitor_disc_c_enable},
};

// Board points of a class: the bound of its ownership table (255 analog and
// digital, 120 node).
int32_t class_points(int cls) {
  const parm_def* pd = Db_parm_def(owners[cls].pnum);
  return pd && pd->ndims >= 1 ? dim_defs[pd->dims[0]].bound : 0;
}

// The element that stored owner indices select in a parameter: none, only d1,
// d1 and d2, or all three, with the parameter's bounds as strides; -1 when an
// index lies beyond its bound or the parameter has fewer dimensions.
int32_t owner_elem(const parm_def* pd, const int32_t d[3]) {
  int32_t e = 0;
  for (int i = 0; i < 3 && d[i] != 0; ++i) {
    if (i >= pd->ndims) return -1;
    const int32_t b = dim_defs[pd->dims[i]].bound;
    if (d[i] < 1 || d[i] > b) return -1;
    e = i == 0 ? d[0] - 1 : e * b + d[i] - 1;
  }
  return e;
}

void read_owner(int cls, int32_t point, int32_t* pnum, int32_t d[3]) {
  const owner_table& t = owners[cls];
  *pnum = Db_raw_get(t.pnum, point);
  d[0] = Db_raw_get(t.dim1, point);
  d[1] = Db_raw_get(t.dim2, point);
  d[2] = Db_raw_get(t.dim3, point);
}

// Step 1 and 2 for one point; false when its owner record is unusable.
bool restore_point(int cls, int32_t point) {
  int32_t owner, d[3];
  read_owner(cls, point, &owner, d);
  if (owner == 0) return true;
  const parm_def* pd = Db_parm_def(owner);
  if (!pd || pd->index_mode != IM_MAP || pd->pclass != cls) return false;
  const int32_t e = owner_elem(pd, d);
  if (e < 0) return false;
  Db_store_int(pd, e, point);
  for (const saved_value& s : saved) {
    if (s.cls != cls || s.owner != owner) continue;
    const parm_def* dst = Db_parm_def(s.dst);
    const int32_t de = dst ? owner_elem(dst, d) : -1;
    if (de >= 0) Db_store_int(dst, de, Db_raw_get(s.src, point));
  }
  return true;
}

// Step 3 for the points of one type: unowned, unconfigured points are freed,
// every other allocated point gets its owner's element name as its tag.
void restore_tags(int t) {
  const bptype_def& bt = bptype_defs[t];
  const int cls = bt.pclass;
  if (cls > PC_NODE) return;
  const parm_def* addr = Db_parm_def(bt.pnum[0]);
  if (!addr || addr->ndims < 1) return;
  const int32_t n = dim_defs[addr->dims[0]].bound;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t code = Db_load_int(addr, j - 1);
    if (code == BP_FREE) continue;
    int32_t owner, d[3];
    read_owner(cls, j, &owner, d);
    if (owner == 0 && code == 0) {
      Db_putval(BP_FREE, bt.pnum[0], IDX_BPINDEX, j);
      continue;
    }
    char tag[TAG_SIZE] = {}, old[TAG_SIZE] = {};
    Db_element_name(tag, sizeof tag, owner, d[0], d[1], d[2]);
    Db_gets(old, bt.pnum[1], IDX_BPINDEX, j);
    if (std::strcmp(tag, old) != 0) Db_puts(tag, bt.pnum[1], IDX_BPINDEX, j);
  }
}

}  // namespace

void Db_restore_bp_maps(bool with_tags) {
  Db_lock_all();
  int skipped = 0;
  for (int cls = PC_ANALOG; cls <= PC_NODE; ++cls) {
    const int32_t n = class_points(cls);
    for (int32_t k = 1; k <= n; ++k)
      if (!restore_point(cls, k)) ++skipped;
  }
  if (skipped)
    Log_printf(
        "Board-point maps: %d owner records skipped (no map of the point's class, or an "
        "index beyond its bounds)\n",
        skipped);
  if (with_tags)
    for (int t = 0; t <= 16; ++t) restore_tags(t);
  Db_unlock_all();
}
