// The trace line of a database call, the printing of values for it, and the
// failure record in the erro_ parameters.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/engine/db_row.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "platform/log.h"
#include "slib/monitor.h"

// Builds the one-line account of a database call and keeps the failure record. Db_trace_call
// resolves the arguments and hands over to Db_trace, which decides whether the line is due, spells
// out the arguments and formats the values; the row calls have their own shorter line. The text is
// gathered in a line_buf and printed in one go, so a long line is cut rather than split.
// Db_note_error stands apart: it prints nothing and updates the erro_ parameters. This pointer
// starts null and Db_trace tests it before use; while null, list values print without their text.
const char* (*Db_list_text_hook)(uint16_t list_id, int32_t value) = nullptr;

namespace {

// Appends to out at n, cut at out_size.
void append_text(char* out, size_t out_size, size_t& n, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
void append_text(char* out, size_t out_size, size_t& n, const char* fmt, ...) {
  if (n + 1 >= out_size) return;
  va_list ap;
  va_start(ap, fmt);
  const int w = std::vsnprintf(out + n, out_size - n, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text would have had, so n is held at the terminator's
  // place. With out_size 8, n 5 and a text of 6, n becomes 7, not 11, and the next call returns at
  // the guard.
  if (w > 0) n = std::min(out_size - 1, n + static_cast<size_t>(w));
}

// A line under construction; silently cut at its size.
struct line_buf {
  char s[1024];
  size_t n = 0;
  // Terminates the buffer at once, so a line to which nothing was added is still a valid string.
  line_buf() { s[0] = 0; }
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (n >= sizeof s - 1) return;
    va_list ap;
    va_start(ap, fmt);
    const int w = std::vsnprintf(s + n, sizeof s - n, fmt, ap);
    va_end(ap);
    if (w > 0) n = std::min(sizeof s - 1, n + static_cast<size_t>(w));
  }
};

// The codes in db_op_defs are copied as four bytes without a terminator, so out needs room for
// five. Returning out lets the call stand directly among the arguments of a print.
const char* op_code(int op, char out[5]) {
  if (op >= 0 && op < NUM_DB_OPS) std::memcpy(out, db_op_defs[op].code, 4);
  else std::memcpy(out, "????", 4);
  out[4] = 0;
  return out;
}

// Bytes per element for the number forms. Other forms give 0, on which Db_trace prints no values
// unless it sets the width from the parameter.
int form_width(int form) {
  static const int w[5] = {1, 2, 4, 2, 4};
  return form >= 0 && form <= 4 ? w[form] : 0;
}

// One plain index argument at args[pos] (ALL, RANGE(a,b) or a number).
int add_index(line_buf& L, const db_arg* a, int n, int pos) {
  // Returns the position of the next unread argument. A range takes three: the arguments RANGE, 2,
  // 5 print as ",RANGE(2,5)" and move pos on by 3. That can carry pos past n when bounds are
  // missing, so callers test pos again.
  if (pos >= n) return pos;
  const int32_t v = a[pos++].v;
  if (v == IDX_ALL) {
    L.add(",ALL");
  } else if (v == IDX_RANGE) {
    const int32_t x = pos < n ? a[pos].v : 0, y = pos + 1 < n ? a[pos + 1].v : 0;
    L.add(",RANGE(%d,%d)", x, y);
    pos += 2;
  } else {
    L.add(",%d", v);
  }
  return pos;
}

// The indices of the parameter pd from args[pos].
void add_dims(line_buf& L, const parm_def* pd, const db_arg* a, int n, int pos) {
  if (pd->ndims == 0) return;
  // The context form: a code without a pointer, then an argument whose pointer leads to an array
  // indexed by dimension id, then for the NTH code the count. The null pointer test on the first
  // argument is part of recognising it.
  if (pos < n && (a[pos].v == IDX_CTX || a[pos].v == IDX_CTX_NTH) && a[pos].p == nullptr) {
    const bool nth_code = a[pos].v == IDX_CTX_NTH;
    if (pos + 1 >= n || a[pos + 1].p == nullptr) return;
    const int32_t* ctx = static_cast<const int32_t*>(a[pos + 1].p);
    const int32_t nth = nth_code && pos + 2 < n ? a[pos + 2].v : 0;
    for (int d = 0; d < pd->ndims; ++d) {
      int32_t v = ctx[pd->dims[d]];
      // Only the last dimension goes through the pattern translation; the ones before it print
      // straight from the context.
      if (nth_code && nth > 0 && d == pd->ndims - 1)
        v = Db_xlat_pattern_index(pd->dims[d], ctx, nth);
      L.add(",%d", v);
    }
    return;
  }
  for (int d = 0; d < pd->ndims && pos < n; ++d) pos = add_index(L, a, n, pos);
}

void add_args(line_buf& L, const parm_def* pd, const db_arg* a, int n) {
  // For a board-point parameter the first argument selects the way of addressing, and the rest are
  // read accordingly. Any other parameter has its indices from the first argument on.
  if (pd->index_mode != IM_BOARDPOINT || n < 1) {
    add_dims(L, pd, a, n, 0);
    return;
  }
  const int32_t f = a[0].v;
  if (f >= 0 && f <= 22) {
    L.add(",%s", bptype_defs[f].name);
    // The indices after a point type are those of the parameter in pnum[4] of its row, so that
    // parameter's dimensions decide how many are printed.
    const int32_t ip = Db_pidx(bptype_defs[f].pnum[4]);
    if (ip >= 0) add_dims(L, &parm_defs[ip], a, n, 1);
  } else if (f == IDX_BPLIST) {
    // The list is passed by pointer: its first byte is the count and the entries follow. A null
    // pointer prints as an empty list.
    const uint8_t* l = n > 1 ? static_cast<const uint8_t*>(a[1].p) : nullptr;
    const int c = l ? l[0] : 0;
    L.add(",BPLIST,{%d", c);
    for (int i = 0; i < c && i < 10; ++i) L.add(",%d", l[1 + i]);
    if (c > 10) L.add("...");
    L.add("}");
  } else if (f == IDX_BPILIST) {
    const int32_t c = n > 1 ? a[1].v : 0;
    L.add(",BPILIST,{%d", c);
    // Here the entries are arguments themselves, so the loop is also bounded by nargs: a count
    // larger than what was passed must not read past the array.
    for (int32_t i = 0; i < c && i < 10 && 2 + i < n; ++i) L.add(",%d", a[2 + i].v);
    if (c > 10) L.add("...");
    L.add("}");
  } else if (f == IDX_BPINDEX) {
    L.add(",BPINDEX");
    add_index(L, a, n, 1);
  } else {
    L.add(",%d", f);
    // Otherwise the first argument is itself a parameter number, followed by that parameter's
    // indices.
    const int32_t mp = Db_pidx(f);
    if (mp >= 0) add_dims(L, &parm_defs[mp], a, n, 1);
  }
}

int32_t round_half_away(double x) {
  // The cast below cuts towards zero, so half a unit is added away from zero first: 2.5 gives 3
  // and -2.5 gives -3.
  const double r = x < 0 ? x - 0.5 : x + 0.5;
  // Converting a double outside the int32 range is undefined in C++. Written as a negated test,
  // the condition also catches NaN, for which both comparisons are false.
  if (!(r > -2147483649.0 && r < 2147483648.0)) return 0;
  return static_cast<int32_t>(r);
}

}  // namespace

// The value of such a parameter prints as "****" in the call lines and the row lines. An index
// outside the table is not secret.
bool Db_is_secret(int32_t pidx) {
  return pidx >= 0 && pidx < parm_count && parm_defs[pidx].secret == 1;
}

// A separate grade from Db_is_secret: the formatting here does not mask it.
bool Db_is_guarded(int32_t pidx) {
  return pidx >= 0 && pidx < parm_count && parm_defs[pidx].secret == 2;
}

// Writes the value as text and returns it as an integer, which Db_trace needs to look up a list
// text. Text, raw, masked and unknown forms return 0. The value is read by memcpy, so it needs no
// alignment, but it must hold as many bytes as the form or width calls for.
int32_t Db_format_value(char* out, size_t out_size, const void* value, int form, int width,
                        int tenths, int32_t pnum) {
  if (out_size == 0) return 0;
  out[0] = 0;
  const uint8_t* p = static_cast<const uint8_t*>(value);
  const int32_t pidx = pnum >= 1000 ? Db_pidx(pnum) : -1;
  // Must come before the switch: no form may print the value, and the returned 0 keeps it from the
  // caller's list lookup too.
  if (pidx >= 0 && Db_is_secret(pidx)) {
    std::snprintf(out, out_size, "****");
    return 0;
  }
  switch (form) {
    case FORM_BYTE: std::snprintf(out, out_size, "%d", p[0]); return p[0];
    case FORM_WORD: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      std::snprintf(out, out_size, "%d", v);
      return v;
    }
    case FORM_SWORD: {
      int16_t v;
      std::memcpy(&v, p, 2);
      std::snprintf(out, out_size, "%d", v);
      return v;
    }
    case FORM_INT: {
      int32_t v;
      std::memcpy(&v, p, 4);
      std::snprintf(out, out_size, "%d", v);
      return v;
    }
    case FORM_FLOAT: {
      double f;
      // A tenths value is an integer of 2 or 4 bytes: 725 prints as "72.5" and returns 73. Without
      // the flag the same form reads a four-byte float.
      if (tenths) {
        int32_t v;
        if (width == 2) {
          int16_t w;
          std::memcpy(&w, p, 2);
          v = w;
        } else std::memcpy(&v, p, 4);
        f = v / 10.0;
      } else {
        float x;
        std::memcpy(&x, p, 4);
        f = x;
      }
      std::snprintf(out, out_size, "%0.1f", f);
      return std::isfinite(f) ? round_half_away(f) : 0;
    }
    case FORM_TEXT: {
      // At most width - 1 characters are taken, so a text that fills its field without a
      // terminator is not read beyond it. The printed \0 marks where it ended.
      int len = 0;
      while (len < width - 1 && p[len]) ++len;
      std::snprintf(out, out_size, "%.*s\\0", len, reinterpret_cast<const char*>(p));
      return 0;
    }
    case FORM_RAW: {
      size_t n = 0;
      for (int i = 0; i < width; ++i) append_text(out, out_size, n, " %d", p[i]);
      // A record: its fields by type as well.
      const struct_def* sd = pnum >= 1000 ? Db_struct_of(pnum) : nullptr;
      if (sd) {
        append_text(out, out_size, n, "(");
        for (int k = 1; k <= sd->count; ++k) {
          const fld_def* f = Db_struct_field(sd, k);
          // A field reaching past width is left out, since the caller's buffer holds no more than
          // that.
          if (!f || f->offset + f->size > width) continue;
          if (f->ftype == FT_TENTHS || f->ftype == FT_TENTHS4) {
            append_text(out, out_size, n, " %0.1f", static_cast<double>(Db_struct_get_float(p, f)));
          } else if (f->ftype == FT_TEXT) {
            int len = 0;
            while (len < f->size - 1 && p[f->offset + len]) ++len;
            append_text(out, out_size, n, " %.*s\\0", len,
                        reinterpret_cast<const char*>(p + f->offset));
          } else {
            append_text(out, out_size, n, " %d", Db_struct_get_int(p, f));
          }
        }
        append_text(out, out_size, n, " )");
      }
      return 0;
    }
    default: return 0;
  }
}

