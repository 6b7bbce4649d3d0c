// Address codes: the decoders, the encoder and the lookups by point type.
#include "Database/engine/bp_addr.h"

#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "slib/point_types.h"

// Translates between address codes, board-point indexes and node/board/point triples. Decoding a
// code splits it by range into parts, checks the parts against their form's limits, finds the
// index through a map parameter and fills the record; a failed step leaves an invalid record
// instead. Building from parts picks the form first, computes the code and then joins the same
// path. Going from an index starts at the stored code and skips the limit checks and the map
// lookup.
const uint8_t max_mirexpt[4] = {8, 8, 8, 2};
const uint8_t max_bxipt[4] = {16, 8, 16, 4};
const uint8_t max_bximd[4] = {8, 15, 8, 8};
const uint8_t min_devpt[4] = {1, 9, 17, 25};
const uint8_t max_devpt[4] = {8, 16, 24, 28};

namespace {

// The forms of the coding.
enum form : uint8_t { F_NONE, F_NODE, F_BOARD, F_RCO, F_MOD8, F_MOD16, F_CTL, F_CAL };

struct parts {
  form f = F_NONE;
  int32_t node = 0, board = 0, point = 0;
};

bool invalid(bp_addr* a) {
  std::memset(a, 0, sizeof *a);
  a->ptype = PT_ANY;
  a->kind = BPK_INVALID;
  return false;
}

// Splits a code by its range; F_NONE for a code in no range (0 and 65500
// included). No limits are checked here.
parts split(int32_t code) {
  // A range can still hold codes whose parts are impossible: 400 falls in the controller-board
  // range but gives node 0. Callers that need a real address pass the result through fits.
  parts p;
  if (code >= 1 && code <= 199) {
    p.f = F_NODE;
    p.node = code;
  } else if (code >= 301 && code <= 1099) {
    p.f = F_BOARD;
    p.node = code % 100;
    p.point = (code - 200) / 100;
  } else if (code >= 1101 && code <= 28999) {
    p.f = F_RCO;
    p.node = code % 100;
    p.board = (code / 100) % 10;
    p.point = code / 1000;
  } else if (code >= 29101 && code <= 29895) {
    p.f = F_MOD8;
    p.node = code % 100;
    p.point = (code - 29000) / 100;
  } else if (code >= 29896 && code <= 31695) {
    p.f = F_MOD16;
    p.node = code % 100;
    // Codes 29896..29999 give point 0 here, which fits then rejects.
    p.point = code >= 30000 ? (code - 30000) / 100 : 0;
  } else if (code >= 33001 && code <= 60399) {
    p.f = F_CTL;
    // Nodes reach 199, so the board takes steps of 200 inside each thousand: 33205 gives node 5,
    // board 11, point 1.
    p.node = code % 200;
    p.board = (code % 1000) / 200 + 10;
    p.point = (code - 32000) / 1000;
  } else if (code >= 65001 && code <= 65096) {
    p.f = F_CAL;
    p.point = code % 100;
  }
  return p;
}

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool fits(const parts& p) {
  switch (p.f) {
    case F_NODE: return in(p.node, 1, 199);
    case F_BOARD: return in(p.node, 1, 99) && in(p.point, 1, 8);
    case F_RCO: return in(p.node, 1, 99) && in(p.board, 1, 9) && in(p.point, 1, 28);
    case F_MOD8: return in(p.node, 1, 95) && in(p.point, 1, 8);
    case F_MOD16: return in(p.node, 1, 95) && in(p.point, 1, 16);
    case F_CTL: return in(p.node, 1, 199) && in(p.board, 10, 11) && in(p.point, 1, 28);
    case F_CAL: return in(p.point, 1, 96);
    default: return false;
  }
}

// On a controller or calculated point the kind names the form, while ptype keeps the point's own
// type; in the other forms the two agree.
uint8_t kind_of(form f, point_type ptype) {
  switch (f) {
    case F_RCO: return BPK_RCO;
    case F_CTL: return BPK_CTL;
    case F_CAL: return BPK_CAL;
    default: return Pt_row(ptype);
  }
}

int32_t index_at(int32_t pnum, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
  return Db_raw_get(pnum, i1, i2, i3) & 0xFF;
}

// pt: a board type (PT_OI .. PT_VO).
bool devpt_of_type(point_type pt, int32_t point) {
  return in(point, min_devpt[Pt_row(pt)], max_devpt[Pt_row(pt)]);
}

// The board-point index at the decoded address: 0 for any type (0xFF), -1
// when the parts do not fit the type.
int32_t lookup(const parts& p, point_type pt, int32_t code) {
  // With no type there is no map to consult, so a code within its form's limits decodes with index
  // 0.
  if (pt == PT_ANY) return 0;
  const int ptype = Pt_row(pt);
  if (ptype >= NUM_BPTYPES) return -1;
  const bptype_def& bt = bptype_defs[ptype];
  switch (p.f) {
    case F_NODE:
      // The type's own highest address can be below the 199 that the form allows.
      if (!Pt_is_node_type(pt) || bt.pclass != PC_NODE || p.node > bt.max_addr) return -1;
      return index_at(bt.pnum[4], p.node);
    case F_BOARD:
      if (pt > PT_VO || p.node > bt.max_addr || p.point > bt.points_per_board ||
          p.point > max_mirexpt[ptype])
        return -1;
      return index_at(bt.pnum[4], p.node, p.point);
    case F_MOD8:
    case F_MOD16: {
      // The node modulo 16 is the module number, so node 18 is module 2, while 16, 32 and so on
      // give 0 and are refused.
      if (pt > PT_VO || p.node > bt.max_addr || p.point > bt.points_per_board ||
          p.point > max_bxipt[ptype] || !in(p.node % 16, 1, max_bximd[ptype]))
        return -1;
      const int32_t b = index_at(bt.pnum[4], p.node, p.point);
      // Both module forms share the map entry; it belongs to this code only
      // when the board point's stored code is this one.
      if (b != 0 && Db_raw_get(bt.pnum[0], b) != code) return 0;
      return b;
    }
    case F_RCO:
      // Board types must lie in their own band of device points, such as 9..16 for type 1; beyond
      // them only the controller's own type is accepted.
      if (pt <= PT_VO ? !devpt_of_type(pt, p.point) : pt != PT_RCO) return -1;
      return index_at(dbsy_rco_bp_index, p.node, p.board, p.point);
    case F_CTL:
      if (pt <= PT_VO ? !devpt_of_type(pt, p.point) : pt != PT_CTL) return -1;
      // Boards 10 and 11 are elements 1 and 2 of the map's second dimension.
      return index_at(dbsy_ctl_bp_index, p.node, p.board - 9, p.point);
    case F_CAL:
      if (pt != PT_OI && pt != PT_SI && pt != PT_CAL) return -1;
      return index_at(dbsy_cal_bp_index, p.point);
    default: return -1;
  }
}

void fill(bp_addr* a, const parts& p, point_type ptype, int32_t code, int32_t bpidx) {
  std::memset(a, 0, sizeof *a);
  a->ptype = ptype;
  a->kind = kind_of(p.f, ptype);
  a->bpidx = static_cast<uint8_t>(bpidx);
  a->node = static_cast<uint8_t>(p.node);
  a->board = static_cast<uint8_t>(p.board);
  a->point = static_cast<uint8_t>(p.point < 0 ? 0 : p.point);
  a->code = static_cast<uint16_t>(code);
  a->pt16 = p.f == F_MOD16;
}

// Decodes a code whose parts are known to be those of p.
bool decode(bp_addr* a, const parts& p, point_type ptype, int32_t code) {
  if (!fits(p)) return invalid(a);
  const int32_t b = lookup(p, ptype, code);
  if (b < 0) return invalid(a);
  fill(a, p, ptype, code, b);
  return true;
}

}  // namespace

