// The alarms of a generic device: which of its description's alarms the
// unit supervises (at most 150 a device), their enables and actions, all at
// once or one by one; and which device models the device list offers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

// Keeps the supervised alarms of each node and the show flags of the device list.
// octl_generic_alarm_list holds alarm numbers by position, and an alarm's level
// (almg_generic_rivo) and action (almg_gn_action) sit at that same position. A put therefore goes
// from field to list row, from row to alarm number, and from number to position.
// Init_generic_alarm_config fills the row list this path reads, so it has to run before the puts.
// The check-all and clear-all functions run from the answers of their confirmation boxes.
constexpr int DELETE_LEVEL = 5;

int Node() { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); }
int32_t Row() {
  const v_fld* f = edit_state.global_v_fld;
  // The field's o counts within the page: with 16 fields a page, o = 3 at page index 2 is row 3 +
  // 2 * 16 = 35. Without a field the row is 0, which the callers take as no row.
  return f ? f->o + Get_page_index() * screen_state.flds_per_page : 0;
}

// The description's alarm number listed on row r, 0 none.
int32_t Row_alarm(int32_t r) {
  if (r < 1 || r > Db_getval(octl_generic_num_param_list, 1)) return 0;
  return Db_getval(octl_generic_param_list, r);
}

// The alarm count of the node's description, 0 without one.
int Slot_alarm_count(int node) {
  const int slot = Db_getval(octl_generic_file_idx, node);
  // Slots count from 1 and the array from 0, so slot 3 is device_slots[2]; 0 means the node has no
  // description.
  if (slot < 1 || slot > DEV_SLOTS) return 0;
  return device_slots[slot - 1].alarm_count;
}

int Position_of(int node, int32_t a) {
  // 0 marks a free position, so a search for it would find a gap instead of an alarm.
  if (a == 0) return -1;
  for (int i = 1; i <= DIM_GNALM; ++i)
    if (Db_getval(octl_generic_alarm_list, node, i) == a) return i;
  return -1;
}

bool Slot_in_use(int slot) {
  for (int n = 1; n <= DIM_OCTL; ++n)
    if (Db_getval(octl_generic_file_idx, n) == slot) return true;
  return false;
}

// The text is read into 48 bytes and then cut to the caller's size, so an 8-byte buffer ends up
// with at most 7 characters.
void Text_of(char* out, size_t size, int32_t pnum, int32_t i) {
  out[0] = '\0';
  char t[48] = "";
  Db_gets(t, pnum, i);
  snprintf(out, size, "%s", t);
}

// Shows one row only, even when the id is listed twice. With the id on row 3 (shown) and row 7
// (hidden), only_hidden passes over row 3 and shows row 7; without it the search stops at row 3.
void Show_first_row_with(const char* id, bool only_hidden) {
  if (!id[0]) return;
  const int32_t n = std::min<int32_t>(Db_getval(octl_generic_devlist_num), DIM_DLIST);
  char t[48];
  for (int32_t r = 1; r <= n; ++r) {
    if (only_hidden && Db_getval(octl_generic_devlist_show, r) == 1) continue;
    Text_of(t, sizeof t, octl_generic_devlist_id, r);
    if (strcmp(t, id) == 0) {
      Gl_putval(1, octl_generic_devlist_show, r);
      return;
    }
  }
}

}  // namespace

// Position (1..150) of the alarm of the row shown, -1 when it is not supervised.
int Gn_alarm_position() { return Position_of(Node(), Row_alarm(Row())); }

void Put_gn_alrm_setup(int) {
  const int i = Gn_alarm_position(), n = Node();
  if (i < 1) return;
  int32_t v = edit_state.fld_val_buf.value;
  // The delete choice is stored as level 0; the alarm keeps its position in the list.
  if (v == DELETE_LEVEL) v = 0;
  Gl_putval(v, almg_generic_rivo, n, i);
  // Levels 2 to 4 need an action, so a missing one becomes 1 and a chosen one is kept. Other
  // levels clear the action.
  if (v == 2 || v == 3 || v == 4) {
    if (Db_getval(almg_gn_action, n, i) == 0) Gl_putval(1, almg_gn_action, n, i);
  } else {
    Gl_putval(0, almg_gn_action, n, i);
  }
  Raise_refresh(4);
}