int32_t Db_print_value(const void* value, int form, int width, int tenths, int32_t pnum) {
  char buf[512];
  const int32_t v = Db_format_value(buf, sizeof buf, value, form, width, tenths, pnum);
  Pc_printf("%s", buf);
  return v;
}

// a and b are parameter indices, or negative when there is none. A bad number raises the general
// bad-number count; otherwise each of the two parameters has its own read or write count raised.
// The total and the details of the latest failure are updated in either case.
void Db_note_error(int32_t a, int32_t b, int result, int op, int32_t i1, int32_t i2, int32_t i3) {
  auto pnum_of = [](int32_t pidx) {
    return pidx >= 0 && pidx < parm_count ? parm_defs[pidx].pnum : pidx;
  };
  const bool read = op >= 0 && op < NUM_DB_OPS && (db_op_defs[op].flags1 & OPF_READ);
  const int32_t count_pnum = read ? erro_read_count : erro_write_count;
  auto count = [&](int32_t pidx) {
    const int32_t c = Db_raw_get(count_pnum, pidx + 1);
    // The count stops at 255. Rows are numbered from 1, hence pidx + 1.
    if (c < 0xFF) Db_raw_put(count_pnum, c + 1, pidx + 1);
  };
  int32_t n1, n2;
  if (a < 0 || result == DB_PNUM) {
    Db_raw_put(erro_bad_pnum_count, Db_raw_get(erro_bad_pnum_count) + 1);
    n1 = a;
    n2 = b;
  } else if (b < 0 || result == DB_BPPNUM) {
    Db_raw_put(erro_bad_pnum_count, Db_raw_get(erro_bad_pnum_count) + 1);
    n1 = pnum_of(a);
    n2 = b;
  } else {
    n1 = pnum_of(a);
    n2 = pnum_of(b);
    if (a < parm_count) count(a);
    // When both are the same parameter, one failure counts once.
    if (b != a && b < parm_count) count(b);
  }
  Db_raw_put(erro_total_count, Db_raw_get(erro_total_count) + 1);
  // Two different numbers are joined into one: 1234 and 5678 are kept as 12345678. Equal numbers
  // are kept as the plain number.
  const int64_t latest = n1 == n2 ? n1 : std::llabs(n1) * 10000LL + std::llabs(n2);
  Db_raw_put(erro_latest_pnum, static_cast<int32_t>(latest));
  Db_raw_put(erro_latest_fnc, op);
  Db_raw_put(erro_latest_result_code, result);
  Db_raw_put(erro_latest_dimensions, i1, 1);
  Db_raw_put(erro_latest_dimensions, i2, 2);
  Db_raw_put(erro_latest_dimensions, i3, 3);
}

