// Where the cursor goes (see cursor.h).
#include "Mmi/core/cursor.h"

#include <cstdlib>

#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"

namespace {

// The fields the cursor may go to: the open dialog's, else the screen's.
int First_field() { return edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0; }

// The visibility function takes no field argument, so global_v_fld is pointed at the field under
// test during the call and put back afterwards; leaving it changed would misdirect the puts that
// use it.
bool Shown(int i) {
  v_fld* const saved = edit_state.global_v_fld;
  edit_state.global_v_fld = &edit_state.v_flds[i];
  const bool shown = Call_vis_func(edit_state.v_flds[i].vif);
  edit_state.global_v_fld = saved;
  return shown;
}

}  // namespace

bool Is_shown_stop(int i) {
  // The range test comes first because Shown indexes v_flds unchecked.
  return i >= 0 && i < Num_v_flds() && edit_state.v_flds[i].N == 1 && Shown(i);
}

int Nearest_shown_stop(int from, int dir) {
  const int n = Num_v_flds();
  if (from < 0 || from >= n) return -1;
  const v_fld& f = edit_state.v_flds[from];
  int best = -1, best_rows = 0, best_cols = 0;
  for (int i = First_field(); i < n; i++) {
    if (i == from) continue;
    const v_fld& g = edit_state.v_flds[i];
    const int rows = std::abs(g.row - f.row), cols = std::abs(g.col - f.col);
    bool ahead = false;
    switch (dir) {
      case DIR_LEFT: ahead = g.row == f.row && g.col < f.col; break;
      case DIR_RIGHT: ahead = g.row == f.row && g.col > f.col; break;
      case DIR_UP: ahead = g.row < f.row; break;
      case DIR_DOWN: ahead = g.row > f.row; break;
      default: break;
    }
    // Row distance decides first, column distance second: going down from row 10, column 20, a
    // field at row 11, column 60 beats one at row 12, column 20. On a full tie the earlier field
    // stays.
    if (!ahead || (best >= 0 && (rows > best_rows || (rows == best_rows && cols >= best_cols))))
      continue;
    if (!Is_shown_stop(i)) continue;
    best = i;
    best_rows = rows;
    best_cols = cols;
  }
  return best;
}

int First_shown_stop() {
  for (int i = First_field(); i < Num_v_flds(); i++)
    if (Is_shown_stop(i)) return i;
  return -1;
}

int Cursor_target(int from, int dir, cursor_way* way) {
  cursor_way w = CURSOR_NONE;
  int found = -1;
  const int n = Num_v_flds();
  if (from >= 0 && from < n && dir >= 0 && dir <= 3) {
    int at = from;
    bool passed = false;
    // The step limit ends chains that loop among other fields without coming back to the start.
    for (int steps = 0; steps <= n; steps++) {
      const int next = edit_state.v_flds[at].links[dir];
      if (next == 0xFF || next >= n) break;
      at = next;
      if (at == from) {
        // The links wrap around to the field itself.
        if (edit_state.v_flds[at].N == 1) {
          found = at;
          w = CURSOR_LINK;
        }
        // Clearing the mark keeps the position search from running, so a chain that closes on its
        // own start does not jump elsewhere.
        passed = false;
        break;
      }
      if (Is_shown_stop(at)) {
        found = at;
        w = CURSOR_LINK;
        break;
      }
      passed = true;
    }
    // A link that ends at once, with no field passed, leaves the cursor where it is.
    if (found < 0 && passed) {
      found = Nearest_shown_stop(from, dir);
      if (found >= 0) w = CURSOR_POSITION;
    }
  }
  if (way) *way = w;
  return found;
}
