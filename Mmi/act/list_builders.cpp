#include "Mmi/act/list_builders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/parm_def.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/mmi_ids.h"
#include "devices/gn_device.h"
#include "slib/view_buf.h"

void* (*rsort_alloc)(size_t size) = std::malloc;

namespace {

constexpr int RSORT_STACK = 50;
constexpr int LIST_PAGES = 599;  // list_bpindex rows 1..599 remember a page each

}  // namespace

int Compare_ints(const void* a, const void* b) {
  int32_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return static_cast<int>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}

void Swap_elements(void* a, void* b, uint32_t size) {
  auto* p = static_cast<uint8_t*>(a);
  auto* q = static_cast<uint8_t*>(b);
  uint32_t k = 0;
  for (; k + 8 <= size; k += 8) {
    uint64_t x, y;
    std::memcpy(&x, p + k, 8);
    std::memcpy(&y, q + k, 8);
    std::memcpy(p + k, &y, 8);
    std::memcpy(q + k, &x, 8);
  }
  if (size - k >= 4) {
    uint32_t x, y;
    std::memcpy(&x, p + k, 4);
    std::memcpy(&y, q + k, 4);
    std::memcpy(p + k, &y, 4);
    std::memcpy(q + k, &x, 4);
    k += 4;
  }
  for (; k < size; k++) std::swap(p[k], q[k]);
}

namespace {

constexpr int64_t RSORT_SMALL = 16;  // ranges this short are sorted by insertion

struct rsort_ctx {
  uint8_t* base;
  uint32_t size;
  rsort_cmp cmp;
  uint8_t* At(int64_t i) const { return base + static_cast<size_t>(i) * size; }
  int Cmp(int64_t a, int64_t b) const { return cmp(At(a), At(b)); }
  void Swap(int64_t a, int64_t b) const { Swap_elements(At(a), At(b), size); }
};

// The index of the median of records a, b and c.
int64_t Median3(const rsort_ctx& c, int64_t a, int64_t b, int64_t d) {
  if (c.Cmp(a, b) < 0) {
    if (c.Cmp(b, d) < 0) return b;
    return c.Cmp(a, d) < 0 ? d : a;
  }
  if (c.Cmp(a, d) < 0) return a;
  return c.Cmp(b, d) < 0 ? d : b;
}

// The pivot of [lo, hi]: the median of three records, or of three such
// medians across a long range, so sorted, reversed and organ-pipe input
// split near the middle.
int64_t Pivot(const rsort_ctx& c, int64_t lo, int64_t hi) {
  const int64_t mid = lo + (hi - lo) / 2;
  if (hi - lo < 128) return Median3(c, lo, mid, hi);
  const int64_t s = (hi - lo) / 8;
  return Median3(c, Median3(c, lo, lo + s, lo + 2 * s), Median3(c, mid - s, mid, mid + s),
                 Median3(c, hi - 2 * s, hi - s, hi));
}

void Insertion_sort(const rsort_ctx& c, int64_t lo, int64_t hi) {
  for (int64_t i = lo + 1; i <= hi; i++)
    for (int64_t j = i; j > lo && c.Cmp(j, j - 1) < 0; j--) c.Swap(j, j - 1);
}

// Moves record i of the heap [lo, lo + n) down to its place.
void Sift_down(const rsort_ctx& c, int64_t lo, int64_t n, int64_t i) {
  for (;;) {
    int64_t child = 2 * i + 1;
    if (child >= n) return;
    if (child + 1 < n && c.Cmp(lo + child, lo + child + 1) < 0) child++;
    if (c.Cmp(lo + i, lo + child) >= 0) return;
    c.Swap(lo + i, lo + child);
    i = child;
  }
}

void Heap_sort(const rsort_ctx& c, int64_t lo, int64_t hi) {
  const int64_t n = hi - lo + 1;
  for (int64_t i = n / 2 - 1; i >= 0; i--) Sift_down(c, lo, n, i);
  for (int64_t end = n - 1; end > 0; end--) {
    c.Swap(lo, lo + end);
    Sift_down(c, lo, end, 0);
  }
}

}  // namespace

