// The put engine and the write calls built on it.
#include <cstdio>
#include <cstring>

#include "Database/engine/db_row.h"
#include "Database/engine/glput_link.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/map_point.h"
#include "Database/pnums.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

// Stores values into parameters one element at a time and carries out what follows from each
// store. Db_put_engine offers calls with two to four arguments to map_put, which handles one board
// point reached through a map. The rest go through Db_resolve, then a loop that runs a handler
// from Db_write_handlers on each selected element. Both paths share their state through
// elem_access and put_ctx, and may queue a broadcast, raise the parameter's change count and note
// an error. Db_find_stamp_tables must have run before the stamp and count tables are used, so
// their users call it first.
glput_queue_fn glput_queue = nullptr;

namespace {

void Queue_broadcast(const void* val, int32_t pidx, int count, int32_t i1, int32_t i2, int32_t i3,
                     int32_t i4) {
  // With no queue installed the broadcast is dropped silently; the local store has already been
  // done and its result stands.
  if (glput_queue) glput_queue(val, pidx, count, i1, i2, i3, i4);
}

const parm_def* prc_pd = nullptr;  // quik_prc: change count per pidx
int32_t prc_count = 0;
bool stamps_found = false;

}  // namespace

void Db_find_stamp_tables() {
  if (stamps_found) return;
  // Set before the lookups, so the search runs once even when a table is absent; later calls do
  // not try again.
  stamps_found = true;
  const int32_t l = Db_pidx(quik_prl), c = Db_pidx(quik_prc);
  if (l >= 0 && parm_defs[l].dtype == DT_U16) {
    db_prl_base = Db_elem_ptr(&parm_defs[l], 0);
    db_prl_count = Db_elem_count(&parm_defs[l]);
  }
  if (c >= 0) {
    // Kept for a table of whatever type, since Db_count_parm_change goes through Db_load_int and
    // Db_store_int. The raw base below is published only for two-byte unsigned elements.
    prc_pd = &parm_defs[c];
    prc_count = Db_elem_count(prc_pd);
    if (prc_pd->dtype == DT_U16 && prc_pd->esize == 2) {
      db_prc_base = Db_elem_ptr(prc_pd, 0);
      db_prc_count = prc_count;
    }
  }
}