void Put_gn_alrm_action(int) {
  const int i = Gn_alarm_position(), n = Node();
  if (i < 1) return;
  const int32_t v = edit_state.fld_val_buf.value;
  // Entering the stored value again ends here, so it raises no box even while the alarm is active.
  if (v == Db_getval(almg_gn_action, n, i)) return;
  if (!Valid_alarm_action(v)) return Raise_refresh(4);
  // The action of an alarm whose status is 1 cannot be changed; the operator gets a box and the
  // stored action stays.
  if (Db_getval(almg_generic_rivo_stat, n, i) == 1) return Alarm_active_box();
  Gl_putval(v, almg_gn_action, n, i);
}

void Set_alarm_hide(int) {
  const int n = Node();
  const int32_t a = Row_alarm(Row());
  if (n < 1 || a == 0) return;
  const int i = Position_of(n, a);
  // Works as a switch: an alarm found in the list is taken out, any other is added.
  if (i > 0) {
    Gl_putval(0, octl_generic_alarm_list, n, i);
    // The level goes with the alarm, or the next alarm given this position would take it over.
    Gl_putval(0, almg_generic_rivo, n, i);
  } else {
    // The first free position is used, so gaps are filled before the end: with 1 and 3 taken, the
    // new alarm goes to 2.
    int slot = -1;
    for (int k = 1; k <= DIM_GNALM && slot < 0; ++k)
      if (Db_getval(octl_generic_alarm_list, n, k) == 0) slot = k;
    if (slot < 0) {
      Show_messagebox(3, nullptr, Get_phrase(MPH_The_maximum_amount_of_alarms_ETC), "");
      return;
    }
    Gl_putval(a, octl_generic_alarm_list, n, slot);
  }
  Raise_refresh(4);
}

void uncheck_all_gn_alarms(int) {
  const int n = Node();
  if (n < 1) return;
  // Only a description with more than DIM_GNALM alarms has its list emptied; for a shorter one the
  // list stays and just the levels go to 0.
  const bool selected = Slot_alarm_count(n) > DIM_GNALM;
  for (int i = 1; i <= DIM_GNALM; ++i) {
    if (selected) Gl_putval(0, octl_generic_alarm_list, n, i);
    Gl_putval(0, almg_generic_rivo, n, i);
  }
  Raise_refresh(4);
}

void check_all_gn_alarms(int) {
  const int n = Node();
  if (n < 1) return;
  // Clearing first leaves level 0 on the positions past count, which the loop below does not
  // reach.
  uncheck_all_gn_alarms(0);
  // With 200 alarms in the description and 150 positions, alarms 1 to 150 are set and the other 50
  // are left out.
  const int count = std::min(Slot_alarm_count(n), DIM_GNALM);
  for (int i = 1; i <= count; ++i) {
    // Position and alarm number are equal here, unlike in a list built row by row.
    Gl_putval(i, octl_generic_alarm_list, n, i);
    Gl_putval(2, almg_generic_rivo, n, i);
    Gl_putval(1, almg_gn_action, n, i);
  }
  Raise_refresh(4);
}

namespace {

int Answer_all_gn(int key, void (*act)(int)) {
  if (key == '1') {
    act(0);
  } else if (key == '2') {
    Show_phrase_msg(MPH_Operation_Cancelled);
  } else {
    // Other keys leave the box open, as erase_messagebox is set only after '1' or '2'.
    return 0;
  }
  edit_state.erase_messagebox = 1;
  return 0;
}

}  // namespace

int Answer_set_all_gn_alarms(int key) { return Answer_all_gn(key, check_all_gn_alarms); }
int Answer_clear_all_gn_alarms(int key) { return Answer_all_gn(key, uncheck_all_gn_alarms); }