// Quicksort on an explicit stack of pending ranges. The larger part of each
// split is pushed and the smaller one sorted on, so at most log2(count) < 50
// ranges are ever pending. A range that has been split more than twice
// log2(count) times without getting short is heap-sorted, so no input takes
// more than O(n log n) comparisons.
void RSORT(void* array, uint32_t count, uint32_t size, rsort_cmp cmp) {
  if (count < 2) return;
  void* pivot = size ? rsort_alloc(size) : nullptr;
  if (!pivot) {
    View_printf(0, 0, "RSORT failed\n");
    return;
  }
  const rsort_ctx c{static_cast<uint8_t*>(array), size, cmp};
  int depth = 0;
  for (uint32_t n = count; n > 1; n >>= 1) depth += 2;
  struct range {
    int64_t lo, hi;
    int depth;
  } stack[RSORT_STACK];
  int top = 0;
  stack[top++] = {0, static_cast<int64_t>(count) - 1, depth};
  while (top > 0) {
    top--;
    int64_t lo = stack[top].lo, hi = stack[top].hi;
    int left = stack[top].depth;
    while (hi - lo >= RSORT_SMALL) {
      if (left-- == 0) {
        Heap_sort(c, lo, hi);
        lo = hi;
        break;
      }
      int64_t i = lo, j = hi;
      std::memcpy(pivot, c.At(Pivot(c, lo, hi)), size);
      // The pivot's value lies in the range, so neither scan leaves it.
      do {
        while (cmp(c.At(i), pivot) < 0) i++;
        while (cmp(pivot, c.At(j)) < 0) j--;
        if (i <= j) {
          if (i < j) c.Swap(i, j);
          i++;
          j--;
        }
      } while (i <= j);
      // [lo, j] and [i, hi] remain; push the larger, go on with the smaller.
      if (j - lo > hi - i) {
        if (lo < j) stack[top++] = {lo, j, left};
        lo = i;
      } else {
        if (i < hi) stack[top++] = {i, hi, left};
        hi = j;
      }
    }
    if (lo < hi) Insertion_sort(c, lo, hi);
  }
  std::free(pivot);
}

namespace {

int32_t List_page() { return screen_state.page_num - screen_state.page_offset; }

// The cursor field when it shows a list row: its index, else -1.
int Cursor_row_field() {
  const int loc = edit_state.current_location;
  if (loc >= Num_v_flds()) return -1;
  const v_fld& f = edit_state.v_flds[loc];
  if (f.o < 1 || f.o > screen_state.flds_per_page || f.vif == 0) return -1;
  return loc;
}

}  // namespace

void Save_bdpt_list_cursor() {
  const int32_t p = List_page();
  const int loc = Cursor_row_field();
  if (p < 1 || p > LIST_PAGES || loc < 0) return;
  const int32_t r = (p - 1) * screen_state.flds_per_page + edit_state.v_flds[loc].o;
  if (r > Db_getval(list_mmi_bp, 1)) return;
  Db_putval(Db_getval(list_mmi_bp, r + 1), list_bpindex, p + 1);
}

void Restore_bdpt_list_cursor() {
  screen_state.push_hook = Save_bdpt_list_cursor;
  const int32_t p = List_page();
  if (p < 1 || p > LIST_PAGES) return;
  const int32_t s = Db_getval(list_bpindex, p + 1);
  Db_putval(0, list_bpindex, p + 1);
  const int32_t n = Db_getval(list_mmi_bp, 1);
  const int32_t per = screen_state.flds_per_page;
  if (s == 0 || lcd_state.refresh_mode == 5 || n == 0 || per < 1) return;
  const int loc = Cursor_row_field();
  if (loc < 0) return;
  const v_fld f = edit_state.v_flds[loc];
  const int32_t here = (p - 1) * per + f.o;
  if (here <= n && Db_getval(list_mmi_bp, here + 1) == s) return;
  int32_t d = 1 - p, o = 1;
  for (int32_t r = 1; r <= n; r++) {
    if (Db_getval(list_mmi_bp, r + 1) != s) continue;
    d = (r - 1) / per + 1 - p;
    o = (r - 1) % per + 1;
    break;
  }
  const bool editing = screen_state.edit_location != 255;
  End_fld_edit();
  if (d < 0) Pop_screens(-d);
  for (int32_t k = 0; k < d; k++) Page_up_down(3);
  edit_state.scr_hdr.next_page = edit_state.current_screen && screen_state.page_num * per < n
                                     ? edit_state.current_screen->next_page
                                     : 0;
  edit_state.pending_location = edit_state.scr_hdr.initial;
  for (int i = 0; i < Num_v_flds(); i++) {
    const v_fld& g = edit_state.v_flds[i];
    if (g.col == f.col && g.o == o && g.pnum == f.pnum && g.bnum == f.bnum && g.vif == f.vif) {
      edit_state.pending_location = static_cast<uint8_t>(i);
      if (editing) screen_state.edit_location = static_cast<uint8_t>(i);
      break;
    }
  }
}