int Db_bp_legacy_iotype() { return Db_raw_get(bxio_legacy_iotype); }

bool Db_bp_from_code(bp_addr* out, point_type ptype, int32_t code) {
  return decode(out, split(code), ptype, code);
}

bool Db_bp_from_node(bp_addr* out, point_type ptype, int32_t node) {
  // Without this limit a larger number would be split as another form, for instance 305 as a
  // controller-board point.
  if (!in(node, 1, 199)) return invalid(out);
  return decode(out, split(node), ptype, node);
}

bool Db_bp_from_bpidx(bp_addr* out, point_type pt, int32_t bpidx) {
  if (!Pt_is_node_type(pt)) return invalid(out);
  const int ptype = Pt_row(pt);
  const int32_t pnum = bptype_defs[ptype].pnum[0];
  const parm_def* pd = Db_parm_def(pnum);
  // The index is checked against the parameter's first dimension before it is used to read the
  // code.
  if (!pd || pd->ndims < 1 || !in(bpidx, 1, dim_defs[pd->dims[0]].bound)) return invalid(out);
  const int32_t code = Db_raw_get(pnum, bpidx);
  bool ok = true;
  if (code == BP_FREE) {
    ok = invalid(out);
  } else if (code == 0) {
    // An allocated but unconfigured point counts as valid only for node-class types; its node and
    // code stay 0.
    std::memset(out, 0, sizeof *out);
    out->kind = bptype_defs[ptype].pclass == PC_NODE ? Pt_row(pt) : BPK_INVALID;
    ok = out->kind != BPK_INVALID;
  } else {
    const parts p = split(code);
    if (p.f == F_NONE) ok = invalid(out);
    else fill(out, p, pt, code, 0);
  }
  // Set after every branch above, because invalid and memset wipe them: a free point still tells
  // which type and index were asked for.
  out->ptype = pt;
  out->bpidx = static_cast<uint8_t>(bpidx);
  return ok;
}

