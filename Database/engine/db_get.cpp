// The get engine and the read calls built on it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Database/engine/db_row.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/map_point.h"
#include "Database/pnums.h"
#include "slib/monitor.h"

int32_t last_get_err = 0;
uint8_t sram_language = 0;

namespace {

// Whether a failed read is worth recording: the reads that ask for allocated
// board points expect 8 and 9, and so do reads of the address codes.
bool recorded(int res, const db_op_def& od, int32_t pnum) {
  if (res != DB_BPCNFG && res != DB_BPALLO) return true;
  if (od.flags2 & OPF2_ALLOCATED) return false;
  return !(pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_digi_oi_bdpt_num + 16);
}

// Point type under which a board point's allocation is looked up.
point_type alloc_type(const db_res& r, point_type checked_type, int32_t b) {
  if (r.mode == AM_BYTYPE || r.mode == AM_MAP) return checked_type;
  const parm_def* pd = &parm_defs[r.pidx];
  if (Pt_is_node_type(pd->ptype)) return pd->ptype;
  // A parameter of several point types (such as anlg_current_value): the type
  // that occupies the board point.
  return Pt_of_row(Db_raw_get(dbsy_nclass_ntype, pd->pclass + 1, b) & 0xFF);
}

// The read of a board point reached through a map element (by the pass
// context or by the map's plain indices, Db_map_bp) when it needs
// no get hook: the board point when it succeeds as the call asks (allocated,
// configured); minus the engine's result when a read that checks the point
// finds none there (such a failure is not recorded, so nothing else is left
// to do); 0 otherwise (the engine then takes the call the whole way).
int32_t map_read(const db_op_def& od, int op, int form, int lang, uint8_t* data, int32_t pnum,
                 const db_arg* args, int nargs) {
  // Only a map number can lead the arguments (Db_map_bp): other calls end
  // here before the parameter's record is looked at.
  if (args[0].p != nullptr || args[0].v < PNUM_FIRST || args[0].v > PNUM_LAST) return 0;
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0 || parm_defs[pidx].on_get) return 0;
  int32_t idx0[3];
  point_type pt = PT_NONE;
  const int32_t b = Db_map_bp(pidx, args, nargs, idx0, &pt);
  const bool checked = od.flags2 & OPF2_ALLOCATED;
  if (b == 0) return checked && pt != PT_NONE ? -DB_BPALLO : 0;
  if (checked) {
    int32_t code;
    if (!Db_bp_allocated(pt, b, &code)) return -DB_BPALLO;
    if ((od.flags2 & OPF2_CONFIGURED) && code == 0) return -DB_BPCNFG;
  }
  // A number in a numeric form, given as the read handler gives it (there is
  // no get hook); a value the form cannot hold is the handler's to refuse.
  const parm_def* pd = &parm_defs[pidx];
  if (pd->dtype <= DT_S32 && form <= FORM_INT) {
    const int32_t v = Db_load_int(pd, b - 1);
    const bool tenths = pd->dtype == DT_TENTHS;
    if (form == FORM_FLOAT) {
      const float f = tenths ? static_cast<float>(v) / 10.0f : static_cast<float>(v);
      std::memcpy(data, &f, 4);
      return b;
    }
    const int32_t u = tenths ? Db_round_units(v) : v;
    switch (form) {
      case FORM_BYTE:
        if (u < 0 || u > 0xFF) break;
        data[0] = static_cast<uint8_t>(u);
        return b;
      case FORM_WORD:
      case FORM_SWORD:
        if (!Db_fits_form(u, form)) break;
        {
          const uint16_t w = static_cast<uint16_t>(u);
          std::memcpy(data, &w, 2);
        }
        return b;
      default: std::memcpy(data, &u, 4); return b;
    }
  }
  put_ctx ctx;
  elem_access ea;
  Db_access_init(&ea, pidx, data, idx0, &ctx, op, static_cast<uint8_t>(lang));
  ea.elem = b - 1;
  return Db_read_handlers[pd->dtype * 7 + form](&ea) == DB_AOK ? b : 0;
}

}  // namespace

// Records a failed call as the engines do: 2 with the pnum, 10 with the first
// index argument, others with the indices reached.
void Db_note_engine_error(const db_res& r, int32_t pnum, int res, int op, const int32_t* ix) {
  if (res == DB_PNUM) Db_note_error(pnum, pnum, res, op, ix[0], ix[1], ix[2]);
  else if (res == DB_BPPNUM) Db_note_error(r.pidx, r.first, res, op, ix[0], ix[1], ix[2]);
  else Db_note_error(r.pidx, r.apidx, res, op, ix[0], ix[1], ix[2]);
}

