// The parameter browser's page (see browse_view.h).
#include "service/browse_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/vkinds.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "service/browse_elem.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/svc_text.h"
#include "service/text_out.h"
#include "slib/util.h"

namespace {

constexpr int RESERVE = 40;  // kept free at the end of the text
constexpr int LABEL_MAX = 96;

struct slot {
  bool filled;
  int kind;  // -1 for an empty slot
  // bound is the size in the dictionary or view, sbound what the stored image holds, index the
  // first element shown, counted from 1.
  int32_t bound, sbound, index;
};

// The number being rendered.
struct subject {
  int32_t number;
  bool param, viewer, matching, structured;
  bool secret;  // passwords and access codes: never shown
  int32_t row = -1, pidx = -1;
  const parm_def* pd = nullptr;
  const diag_view* v = nullptr;
  // dtype holds a DT_ value or, for a view, also DV_ELEMENT_TEXT or DV_PAGE; mode -1 means no
  // special display; width is the least cell width.
  int dtype = 0, esize = 1, mode = -1, width = 1;
  uint32_t addr = 0;
  slot s[3];  // grp, row, col
};

int Digits(int32_t n) {
  char t[16];
  return snprintf(t, sizeof t, "%d", n);
}

// Highlight markers around item it: 0 the number, 1 to 3 the indices, 4 to 6 the bounds, 7 the
// start address, 8 the type, 9 the view's header. On and Off need the same it; a negative item
// highlights none.
const char* On(int32_t item, int32_t it) { return item == it ? "\aH" : ""; }
const char* Off(int32_t item, int32_t it) { return item == it ? "\a" : ""; }

int32_t Clamp_index(int32_t v, int32_t bound) { return v < 1 ? 1 : v > bound ? bound : v; }

// ctx holds one index per dimension kind, so numbers that share a kind share its position. The
// index is clamped in the slot and ctx is left as it is; bound is raised to 1 first, or
// Clamp_index could return 0.
void Fill_slot(slot* s, int kind, int32_t bound, int32_t sbound, int32_t* ctx) {
  s->filled = true;
  s->kind = kind;
  s->bound = bound < 1 ? 1 : bound;
  s->sbound = sbound;
  s->index = Clamp_index(ctx[kind], s->bound);
}

// Type name of the data type of a view or a parameter that does not match.
const char* Dtype_name(int dtype, int esize) {
  static const char* const names[] = {"BYTE", "WORD", "FLOAT2", "SWORD", "INT", "STRING"};
  if (dtype == DT_TENTHS) return esize == 4 ? "FLOAT4" : "FLOAT2";
  if (dtype == DV_ELEMENT_TEXT || dtype == DV_PAGE) return "STRING";
  return dtype >= 0 && dtype <= DT_STRING ? names[dtype] : "BYTE";
}

// Needs p->row already found. A parameter that does not match the dictionary returns early, with
// no slots, mode -1 and address 0.
void Describe_param(subject* p, int32_t* ctx) {
  p->param = true;
  p->pidx = Db_pidx(p->number);
  p->pd = p->pidx >= 0 ? &parm_defs[p->pidx] : nullptr;
  const uint8_t is = Dbm_is(p->row);
  p->dtype = is & IS_DTYPE;
  p->esize = Dbm_esize(p->row);
  p->matching = p->pd && p->dtype == p->pd->dtype && p->esize == p->pd->esize;
  // Set before the return below, so a secret stays masked even when its type or size does not
  // match.
  p->secret = p->pidx >= 0 && Db_is_secret(p->pidx);
  if (!p->matching) return;
  const parm_def& d = *p->pd;
  p->mode = Browse_param_mode(p->number);
  // The row's own address is used when it is set and the data is neither heap nor flash; otherwise
  // the dictionary's storage gives the place.
  const int32_t stored = Dbm_addr(p->row);
  p->addr = stored != 0 && !(is & (IS_HEAP | IS_FLASH)) ? static_cast<uint32_t>(stored)
                                                        : Db_loc(d.storage);
  p->structured = d.dtype == DT_STRUCT && d.vkind == VK_ARRAY;
  if (d.dtype == DT_STRING) {
    p->width = d.esize - 1;
  } else if (p->mode == PT_POINTER) {
    p->width = 8;
  } else {
    // Wide enough for the longest limit; tenths need one more for the point: 1000 has 4 digits but
    // prints as 100.0.
    p->width = std::max({1, Digits(d.min), Digits(d.max), Digits(d.dflt)});
    if (d.dtype == DT_TENTHS) ++p->width;
  }
  // Its dimensions fill row; row and col; or all three. A record's byte
  // dimension comes after its own.
  int kinds[4], bounds[4], sbounds[4], n = 0;
  for (int k = 0; k < d.ndims && k < 3; ++k, ++n) {
    kinds[n] = d.dims[k];
    bounds[n] = dim_defs[d.dims[k]].bound;
    sbounds[n] = Dbm_dim(p->row, k);
  }
  // A record's bytes become the last dimension, kind 0, with element size 1: 10 records of 16
  // bytes show as 10 rows and 16 columns. With three dimensions of its own there is no slot left
  // for them.
  if (p->structured && n < 3) {
    kinds[n] = 0;
    bounds[n] = sbounds[n] = d.esize;
    ++n;
    p->esize = 1;
  }
  const int first = n == 3 ? 0 : 1;  // one or two dimensions start at row
  for (int k = 0; k < n; ++k) Fill_slot(&p->s[first + k], kinds[k], bounds[k], sbounds[k], ctx);
}

// Needs number in 1..NUM_DIAG_VIEWS. Unlike a parameter's, a view's dimensions keep their slots:
// dim[2] goes to col even when dim[1] is 0. For view 1 kind is an entry of peek_types, for the
// others the data type itself.
void Describe_view(subject* p, int32_t* ctx) {
  const diag_view& v = diag_views[p->number - 1];
  p->v = &v;
  p->viewer = p->number == 1;
  p->addr = v.source;
  p->width = v.width;
  if (p->viewer) {
    p->mode = v.kind;
    p->dtype = peek_types[v.kind].dtype;
  } else {
    p->dtype = v.kind;
  }
  p->esize = v.size;
  for (int k = 0; k < 3; ++k)
    if (v.dim[k])
      Fill_slot(&p->s[k], v.dim[k], Browse_kind_bound(v.dim[k]), Browse_kind_bound(v.dim[k]), ctx);
}

// Address of the element at indices g, r, c.
uint32_t Elem_addr(const subject& p, int32_t g, int32_t r, int32_t c) {
  // Indices count from 1 and the column runs fastest; an empty slot has bound and index 1 and adds
  // nothing. With 16 columns of 1 byte, row 3 column 5 lies (3 - 1) * 16 + 4 = 36 bytes in.
  const int64_t R = p.s[1].bound, C = p.s[2].bound;
  const int64_t i = (g - 1) * R * C + (r - 1) * C + (c - 1);
  return static_cast<uint32_t>(p.addr + i * p.esize);
}

// The texts are laid out for 14 columns: a five-character tag and 9 for the value, or for wide
// values a three-character tag and 11.
void Min_max_def(const subject& p, char side[3][40]) {
  const parm_def& d = *p.pd;
  int32_t v[3] = {d.min, d.max, d.dflt};
  static const char* const long_tag[] = {" Min:", " Max:", " Def:"};
  static const char* const short_tag[] = {"Mn:", "Mx:", "Df:"};
  const bool wide = p.width > 9;
  // Limits are signed, so an address with the top bit set is negative: a minimum of -1 is shown as
  // maximum 0xFFFFFFFF, with NULL as the minimum.
  if (p.mode == PT_POINTER && v[0] < 0) {
    v[1] = v[0];
    v[0] = 0;
  }
  for (int k = 0; k < 3; ++k) {
    if (d.dtype == DT_TENTHS)
      snprintf(side[k], 40, wide ? "%s%11.1f" : "%s%9.1f", wide ? short_tag[k] : long_tag[k],
               v[k] / 10.0);
    else if (p.mode == PT_POINTER && v[k] == 0)
      snprintf(side[k], 40, "%s      NULL", long_tag[k] + 1);
    else if (p.mode == PT_POINTER)
      snprintf(side[k], 40, "%s0x%08X", long_tag[k] + 1, static_cast<uint32_t>(v[k]));
    else if (wide && d.dtype != DT_STRING) snprintf(side[k], 40, "%s%11d", short_tag[k], v[k]);
    else snprintf(side[k], 40, "%s%9d", long_tag[k], v[k]);
  }
}

// The name line of a matching parameter.
void Name_line(text_out* o, const subject& p) {
  const parm_def& d = *p.pd;
  static const char* const styles[] = {"BP", "NM", "NV"};
  static const char* const classes[] = {"AN", "DG", "OC"};
  const char* style = d.index_mode <= 2 ? styles[d.index_mode] : "--";
  const int t = Pt_row(d.ptype);
  const char* pt = t < NUM_BPTYPES && bptype_defs[t].name ? bptype_defs[t].name
                   : d.pclass <= 2                        ? classes[d.pclass]
                                                          : "--";
  o->add("%-30.30s %c%c%c %-2.2s %-2.2s", Db_parm_name(p.pidx), Hook_put_of(p.pidx) ? 'P' : '-',
         d.on_get ? 'G' : ' ', Hook_text_of(p.pidx) ? 'N' : '-', style, pt);
  o->newline();
}

// Storage marking: whether the element at g, r, c lies outside what the
// stored image holds. Returns false when the parameter is not marked at all.
bool Marking_applies(const subject& p, uint8_t* f) {
  const uint8_t is = Dbm_is(p.row);
  const parm_def& d = *p.pd;
  // If the image and the dictionary disagree on heap, each-row or flash storage, the parameter
  // gets no marks.
  const bool heap = is & IS_HEAP, each = is & IS_EACHROW, flash = is & IS_FLASH;
  if (heap != bool(d.flags_b & FB_HEAP) || each != bool(d.flags_b & FB_EACHROW) ||
      flash != bool(d.flags_b & FB_FLASH))
    return false;
  *f = (is & IS_EMPTY) ? is & ~IS_EACHROW : is;
  return *f != 0;
}

bool Outside_stored(const subject& p, uint8_t f, const int32_t ix[3]) {
  if (f & IS_EMPTY) return true;
  if (f & IS_EACHROW) {
    // The first filled slot gives the row; a row pointer of 0 counts as not stored. ix counts from
    // 1, Dbm_row_ptr is asked from 0.
    const int first = p.s[0].filled ? 0 : p.s[1].filled ? 1 : 2;
    if (Dbm_row_ptr(p.row, ix[first] - 1) == 0) return true;
  }
  // Stored with 24 rows where the dictionary has 32, rows 25 to 32 count as outside.
  for (int k = 0; k < 3; ++k)
    if (p.s[k].filled && ix[k] > p.s[k].sbound) return true;
  return false;
}

// One element's text into o.
void Element(text_out* o, const subject& p, int32_t W, uint32_t line_width, const int32_t ix[3]) {
  if (p.dtype == DV_ELEMENT_TEXT) {
    // Cleared first, as view_text is shared: a callback that writes nothing must not repeat the
    // last element's text.
    view_state.view_text[0] = '\0';
    if (p.v->callback) p.v->callback(ix[0], ix[1], ix[2]);
    char t[VIEW_TEXT_SIZE + 1];
    const size_t left = o->room - o->len;
    Str_copy_mb(t, view_state.view_text, static_cast<int>(std::min<size_t>(left, VIEW_TEXT_SIZE)));
    o->add("%s ", t);
    return;
  }
  // Decided before Peek_read, so the bytes of a secret are not even fetched.
  if (p.secret) {
    o->add("%*s ", W, "****");
    return;
  }
  // Zeroed because Browse_elem_int takes four bytes even when esize is 1.
  uint8_t b[256] = {};
  Peek_read(b, Elem_addr(p, ix[0], ix[1], ix[2]), static_cast<uint32_t>(p.esize));
  const int32_t v = Browse_elem_int(b, p.dtype, p.mode, p.esize);
  char esc[16];
  // -1 sends a record's bytes to the default case, as plain numbers.
  switch (p.structured ? -1 : p.dtype) {
    case DT_U8:
      if (p.mode == PT_CHAR) {
        Svc_escape_text(esc, sizeof esc, reinterpret_cast<const char*>(b), 1);
        o->add("%s", esc);
      } else {
        o->add("%*d ", W, v);
      }
      break;
    case DT_TENTHS: o->add("%*.1f ", W, v / 10.0); break;
    case DT_S32:
      if (p.mode == PT_DWORD) o->add("%*u ", W, static_cast<uint32_t>(v));
      else if (p.mode == PT_POINTER && v == 0) o->add("%*s ", W, "NULL");
      else if (p.mode == PT_POINTER) o->add("%0*X ", W, static_cast<uint32_t>(v));
      else o->add("%*d ", W, v);
      break;
    case DT_STRING: {
      int n = static_cast<int>(
          strnlen(reinterpret_cast<const char*>(b), static_cast<size_t>(p.esize - 1)));
      n = std::min(n, W);
      // Cut to what is left of the line; the padding then fills the cell to W + 1, so 5 characters
      // with W 12 get 8 blanks.
      if (o->col() + static_cast<size_t>(n) > line_width)
        n = std::max(0, int(line_width - o->col()));
      char t[1100];
      Svc_escape_text(t, sizeof t, reinterpret_cast<const char*>(b), n);
      o->add("%s%*s", t, W + 1 - n, "");
      break;
    }
    default: o->add("%*d ", W, v); break;
  }
}

}  // namespace