bool Db_bp_from_parts(bp_addr* out, point_type pt, int32_t node, int32_t board, int32_t point) {
  parts p;
  // The order of the cases matters: a calculated point has neither board nor node, a node device
  // neither board nor point, and what remains without a board is a controller-board or module
  // point.
  if (board == 0 && node == 0) {
    // Calculated point.
    if (!in(point, 1, 96) || (pt != PT_CAL && pt != PT_OI && pt != PT_SI)) return invalid(out);
    p.f = F_CAL;
    p.point = point;
    if (!decode(out, p, pt, 65000 + point)) return false;
    // The generic calculated type gives way to the type stored for the point, if there is one; the
    // kind remains BPK_CAL.
    if (pt == PT_CAL) {
      const point_type t = Pt_of_row(Db_raw_get(dbsy_cal_node_type, point) & 0xFF);
      if (t != PT_NONE) out->ptype = t;
    }
    return true;
  }
  if (board == 0 && point == 0) return Db_bp_from_node(out, pt, node);
  if (board == 0 && Db_bp_legacy_iotype() == 0) {
    if (!in(node, 1, 99) || !in(point, 1, 8)) return invalid(out);
    p.f = F_BOARD;
    p.node = node;
    p.point = point;
    return decode(out, p, pt, 200 + 100 * point + node);
  }
  if (board == 0) {
    // I/O modules; the point may carry a hint of the module kind.
    bool pt16 = false;
    // Points 9..16 exist only on 16-point modules. An offset of 80 forces the 8-point form and 100
    // the 16-point form, so 83 and 103 both mean point 3. A plain 1..8 of type OI or SI follows
    // the node's stored channel type, and other types take the 8-point form.
    if (in(point, 9, 16)) {
      pt16 = true;
    } else if (in(point, 80, 88)) {
      point -= 80;
    } else if (in(point, 100, 116)) {
      point -= 100;
      pt16 = true;
    } else if (in(point, 1, 8) && (pt == PT_OI || pt == PT_SI) && in(node, 1, 95)) {
      const int32_t kind = Db_raw_get(bxio_cfg16_chan_typ, node);
      pt16 = kind >= 2 && kind <= 4;
    }
    // Also catches the bare hints 80 and 100, which have become point 0.
    if (!in(node, 1, 95) || !in(point, 1, pt16 ? 16 : 8)) return invalid(out);
    if (pt16 && pt != PT_OI && pt != PT_SI && pt != PT_ANY) return invalid(out);
    p.f = pt16 ? F_MOD16 : F_MOD8;
    p.node = node;
    p.point = point;
    // Node 5, point 3 becomes 29305 as an 8-point module and 30305 as a 16-point one.
    return decode(out, p, pt, (pt16 ? 30000 : 29000) + 100 * point + node);
  }
  if (in(board, 1, 11)) {
    const bool rco = board <= 9;
    const point_type own = rco ? PT_RCO : PT_CTL;
    if (!in(node, 1, bptype_defs[Pt_row(own)].max_addr) || !in(point, 1, 28)) return invalid(out);
    if (pt <= PT_VO && !devpt_of_type(pt, point)) return invalid(out);
    if (pt != PT_ANY && pt != own && !(pt <= PT_VO)) return invalid(out);
    p.f = rco ? F_RCO : F_CTL;
    p.node = node;
    p.board = board;
    p.point = point;
    // Must stay the inverse of split: board 11, node 5, point 2 gives 32000 + 2000 + 5 + 200 =
    // 34205.
    const int32_t code =
        rco ? 1000 * point + 100 * board + node : 32000 + 1000 * point + node + 200 * (board - 10);
    if (!decode(out, p, pt, code)) return false;
    // A mapped point asked for by controller type gets its real type from its band: points 1..8
    // give row 0, 9..16 row 1, 25..28 row 3.
    if (pt == own && out->bpidx != 0) out->ptype = Pt_of_row((point - 1) / 8);
    return true;
  }
  return invalid(out);
}