namespace {

// A read of a board point that is not configured or not allocated is an
// answer, not an error, where the operation expects such points.
bool Bp_read_expected(int32_t pidx, int result, int op) {
  // pidx must already be known to lie in the table, because parm_defs is indexed without a test.
  const bool read = op >= 0 && op < NUM_DB_OPS && (db_op_defs[op].flags1 & OPF_READ);
  const int32_t pnum = parm_defs[pidx].pnum;
  return read && (result == DB_BPCNFG || result == DB_BPALLO) &&
         ((db_op_defs[op].flags2 & OPF2_ALLOCATED) ||
          (pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_digi_oi_bdpt_num + 16));
}

}  // namespace

bool Db_trace_is_error(int32_t pidx, int result, int op) {
  // This test has to come first, as Bp_read_expected indexes the table with pidx.
  if (pidx < 0 || pidx >= parm_count || result == DB_PNUM) return true;
  return result != DB_AOK && !Bp_read_expected(pidx, result, op);
}

bool Db_trace_call(int force, int form, int result, int op, const void* buf, int32_t pnum,
                   const db_arg* args, int nargs, const char* suffix) {
  db_res r;
  Db_resolve(&r, pnum, args, nargs);
  // The resolved number is preferred, because a board-point address can lead to a parameter other
  // than the one passed.
  const int32_t named = r.pidx >= 0 ? r.pnum : pnum;
  Db_trace(force, form, r.pidx, result, op, buf, named, args, nargs, suffix);
  return Db_trace_is_error(r.pidx, result, op);
}

