// The shared steps of the key functions. Each stepper wraps around its list
// and does nothing (false) when the context's item is not in the list.
#include "Mmi/core/key_steps.h"

#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/util.h"

// Moves the indices in edit_state.cur_dim to neighbouring equipment and, for circuits and
// condensers, opens the screen that fits. The circuit, rack and suction group steppers rebuild
// their list from the database at each call, find the item the context names, wrap to its
// neighbour and write the indices back. Prev_next_screen and Prev_next_condenser repeat such steps
// until an item has a screen, and put the saved context back if none has. The calls in key_fn_link
// may be unset, so they are tested before use.
key_fn_links key_fn_link;

namespace {

// Kind 3 counts no items, so such circuits do not enter the list; an unknown kind counts as one
// item.
int Items_of_circuit(int sg, int ct, int kind) {
  switch (kind) {
    case 0: return Db_getval(rfct_num_of_sensors_per_circ, sg, ct);
    case 1: return 1;
    case 2: return Db_getval(rfzmx_num_of_mirexas_in_circ, sg, ct);
    case 3: return 0;
    case 4: return Db_getval(rfdm_num_of_dm_in_circ, sg, ct);
    case 5: return Db_getval(rfdc_num_of_dc_in_circ, sg, ct);
    case 6: return Db_getval(rfgn_num_of_gn_in_circ, sg, ct);
    default: return 1;
  }
}

// Node of a generic device: its board point, which indexes the node tables;
// 0 none.
int Node_of(int32_t map, int i1, int i2 = 1, int i3 = 1) {
  bp_addr a{};
  Db_getbpaddr(&a, map, i1, i2, i3);
  return a.bpidx >= 1 && a.bpidx <= DIM_OCTL ? a.bpidx : 0;
}

bool Has_device_file(int node) { return node && Db_getval(octl_generic_file_idx, node) != 0; }

// Node 0 clears both entries, so the device file of the item just left does not stay behind.
void Set_node_context(int node) {
  edit_state.cur_dim[DK_OCTL] = node;
  edit_state.cur_dim[DK_DFILE] = node ? Db_getval(octl_generic_file_idx, node) : 0;
}

// i is zero-based and n must be above 0. Any key but KEY_PREV goes forward.
int Wrap(int i, int key, int n) { return key == KEY_PREV ? (i + n - 1) % n : (i + 1) % n; }

// The next value of a one-based context entry over 1..n.
bool Step_count(int key, int dk, int n) {
  if (n <= 0) return false;
  int v = edit_state.cur_dim[dk];
  // A value outside 1..n becomes 1 without a step. Otherwise, with n = 3, KEY_NEXT at 3 gives
  // Wrap(2) = 0 and so 1.
  if (v < 1 || v > n) v = 1;
  else v = Wrap(v - 1, key, n) + 1;
  edit_state.cur_dim[dk] = v;
  return true;
}

}  // namespace

int Existing_racks(int* racks) {
  int n = 0, count = Db_getval(refr_num_of_racks);
  if (count > DIM_RK) count = DIM_RK;
  // Rack numbers may have gaps: with a count of 2 and racks 1 and 3 present, the result is 1, 3.
  // The caller's array needs room for DIM_RK entries.
  for (int r = 1; r <= DIM_RK && n < count; r++)
    if (Db_getval(refr_rack_exists, r)) racks[n++] = r;
  return n;
}

// The order of the list, by rack, group, circuit and item, is the order in which the keys step.
// Items past max are left out and cannot be reached.
int Circuit_items(circuit_item* out, int max) {
  int racks[DIM_RK];
  const int nr = Existing_racks(racks);
  int n = 0;
  for (int i = 0; i < nr; i++) {
    const int rk = racks[i];
    int groups = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    if (groups > DIM_SG) groups = DIM_SG;
    for (int k = 1; k <= groups; k++) {
      const int sg = Db_getval(refr_sctn_grp_index, rk, k);
      if (sg < 1 || sg > DIM_SG) continue;
      const int circuits = Db_getval(rfct_num_of_circuits, sg);
      for (int ct = 1; ct <= circuits && ct <= 40; ct++) {
        const int kind = Db_getval(rfct_type, sg, ct);
        const int subs = Items_of_circuit(sg, ct, kind);
        for (int ca = 1; ca <= subs && ca <= 15 && n < max; ca++)
          out[n++] = {static_cast<uint8_t>(rk), static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                      static_cast<uint8_t>(ca), static_cast<uint8_t>(kind)};
      }
    }
  }
  return n;
}