int Db_get_engine(int op, int form, void* buf, int32_t pnum, const db_arg* args, int nargs) {
  if (op < 0 || op >= NUM_DB_OPS) op = OP_GET;
  const db_op_def& od = db_op_defs[op];
  form &= 0xFF;
  const int h = form >> 4;
  form &= 0x0F;
  const int lang = h ? h - 1 : sram_language;
  uint8_t* data = static_cast<uint8_t*>(buf);
  const bool untraced = db_untraced_call;  // a row call traces its row itself
  db_untraced_call = false;

  // A point read through a map element that succeeds needs nothing but the
  // element's read.
  if (nargs >= 2 && nargs <= 4 && !(iPcMon && MonReads) && form <= FORM_RAW && lang <= 7) {
    const int32_t b = map_read(od, op, form, lang, data, pnum, args, nargs);
    if (b > 0) {
      last_get_err = DB_AOK;
      return (od.flags2 & OPF2_ALLOCATED) ? b : DB_AOK;
    }
    if (b < 0) {
      Db_fill_default(data, 0, Db_pidx(pnum), 1, form);
      last_get_err = -b;
      return 0;
    }
  }

  db_res r;
  int res = Db_resolve(&r, pnum, args, nargs);
  int32_t err_ix[3] = {r.reached[0], r.reached[1], r.reached[2]};
  int32_t bp_ret = 0;
  if (res == DB_AOK && (form > FORM_RAW || lang > 7)) res = DB_TYPE;
  if (res == DB_AOK) {
    const parm_def* pd = &parm_defs[r.pidx];
    int32_t cur[3] = {r.lo[0], r.lo[1], r.lo[2]};
    int32_t idx0[3];
    put_ctx ctx;
    int32_t dctx[NUM_DIM_KINDS];
    elem_access ea;
    Db_access_init(&ea, r.pidx, data, idx0, &ctx, op, static_cast<uint8_t>(lang));
    ea.get_hook = pd->on_get;
    ea.has_get_hook = ea.get_hook != nullptr;
    if (ea.has_get_hook) {
      std::memset(dctx, 0, sizeof dctx);
      dctx[0] = op;
      ctx.pnum = pd->pnum;
      ctx.pidx = r.pidx;
      ctx.dim_ctx = dctx;
      ctx.changed = 0;
      ctx.out_size = 0;
      ctx.lang = ea.lang;
    }
    const elem_handler handler = Db_read_handlers[pd->dtype * 7 + form];
    const bool single = od.flags1 & OPF_SINGLE;
    for (int32_t k = 0; k < r.count; ++k) {
      for (int d = 0; d < 3; ++d) idx0[d] = cur[d] - 1;
      const int32_t e = Db_res_linear(r, cur);
      int er;
      int32_t b = 0;
      if (r.mode == AM_PLAIN) {
        ea.elem = e;
        if (ea.has_get_hook)
          for (int d = 0; d < pd->ndims; ++d) dctx[pd->dims[d]] = cur[d];
        er = handler(&ea);
      } else {
        b = Db_res_bpidx(&r, k, e);
        point_type pt;
        er = Db_check_bp(&r, b, idx0, &pt);
        if (er == DB_AOK && (od.flags2 & OPF2_ALLOCATED)) {
          int32_t code;
          if (!Db_bp_allocated(alloc_type(r, pt, b), b, &code)) er = DB_BPALLO;
          else if ((od.flags2 & OPF2_CONFIGURED) && code == 0) er = DB_BPCNFG;
        }
        if (er != DB_AOK) {
          Db_fill_default(data, ea.ordinal, r.pidx, 1, form);
        } else {
          ea.elem = b - 1;
          if (ea.has_get_hook) dctx[pd->dims[0]] = b;
          er = handler(&ea);
        }
        bp_ret = er == DB_AOK ? b : 0;
      }
      if (er != DB_AOK && res == DB_AOK) {
        res = er;
        Db_res_error_index(r, b, cur, err_ix);
      }
      if (single) break;
      ++ea.ordinal;
      Db_res_advance(r, cur);
    }
  }
  if (res != DB_AOK) {
    if (recorded(res, od, r.pnum)) Db_note_engine_error(r, pnum, res, op, err_ix);
    if (res == DB_PNUM || res == DB_DIM || res == DB_BPPNUM)
      Db_fill_default(data, 0, res == DB_PNUM ? -1 : r.pidx, 1, form);
  }
  last_get_err = res;
  if (iPcMon && MonReads && !untraced) {
    char suffix[32] = "";
    if (od.flags2 & OPF2_ALLOCATED)
      std::snprintf(suffix, sizeof suffix, " (bpidx = %d)", res == DB_AOK ? bp_ret : 0);
    Db_trace(0, form, r.pidx, res, op, buf, r.pidx >= 0 ? r.pnum : pnum, args, nargs, suffix);
  }
  if (od.flags2 & OPF2_ALLOCATED) return res == DB_AOK ? bp_ret : 0;
  return res;
}