void Db_trace(int force, int form, int32_t pidx, int result, int op, const void* buf, int32_t pnum,
              const db_arg* args, int nargs, const char* suffix) {
  char code[5];
  op_code(op, code);
  const bool known_op = op >= 0 && op < NUM_DB_OPS;
  if (pidx < 0 || pidx >= parm_count || result == DB_PNUM) {
    // force reverses the test: an ordinary call prints when the level passes, a forced one only
    // when it does not. Tracing the same call both ways at unchanged levels thus gives one line,
    // not two.
    if (Mon_level_passes(50) != (force != 0)) Pc_printf("ERROR(BAD_PNUM): %s(%d..)\n", code, pnum);
    return;
  }
  const parm_def* pd = &parm_defs[pidx];
  const bool read = known_op && (db_op_defs[op].flags1 & OPF_READ);
  const bool bp_read_expected = Bp_read_expected(pidx, result, op);
  const bool is_error = Db_trace_is_error(pidx, result, op);
  bool due = is_error && Mon_level_passes(50);
  if (!due) {
    // Without a passing error, the parameter's own monitor level decides; 0 means it is not
    // watched.
    const int32_t level = Db_raw_get(syst_param_monitor_level, pidx + 1);
    due = level != 0 && Mon_level_passes(level);
  }
  if (due == (force != 0)) return;

  line_buf L;
  if (is_error) L.add("ERROR(%s): ", Db_result_name(result));
  const uint8_t* data = static_cast<const uint8_t*>(buf);
  // This operation has arguments of its own kind, a point type and a search text, and its result
  // is a count byte followed by the entries.
  if (op == OP_GETBP) {
    L.add("%-32.32s %s(", Db_parm_name(pidx), code);
    const int32_t t = nargs > 0 ? args[0].v : -1;
    if (t >= 0 && t <= 16) L.add("%s", bptype_defs[t].name);
    else L.add("%d", t);
    const char* search = nargs > 1 && args[1].p ? static_cast<const char*>(args[1].p) : "";
    L.add(", \"%s\") =", search);
    const int c = data ? data[0] : 0;
    L.add(" %d", c);
    for (int i = 0; i < c && i < 10; ++i) L.add(" %d", data[1 + i]);
    if (c > 10) L.add("...");
    L.add("%s\n", suffix ? suffix : "");
    Pc_printf("%s", L.s);
    return;
  }
  L.add("%-32.32s %s(%d", Db_parm_name(pidx), code, pnum);
  add_args(L, pd, args, nargs);
  L.add(") =");
  if (read && bp_read_expected) {
    L.add(result == DB_BPALLO ? " NOT ALLOCATED" : " NOT CONFIGURED");
  } else if (data) {
    int32_t count = 1;
    // A single-element operation has one value. For the others the arguments are resolved again to
    // learn how many elements buf holds; if that fails, one is printed.
    if (!(known_op && (db_op_defs[op].flags1 & OPF_SINGLE)) && result != DB_DIM) {
      db_res r;
      if (Db_resolve(&r, pnum, args, nargs) == DB_AOK) count = r.count;
    }
    int pform = form, width = form_width(form), tenths = 0;
    if (form == FORM_TEXT) {
      width = pd->esize;
    } else if (form == FORM_RAW) {
      // A raw buffer holds the parameter's own type, so the dtype is passed on as the form. This
      // relies on the DT_ and FORM_ codes of the number types having equal values.
      pform = pd->dtype;
      switch (pd->dtype) {
        case DT_U8: width = 1; break;
        case DT_U16:
        case DT_S16: width = 2; break;
        case DT_S32: width = 4; break;
        case DT_TENTHS:
          width = pd->esize;
          tenths = 1;
          break;
        case DT_STRING:
          pform = FORM_TEXT;
          width = pd->esize;
          break;
        default:
          pform = FORM_RAW;
          width = pd->esize;
          break;
      }
    }
    const bool list = pd->vkind == VK_BLIST || pd->vkind == VK_BLISTS;
    for (int32_t i = 0; i < count && i < 10 && width > 0; ++i) {
      char v[512];
      const int32_t iv =
          Db_format_value(v, sizeof v, data + i * width, pform, width, tenths, pd->pnum);
      L.add(" %s", v);
      // For a secret parameter iv is 0 whatever the value is, so a list text would be wrong as
      // well as unwanted.
      if (list && Db_list_text_hook && !Db_is_secret(pidx)) {
        const char* t = Db_list_text_hook(Db_list_id(pd->pnum, 1), iv);
        if (t) L.add("(%s)", t);
      }
    }
    if (count > 10) L.add("...");
  }
  L.add("%s\n", suffix ? suffix : "");
  // The finished line goes through "%s", so a percent sign inside a value is not taken for a
  // format.
  Pc_printf("%s", L.s);
}