void Set_all_gn_alarms_Q(int) {
  Show_messagebox(-1, Answer_set_all_gn_alarms, Get_phrase(MPH_Set_all_gn_alarms_Q),
                  Get_phrase(FPH_Confirm_Operation));
}

void Clear_all_gn_alarms_Q(int) {
  Show_messagebox(-1, Answer_clear_all_gn_alarms, Get_phrase(MPH_Clear_all_gn_alarms_Q),
                  Get_phrase(FPH_Confirm_Operation));
}

// ---- the device list -----------------------------------------------------------

void Set_device_hide(int) {
  const int32_t r = Row();
  if (r < 1 || r > std::min<int32_t>(Db_getval(octl_generic_devlist_num), DIM_DLIST)) return;
  char id[48], dev[48];
  Text_of(id, sizeof id, octl_generic_devlist_id, r);
  // The row's id is compared with the model of each description slot, and a match counts only if
  // some node uses that slot.
  for (int slot = 1; slot <= DIM_DFILE; ++slot) {
    Text_of(dev, sizeof dev, octl_generic_device_id, slot);
    if (id[0] && strcmp(id, dev) == 0 && Slot_in_use(slot)) return;  // a model in use stays shown
  }
  Gl_putval(Db_getval(octl_generic_devlist_show, r) ? 0 : 1, octl_generic_devlist_show, r);
  Raise_refresh(4);
}

void check_all(int) {
  // The stored count is capped at DIM_DLIST, the size of the list, before it drives the loop.
  const int32_t n = std::min<int32_t>(Db_getval(octl_generic_devlist_num), DIM_DLIST);
  for (int32_t r = 1; r <= n; ++r) Gl_putval(1, octl_generic_devlist_show, r);
  Raise_refresh(4);
}

// Hides all rows first and then shows again the models that nodes use, so the order of the two
// steps matters.
void un_check_all(int) {
  const int32_t n = std::min<int32_t>(Db_getval(octl_generic_devlist_num), DIM_DLIST);
  for (int32_t r = 1; r <= n; ++r) Gl_putval(0, octl_generic_devlist_show, r);
  char dev[48];
  for (int slot = 1; slot <= DIM_DFILE; ++slot) {
    if (!Slot_in_use(slot)) continue;
    Text_of(dev, sizeof dev, octl_generic_device_id, slot);
    // The first row with the model's id is enough here, as all rows have just been hidden.
    Show_first_row_with(dev, false);
  }
  if (Is_role_unit()) {
    const int nodes = Db_getval(ndb_no_nodes);
    for (int k = 1; k <= nodes && k <= DIM_OCTL; ++k) {
      // Id and version are joined as in the list, "id_version"; at most 15 + 1 + 7 = 23
      // characters, which fit in full.
      char id[16], ver[8], full[32];
      Text_of(id, sizeof id, ndb_generic_model_id, k);
      Text_of(ver, sizeof ver, ndb_generic_model_version, k);
      if (!id[0]) continue;
      snprintf(full, sizeof full, "%s_%s", id, ver);
      Show_first_row_with(full, true);
    }
  }
  Raise_refresh(4);
}

// The alarm setup's list: row r lists the description's alarm r. The list
// holds one position per node entry, so a longer description is cut there.
void Init_generic_alarm_config(int) {
  const int n = Node();
  // A node without a description gets an empty page, and the row list is left as it was.
  if (n < 1 || Db_getval(octl_generic_file_idx, n) < 1) {
    List_ends_on_page(0);
    return;
  }
  edit_state.cur_dim[DK_SECT] = 1;
  Call_enter_func(ENF_Set_per_page_to_16);
  const int count = std::min(Slot_alarm_count(n), DIM_OCTL);
  for (int r = 1; r <= count; ++r) Gl_putval(r, octl_generic_param_list, r);
  Gl_putval(count, octl_generic_num_param_list, 1);
  // Rounds up to whole pages of 16: 33 alarms give (33 + 15) / 16 = 3 pages. No alarms would give
  // 0, so the result is held at 1 or more.
  screen_state.total_pages = std::max(1, (count + 15) / 16);
  List_ends_on_page(count);
}