int Screen_moi(int32_t number) {
  if (number <= 0) return 0;
  const int id = Find_screen_moi(number);
  return id > 0 ? id : 0;
}

void Replace_screen(int screen) {
  // Tested first, so that an unknown screen leaves the dialog, the page and the shown screen
  // untouched.
  if (!Get_screen_rec(screen)) return;
  Cancel_dialog_screen();
  if (edit_state.current_screen) Call_exit_func(edit_state.current_screen->exit_fn);
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Show_screen(screen);
}

bool Go_screen_or_repost(int screen, int key) {
  if (screen) {
    Replace_screen(screen);
    return true;
  }
  Post_key(key);
  return false;
}

bool Step_circuit_item(int key, int* kind, int* position) {
  static circuit_item items[MAX_CIRCUIT_ITEMS];
  const int n = Circuit_items(items, MAX_CIRCUIT_ITEMS);
  int at = -1;
  for (int i = 0; i < n && at < 0; i++) {
    const circuit_item& it = items[i];
    if (it.sg != edit_state.cur_dim[DK_SG] || it.ct != edit_state.cur_dim[DK_CT]) continue;
    // Kind 1 is recognised by its subcooler index in DK_SC, the other kinds by DK_CA.
    if (it.kind == 1 ? Db_getval(rfct_subc_index, it.sg, it.ct) == edit_state.cur_dim[DK_SC]
                     : it.ca == edit_state.cur_dim[DK_CA])
      at = i;
  }
  if (at < 0) return false;
  // A generic device whose node has no description is passed over; a list
  // of nothing else ends after one round.
  int steps = 0, node = 0;
  // With 3 items of kind 6 and a device file only at the current one, two fail, steps is 2 and the
  // walk ends back on the current item. With no file at all steps reaches 3, and the function
  // returns false before it touches the context.
  do {
    at = Wrap(at, key, n);
    node = items[at].kind == 6 ? Node_of(rfgn_addr, items[at].sg, items[at].ct, items[at].ca) : 0;
  } while (items[at].kind == 6 && !Has_device_file(node) && ++steps < n);
  if (steps >= n) return false;
  const circuit_item& it = items[at];
  edit_state.cur_dim[DK_RK] = it.rk;
  edit_state.cur_dim[DK_SG] = it.sg;
  edit_state.cur_dim[DK_CT] = it.ct;
  edit_state.cur_dim[DK_CA] = it.ca;
  // The subcooler is found again by its index.
  if (it.kind == 1) edit_state.cur_dim[DK_SC] = Db_getval(rfct_subc_index, it.sg, it.ct);
  if (it.kind == 6) Set_node_context(node);
  if (kind) *kind = it.kind;
  if (position) {
    // The position counts from 1 within the rack: with 3 items on the first rack and 2 on the
    // second, the last item, at = 4, has position 2.
    int p = 0;
    for (int i = 0; i <= at; i++) p += items[i].rk == it.rk;
    *position = p;
  }
  return true;
}

bool Step_rack(int key) {
  int racks[DIM_RK];
  const int n = Existing_racks(racks);
  for (int i = 0; i < n; i++) {
    if (racks[i] != edit_state.cur_dim[DK_RK]) continue;
    edit_state.cur_dim[DK_RK] = racks[Wrap(i, key, n)];
    return true;
  }
  return false;
}

bool Step_suction_group(int key, bool packs_only) {
  int racks[DIM_RK];
  const int nr = Existing_racks(racks);
  struct {
    int rk, sg;
  } list[DIM_RK * DIM_SG];
  int n = 0, at = -1;
  for (int i = 0; i < nr; i++) {
    if (packs_only && !Db_getval(refr_pack_enable, racks[i])) continue;
    int groups = Db_getval(refr_num_of_sctn_grps_per_rack, racks[i]);
    if (groups > DIM_SG) groups = DIM_SG;
    for (int k = 1; k <= groups; k++) {
      const int sg = Db_getval(refr_sctn_grp_index, racks[i], k);
      if (sg < 1 || sg > DIM_SG) continue;
      if (sg == edit_state.cur_dim[DK_SG] && at < 0) at = n;
      list[n++] = {racks[i], sg};
    }
  }
  if (at < 0) return false;
  at = Wrap(at, key, n);
  edit_state.cur_dim[DK_RK] = list[at].rk;
  edit_state.cur_dim[DK_SG] = list[at].sg;
  if (packs_only) Set_node_context(Node_of(rfgn_pack, list[at].sg));
  return true;
}

