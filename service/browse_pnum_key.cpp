// The number item of the browse and watch screens and their list pages:
// stepping through the views and the stored image's parameters, by one or by
// a family (neighbouring parameters whose names share the first four
// characters; views whose headers do), and typing a number.
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "service/browse_screens.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/svc_frame.h"
#include "win/browse_state.h"

namespace {

constexpr int NUMBER_DIGITS = 4;

int32_t Rows() { return dbparm.count; }
int32_t Number_at(int32_t row) { return Dbm_number(row); }

// The row of n, or of the first parameter after it (Rows() when none is).
int32_t Row_at_or_after(int32_t n) {
  for (int32_t r = 0; r < Rows(); ++r)
    if (Number_at(r) >= n) return r;
  return Rows();
}

// The row of n, or of the last parameter before it (-1 when none is).
int32_t Row_at_or_before(int32_t n) {
  for (int32_t r = Rows() - 1; r >= 0; --r)
    if (Number_at(r) <= n) return r;
  return -1;
}

bool Same_family(int32_t a, int32_t b) { return strncmp(Db_parm_name(a), Db_parm_name(b), 4) == 0; }

int32_t Family_first(int32_t pidx) {
  while (pidx > 0 && Same_family(pidx - 1, pidx)) --pidx;
  return pidx;
}

int32_t Family_last(int32_t pidx) {
  while (pidx + 1 < parm_count && Same_family(pidx + 1, pidx)) ++pidx;
  return pidx;
}

bool Same_header(int32_t a, int32_t b) {
  return strncmp(diag_views[a - 1].header, diag_views[b - 1].header, 4) == 0;
}

bool In_image(int32_t n) { return n >= PNUM_FIRST && Db_image_find(n) >= 0; }

bool Valid(int32_t n) { return (n >= 1 && n <= browse_state.mem_par_len) || In_image(n); }

bool Is_backward(int key) { return key == KEY_PGUP || key == KEY_LEFT || key == KEY_RCLICK_SHIFT; }
bool Is_forward(int key) { return key == KEY_PGDN || key == KEY_RIGHT || key == KEY_RCLICK_CUR; }

// A view number (below 1000) stepped on a browse screen.
int32_t Step_view(int32_t n, int key) {
  const int32_t views =
      browse_state.mem_par_len < NUM_DIAG_VIEWS ? browse_state.mem_par_len : NUM_DIAG_VIEWS;
  const bool from_view = n >= 1 && n <= views;
  if (Is_backward(key)) {
    int32_t m = n - 1;
    if (key == KEY_PGUP && from_view)
      while (m >= 1 && m < browse_state.mem_par_len && Same_header(m, n)) --m;
    if (m > browse_state.mem_par_len) return browse_state.mem_par_len;
    if (m < 1) return Rows() > 0 ? Number_at(Rows() - 1) : browse_state.mem_par_len;
    return m;
  }
  int32_t m = n + 1;
  if (key == KEY_PGDN && from_view)
    while (m <= views && Same_header(m, n)) ++m;
  if (m > browse_state.mem_par_len) return Rows() > 0 ? Number_at(0) : 1;
  if (m < 1) return 1;
  return m;
}

// A parameter (or any number on a list page) stepped through the image.
int32_t Step_param(int32_t n, int key, bool list) {
  if (Is_backward(key)) {
    const int32_t i = Row_at_or_after(n);
    const int32_t pidx = i < Rows() ? Db_pidx(Number_at(i)) : -1;
    int32_t row = i - 1;
    if (key == KEY_PGUP && pidx >= 0) {
      const int32_t first = Family_first(pidx);
      int32_t target;
      if (!list) target = first - 1;  // the last parameter of the family before
      else if (first > 0) target = Family_first(first - 1);
      else target = Family_first(parm_count - 1);  // wraps to the last family
      row = target < 0 ? -1 : Row_at_or_before(parm_defs[target].pnum);
    }
    if (row >= 0) return Number_at(row);
    return list ? Number_at(Rows() - 1) : browse_state.mem_par_len;
  }
  const int32_t i = Row_at_or_before(n);
  const int32_t pidx = i >= 0 ? Db_pidx(Number_at(i)) : -1;
  int32_t row = i + 1;
  if (key == KEY_PGDN && pidx >= 0) {
    const int32_t target = Family_last(pidx) + 1;
    row = target >= parm_count ? Rows() : Row_at_or_after(parm_defs[target].pnum);
  }
  if (row < Rows()) return Number_at(row);
  return list ? Number_at(0) : 1;
}

}  // namespace

bool Browse_pnum_key(int32_t* number, bool list) {
  const int32_t n = svc_state.alt_digits == NUMBER_DIGITS ? svc_state.alt_val : *number;
  int key = edit_state.key_pressed;
  if (list && key == KEY_UP) key = KEY_LEFT;
  if (list && key == KEY_DOWN) key = KEY_RIGHT;
  Init_memory_viewer();

  if (Is_backward(key) || Is_forward(key)) {
    if (!list && n < PNUM_FIRST) *number = Step_view(n, key);
    else if (Rows() > 0) *number = Step_param(n, key, list);
    if (!list) Browse_param_limits();
    svc_state.alt_val = svc_state.alt_digits = 0;
    return true;
  }
  if (key == KEY_ENTER || key == KEY_UP || key == KEY_DOWN || key == KEY_GOTO) {
    if (n != *number) return true;  // four digits typed that are no number to take
    if (!Svc_enter()) Svc_move_cursor();
    return true;
  }
  if (key >= '0' && key <= '9') {
    Svc_add_digit(key - '0', NUMBER_DIGITS);
    if (svc_state.alt_digits == 1) Svc_lock_items();
    if (svc_state.alt_digits >= NUMBER_DIGITS && svc_state.alt_val > 0 &&
        Valid(svc_state.alt_val)) {
      *number = svc_state.alt_val;
      if (!list) Browse_param_limits();
    }
    return true;
  }
  return false;
}