namespace {

// A list screen entered anew (its first page built as a new screen) lists
// its points in the database's order; its other pages, and its pages built
// again after an address was given or on the way back, keep that order: the
// points still listed where they were, a point new to the list after them.
void Keep_list_order(uint8_t* list, point_type ptype, const char* filter, int32_t arg) {
  kept_bdpt_order& k = screen_state.lists.kept_order;
  char text[sizeof k.filter] = "";
  snprintf(text, sizeof text, filter ? filter : "", arg);
  const bool anew = lcd_state.refresh_mode >= 5 && screen_state.page_num <= 1;
  if (!anew && k.ptype == Pt_row(ptype) && strcmp(k.filter, text) == 0) {
    const int n = list[0];
    bool listed[256] = {};
    for (int i = 1; i <= n; i++) listed[list[i]] = true;
    uint8_t out[256] = {};
    bool placed[256] = {};
    int m = 0;
    for (int i = 0; i < k.n; i++)
      if (listed[k.bp[i]] && !placed[k.bp[i]]) placed[k.bp[i]] = true, out[++m] = k.bp[i];
    for (int i = 1; i <= n; i++)
      if (!placed[list[i]]) placed[list[i]] = true, out[++m] = list[i];
    for (int i = 1; i <= m; i++) list[i] = out[i];
  }
  k.ptype = Pt_row(ptype);
  snprintf(k.filter, sizeof k.filter, "%s", text);
  k.n = list[0];
  for (int i = 0; i < k.n; i++) k.bp[i] = list[i + 1];
}

}  // namespace

void Build_bdpt_list(point_type ptype, const char* filter, int32_t arg, bool page_check) {
  uint8_t list[601] = {};
  Db_getbp(list, ptype, filter, arg);
  Keep_list_order(list, ptype, filter, arg);
  // The counted list goes to list_mmi_bp elements 0..n (database rows 1..n+1).
  const int n = list[0];
  for (int i = 0; i <= n; i++) Db_putval(list[i], list_mmi_bp, i + 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(n);
  if (page_check) List_ends_on_page(n);
  Restore_bdpt_list_cursor();
}

void Build_copy_target_list(bool first_entry, int32_t candidate, int32_t s, int32_t g, int32_t c) {
  int32_t file = Db_getval(octl_generic_file_idx, s);
  if (first_entry) {
    Gl_putval(0, list_enable, IDX_RANGE, 1, 600);
    Gl_putval(0, list_type, IDX_RANGE, 1, 600);
  }
  Build_bdpt_list(PT_GN, "", 0, false);
  const bool own_circuit = c != 0 && Db_getval(rfct_type, g, c) == 0;
  if (own_circuit) file = 0, s = 0;
  const int32_t n = Db_getval(list_mmi_bp, 1);
  Db_putval(n, list_count);
  // The candidate parameter's whole stored value, byte by byte.
  const uint8_t* first = nullptr;
  const uint8_t* end = nullptr;
  const int32_t pidx = Db_pidx(candidate);
  const void* addr = nullptr;
  if (pidx >= 0 && Db_parm_info(15, candidate, &addr) >= 0 && addr) {
    const uint8_t* last = Db_last_element(pidx);
    const parm_def* pd = Db_parm_def(candidate);
    if (last && pd && last >= addr) {
      first = static_cast<const uint8_t*>(addr);
      end = last + pd->esize;
      if (end - first > 100000) first = end = nullptr;
    }
  }
  int32_t k = 0;
  for (int32_t r = 1; r <= n; r++) {
    const int32_t x = Db_getval(list_mmi_bp, r + 1);
    if (x == 0 || x == s) continue;
    const int32_t xf = Db_getval(octl_generic_file_idx, x);
    if (xf != file && xf != 0) continue;
    bool named = false;
    for (const uint8_t* b = first; b && b < end && !named; b++) named = *b == x;
    if (!named) continue;
    k++;
    Db_putval(x, list_mmi_bp, k + 1);
  }
  if (own_circuit) {
    const int32_t groups = Db_getval(refr_num_of_sctn_groups);
    for (int32_t sg = 1; sg <= groups; sg++) {
      const int32_t circuits = Db_getval(rfct_num_of_circuits, sg);
      for (int32_t ct = 1; ct <= circuits && k < 600; ct++) {
        if (Db_getval(rfct_type, sg, ct) != 0 || (sg == g && ct == c)) continue;
        k++;
        Db_putval(1, list_type, k + 1);
        Db_putval(0, list_mmi_bp, k + 1);
        Db_putval(ct, list_circ, k + 1);
        Db_putval(sg, list_rack, k + 1);
      }
    }
  }
  Db_putval(k, list_mmi_bp, 1);
  Db_putval(k, list_count);
}

void Read_gn_param_list(int32_t d) {
  int32_t m = Db_getval(octl_generic_num_param_list, 1);
  if (m > 30) m = 30;
  if (m <= 0) return;
  uint8_t body[2 + 2 * 30];
  body[0] = 2;
  body[1] = static_cast<uint8_t>(m);
  for (int32_t k = 0; k < m; k++) {
    const int32_t p = Db_getval(octl_generic_param_list, k + 1);
    body[2 + 2 * k] = static_cast<uint8_t>(p >> 8);
    body[3 + 2 * k] = static_cast<uint8_t>(p);
  }
  Send_gn_read(body, 2 * m + 2, 1, d - 1);
  Show_phrase_msg_phrase(MPH_Wait_reading_data_from_PCTs, FPH_Generic_1420);
}