int Db_getbpaddr_v(bp_addr* out, int32_t pnum, const db_arg* args, int nargs) {
  uint8_t b = 0;
  const int r = Db_get_engine(OP_GET, FORM_BYTE, &b, pnum, args, nargs);
  const parm_def* pd = Db_parm_def(pnum);
  Db_bp_from_bpidx(out, pd ? pd->ptype : PT_ANY, b);
  // Restores the index that was read, since an invalid address clears it in the record.
  out->bpidx = b;
  return r;
}

int Db_board_point_base(int kind, int point) {
  if (kind < 0 || kind > 3 || point < 1) return 0;
  // Points repeat every 8, so kind 2 with point 10 gives 17 + 1 = 18.
  return min_devpt[kind] + (point - 1) % 8;
}

int Db_board_of_point16(int point) { return in(point, 1, 16) ? 10 + (point - 1) / 8 : 0; }

int Db_board_of_point28(int point) { return in(point, 1, 28) ? (point - 1) / 8 : 0xFF; }

int Db_board_point_num(int board, int point) {
  if (!in(board, 1, 11) || !in(point, 1, 28)) return 0;
  // Board 11 continues the numbering of board 10: device point 3 is number 3 on board 10 and 11 on
  // board 11.
  return (point - 1) % 8 + (board == 11 ? 9 : 1);
}

int Db_pt_class(point_type pt) {
  return Pt_is_node_type(pt) ? bptype_defs[Pt_row(pt)].pclass : 0xFF;
}

int Db_pt_valid_point(point_type pt, int n) {
  const int ptype = Pt_row(pt);
  if (ptype >= NUM_BPTYPES) return 0;
  return in(n, 1, bptype_defs[ptype].max_addr) ? n : 0;
}

int Db_pt_valid_point2(point_type pt, int n) {
  const int ptype = Pt_row(pt);
  if (ptype >= NUM_BPTYPES) return 0;
  int limit = bptype_defs[ptype].points_per_board;
  // For the four board types the limit depends on whether pairs without a board mean controller
  // boards or I/O modules, in line with Db_bp_from_parts.
  if (pt <= PT_VO) limit = Db_bp_legacy_iotype() == 0 ? max_mirexpt[ptype] : max_bxipt[ptype];
  return in(n, 1, limit) ? n : 0;
}