void Db_trace_row(int op, int result, const db_row_col* cols, int n, int32_t row) {
  Db_trace_row_at(op, result, cols, n, &row, 1);
}

void Db_trace_row_at(int op, int result, const db_row_col* cols, int n, const int32_t* idx,
                     int nidx) {
  if (!iPcMon || n <= 0) return;
  const bool read = op >= 0 && op < NUM_DB_OPS && (db_op_defs[op].flags1 & OPF_READ);
  // Reads and writes have separate switches.
  if (read ? !MonReads : !MonWrites) return;
  // Due when any column's own line would be: an error, or a column watched at
  // a level that passes. A column of parameter 0 stands for none.
  bool due = result != DB_AOK && Mon_level_passes(50);
  for (int c = 0; c < n && !due; ++c) {
    const int32_t pidx = cols[c].pnum ? Db_pidx(cols[c].pnum) : -1;
    if (pidx < 0) continue;
    const int32_t level = Db_raw_get(syst_param_monitor_level, pidx + 1);
    due = level != 0 && Mon_level_passes(level);
  }
  if (!due) return;
  char code[5];
  line_buf L;
  if (result != DB_AOK) L.add("ERROR(%s): ", Db_result_name(result));
  L.add("ROW %s(", op_code(op, code));
  for (int k = 0; k < nidx; ++k) L.add(k ? ",%d" : "%d", idx[k]);
  L.add(") =");
  for (int c = 0; c < n; ++c) {
    if (!cols[c].pnum) continue;
    const int32_t pidx = Db_pidx(cols[c].pnum);
    // A number not in the dictionary is shown with a question mark instead of a name. Known
    // columns print the value as held, so a tenths column shows 725, not 72.5.
    if (pidx < 0) L.add(" %d?", cols[c].pnum);
    else if (Db_is_secret(pidx)) L.add(" %s=****", Db_parm_name(pidx));
    else L.add(" %s=%d", Db_parm_name(pidx), cols[c].value);
  }
  L.add("\n");
  Pc_printf("%s", L.s);
}