// Describes the number as a subject, then writes the header lines, the column header and the
// values from the current indices on, until max_lines or the buffer is used up. Returns the page
// step for item, 1 where none is worked out.
int32_t Browse_param_view(char* out, int32_t item, const char* title, int32_t number,
                          uint32_t max_lines, uint32_t line_width, uint32_t out_size,
                          int32_t* ctx) {
  if (!out || out_size == 0) return 1;
  out[0] = '\0';
  Init_memory_viewer();
  text_out o{out, out_size > 2 * RESERVE ? out_size - RESERVE : out_size - 1};
  line_width = std::min<uint32_t>(line_width, static_cast<uint32_t>(o.room));
  View_menu(number, ctx);
  if (!title) title = "";

  subject p{};
  p.number = number;
  // Bound and index 1 let the value loops run once over a slot that stays empty.
  for (slot& s : p.s) s = slot{false, -1, 1, 1, 1};
  char info[48] = "";
  if (number >= PNUM_FIRST && (p.row = Db_image_find(number)) >= 0) {
    const int32_t u = Db_parm_info(4, number), m = Db_parm_info(5, number);
    const char uc = u > 0 ? static_cast<char>(u) : '?';
    if (m <= 0 || m == ' ') snprintf(info, sizeof info, "(%c) ", uc);
    else snprintf(info, sizeof info, "(%c%c)", uc, static_cast<char>(m));
    const int32_t pidx = Db_pidx(number);
    if (dbparm.bNewDB && pidx >= 0) {
      const int32_t prl = Db_stamp_level(pidx), prc = Db_getval(quik_prc, pidx + 1);
      if (prl || prc)
        snprintf(info + strlen(info), sizeof info - strlen(info), "%cPRL%05d PRC%05d",
                 prl != Db_getval(quik_rl_QX) ? '*' : ' ', prl, prc);
    }
    Describe_param(&p, ctx);
  } else if (number >= 1 && number <= NUM_DIAG_VIEWS) {
    snprintf(info, sizeof info, "%-22.22s", diag_views[number - 1].legend1);
    Describe_view(&p, ctx);
  } else {
    o.add("%-12.12s %s%04d%s", title, On(item, 0), number, Off(item, 0));
    return 1;
  }

  // Type name and the first line.
  char type[24];
  if (p.viewer) snprintf(type, sizeof type, "%s", peek_types[p.mode].name);
  else if (p.matching && p.pd->vkind == VK_STRING)
    snprintf(type, sizeof type, "STR_%d", p.pd->esize);
  else if (p.matching && p.pd->vkind == VK_ARRAY)
    snprintf(type, sizeof type, "ARR_%d", p.pd->esize);
  else if (p.matching) snprintf(type, sizeof type, "%.7s", vkind_defs[p.pd->vkind].name);
  else if (p.dtype == DT_STRING || p.dtype == DV_ELEMENT_TEXT || p.dtype == DV_PAGE)
    snprintf(type, sizeof type, "STR_%d", p.esize);
  else snprintf(type, sizeof type, "%s", Dtype_name(p.dtype, p.esize));
  // Title and type share 12 columns with a blank between: ARR_16 takes 6 and leaves the title 5,
  // so the number stays in place.
  const int F = p.viewer ? 7 : std::max(5, static_cast<int>(strlen(type)));
  const int tw = std::max(0, 11 - F);
  o.add("%-*.*s %s%-*.*s%s %s%04d%s %s", tw, tw, title, On(item, 8), F, F, type, Off(item, 8),
        On(item, 0), number, Off(item, 0), info);
  o.newline();

  // Side texts of the index lines.
  char side[3][40] = {"", "", ""};
  if (p.viewer) {
    snprintf(side[0], sizeof side[0], "Start:%s%08X%s", On(item, 7), p.addr, Off(item, 7));
  } else if (!p.param) {
    snprintf(side[0], sizeof side[0], "%-14.14s", p.v->legend2);
    snprintf(side[1], sizeof side[1], "%-14.14s", p.v->legend3);
    snprintf(side[2], sizeof side[2], "%-14.14s", p.v->legend4);
  } else if (p.matching) {
    Min_max_def(p, side);
  }
  const bool char_mode = p.mode == PT_CHAR;
  int32_t W = p.width;
  // Column numbers must fit above their cells: one-digit values in 16 columns get W 2. Character
  // views keep their own width.
  if (p.s[2].filled && !(char_mode && !p.param)) W = std::max(W, Digits(p.s[2].bound));

  static const char* const labels[] = {" grps:", " rows:", " cols:"};
  const int32_t at[3] = {p.s[0].index, p.s[1].index, p.s[2].index};
  for (int k = 0; k < 3; ++k) {
    const slot& s = p.s[k];
    if (s.filled || p.viewer) {
      const int32_t bound = s.filled ? s.bound : 0;
      const int d = s.filled ? Digits(s.bound) : 0;
      if (s.filled)
        o.add("%s %-5.5s%*s%s%*d%s", labels[k], Browse_kind_name(s.kind), std::max(0, 5 - d), "",
              On(item, k + 1), d, s.index, Off(item, k + 1));
      else o.add("%s           ", labels[k]);
      o.add(" %s %s%4d%s", s.filled ? "of" : "  ", On(item, k + 4), bound, Off(item, k + 4));
    } else {
      o.add("%s           %8s", labels[k], "");  // with the blank below: 9
    }
    if (p.viewer && k == 2) {
      o.add(" View :%08X", Elem_addr(p, at[0], at[1], at[2]));
    } else {
      o.add(" %s", side[k]);
    }
    o.newline();
  }
  // The name line and the rule.
  if (!p.param) o.add("%s%-10s%s", On(item, 9), p.v->header, Off(item, 9)), o.newline();
  else if (p.matching) Name_line(&o, p);
  else o.newline();
  o.add("________________________________________");
  o.newline();
  uint32_t lines = 6;
  // Checks the first element shown of a view; parameters are checked in the value loop, and text
  // and page views draw through callbacks.
  const bool out_of_bounds = !p.param && p.dtype != DV_ELEMENT_TEXT && p.dtype != DV_PAGE &&
                             !Peek_readable(Elem_addr(p, at[0], at[1], at[2]), p.esize);
  if (p.viewer && out_of_bounds) {
    o.add("Out of Bounds");
    return 1;
  }

  // The callback writes the whole body at once, and the page step comes from the view's own step
  // table; without a callback view_stop is raised.
  if (!p.param && p.dtype == DV_PAGE) {
    view_state.view_text[0] = '\0';
    if (p.v->callback) p.v->callback(at[0], at[1], at[2]);
    else view_state.view_stop = true;
    const size_t n = strnlen(view_state.view_text, VIEW_TEXT_SIZE);
    o.add("%.*s", static_cast<int>(n), view_state.view_text);
    return item >= 1 && item <= 3 && p.v->step[item - 1] ? p.v->step[item - 1] : 1;
  }

  // Label area.
  char lab[LABEL_MAX];
  bool underline = true;
  const slot &G = p.s[0], &R = p.s[1], &C = p.s[2];
  const int gw = G.filled ? Digits(G.bound) : 0, rw = R.filled ? Digits(R.bound) : 0;
  // L is the label width the column header must skip, measured on index 1 and built up as the
  // value loop prints it: group, comma, row, separator. With no row slot the separator follows the
  // group.
  int32_t L = 0;
  if (G.filled) {
    const int32_t sep =
        Point_list_view(lab, sizeof lab, &underline, number, G.kind, 1, gw, W, false);
    L += static_cast<int32_t>(strlen(lab)) + (R.filled ? 0 : sep);
  }
  if (R.filled) {
    const int32_t sep =
        Point_list_view(lab, sizeof lab, &underline, number, R.kind, 1, rw, W, false);
    L += static_cast<int32_t>(strlen(lab)) + sep;
  }
  if (G.filled && R.filled) ++L;

  // Column header.
  underline = true;
  if (!char_mode) {
    // Column 1 is tried first: no label means no header, and a longer label widens W before any
    // cell is printed.
    Point_list_view(lab, sizeof lab, &underline, number, C.filled ? C.kind : -1, 1, W, W, true);
    if (lab[0]) {
      W = std::max(W, static_cast<int32_t>(strlen(lab)));
      const size_t start = o.len;
      o.add("%*s", L, "");
      for (int32_t c = C.index; c <= C.bound && !o.full(); ++c) {
        Point_list_view(lab, sizeof lab, &underline, number, C.filled ? C.kind : -1, c, W, W, true);
        o.add("%*.*s ", W, W, lab);
        if (o.col() > line_width) {
          o.len = o.line_start + line_width;
          break;
        }
      }
      if (o.len > start) --o.len;  // the last blank gives way to the line end
      o.buf[o.len] = '\0';
      const size_t hdr_end = o.len;
      o.newline();
      ++lines;
      if (underline && lines < max_lines) {
        for (size_t i = start; i < hdr_end && !o.full(); ++i) {
          const size_t pos = i - start;
          // With L 5 and W 3, positions 5 to 7 are underscored and 8 stays blank, and so on in
          // steps of 4.
          const bool cell =
              pos >= static_cast<size_t>(L) && (pos - L) % (W + 1) != static_cast<size_t>(W);
          o.add("%c", cell ? '_' : ' ');
        }
        o.newline();
        ++lines;
      }
    }
  }

  // Page step.
  if (lines >= max_lines) return 1;
  const int32_t remaining = static_cast<int32_t>(max_lines - lines);
  if (out_of_bounds) {
    o.add("Out of Bounds");
    return 1;
  }
  int32_t step = 1;
  // Item 1 counts whole groups with a blank line between: 14 lines and 4 rows give 15 / 5 = 3.
  // Item 3 counts columns in 40 characters, the last blank dropped: L 5 and W 3 give 36 / 4 = 9.
  if (item == 1) step = remaining < R.bound ? 1 : (remaining + 1) / (R.bound + 1);
  else if (item == 2) step = remaining;
  else if (item == 3) step = std::max(1, (41 - L) / (W + 1));

  // The values.
  uint8_t f = 0;
  const bool marking = item >= 0 && p.matching && Marking_applies(p, &f);
  const bool dims = G.filled || R.filled || C.filled;
  // Start of the values, kept so that one unreadable element can replace the rows already written.
  const size_t table = o.len;
  for (int32_t g = G.index; g <= G.bound; ++g) {
    for (int32_t r = R.index; r <= R.bound; ++r) {
      if (G.filled) {
        const int32_t sep =
            Point_list_view(lab, sizeof lab, nullptr, number, G.kind, g, gw, W, false);
        o.add("%s", lab);
        if (!R.filled) o.add("%-*s", sep, ":");
      }
      if (G.filled && R.filled) o.add(",");
      if (R.filled) {
        const int32_t sep =
            Point_list_view(lab, sizeof lab, nullptr, number, R.kind, r, rw, W, false);
        o.add("%s%-*s", lab, sep, sep ? ":" : "");
      }
      bool boxed = false;
      for (int32_t c = C.index; c <= C.bound; ++c) {
        const int32_t ix[3] = {g, r, c};
        if (p.dtype != DV_ELEMENT_TEXT && !Peek_readable(Elem_addr(p, g, r, c), p.esize)) {
          o.len = table;
          o.buf[o.len] = '\0';
          o.add("Out of Bounds");
          return step;
        }
        // The mark opens at the first outside element and runs to the end of the row.
        if (marking && !boxed && Outside_stored(p, f, ix)) {
          o.add("\a5");
          boxed = true;
        }
        Element(&o, p, W, line_width, ix);
        if (!dims) break;
        const bool last = c == C.bound;
        if (o.col() >= line_width || last) {
          // Cut before the closing mark is added, or the cut could take it off and leave the
          // marking open. Columns past the line are dropped, not wrapped.
          if (o.col() > line_width) o.len = o.line_start + line_width;
          else if (last && !char_mode && o.len > o.line_start && o.buf[o.len - 1] == ' ') --o.len;
          o.buf[o.len] = '\0';
          if (boxed) o.add("\a");
          o.newline();
          ++lines;
          break;
        }
      }
      if (!dims || lines >= max_lines || o.full()) break;
    }
    if (!dims || lines >= max_lines || o.full()) break;
    // Groups are set apart by a blank line, which counts against max_lines.
    if (G.filled && G.bound > 1) {
      o.newline();
      if (++lines >= max_lines) break;
    }
  }
  return step;
}