bool Step_air_handler(int key) {
  if (key != KEY_PREV && key != KEY_NEXT) return true;
  if (!Step_count(key, DK_AH, Db_getval(hvac_num_of_ahu))) return true;
  const int ah = edit_state.cur_dim[DK_AH];
  int node = 0;
  // The control method decides which address map holds the unit's node. Methods not listed return
  // early and keep the node context as it was.
  switch (Db_getval(hvac_cntl_mthd, ah)) {
    case 2: node = Node_of(rtc_addr, ah); break;
    case 4:
    case 5: node = Node_of(hvac_ct_addr, ah); break;
    case 6: node = Node_of(hvcr_addr, ah); break;
    case 7: node = Node_of(hvgn_addr, ah); break;
    default: return true;
  }
  Set_node_context(node);
  return true;
}

// Methods 0, 1 and 3 fall through to SCR_02_0106, while 7 gives 0, no service menu.
int32_t Hvac_service_screen(int32_t method) {
  return method == 2                  ? SCR_02_0501
         : method == 4 || method == 5 ? SCR_02_1222
         : method >= 6                ? 0
                                      : SCR_02_0106;
}

bool Step_meter(int key) {
  if (Step_count(key, DK_EM, Db_getval(emon_num_of_meters)))
    Set_node_context(Node_of(emgn_addr, edit_state.cur_dim[DK_EM]));
  return true;
}

bool Step_lighting_zone(int key) {
  Step_count(key, DK_LZ, Db_getval(lite_num_of_zones));
  return true;
}

bool Prev_next_screen(int key, const int32_t screens[8]) {
  if (key != KEY_PREV && key != KEY_NEXT) return false;
  static circuit_item items[MAX_CIRCUIT_ITEMS];
  const int n = Circuit_items(items, MAX_CIRCUIT_ITEMS);
  int32_t saved[NUM_DIM_KINDS];
  // The whole context is saved because a step writes the rack, group, circuit and item and, for
  // some kinds, the subcooler or node entries.
  std::memcpy(saved, edit_state.cur_dim, sizeof saved);
  // Items whose kind has no screen here are passed over, one round at most.
  for (int round = 0; round < n; round++) {
    int kind = 0, position = 0;
    if (!Step_circuit_item(key, &kind, &position)) {
      // Failure on the first round has changed nothing, so the key is left unconsumed; a later one
      // goes on to restore the context.
      if (round == 0) return false;
      break;
    }
    if (key_fn_link.prepare_evaporator_list) key_fn_link.prepare_evaporator_list();
    if (key_fn_link.set_current_evaporator) key_fn_link.set_current_evaporator(position);
    // Slot 3 is kept for kind 2 circuits of type 2, so kinds 3 to 6 move up by one: kind 4 reads
    // slot 5. A kind above 6 has no slot and is passed over.
    int slot = kind <= 2 ? kind : kind <= 6 ? kind + 1 : -1;
    if (kind == 2 && Db_getval(rfzmx_type, IDX_CTX, edit_state.cur_dim) == 2) slot = 3;
    const int screen = slot >= 0 ? Screen_moi(screens[slot]) : 0;
    if (screen) {
      Replace_screen(screen);
      return true;
    }
  }
  std::memcpy(edit_state.cur_dim, saved, sizeof saved);
  return true;
}

bool Prev_next_condenser(int key, const int32_t screens[4]) {
  if (key != KEY_PREV && key != KEY_NEXT) return false;
  int racks[DIM_RK];
  const int n = Existing_racks(racks);
  const int32_t saved = edit_state.cur_dim[DK_RK];
  for (int round = 0; round < n; round++) {
    if (!Step_rack(key)) break;
    const int rk = edit_state.cur_dim[DK_RK];
    // The style picks a pair of entries and the paired fans the one within it: style 2 with paired
    // fans reads screens[3]. Other styles leave number at 0, and the walk goes on.
    const int paired = Db_getval(rfcd_air_paired_fans, rk) ? 1 : 0;
    int32_t number = 0;
    switch (Db_getval(rfcd_cond_style, rk)) {
      case 1: number = screens[paired]; break;
      case 2: number = screens[2 + paired]; break;
      default: break;
    }
    if (number == SCR_01_0313 && Db_getval(rfcd_fan_style, rk) == 1) number = SCR_01_0301;
    if (const int screen = Screen_moi(number)) {
      Replace_screen(screen);
      return true;
    }
  }
  edit_state.cur_dim[DK_RK] = saved;
  return true;
}
