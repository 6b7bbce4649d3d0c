// The board-point runtime tables (see db_runtime.h): for every allocated
// point its information entry, and for every configured point the index maps
// by address, the point, board and module counts and the point list. The
// point list holds the first BP_LIST_MAX configured points; points beyond it
// keep their information entries but are neither listed nor counted.
//
// Address codes come from stored parameters: a code whose form does not fit
// its point type (a node address for a board point, a controller form for a
// node point, device points of another type) is taken as not configured, so
// every index the counting writes lies inside its table.
#include <cstring>
#include <initializer_list>

#include "Database/engine/bp_addr.h"
#include "Database/engine/cal_codes.h"
#include "Database/engine/db_map.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "platform/log.h"

namespace {

// I/O types, the stored bytes of dbsy_nclass_iotyp: a node or board type, or
// the kind of a controller, record or calculated point address.
constexpr uint8_t IO_RCO = Pt_row(PT_RCO), IO_CTL = Pt_row(PT_CTL), IO_CAL = Pt_row(PT_CAL),
                  IO_GN = Pt_row(PT_GN);
constexpr uint8_t IO_NONE = Pt_row(PT_NONE);
constexpr uint8_t STYLE_RECEIVE_DIGITAL = '#', STYLE_RECEIVE_ANALOG = '-';

const parm_def* def(int32_t pnum) { return Db_parm_def(pnum); }

// Raw access by one-based indices; out of bound reads 0 and writes nothing.
int32_t get(const parm_def* pd, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  return e < 0 ? 0 : Db_load_int(pd, e);
}
void put(const parm_def* pd, int32_t v, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  if (e >= 0) Db_store_int(pd, e, v);
}
// Adds one to a u8 count (kept at 255 rather than wrapping to 0); returns
// the count before.
int32_t count_up(const parm_def* pd, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  if (e < 0) return 0;
  const int32_t v = Db_load_int(pd, e);
  if (v < 255) Db_store_int(pd, e, v + 1);
  return v;
}
void fill(const parm_def* pd, uint8_t byte) {
  std::memset(Db_elem_ptr(pd, 0), byte, static_cast<size_t>(Db_elem_count(pd)) * pd->esize);
}

struct tables {
  const parm_def *rco, *ctl, *cal, *cal_type, *boards, *boards_total, *modules, *points,
      *points_mod, *list, *info, *ntype, *iotyp;
  int listed = 0;
  int modules_used = 0;
  int modules_dropped = 0;
};

void add_module(tables& tb, int io, int node, int module) {
  if (tb.modules_used >= MODULE_LIST_MAX) {
    ++tb.modules_dropped;
    return;
  }
  uint8_t* m = Db_elem_ptr(tb.modules, tb.modules_used++);
  m[0] = static_cast<uint8_t>(io);
  m[1] = static_cast<uint8_t>(node);
  m[2] = static_cast<uint8_t>(module);
}

void board_up(tables& tb, int io) {
  count_up(tb.boards, io + 1);
  count_up(tb.boards_total, 1);
}

// The decoded address of a configured point of type t: I/O type and parts;
// false when the code has no form that fits the type.
struct address {
  int io, node, module, point;
};
bool decode(point_type t, int32_t code, address* out) {
  bp_addr a;
  if (!Db_bp_from_code(&a, PT_ANY, code)) return false;
  const bptype_def& bt = bptype_defs[Pt_row(t)];
  out->node = a.node;
  out->module = a.board;
  out->point = a.point;
  switch (a.kind) {
    case BPK_RCO:
    case BPK_CTL:
      out->io = a.kind;
      return t <= PT_VO && a.point >= min_devpt[Pt_row(t)] && a.point <= max_devpt[Pt_row(t)];
    case BPK_CAL: out->io = IO_CAL; return t == PT_OI || t == PT_SI;
    default: break;
  }
  out->io = Pt_row(t);
  if (a.board == 0 && a.point == 0)  // a node device
    return bt.pclass == PC_NODE && a.node <= bt.max_addr;
  return t <= PT_VO && a.node <= bt.max_addr && a.point <= bt.points_per_board;
}

// The information entry of point j of type t with its driving object and
// broadcast mark.
void fill_info(uint8_t* info, point_type t, int32_t j) {
  info[0] = Pt_row(t);
  info[2] = static_cast<uint8_t>(j);
  if (t == PT_OI || t == PT_RO) info[3] = static_cast<uint8_t>(Db_raw_get(digi_bcast, j));
  else if (t == PT_SI) info[3] = static_cast<uint8_t>(Db_raw_get(anlg_bcast, j));
  if (t == PT_RO || t == PT_VO) {
    const parm_def* map = def(t == PT_RO ? mis_ro : mis_vo);
    const int32_t n = map ? Db_elem_count(map) : 0;
    for (int32_t k = 0; k < n; ++k) {
      if (Db_load_int(map, k) != j) continue;
      info[7] = static_cast<uint8_t>((t == PT_RO ? CAL_RO_FIRST : CAL_VO_FIRST) + k + 1);
      break;
    }
  }
}

// Enters configured point j of type t at its address in the maps and counts.
void enter(tables& tb, point_type t, int32_t j, const address& a, uint8_t* info) {
  const bptype_def& bt = bptype_defs[Pt_row(t)];
  const bool own = info[3] != 2 || t == PT_RO;
  switch (a.io) {
    case IO_RCO:
      put(tb.rco, j, a.node, a.module, a.point);
      count_up(tb.points, 1, IO_RCO + 1, a.node);
      count_up(tb.points_mod, 1, a.module, a.node);
      if (!own) break;
      if (count_up(tb.points, 2, IO_RCO + 1, a.node) == 0) board_up(tb, IO_RCO);
      if (count_up(tb.points_mod, 2, a.module, a.node) == 0)
        add_module(tb, IO_RCO, a.node, a.module);
      break;
    case IO_CTL:
      put(tb.ctl, j, a.node, a.module - 9, a.point);
      put(tb.points, 1, 1, IO_GN + 1, a.node);
      count_up(tb.points, 1, IO_CTL + 1, a.node);
      count_up(tb.points_mod, 1, a.module, a.node);
      if (!own) break;
      put(tb.points, 1, 2, IO_GN + 1, a.node);
      if (count_up(tb.points, 2, IO_CTL + 1, a.node) == 0) {
        count_up(tb.boards, IO_CTL + 1);
        board_up(tb, IO_GN);
        add_module(tb, IO_GN, a.node, 10);
      }
      count_up(tb.points_mod, 2, a.module, a.node);
      break;
    case IO_CAL:
      put(tb.cal, j, a.point);
      put(tb.cal_type, Pt_row(t), a.point);
      count_up(tb.boards, IO_CAL + 1);
      info[7] = static_cast<uint8_t>(a.point);
      break;
    default:
      if (bt.points_per_board == 0) {  // a node device
        put(def(bt.pnum[4]), j, a.node);
        put(tb.points, 1, 1, Pt_row(t) + 1, a.node);
        put(tb.points, 1, 2, Pt_row(t) + 1, a.node);
        if (t == PT_GN && get(tb.points, 2, IO_CTL + 1, a.node) != 0) break;
        board_up(tb, Pt_row(t));
        add_module(tb, a.io, a.node, 0);
      } else {
        put(def(bt.pnum[4]), j, a.node, a.point);
        count_up(tb.points, 1, Pt_row(t) + 1, a.node);
        if (own && count_up(tb.points, 2, Pt_row(t) + 1, a.node) == 0) {
          board_up(tb, Pt_row(t));
          add_module(tb, a.io, a.node, 0);
        }
      }
      break;
  }
}

bool append_list(tables& tb, const uint8_t* entry) {
  if (tb.listed >= BP_LIST_MAX) return false;
  std::memcpy(Db_elem_ptr(tb.list, tb.listed++), entry, 8);
  return true;
}

void rebuild_type(tables& tb, point_type t) {
  const bptype_def& bt = bptype_defs[Pt_row(t)];
  const int c = bt.pclass;
  const parm_def* addr = def(bt.pnum[0]);
  if (c > PC_NODE || !addr || addr->ndims < 1) return;
  const int32_t n = dim_defs[addr->dims[0]].bound;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t e = Db_elem_of(tb.info, c + 1, j);
    if (e < 0) break;
    uint8_t* info = Db_elem_ptr(tb.info, e);
    const int32_t code = Db_load_int(addr, j - 1);
    if (code == BP_FREE) {
      info[0] = static_cast<uint8_t>(get(tb.ntype, c + 1, j));
      info[1] = static_cast<uint8_t>(get(tb.iotyp, c + 1, j));
      continue;
    }
    put(tb.ntype, Pt_row(t), c + 1, j);
    fill_info(info, t, j);
    address a;
    if (code == 0 || !decode(t, code, &a)) {  // allocated, not configured
      info[1] = IO_NONE;
      put(tb.iotyp, IO_NONE, c + 1, j);
      continue;
    }
    info[1] = static_cast<uint8_t>(a.io);
    info[4] = static_cast<uint8_t>(a.node);
    info[5] = static_cast<uint8_t>(a.module);
    info[6] = static_cast<uint8_t>(a.point);
    put(tb.iotyp, a.io, c + 1, j);
    if (tb.listed >= BP_LIST_MAX) continue;
    enter(tb, t, j, a, info);
    append_list(tb, info);
  }
}

