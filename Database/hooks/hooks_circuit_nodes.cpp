// Nodes and sensors of a circuit: the node counts keep the allocated nodes,
// their group membership and names in step; the names of a circuit's points
// follow the circuit; node addresses of generic nodes, meters and air
// handlers keep their node's back references.
#include <cstdio>
#include <cstring>

#include <initializer_list>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/point_types.h"

namespace {

constexpr int NAME_SIZE = 16;

// Group number of a circuit on its nodes.
int32_t Group_id(int32_t g, int32_t c) { return (g - 1) * 50 + c; }

// The map parameter and count of the points named after a circuit, by kind.
void Named_points(int32_t g, int32_t c, int32_t* map, int32_t* count, int32_t* name) {
  *name = octl_name;
  switch (Db_getval(rfct_type, g, c)) {
    case 2: *map = rfzmx_addr, *count = Db_getval(rfzmx_num_of_mirexas_in_circ, g, c); break;
    case 3: *map = 0, *count = 0; break;
    case 4: *map = rfdm_addr, *count = Db_getval(rfdm_num_of_dm_in_circ, g, c); break;
    case 5: *map = rfdc_addr, *count = Db_getval(rfdc_num_of_dc_in_circ, g, c); break;
    case 6: *map = rfgn_addr, *count = Db_getval(rfgn_num_of_gn_in_circ, g, c); break;
    default:
      *map = rfct_case_temp, *count = Db_getval(rfct_num_of_sensors_per_circ, g, c);
      *name = anlg_name;
      break;
  }
}

struct node_count_row {
  int32_t count_pnum, map;
  point_type ptype;
};
const node_count_row node_counts[] = {
    {rfdc_num_of_dc_in_circ, rfdc_addr, PT_DC},
    {rfgn_num_of_gn_in_circ, rfgn_addr, PT_GN},
    {rfdm_num_of_dm_in_circ, rfdm_addr, PT_DM},
    {rfzmx_num_of_mirexas_in_circ, rfzmx_addr, PT_ZMX},
};

// The node dimension of a map parameter (its third index).
int Node_kind(int32_t map) {
  const parm_def* d = Db_parm_def(map);
  return d && d->ndims == 3 ? static_cast<int>(d->dims[2]) : static_cast<int>(DK_CA);
}

// Frees the elements n+1..o or allocates o+1..n of the map's node dimension:
// the nodes both counts hold keep their points.
void Follow_count(const put_ctx* c, int32_t map, int32_t o, int32_t n) {
  const int kind = Node_kind(map);
  if (n < o) Hook_map_special(c, map, BP_FREE, kind, n + 1, o);
  else if (n > o) Hook_map_special(c, map, BP_ALLOC, kind, o + 1, n);
}

// Disconnect monitoring back to its defaults for the case controllers
// first..last of the circuit.
void Disconnect_defaults(const put_ctx* c, int32_t first, int32_t last) {
  if (first > last) return;
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  for (int32_t pnum : {rfzmx_monitor_disc_b_enable, rfzmx_monitor_disc_c_enable})
    Db_putdefault(pnum, g, ct, IDX_RANGE, first, last);
}

}  // namespace

void Name_circuit_points(const put_ctx* c) {
  int32_t dims[NUM_DIM_KINDS];
  std::memcpy(dims, c->dim_ctx, sizeof dims);
  put_ctx tc{};
  tc.dim_ctx = dims;
  Db_ctx_rack_of_sg(&tc);
  const int32_t g = dims[DK_SG], ct = dims[DK_CT];
  int32_t map, count, name;
  Named_points(g, ct, &map, &count, &name);
  if (!map) return;
  const int kind = Node_kind(map);
  for (int32_t n = 1; n <= count; ++n) {
    // The text hook of the map element composes the name: fixture (or the
    // circuit's own text), rack and group letters, circuit, case letter.
    dims[kind] = n;
    dims[DK_CA] = n;
    char text[NAME_SIZE + 1] = "";
    tc.pnum = map;
    tc.pidx = Db_pidx(map);
    tc.val.p = text;
    tc.out_size = NAME_SIZE;
    tc.lang = 0;
    Text_point_name(&tc);
    text[NAME_SIZE] = 0;
    Db_puts(text, name, map, IDX_CTX, static_cast<const int32_t*>(dims));
  }
}

// Node counts of a circuit: nodes the count removes are freed, added ones
// allocated; every node of the circuit then learns its group and is named.
int Hook_circuit_node_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const node_count_row* row = nullptr;
  for (const node_count_row& r : node_counts)
    if (r.count_pnum == c->pnum) row = &r;
  if (!row) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  const int32_t o = c->old.i, n = c->val.i;
  const bool mirex = row->map == rfzmx_addr;
  const bool doors = mirex && Hook_get_ctx(c, rfct_monitor_door_position) != 0;
  if (n < 2) {
    if (row->map == rfdm_addr) Hook_put_ctx(c, rfdm_coord_defr, 0);
    if (mirex) Hook_put_ctx(c, rfzmx_defr_coord_defr_sp, 0);
  }
  if (mirex && n < o) Disconnect_defaults(c, n + 1, o);
  Follow_count(c, row->map, o, n);
  if (doors) Follow_count(c, rfct_door_position, o, n);
  if (mirex && n > o) Disconnect_defaults(c, o + 1, n);

  uint8_t list[256] = {};
  Db_getbp(list, row->ptype, "SG%02dCT%02d", static_cast<int>(g), static_cast<int>(ct));
  if (list[0]) {
    Db_putval(n, octl_group_size, IDX_BPLIST, static_cast<const uint8_t*>(list));
    Db_putval(Group_id(g, ct), octl_group_id, IDX_BPLIST, static_cast<const uint8_t*>(list));
    Db_putval(1, octl_init_flag, IDX_BPLIST, static_cast<const uint8_t*>(list));
  }
  Name_circuit_points(c);
  return DB_AOK;
}

// One generic node per circuit again: the count's hook frees the others.
int Hook_rfgn_is_multi_evap(put_ctx* c) {
  if (Hook_changed(c)) Hook_put_ctx(c, rfgn_num_of_gn_in_circ, 1);
  return DB_AOK;
}

// A generic node given up forgets its device description.
int Hook_generic_node_addr(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == 0 && c->old.i != 0)
    Db_putval(0, octl_generic_file_idx, c->old.i);
  return DB_AOK;
}

int Hook_emgn_addr(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i == 0) {
    if (c->old.i != 0) Db_putval(0, octl_generic_file_idx, c->old.i);
  } else {
    Db_putval(Hook_ix(c, DK_EM), emon_octl_to_emon, c->val.i);
  }
  return DB_AOK;
}

int Hook_hvac_ct_addr(put_ctx* c) {
  if (Hook_changed(c) && c->val.i != 0) Db_putval(Hook_ix(c, DK_AH), hvac_ct_ah_num, c->val.i);
  return DB_AOK;
}
