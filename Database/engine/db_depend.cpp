// Dependency tables of the calculation objects (see db_runtime.h): in which
// order the objects are evaluated (inputs first), which objects depend on a
// calculated point or board point, and which are recalculated when a point,
// a board or a module changes or every minute.
//
// The walk is depth first over the objects in use, with its chain in a fixed
// array of CAL_OBJECTS entries: an object enters the chain only once (it is
// marked visited when pushed), so the chain never outgrows the array. Every
// reference is checked before it is followed; an invalid reference or one
// that closes a cycle is cut (a formula operand cleared, a control point
// set to 0).
#include <cstring>
#include <initializer_list>

#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_layout.h"
#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/db_map.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "slib/util.h"

namespace {

const parm_def* def(int32_t pnum) { return Db_parm_def(pnum); }

// The first word of the set at one-based indices (the set's own dimension
// last); null when outside.
uint8_t* set_at(int32_t pnum, int32_t i1, int32_t i2 = 1) {
  const parm_def* pd = def(pnum);
  if (!pd) return nullptr;
  const int32_t e = pd->ndims <= 1   ? 0
                    : pd->ndims == 2 ? Db_elem_of(pd, i1, 1)
                                     : Db_elem_of(pd, i1, i2, 1);
  return e < 0 ? nullptr : Db_elem_ptr(pd, e);
}

void set_bit(uint8_t* set, int k) {
  if (set) Cal_bit_set(set, k);
}
void set_chain(uint8_t* set, const uint8_t* chain, int depth) {
  if (!set) return;
  for (int i = 0; i < depth; ++i) Cal_bit_set(set, chain[i]);
}

bool in_chain(const uint8_t* chain, int depth, int obj) {
  for (int i = 0; i < depth; ++i)
    if (chain[i] == obj) return true;
  return false;
}

const uint8_t* point_info(int cls, int32_t bp) {
  const parm_def* pd = def(dbsy_point_info);
  const int32_t e = pd ? Db_elem_of(pd, cls + 1, bp) : -1;
  return e < 0 ? nullptr : Db_elem_ptr(pd, e);
}

bool in_use(int obj) {
  if (obj < CAL_RO_FIRST) return Db_raw_get(cal_formula_units, obj + 1) != 0;
  if (obj < CAL_VO_FIRST) return Db_raw_get(mis_ro, obj - CAL_RO_FIRST + 1) != 0;
  return Db_raw_get(mis_vo, obj - CAL_VO_FIRST + 1) != 0;
}

struct walk {
  uint8_t chain[CAL_OBJECTS];
  uint8_t line[CAL_OBJECTS];  // next formula line of each level
  bool visited[CAL_OBJECTS];
  int depth = 0;
  int emitted = 0;
  int cut = 0;                 // formula operands cleared
  uint8_t* formula = nullptr;  // cal_formula_line, element 0
};

void push(walk& w, int obj) {
  w.visited[obj] = true;
  w.chain[w.depth] = static_cast<uint8_t>(obj);
  w.line[w.depth] = 0;
  ++w.depth;
}

void emit(walk& w, int obj) {
  Db_raw_put(cal_depend_order, obj + 1, ++w.emitted);
  set_bit(set_at(dbsy_calc_pt_pending, 1), obj);
}

// Scans the formula of the calculated point on top of the chain from its
// current line; true when it pushed an input's driving object.
bool scan_formula(walk& w) {
  const int obj = w.chain[w.depth - 1];
  uint8_t& line = w.line[w.depth - 1];
  while (line < CAL_LINE_COUNT) {
    uint8_t* l = w.formula + (obj * CAL_LINE_COUNT + line) * CAL_LINE_SIZE;
    ++line;
    const int code = l[0];
    if (code == CAL_CODE_END) break;
    if (code == CAL_CODE_PER_MINUTE) {
      set_bit(set_at(cal_recalc_per_minute, 1), obj);
      continue;
    }
    if (code < CAL_CODE_INPUT_FIRST || code > CAL_CODE_INPUT_LAST) continue;
    int16_t ref;
    std::memcpy(&ref, l + 2, 2);
    if (ref == 0) continue;
    const int r = Cal_add_dependency(Pt_of_row(Cal_code_sub_kind(code)), ref, w.chain, w.depth);
    if (r < 0) {
      std::memset(l + 2, 0, 2);
      ++w.cut;
      Db_count_change(cal_formula_line);
    } else if (r > 0 && !w.visited[r - 1]) {
      push(w, r - 1);
      return true;
    }
  }
  line = CAL_LINE_COUNT;
  return false;
}

// Resolves the control point of the control object on top of the chain once;
// true when it pushed a calculated point.
bool scan_control(walk& w) {
  const int obj = w.chain[w.depth - 1];
  if (w.line[w.depth - 1]++ != 0) return false;
  const bool ro = obj < CAL_VO_FIRST;
  const int32_t pnum = ro ? mis_ro_oi_control_point : mis_vo_si_control_point;
  const int32_t k = obj - (ro ? CAL_RO_FIRST : CAL_VO_FIRST) + 1;
  const int32_t ref = Db_raw_get(pnum, k);
  if (ref == 0) return false;
  const int r = Cal_add_dependency(ro ? PT_OI : PT_SI, ref, w.chain, w.depth);
  if (r < 0) {
    Db_putval(0, pnum, k);
  } else if (r > 0 && r <= CAL_POINTS && !w.visited[r - 1]) {
    push(w, r - 1);
    return true;
  }
  return false;
}

void clear_tables() {
  for (int32_t pnum : {dbsy_calc_pt_pending, cal_depend_order, cal_depend_per_calpt,
                       cal_recalc_per_calpt, cal_depend_per_bpidx, cal_recalc_per_bpidx,
                       cal_recalc_per_minute, cal_recalc_per_status_bd, cal_recalc_per_status_mod})
    if (const parm_def* pd = def(pnum))
      std::memset(Db_elem_ptr(pd, 0), 0, static_cast<size_t>(Db_elem_count(pd)) * pd->esize);
}

void rebuild_dependencies() {
  clear_tables();
  const parm_def* fl = def(cal_formula_line);
  if (!fl || Db_elem_count(fl) != CAL_POINTS * CAL_LINE_COUNT || fl->esize != CAL_LINE_SIZE) return;
  walk w{};
  w.formula = Db_elem_ptr(fl, 0);
  for (int o = 0; o < CAL_OBJECTS; ++o) {
    if (w.visited[o] || !in_use(o)) continue;
    push(w, o);
    while (w.depth > 0) {
      const int c = w.chain[w.depth - 1];
      if (c < CAL_POINTS ? scan_formula(w) : scan_control(w)) continue;
      emit(w, c);
      --w.depth;
    }
  }
  if (w.cut && (fl->flags_b & FB_HEAP)) Db_heap_post(Db_pidx(cal_formula_line));
}

}  // namespace