int32_t Db_getval_engine(int32_t pnum, const db_arg* args, int nargs) {
  int32_t v = 0;
  Db_get_engine(OP_GETVAL, FORM_INT, &v, pnum, args, nargs);
  return v;
}

float Db_getfval_engine(int32_t pnum, const db_arg* args, int nargs) {
  float v = 0.0f;
  Db_get_engine(OP_GETFVAL, FORM_FLOAT, &v, pnum, args, nargs);
  return v;
}

namespace {

// Whether the arguments address exactly one element of pnum (the helpers below
// read one value into a local and must not write past it).
bool one_element(int32_t pnum, const db_arg* args, int nargs) {
  const int32_t pidx = Db_pidx(pnum);
  int32_t idx0[3];
  point_type pt = PT_NONE;
  if (pidx >= 0 && (Db_map_bp(pidx, args, nargs, idx0, &pt) > 0 || pt != PT_NONE)) return true;
  db_res r;
  return Db_resolve(&r, pnum, args, nargs) == DB_AOK && r.count == 1;
}

bool overridden(int32_t status_pnum, const db_arg* args, int nargs, bool keep2) {
  uint8_t st = 0;
  // The status through a map element, read as the engine's call below reads
  // it when it succeeds (then it is one element): most point writes of the
  // control code, which need the map element's look-up once here.
  if (nargs >= 2 && nargs <= 4 && !(iPcMon && MonReads)) {
    if (map_read(db_op_defs[OP_GETB], OP_GETB, FORM_BYTE, sram_language, &st, status_pnum, args,
                 nargs) > 0) {
      db_untraced_call = false;
      last_get_err = DB_AOK;
      return (keep2 && st == 2) || st == 4 || st == 5;
    }
    st = 0;
  }
  if (!one_element(status_pnum, args, nargs)) return true;
  Db_get_engine(OP_GETB, FORM_BYTE, &st, status_pnum, args, nargs);
  return (keep2 && st == 2) || st == 4 || st == 5;
}

}  // namespace

void Put_anlg_current_value_v(float value, const db_arg* args, int nargs) {
  if (overridden(anlg_override_status, args, nargs, true)) return;
  Db_put_engine(OP_GL_PUTF, FORM_FLOAT, &value, anlg_current_value, args, nargs);
}

void Put_digi_current_value_v(uint8_t value, const db_arg* args, int nargs) {
  if (overridden(digi_override_status, args, nargs, true)) return;
  Db_put_engine(OP_GL_PUTB, FORM_BYTE, &value, digi_current_value, args, nargs);
}

void Put_digi_override_status_v(uint8_t value, const db_arg* args, int nargs) {
  if (overridden(digi_override_status, args, nargs, false)) return;
  Db_put_engine(OP_GL_PUTB, FORM_BYTE, &value, digi_override_status, args, nargs);
}

namespace {

// The point type of every parameter number's row, a byte each (PT_NONE for a
// number without a row), made on first use: Db_checkbp_v asks it of maps
// read a few times a pass, whose dictionary records are seldom in the cache.
point_type ptype_of_pnum[PNUM_LAST - PNUM_FIRST + 1];
bool ptypes_ready = false;

// pnum: a number with a row.
point_type Ptype_of(int32_t pnum) {
  if (!ptypes_ready) {
    std::fill(std::begin(ptype_of_pnum), std::end(ptype_of_pnum), PT_NONE);
    for (int32_t i = 0; i < parm_count; ++i) {
      const int32_t k = parm_defs[i].pnum - PNUM_FIRST;
      if (k >= 0 && k <= PNUM_LAST - PNUM_FIRST) ptype_of_pnum[k] = parm_defs[i].ptype;
    }
    ptypes_ready = true;
  }
  return ptype_of_pnum[pnum - PNUM_FIRST];
}

}  // namespace

int Db_checkbp_v(int32_t pnum, const db_arg* args, int nargs) {
  uint8_t b = 0;
  // The map's own byte element the short way when it takes it (one element).
  int32_t e;
  const db_quick* q = Db_short_read_elem(pnum, args, nargs, &e);
  if (q && (q->tag & (3 << QK_LOAD_SHIFT | QK_TENTHS)) == 0) {
    b = db_image[q->storage + static_cast<uint32_t>(e)];
  } else if (!one_element(pnum, args, nargs) ||
             Db_get_engine(OP_GET, FORM_BYTE, &b, pnum, args, nargs) != DB_AOK) {
    return 0;
  }
  if (b == 0) return 0;
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 0;
  int32_t code;
  if (!Db_bp_allocated(Ptype_of(pnum), b, &code) || code == 0) return 0;
  return b;
}