// Calculated points in use that no board point represents: their point type
// from their units, counted and listed.
void rebuild_unmapped_cal(tables& tb) {
  for (int32_t n = 1; n <= CAL_POINTS; ++n) {
    const int32_t units = Db_raw_get(cal_formula_units, n);
    if (units == 0 || get(tb.cal, n) != 0) continue;
    const int pt = Cal_code_sub_kind(units);
    put(tb.cal_type, pt, n);
    count_up(tb.boards, IO_CAL + 1);
    const int32_t style = Db_raw_get(cal_formula_style, n);
    const bool received = style == STYLE_RECEIVE_DIGITAL || style == STYLE_RECEIVE_ANALOG;
    const uint8_t entry[8] = {static_cast<uint8_t>(pt),
                              IO_CAL,
                              0,
                              static_cast<uint8_t>(received ? 2 : 0),
                              0,
                              0,
                              static_cast<uint8_t>(n),
                              static_cast<uint8_t>(n)};
    append_list(tb, entry);
  }
}

}  // namespace

void Db_rebuild_bp_alloc() {
  if (!dbparm.bNewDB) return;
  Db_lock_all();
  tables tb{};
  tb.rco = def(dbsy_rco_bp_index);
  tb.ctl = def(dbsy_ctl_bp_index);
  tb.cal = def(dbsy_cal_bp_index);
  tb.cal_type = def(dbsy_cal_node_type);
  tb.boards = def(dbsy_board_count);
  tb.boards_total = def(dbsy_board_count_total);
  tb.modules = def(dbsy_module_list);
  tb.points = def(dbsy_point_count);
  tb.points_mod = def(dbsy_point_count_mod);
  tb.list = def(dbsy_point_list);
  tb.info = def(dbsy_point_info);
  tb.ntype = def(dbsy_nclass_ntype);
  tb.iotyp = def(dbsy_nclass_iotyp);
  for (int t = 0; Pt_is_node_type(Pt_of_row(t)); ++t)
    if (const parm_def* m = def(bptype_defs[t].pnum[4])) fill(m, 0);
  for (const parm_def* pd : {tb.rco, tb.ctl, tb.cal, tb.boards, tb.boards_total, tb.modules,
                             tb.points, tb.points_mod, tb.list, tb.info})
    fill(pd, 0);
  for (const parm_def* pd : {tb.cal_type, tb.ntype, tb.iotyp}) fill(pd, 0xFF);
  for (int t = 0; Pt_is_node_type(Pt_of_row(t)); ++t) rebuild_type(tb, Pt_of_row(t));
  rebuild_unmapped_cal(tb);
  Db_raw_put(dbsy_bpconfig_on_sec, Db_raw_get(syst_current_on_sec));
  if (tb.modules_dropped)
    Log_printf("Module list full: %d boards and nodes beyond the %dth not listed\n",
               tb.modules_dropped, MODULE_LIST_MAX);
  Db_unlock_all();
}
