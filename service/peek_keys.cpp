// Keys of the memory viewer's items 4..9 on the browse and watch screens.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Mmi/core/keys.h"
#include "service/diag_view.h"
#include "service/peek.h"

namespace {

// Turns keys on items 4 to 9 of the memory viewer into new settings. Peek_key completes set-up
// first, because the handlers rely on the address and name orders in peek_state, then picks a
// handler by item. The handlers work out a new value from diag_views[0] and peek_state and hand it
// to Set_peek_field, which may refuse it. The result says whether the key was used, which for some
// keys holds even when the value was refused.
bool Backward(int key) { return key == KEY_LEFT || key == KEY_RCLICK_SHIFT; }
bool Forward(int key) { return key == KEY_RIGHT || key == KEY_RCLICK_CUR; }

// While this holds, stepping keys move on from the current variable; with an empty header or one
// starting with '*' they select a variable afresh.
bool Unchanged() { return diag_views[0].header[0] != '\0' && diag_views[0].header[0] != '*'; }

// A slot that holds another kind counts as bound 0.
int Bound_of(int item) {
  const int kind = BK_PKGRP + item - 4;
  return diag_views[0].dim[item - 4] == kind ? Browse_kind_bound(kind) : 0;
}

// Page keys are clamped here to 0..PEEK_MAX_COUNT, so 9995 pages down to 9999; single steps rely
// on Set_peek_field to refuse. Digits shift into a four-digit number: 1234 then 5 gives 2345.
bool Bound_key(int item, int key, int32_t* alt_val) {
  const int32_t b = Bound_of(item);
  int32_t v;
  if (key == KEY_PGUP) v = b - 10 < 0 ? 0 : b - 10;
  else if (key == KEY_PGDN) v = b + 10 > PEEK_MAX_COUNT ? PEEK_MAX_COUNT : b + 10;
  else if (Backward(key)) v = b - 1;
  else if (Forward(key)) v = b + 1;
  else if (key >= '0' && key <= '9') {
    *alt_val = (*alt_val % 1000) * 10 + (key - '0');
    Set_peek_field(static_cast<uint8_t>(item), *alt_val);
    return true;
  } else return false;
  *alt_val = 0;
  Set_peek_field(static_cast<uint8_t>(item), v);
  return true;
}

bool Start_key(int key, peek_edit_fn edit) {
  const uint32_t start = diag_views[0].source;
  if (edit) {
    char buf[16];
    snprintf(buf, sizeof buf, "%08X", start);
    // The allowed characters hold capitals alone, so a to f are raised first.
    const int k = key >= 'a' && key <= 'f' ? key - 'a' + 'A' : key;
    if (edit(k, buf, "0123456789ABCDEF", '0')) {
      buf[8] = '\0';
      Set_peek_field(7, static_cast<int32_t>(strtoul(buf, nullptr, 16)));
      return true;
    }
  }
  if (Backward(key)) return Set_peek_field(7, static_cast<int32_t>(start - 1));
  if (Forward(key)) return Set_peek_field(7, static_cast<int32_t>(start + 1));
  if ((key != KEY_PGUP && key != KEY_PGDN) || peek_state.bo_len == 0) return false;
  // With variables at 0x400000 and 0x400010 and the start at 0x400008, page up finds the first and
  // page down the second.
  const bool up = key == KEY_PGUP;
  const uint16_t from = up ? peek_state.bo_finaladdr : peek_state.bo_firstaddr;
  uint16_t i = from;
  // Highest address not above the start, or lowest not below it.
  for (int n = 0; n < peek_state.bo_len; ++n) {
    if (up ? peek_vars[i].address <= start : peek_vars[i].address >= start) break;
    i = up ? peek_state.bo_prevaddr[i] : peek_state.bo_nextaddr[i];
    // Back at the beginning means nothing matched, so the search wraps to the far end.
    if (i == from) break;
  }
  // Without this extra step the key would select the variable already shown.
  if (i == peek_state.bo_index && Unchanged())
    i = up ? peek_state.bo_prevaddr[i] : peek_state.bo_nextaddr[i];
  return Set_peek_field(9, i);
}

// First letter of a variable's name, without case.
int Letter(uint16_t i) { return tolower(static_cast<unsigned char>(peek_vars[i].name[0])); }

bool Variable_key(int key) {
  if (peek_state.bo_len == 0 || peek_state.bo_index < 0) return false;
  const uint16_t cur = static_cast<uint16_t>(peek_state.bo_index);
  if (Backward(key) || Forward(key) || key == KEY_PGUP || key == KEY_PGDN) {
    if (!Unchanged()) return Set_peek_field(9, cur);
    const bool back = Backward(key) || key == KEY_PGUP;
    const uint16_t* step = back ? peek_state.bo_prevname : peek_state.bo_nextname;
    uint16_t i = step[cur];
    // Page keys skip names sharing the current first letter; the count and the test against cur
    // end the walk when all share it.
    if (key == KEY_PGUP || key == KEY_PGDN)
      for (int n = 0; n < peek_state.bo_len && Letter(i) == Letter(cur) && i != cur; ++n)
        i = step[i];
    return Set_peek_field(9, i);
  }
  if (isalpha(key) || key == '_') {
    uint16_t i = peek_state.bo_firstname;
    for (int n = 0; n < peek_state.bo_len; ++n, i = peek_state.bo_nextname[i])
      if (tolower(static_cast<unsigned char>(peek_vars[i].name[0])) == tolower(key))
        return Set_peek_field(9, i);
    // A letter without a match still counts as used.
    return true;
  }
  if (key >= '0' && key <= '9') {
    // Digits jump by tenths of the name order: with 50 variables, 3 goes 15 names past the first.
    const int pos = (key - '0') * peek_state.bo_len / 10;
    uint16_t i = peek_state.bo_firstname;
    for (int n = 0; n < pos; ++n) i = peek_state.bo_nextname[i];
    if (i != cur) Set_peek_field(9, i);
    return true;
  }
  return false;
}

}  // namespace

bool Peek_key(int item, int key, int32_t* alt_val, peek_edit_fn edit) {
  // Stands in for a missing alt_val, so digits then don't accumulate between calls.
  int32_t dummy = 0;
  if (!alt_val) alt_val = &dummy;
  Init_memory_viewer();
  switch (item) {
    case 4:
    case 5:
    case 6: return Bound_key(item, key, alt_val);
    case 7: return Start_key(key, edit);
    case 8:
      if (Backward(key)) return Set_peek_field(8, diag_views[0].kind - 1);
      if (Forward(key)) return Set_peek_field(8, diag_views[0].kind + 1);
      return false;
    case 9: return Variable_key(key);
    default: return false;
  }
}