void Cal_bit_set(uint8_t* words, int k) { Bit_set_msb(words, static_cast<uint32_t>(k)); }

bool Cal_bit_test(const uint8_t* words, int k) {
  return Bit_test_msb(words, static_cast<uint32_t>(k)) != 0;
}

int Cal_add_dependency(point_type ptype, int32_t ref, const uint8_t* chain, int depth) {
  if (ref == 0 || depth < 1 || ptype > PT_VO) return ref == 0 ? 0 : -1;
  const int c = chain[depth - 1];
  const int cls = ptype <= PT_RO ? PC_DIGITAL : PC_ANALOG;
  int32_t bp = 0;
  int drv = 0;
  if (ref < 0) {
    const int32_t q = -ref;
    if (q > CAL_POINTS) return -1;
    const int32_t units = Db_raw_get(cal_formula_units, q);
    if (units > 248 || Pt_of_row(Cal_code_sub_kind(units)) != ptype) return -1;
    drv = q;
    bp = Db_raw_get(dbsy_cal_bp_index, q);
  } else {
    if (ref > 255) return -1;
    const uint8_t* info = point_info(cls, ref);
    if (!info || Pt_of_row(info[0]) != ptype) return -1;
    bp = ref;
    drv = info[7];
  }
  if (drv > CAL_OBJECTS) drv = 0;
  if (drv != 0 && in_chain(chain, depth, drv - 1)) return -1;
  if (drv != 0 && drv <= CAL_POINTS) {
    set_chain(set_at(cal_depend_per_calpt, drv), chain, depth);
    set_bit(set_at(cal_recalc_per_calpt, drv), c);
  }
  const uint8_t* info = bp ? point_info(cls, bp) : nullptr;
  if (info) {
    set_chain(set_at(cal_depend_per_bpidx, cls + 1, bp), chain, depth);
    set_bit(set_at(cal_recalc_per_bpidx, cls + 1, bp), c);
    const int node = info[4], module = info[5];
    if (c < CAL_POINTS && node != 0 && info[3] != 2) {
      if (module == 0) set_bit(set_at(cal_recalc_per_status_bd, Pt_row(ptype) + 1, node), c);
      else set_bit(set_at(cal_recalc_per_status_mod, module, node), c);
    }
  }
  return drv;
}

void Db_rebuild_io_tables() {
  // The walk clears an invalid control point by an ordinary put, whose hook
  // asks for a rebuild again: the rebuild in progress already covers it (a
  // nested one per cleared point cost a whole rebuild each).
  static bool rebuilding = false;
  if (!dbparm.bNewDB || rebuilding) return;
  rebuilding = true;
  cal_formula_changed = false;
  Db_lock_all();
  Db_rebuild_bp_alloc();
  rebuild_dependencies();
  Db_unlock_all();
  rebuilding = false;
}