namespace {

// The caller's value at an ordinal as a map value: a float truncated toward
// zero; text and raw forms carry no special value.
int32_t map_value(const uint8_t* d, int form, int32_t n) {
  switch (form) {
    case FORM_BYTE: return d[n];
    case FORM_WORD: {
      uint16_t w;
      std::memcpy(&w, d + 2 * n, 2);
      return w;
    }
    case FORM_SWORD: {
      int16_t w;
      std::memcpy(&w, d + 2 * n, 2);
      return w;
    }
    case FORM_INT: {
      int32_t w;
      std::memcpy(&w, d + 4 * n, 4);
      return w;
    }
    case FORM_FLOAT: {
      float f;
      std::memcpy(&f, d + 4 * n, 4);
      // The range test comes before the cast because converting an out-of-range float is
      // undefined. 2.9 gives 2 and -0.5 gives 0, while -1.0, 65536.0 and a NaN give -1.
      return f > -1.0f && f < 65536.0f ? static_cast<int32_t>(f) : -1;
    }
    default: return -1;
  }
}

void trace_put(int form, const db_res& r, int res, int op, const void* buf, int32_t pnum,
               const db_arg* args, int nargs, const char* suffix) {
  Db_trace(0, form, r.pidx, res, op, buf, r.pidx >= 0 ? r.pnum : pnum, args, nargs, suffix);
}

// A write to the board point that a map element reaches (Db_map_bp), done as
// the engine does it when the parameter has no second copy: the result, or
// -1 when not so. A write refused without a put hook changed nothing, so it
// is -1 too (the engine then takes the call the whole way, which reports
// it); a put hook may have acted before it refused, so that write ends here
// as the engine ends it.
int map_put(int op, int form, const uint8_t* data, bool glput, bool unitput, int32_t pnum,
            const db_arg* args, int nargs) {
  // Only a map number can lead the arguments (Db_map_bp).
  if (args[0].p != nullptr || args[0].v < PNUM_FIRST || args[0].v > PNUM_LAST) return -1;
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0 || op == OP_PUTDEFAULT) return -1;
  const parm_def* pd = &parm_defs[pidx];
  // This path sets no store callback, so a parameter with a heap or flash copy must go through the
  // engine or that copy would fall behind.
  if (pd->flags_b & (FB_HEAP | FB_FLASH)) return -1;
  int32_t idx0[3];
  point_type pt;
  const int32_t b = Db_map_bp(pidx, args, nargs, idx0, &pt);
  if (b == 0) return -1;
  const put_hook_fn hook = Hook_put_of(pidx);
  put_ctx ctx;
  ctx.pnum = pd->pnum;
  ctx.pidx = pidx;
  ctx.dim_ctx = nullptr;
  ctx.changed = op == OP_FORCEVAL ? 2 : 0;
  ctx.out_size = 0;
  ctx.lang = sram_language;
  ctx.val.i = 0;
  // A hook sees the context the engine gives it: the operation and the
  // board point, nothing else.
  int32_t dctx[NUM_DIM_KINDS];
  if (hook) {
    std::memset(dctx, 0, sizeof dctx);
    dctx[0] = op;
    dctx[pd->dims[0]] = b;
    ctx.dim_ctx = dctx;
  }
  elem_access ea;
  Db_access_init(&ea, pidx, const_cast<uint8_t*>(data), idx0, &ctx, op, sram_language);
  ea.glput = glput;
  ea.put_hook = hook;
  ea.has_put_hook = hook != nullptr;
  ea.track = hook || glput || Db_stamp_level(pidx) != 0;
  ea.elem = b - 1;
  // The handler table is flat with seven entries per form: form 2 with dtype 4 picks entry 18. The
  // caller has already limited form to 0..FORM_RAW, which keeps the index in range.
  const int er = Db_write_handlers[form * 7 + pd->dtype](&ea);
  const int nd = parm_defs[Db_pidx(args[0].v)].ndims;
  if (er != DB_AOK) {
    if (!hook) return -1;
    if (ea.changed) Db_count_parm_change(pidx);
    // Db_resolve was not called on this path, so the fields for the error note are filled by hand.
    // Indices go back to one-based, with 0 past the map's dimensions: idx0 of 4 on a one-index map
    // is noted as 5, 0, 0.
    db_res r{};
    r.pidx = pidx;
    r.apidx = Db_pidx(args[0].v);
    r.first = args[0].v;
    const int32_t ix[3] = {idx0[0] + 1, nd > 1 ? idx0[1] + 1 : 0, nd > 2 ? idx0[2] + 1 : 0};
    Db_note_engine_error(r, pnum, er, op, ix);
    return er;
  }
  // A unit put is sent whether or not the value changed and even for a local parameter; a plain
  // global put needs a changed value of 1 and a parameter that is not local.
  if (glput && ((ctx.changed == 1 && !(pd->flags_a & FA_LOCAL)) || unitput)) {
    // The broadcast names the element by map number and map indices, not by point b. For a
    // two-index map at idx0 0 and 4 it sends count 3 with the map number, 1, 5 and 0.
    Queue_broadcast(pd->dtype <= DT_S32 ? static_cast<const void*>(&ctx.val.i) : ctx.val.p, pidx,
                    1 + nd, args[0].v, idx0[0] + 1, nd > 1 ? idx0[1] + 1 : 0,
                    nd > 2 ? idx0[2] + 1 : 0);
  }
  if (ea.changed) Db_count_parm_change(pidx);
  return DB_AOK;
}

}  // namespace

// These start as constants, so the values that the table build in db_quick.cpp stores during
// program start are not overwritten by a later initialization here.
const uint8_t* db_prl_base = nullptr;
int32_t db_prl_count = 0;
uint8_t* db_prc_base = nullptr;
int32_t db_prc_count = 0;

int32_t Db_stamp_level_slow(int32_t pidx) {
  Db_find_stamp_tables();
  // The base is tested first, so a missing table yields level 0 instead of another lookup.
  return db_prl_base ? Db_stamp_level(pidx) : 0;
}

void Db_count_parm_change(int32_t pidx) {
  Db_find_stamp_tables();
  if (!prc_pd || pidx < 0 || pidx >= prc_count || unit_type != QX) return;
  if (Db_stamp_level(pidx) == 0) return;
  const int32_t c = Db_load_int(prc_pd, pidx) & 0xFFFF;
  // The count stops at 65535 instead of wrapping to 0, which would look like a parameter that
  // never changed.
  if (c != 0xFFFF) Db_store_int(prc_pd, pidx, c + 1);
}

int Db_putval_engine(int op, int32_t value, int32_t pnum, const db_arg* args, int nargs) {
  return Db_put_engine(op, FORM_INT, &value, pnum, args, nargs);
}

