// Hooks of the lighting panels, the energy meters and demand limiting: panel
// and meter nodes and points come and go with their counts and types, panels
// and meters get their node addresses, zones of a panel kind that is gone
// fall back to the unit's own relays, and two limits are checked.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/point_types.h"

namespace {

constexpr int32_t CUTLER_KINDS = 10;
constexpr int32_t TYPE_PANEL = 0, TYPE_CUTLER = 2;
enum : int32_t { EM_PULSE = 2, EM_BXI = 4, EM_GENERIC = 5 };

// Elements of a one-index map between the old and the new count.
void Count_change(int32_t map, int32_t o, int32_t n, int32_t bound) {
  for (int32_t k = o + 1; k <= n && k <= bound; ++k) Db_putval(BP_ALLOC, map, k);
  for (int32_t k = n + 1; k <= o && k <= bound; ++k) Db_putval(BP_FREE, map, k);
}

// The node address of the point that map element i holds := i.
void Node_address(int32_t map, int32_t i) {
  if (Db_raw_get(map, i) > 0) Db_putval(i, 0, map, i);
}

// Zones of a panel kind that no longer exists go back to the default type.
// Every zone: a zone left on a panel kind that is gone would switch nothing.
void Zones_off_panel_kind(int32_t type) {
  for (int32_t z = 1; z <= DIM_LZ; ++z)
    if (Db_getval(lite_zone_type, z) == type) Db_putdefault(lite_zone_type, z);
}

bool Has_node(int32_t e) { return Db_raw_get(emon_addr, e) > 0 || Db_raw_get(emgn_addr, e) > 0; }

void Free_meter(int32_t e, int32_t type) {
  switch (type) {
    case EM_PULSE:
      Db_putval(BP_FREE, emon_addr, e);
      Db_putval(BP_FREE, emon_pulse_input, e);
      break;
    case EM_BXI:
      Db_putval(BP_FREE, emon_addr, e);
      Db_putval(BP_FREE, emon_bxi_kw_input, e);
      break;
    case EM_GENERIC: Db_putval(BP_FREE, emgn_addr, e); break;
    default: Db_putval(BP_FREE, emon_addr, e); break;
  }
}

void Allocate_meter(int32_t e, int32_t type) {
  switch (type) {
    case EM_PULSE:
    case EM_BXI:
      Db_putval(BP_ALLOC, emon_addr, e);
      Db_putval(BP_ALLOC, type == EM_PULSE ? emon_pulse_input : emon_bxi_kw_input, e);
      Node_address(emon_addr, e);
      break;
    case EM_GENERIC: Db_putval(BP_ALLOC, emgn_addr, e); break;
    default: Db_putval(BP_ALLOC, emon_addr, e); break;
  }
}

}  // namespace

int Hook_lite_num_of_panels(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t n = c->val.i;
  Count_change(lite_panel_addr, c->old.i, n, DIM_LP);
  if (n == 0) Zones_off_panel_kind(TYPE_PANEL);
  if (Db_getval(lite_powerlink_type))
    for (int32_t p = 1; p <= n && p <= DIM_LP; ++p) Node_address(lite_panel_addr, p);
  return DB_AOK;
}

int Hook_lite_powerlink_type(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i == 0) return DB_AOK;
  const int32_t n = Db_getval(lite_num_of_panels);
  for (int32_t p = 1; p <= n && p <= DIM_LP; ++p) Node_address(lite_panel_addr, p);
  return DB_AOK;
}

int Hook_lite_num_of_cutlers(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  Count_change(lite_ch_addr, o, n, DIM_LP);
  if (n == 0) Zones_off_panel_kind(TYPE_CUTLER);
  if (n < o) {
    bool used[CUTLER_KINDS + 1] = {};
    for (point_type pt : {PT_LP, PT_CH}) {
      uint8_t list[256] = {};
      Db_getbp(list, pt, "");
      for (int i = 1; i <= list[0]; ++i) {
        const int32_t node = Db_getval(0, Pt_row(pt), IDX_BPINDEX, list[i]);
        if (node >= 1 && node <= CUTLER_KINDS) used[node] = true;
      }
    }
    for (int32_t p = 1; p <= CUTLER_KINDS; ++p)
      if (!used[p]) Db_putval(0, lite_cutlr_siem_type, p);
  }
  return DB_AOK;
}

int Hook_lite_keep_on_num(put_ctx* c) {
  if (Hook_changed(c) && c->val.i > Db_getval(lite_num_of_relays, Hook_ix(c, DK_LZ)))
    return Hook_refuse(c, "more relays than the zone has");
  return DB_AOK;
}

int Hook_emon_is_an_emon(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t e = Hook_ix(c, DK_EM);
  if (e > Db_getval(emon_num_of_meters) || !Has_node(e)) return DB_AOK;
  Free_meter(e, c->old.i);
  Allocate_meter(e, c->val.i);
  return DB_AOK;
}

int Hook_emon_num_of_meters(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  for (int32_t e = o + 1; e <= n && e <= DIM_EM; ++e) Allocate_meter(e, EM_PULSE);
  for (int32_t e = n + 1; e <= o && e <= DIM_EM; ++e) {
    const int32_t type = Db_getval(emon_is_an_emon, e);
    Free_meter(e, type);
    if (type == EM_GENERIC) Db_putval(0, emon_num_of_users, e);
    Db_putval(EM_PULSE, emon_is_an_emon, e);
  }
  return DB_AOK;
}

int Hook_dlim_use_emon(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (Hook_plain_change(c) && c->val.i > Db_getval(emon_num_of_meters))
    return Hook_refuse(c, "no such meter");
  if (c->val.i) {
    Db_putval(BP_ALLOC, dlim_emergency_switch);
  } else {
    Db_putval(0, dlim_coupling_switch_enable);
    Db_putval(BP_FREE, dlim_emergency_switch);
  }
  return DB_AOK;
}

// A step is shed above one share of the limit and restored below another,
// lower one: each keeps to its side of the other.
int Hook_dlim_shed_over_pct(put_ctx* c) {
  if (Hook_plain_change(c) && c->val.i <= Db_getval(dlim_restart_under_pct))
    return Hook_refuse(c, "shed must be above restore");
  return DB_AOK;
}

int Hook_dlim_restart_under_pct(put_ctx* c) {
  if (Hook_plain_change(c) && c->val.i >= Db_getval(dlim_shed_over_pct))
    return Hook_refuse(c, "restore must be below shed");
  return DB_AOK;
}

int Hook_dlim_coupling_switch_enable(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(c->val.i ? BP_ALLOC : BP_FREE, dlim_coupling_switch);
  return DB_AOK;
}

int Hook_dlim_soft_start_step(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t k = Hook_ix(c, DK_4);
  const int32_t steps = Db_getval(k <= 2 ? dlim_normal_num_of_steps : dlim_emergency_num_of_steps);
  if (c->val.i > steps) return Hook_refuse(c, "above the number of steps");
  return DB_AOK;
}