int Db_put_engine(int op, int form, const void* buf, int32_t pnum, const db_arg* args, int nargs) {
  // An unknown operation code becomes a plain put, which also keeps the index into db_op_defs in
  // range.
  if (op < OP_PUT || op >= NUM_DB_OPS) op = OP_PUT;
  const db_op_def& od = db_op_defs[op];
  const bool glput = od.flags1 & OPF_GLOBAL;
  const bool unitput = od.flags1 & OPF_UNIT;
  const bool single = od.flags1 & OPF_SINGLE;
  const bool untraced = db_untraced_call;  // a row call traces its row itself
  // Cleared at once so the flag covers this call alone: a put made by a hook further down is
  // traced as usual.
  db_untraced_call = false;
  const bool tracing = iPcMon && MonWrites && !untraced;
  const uint8_t* data = static_cast<const uint8_t*>(buf);
  // A point write through a map element.
  if (nargs >= 2 && nargs <= 4 && !(iPcMon && MonWrites) && form >= 0 && form <= FORM_RAW) {
    // Tried only while writes are not monitored, because map_put emits no trace line. A result of
    // -1 means nothing was changed, so the full path can start afresh.
    const int res = map_put(op, form, data, glput, unitput, pnum, args, nargs);
    if (res >= 0) return res;
  }

  db_res r;
  int res = Db_resolve(&r, pnum, args, nargs);
  // Starts with the indices Db_resolve reached, so an error that stops the call before the loop
  // still has a place to report.
  int32_t err_ix[3] = {r.reached[0], r.reached[1], r.reached[2]};
  const char* end_suffix = "";
  if (res == DB_AOK && (form < 0 || form > FORM_RAW)) res = DB_TYPE;
  if (res == DB_AOK) {
    const parm_def* pd = &parm_defs[r.pidx];
    const put_hook_fn hook = Hook_put_of(r.pidx);
    const bool is_map = pd->index_mode == IM_MAP;
    const bool local = pd->flags_a & FA_LOCAL;
    int32_t dctx[NUM_DIM_KINDS];
    put_ctx ctx;
    ctx.pnum = pd->pnum;
    ctx.pidx = r.pidx;
    ctx.dim_ctx = nullptr;
    ctx.changed = op == OP_FORCEVAL ? 2 : 0;
    ctx.out_size = 0;
    ctx.lang = sram_language;
    ctx.val.i = 0;
    // A map needs the context even without a hook, as Db_bp_map_special receives it. Entry 0 holds
    // the operation and the others are indexed by dimension kind.
    if (hook || is_map) {
      std::memset(dctx, 0, sizeof dctx);
      dctx[0] = op;
      ctx.dim_ctx = dctx;
    }
    int32_t cur[3] = {r.lo[0], r.lo[1], r.lo[2]};
    int32_t idx0[3] = {0, 0, 0};
    elem_access ea;
    Db_access_init(&ea, r.pidx, const_cast<uint8_t*>(data), idx0, &ctx, op, sram_language);
    ea.store = (pd->flags_b & FB_HEAP)    ? &Db_heap_put
               : (pd->flags_b & FB_FLASH) ? &Db_flash_put
                                          : nullptr;
    ea.glput = glput;
    ea.put_hook = hook;
    ea.has_put_hook = hook != nullptr;
    ea.track = hook || glput || ea.store || Db_stamp_level(r.pidx) != 0;
    const elem_handler handler = Db_write_handlers[form * 7 + pd->dtype];
    const bool numeric = pd->dtype <= DT_S32;
    bool any_changed = false;
    bool began = false;

    for (int32_t k = 0; k < r.count; ++k) {
      for (int d = 0; d < 3; ++d) idx0[d] = cur[d] - 1;
      const int32_t e = Db_res_linear(r, cur);
      // A single-value operation gives every element the first value of buf; otherwise buf must
      // hold r.count values in the order of the walk.
      ea.ordinal = single ? 0 : k;
      ea.changed = 0;
      int er;
      int32_t b = 0;
      if (r.mode == AM_PLAIN) {
        if (ctx.dim_ctx)
          for (int d = 0; d < pd->ndims; ++d) dctx[pd->dims[d]] = cur[d];
        const int32_t mv = is_map ? map_value(data, form, ea.ordinal) : -1;
        // These two map values are commands to free or allocate a point, so they bypass the
        // handler. Global and unit puts refuse them with DB_GLPUT.
        if (is_map && (mv == BP_FREE || mv == BP_ALLOC)) {
          if (tracing && !began) {
            trace_put(form, r, DB_AOK, op, buf, pnum, args, nargs,
                      mv == BP_ALLOC ? " (begin ALLOC)" : " (begin FREE)");
          }
          began = true;
          end_suffix = mv == BP_ALLOC ? " (end ALLOC)" : " (end FREE)";
          er = (glput || unitput) ? DB_GLPUT : Db_bp_map_special(op, mv, r.pidx, e, cur, dctx);
        } else {
          ea.elem = e;
          // Read before the handler overwrites it, since Db_bp_map_adopt needs both the old and
          // the new point.
          const int32_t old_b = is_map ? Db_load_int(pd, e) : 0;
          er = handler(&ea);
          if (ea.changed) any_changed = true;
          if (is_map && er == DB_AOK && ea.changed)
            Db_bp_map_adopt(r.pidx, cur, old_b, Db_load_int(pd, e));
          if (er == DB_AOK && glput && ((ctx.changed == 1 && !local) || unitput))
            Queue_broadcast(numeric ? static_cast<const void*>(&ctx.val.i) : ctx.val.p, r.pidx,
                            r.nd, cur[0], cur[1], cur[2], 0);
        }
      } else {
        b = Db_res_bpidx(&r, k, e);
        point_type pt;
        // The point is checked before b - 1 is used as an element number.
        er = Db_check_bp(&r, b, idx0, &pt);
        if (er == DB_AOK) {
          ea.elem = b - 1;
          if (ctx.dim_ctx) dctx[pd->dims[0]] = b;
          er = handler(&ea);
          if (ea.changed) any_changed = true;
          if (er == DB_AOK && glput && ((ctx.changed == 1 && !local) || unitput)) {
            const void* v = numeric ? static_cast<const void*>(&ctx.val.i) : ctx.val.p;
            // Elements reached by type or map are broadcast under the leading argument and their
            // indices; others are sent by point number with IDX_BPINDEX.
            if (r.mode == AM_BYTYPE || r.mode == AM_MAP)
              Queue_broadcast(v, r.pidx, 1 + r.nd, r.first, cur[0], r.nd > 1 ? cur[1] : 0,
                              r.nd > 2 ? cur[2] : 0);
            else Queue_broadcast(v, r.pidx, 2, IDX_BPINDEX, b, 0, 0);
          }
        }
      }
      // Only the first error is kept and the walk goes on: if the second of three elements fails,
      // the third is still attempted and the second's error is returned.
      if (er != DB_AOK && res == DB_AOK) {
        res = er;
        Db_res_error_index(r, b, cur, err_ix);
      }
      Db_res_advance(r, cur);
    }
    // Counted once per call however many elements changed, and also when another element failed.
    if (any_changed) Db_count_parm_change(r.pidx);
  }
  if (res != DB_AOK) Db_note_engine_error(r, pnum, res, op, err_ix);
  if (tracing) trace_put(form, r, res, op, buf, pnum, args, nargs, end_suffix);
  return res;
}

int Db_putdefault_v(int32_t pnum, const db_arg* args, int nargs) {
  db_res r;
  // Needed only to learn the parameter's type; the result is ignored because the engine resolves
  // again and reports the failure.
  Db_resolve(&r, pnum, args, nargs);
  uint8_t vbuf[64];
  std::memset(vbuf, 0, sizeof vbuf);
  int form = FORM_INT;
  if (r.pidx < 0) {
    // Unknown: the engine fails with 2.
  } else {
    const parm_def* pd = &parm_defs[r.pidx];
    const int es = pd->esize < 64 ? pd->esize : 64;
    if (pd->dtype == DT_TENTHS) {
      form = FORM_FLOAT;
      // The float form is in whole units, so a default of 215 tenths is passed as 21.5.
      const float f = static_cast<float>(pd->dflt) / 10.0f;
      std::memcpy(vbuf, &f, 4);
    } else if (pd->dtype == DT_STRING) {
      form = FORM_TEXT;
      // The default's low byte is the fill character: with 32 and a four-byte text this gives
      // three spaces and the closing zero.
      std::memset(vbuf, pd->dflt & 0xFF, es);
      vbuf[es - 1] = 0;
    } else if (pd->dtype == DT_STRUCT) {
      form = FORM_RAW;
      std::memset(vbuf, pd->dflt & 0xFF, es);
    } else {
      std::memcpy(vbuf, &pd->dflt, 4);
    }
  }
  return Db_put_engine(OP_PUTDEFAULT, form, vbuf, pnum, args, nargs);
}

void Db_recode_3_to_4(int32_t pnum, int rows, int columns) {
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      if (Db_getval(pnum, i, j) == 3) Db_putval(4, pnum, i, j);
}
