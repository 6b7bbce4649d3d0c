// Put functions of the node selection lists (schedule membership, settings
// copy, initialisation and upload marks), the pack configuration, and the
// controller rescan over SNMP with its host names and sorting.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/net_link.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/phrase.h"
#include "slib/task_ids.h"

// Carries out what the user enters or ticks on the node selection, pack and rescan pages. The tick
// functions work on rows built earlier by the list screens: list_mmi_bp holds the devices,
// list_count the number of rows and list_dim1 the state of the "all" mark. Changes that need
// confirmation open a message box and are made in its Answer function, which receives only the
// key, so values such as pending_case_count and copy_dev wait in file variables. The rescan
// functions share the smgt tables, whose rows belong to one detected node each.
extern uint8_t init_check_flag, upload_check_flag;
void Exit_the_screen(int);  // the generic puts' way back out of the pages

namespace {

constexpr int32_t NETWORK_READY = 255;
constexpr int32_t LON_LIMIT = 200;
constexpr int MSG_SECS = 3;

int32_t Value() { return edit_state.fld_val_buf.value; }
// Without a current field this gives 0, the same number the tick functions take for the "all"
// field.
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
// Element 1 of the list holds its length, so row 1 is element 2.
int32_t Listed(int32_t r) { return Db_getval(list_mmi_bp, r + 1); }

void Close_box() { edit_state.erase_messagebox = 1; }

bool On_stack(int32_t number) {
  const int id = Find_screen_moi(number);
  return id && Is_screen_on_stack(id);
}
// Unlike On_stack, this is true only while the screen is the current one.
bool Shown(int32_t number) {
  const int id = Find_screen_moi(number);
  return id && edit_state.current_screen == Get_screen_rec(id);
}

// The membership parameter of a schedule of usage u, 0 for other usages.
int32_t Membership_parm(int32_t u) {
  // Usages 4 and 5 share the defrost parameter; the 0 for other usages tells the caller that there
  // is nothing to tick.
  switch (u) {
    case 1: return octl_gsp_case_lites;
    case 2: return octl_gsp_nite_setbk;
    case 3: return octl_gsp_start_stop;
    case 4:
    case 5: return octl_gsp_defrost;
    default: return 0;
  }
}

// Marks or unmarks rows of an initialisation or upload list.
void Mark_rows(int32_t marks) {
  // A mark is the device number itself, not 1: ticking row 2 that lists device 17 stores 17 in
  // element 2, and unticking stores 0.
  const int o = Fld_o();
  const int32_t n = Db_getval(list_count);
  if (o == 0) {
    const int32_t all = Db_getval(list_dim1) ? 0 : 1;
    Db_putval(all, list_dim1);
    for (int32_t i = 1; i <= n; i++) Gl_putval(all ? Listed(i) : 0, marks, i);
  } else {
    const int32_t r = Fld_row();
    Gl_putval(Db_getval(marks, r) ? 0 : Listed(r), marks, r);
  }
  Raise_refresh(4);
}

// Count entered in Put_pack_case_controller_count, kept until Answer_case_count writes it or the
// box is declined.
int32_t pending_case_count;

// Key 1 removes the pack by setting its section group count to 0 and leaves the page; key 2 drops
// the audit mode that Remove_pack set. Other keys leave the box open.
int Answer_remove_pack(int key) {
  if (key == '1') {
    Gl_putval(0, refr_num_of_sctn_grps_per_rack, IDX_CTX, edit_state.cur_dim);
    Set_audit_value_line(FPH_PCTs, "                         0");
    Close_box();
    Exit_the_screen(0);
  } else if (key == '2') {
    edit_state.audit_mode = 0;
    Close_box();
  }
  return 0;
}

// Set_rscn_chan_select opens this box only while channel 3 is off, so the toggle on key 1 switches
// it on.
int Answer_channel_3(int key) {
  if (key == '1') Db_putval(Db_getval(rscn_channel_select, 3) ? 0 : 1, rscn_channel_select, 3);
  else if (key == '2') edit_state.audit_mode = 0;
  else return 0;
  Close_box();
  Raise_refresh(4);
  return 0;
}

// Order the next sort will use. It flips after each sort, so the first one goes by IP address and
// the second by LON address.
bool sort_by_lon = false;
// The kind of copy source the copy box was opened for (0 the unit's own
// evaporator configuration, 1 HVAC, 2 pack, 3 evaporator).
int copy_dev = 1;

// Exchanges two rows of the detected node table in the database. Selection, LON address and both
// IP entries move together; a further value kept per row would have to be moved here too, or it
// would end up beside the wrong node.
void Swap_nodes(int32_t i, int32_t j) {
  const int32_t parms[] = {smgt_solvo_select_node, smgt_solvo_lon_address};
  for (int32_t p : parms) {
    const int32_t a = Db_getval(p, i), b = Db_getval(p, j);
    Db_putval(b, p, i);
    Db_putval(a, p, j);
  }
  for (int k = 1; k <= 2; k++) {
    const int32_t a = Db_getval(smgt_solvo_detected_ip, i, k),
                  b = Db_getval(smgt_solvo_detected_ip, j, k);
    Db_putval(b, smgt_solvo_detected_ip, i, k);
    Db_putval(a, smgt_solvo_detected_ip, j, k);
  }
}

}  // namespace

int Answer_case_count(int key) {
  if (key == '1') {
    Gl_putval(pending_case_count, rfct_num_of_circuits, IDX_CTX, edit_state.cur_dim);
    Raise_refresh(4);
  } else if (key == '2') edit_state.audit_mode = 0;
  else return 0;
  Close_box();
  return 0;
}

// Membership is stored per node as the number of its schedule, so a node has one schedule per
// parameter. With schedule 3 shown, a node holding 5 is moved to 3 by a tick, and the next tick
// sets it to 0.
void Set_generic_sched_check(int) {
  const int32_t s = edit_state.cur_dim[DK_GSP];
  const int32_t f = Membership_parm(Db_getval(gsp_usage, s));
  if (!f) {
    std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, " ");
    return;
  }
  if (Fld_o() == 0) {
    // The "all" mark also holds the schedule number, so a mark left by schedule 5 counts as off
    // when schedule 3 is shown.
    const int32_t all = Db_getval(list_dim1) == s ? 0 : s;
    Db_putval(all, list_dim1);
    const int32_t n = Db_getval(list_count);
    for (int32_t i = 1; i <= n; i++) Gl_putval(all, f, Listed(i));
  } else {
    const int32_t node = Listed(Fld_row());
    // A row without a device gives node 0 and is skipped.
    if (node) Gl_putval(Db_getval(f, node) == s ? 0 : s, f, node);
  }
  Raise_refresh(4);
}

void Set_generic_copy_check(int) {
  const int32_t n = Db_getval(list_count);
  if (Fld_o() == 0) {
    const int32_t all = Db_getval(list_dim1) ? 0 : 1;
    Db_putval(all, list_dim1);
    // Row r is kept in element r + 1 of list_enable: three rows occupy elements 2 to 4.
    for (int32_t i = 2; i <= n + 1; i++) Db_putval(all, list_enable, i);
  } else {
    const int32_t r = Fld_row();
    Db_putval(Db_getval(list_enable, r + 1) ? 0 : 1, list_enable, r + 1);
  }
  Raise_refresh(4);
}

void Set_generic_init_check(int) { Mark_rows(octl_init_list); }
void Set_generic_upload_check(int) { Mark_rows(octl_upload_list); }
// Init_operation_list reads the flag on the next list build, ticks the context's device and clears
// it again; the same holds for the upload flag.
void Set_init_check_flag(int) { init_check_flag = 1; }
void Set_upload_check_flag(int) { upload_check_flag = 1; }

// Acts on the source kind that Copy_ovex_rivo stored in copy_dev before opening the box. Other
// keys return early and leave the box and message line alone.
int Answer_copy_settings(int key) {
  if (key == '1') {
    const int32_t* d = edit_state.cur_dim;
    Copy_generic_settings(copy_dev, d[DK_SG], d[DK_CT], d[DK_CA], d[DK_AH], d[DK_OCTL]);
  } else if (key == '2') Show_phrase_msg(MPH_Operation_Cancelled);
  else return 0;
  Set_msg_timeout(MSG_SECS);
  Close_box();
  return 0;
}

void Copy_ovex_rivo(int) {
  copy_dev = 1;
  // The first match wins, so with both SCR_01_1203 and SCR_01_1202 on the stack the source is the
  // evaporator, 3, and not the pack.
  if (On_stack(SCR_01_1060)) copy_dev = 0;
  else if (On_stack(SCR_01_1203)) copy_dev = 3;
  else if (On_stack(SCR_01_1202)) copy_dev = 2;
  else if (Shown(SCR_02_1244)) copy_dev = 1;
  char text[GN_BOX_TEXT];
  Gn_box_text(text, sizeof text,
              {FPH_Copies_settings_to_selected, FPH_In_this_unit_only, FPH_Download_sends_them,
               FPH_Key1_continue_key2_cancel});
  Show_messagebox(-1, Answer_copy_settings, text, Get_phrase(FPH_Confirm_Operation));
}

void Set_rscn_chan_select(int) {
  const int o = Fld_o();
  if (o < 1 || o > 4) return;
  const bool on = Db_getval(rscn_channel_select, o) != 0;
  // Only switching channel 3 on needs the warning; switching it off, like any change of the other
  // channels, takes effect at once.
  if (o == 3 && !on) {
    char text[GN_BOX_TEXT];
    Gn_box_text(text, sizeof text,
                {FPH_Solvo_modbus_alone, FPH_Not_with_other_modbus, FPH_Host_protocol_ethernet,
                 FPH_Key1_continue_key2_cancel});
    Show_messagebox(-1, Answer_channel_3, text, Get_phrase(FPH_Warning));
    return;
  }
  Db_putval(on ? 0 : 1, rscn_channel_select, o);
  Raise_refresh(4);
}

void Set_rscn_node_select(int) {
  if (Db_getval(syst_io_network_status) != NETWORK_READY) return;
  const int32_t r = Fld_row();
  const int32_t a = Db_getval(smgt_solvo_lon_address, r), s = Db_getval(smgt_solvo_select_node, r);
  if (a >= LON_LIMIT) return;
  // Unselecting frees every slot of the configured table that holds the address by writing 255.
  // The update flag is raised only when a slot really changes.
  if (s) {
    for (int i = 1; i <= DIM_NODE; i++)
      if (Db_getval(smgt_cfged_node_addr, i) == a) {
        Db_putval(255, smgt_cfged_node_addr, i);
        Db_putval(1, smgt_is_naddr_update);
      }
  } else if (a != 0) {
    bool known = false;
    // The whole table is searched before a free slot is taken, so an address is not entered twice.
    // With slots 12, 255, 17, address 17 is found and nothing is written, while address 40 goes
    // into slot 2.
    for (int i = 1; i <= DIM_NODE && !known; i++) known = Db_getval(smgt_cfged_node_addr, i) == a;
    for (int i = 1; i <= DIM_NODE && !known; i++)
      if (Db_getval(smgt_cfged_node_addr, i) == 255) {
        Db_putval(a, smgt_cfged_node_addr, i);
        Db_putval(1, smgt_is_naddr_update);
        break;
      }
  }
  Db_putval(s ? 0 : 1, smgt_solvo_select_node, r);
  Raise_refresh(4);
}

// The row remembered here is the one Set_snmp_solvo_host and snmp_solvo_upload_nonpnu work on.
void Set_rscn_show_node_idx(int) { Db_putval(Fld_row(), smgt_solvo_show_idx); }

void Remove_pack(int) {
  // Set before the box opens; declining puts it back to 0.
  edit_state.audit_mode = 3;
  Show_messagebox(-1, Answer_remove_pack, Get_phrase(MPH_Confirm_delete_pack),
                  Get_phrase(FPH_Warning));
}

// The pack's name: the pack controller's description when the rack's pack is
// on, else the rack's own text; a pack that is on without a controller (or
// with an address outside the nodes) has nowhere to keep it.
void Put_pack_name_rk(int) {
  const int32_t n = edit_state.cur_dim[DK_SG];
  if (n < 1 || n > DIM_RK) return;
  const char* t = edit_state.fld_val_buf.text;
  if (!Db_getval(refr_pack_enable, n)) {
    Gl_puts(t, refr_oil_type, n);
    return;
  }
  const int32_t p = Db_getval(rfgn_pack, n);
  // Outside this range the entered name is dropped without a message.
  if (p >= 1 && p < DIM_NODE) Gl_puts(t, octl_description, p, 1);
}

void Put_pack_case_controller_count(int) {
  const int32_t v = Value();
  // Only a reduction asks first: with 4 stored, entering 3 opens the box, while 4 or 5 is saved
  // directly.
  if (v < Db_getval(rfct_num_of_circuits, IDX_CTX, edit_state.cur_dim)) {
    Db_putval(v, list_count);
    pending_case_count = v;
    Show_messagebox(-1, Answer_case_count, Get_phrase(MPH_Confirm_delete_case_controllers),
                    Get_phrase(FPH_Warning));
    return;
  }
  Save_and_force(0);
}

void Clear_pagebar_group(int) {
  screen_state.lists.group_selection = 0;
  screen_state.page_bar.current = 0;
}

void Set_snmp_solvo_host(int) {
  if (!Net_dns_used()) {
    Show_messagebox(5, Close_box_on_digit, Get_phrase(MPH_DNS_must_be_enabled_to_conti_ETC), "");
    return;
  }
  const int32_t k = Db_getval(smgt_solvo_show_idx);
  const uint32_t ip = static_cast<uint32_t>(Db_getval(smgt_solvo_detected_ip, k, 1));
  // Any result other than 0 is shown as a duplicated host name.
  if (Net_send_host_name(edit_state.fld_val_buf.text, 1, MMIT_TASK_ID, ip) != 0) {
    Show_messagebox(10, Close_box_on_digit, Get_phrase(MPH_Duplicated_hostname_found_nA_ETC), "");
    return;
  }
  char text[GN_BOX_TEXT];
  Gn_box_text(text, sizeof text,
              {FPH_Reconfiguring_host_name, FPH_Wait_several_seconds, FPH_Then_read_new_name});
  Show_messagebox(10, Close_box_on_digit, text, "");
}

void Refresh_snmp_nonpnu(int) { Call_enter_func(ENF_snmp_solvo_upload_nonpnu); }

// Sorts the table in place by exchanging rows. Keys are read from the database at each comparison,
// so they follow the swaps: 30, 10, 20 becomes 10, 30, 20 and then 10, 20, 30. Equal keys are not
// exchanged, and fewer than two rows need no work.
void Sort_snmp_node(int) {
  if (Db_getval(syst_io_network_status) != NETWORK_READY) return;
  const int32_t n = Db_getval(smgt_rscn_tot_nodes, 1);
  const bool lon = sort_by_lon;
  auto key = [lon](int32_t i) {
    return lon ? Db_getval(smgt_solvo_lon_address, i) : Db_getval(smgt_solvo_detected_ip, i, 1);
  };
  for (int32_t i = 1; i < n; i++)
    for (int32_t j = i + 1; j <= n; j++)
      if (key(j) < key(i)) Swap_nodes(i, j);
  sort_by_lon = !lon;
  // Uses the copy taken before the flip, so the message names the order just applied.
  Show_phrase_msg(lon ? FPH_Sort_through_LON : FPH_Sort_through_IP);
  Raise_refresh(4);
}

// A value other than 0 is saved only if no described device in the circuit has mlc_target_type 0;
// otherwise the entry is dropped silently. Devices without a description do not block it, and 0 is
// saved unchecked.
void Put_mlc(int) {
  if (Value() != 0) {
    const int32_t sg = edit_state.cur_dim[DK_SG], ct = edit_state.cur_dim[DK_CT];
    const int32_t n = Db_getval(rfgn_num_of_gn_in_circ, sg, ct);
    for (int32_t k = 1; k <= n; k++) {
      const int32_t d = Db_getval(rfgn_addr, sg, ct, k);
      const device_desc_slot* desc = d ? Gn_desc(Gn_slot_of_node(d)) : nullptr;
      if (desc && desc->designations.mlc_target_type == 0) return;
    }
  }
  Put_mmi_fld(0);
}

void Put_no_float_max(int) { Put_mmi_fld(0); }

// The controller's LON id and reset have no function on this unit.
void Set_snmp_solvo_lonID(int) {}
void Reset_snmp_solvo(int) {}

void Put_generic_fvalue_tx(int) {
  const int32_t screen = Screen_number(edit_state.current_screen);
  // The screen decides which address map leads to the controller: rooftop pages, pack pages, or
  // the circuit's devices for the rest.
  const int32_t addr = screen == SCR_02_1062 || screen == SCR_02_1064   ? hvgn_addr
                       : screen == SCR_01_0285 || screen == SCR_01_1202 ? rfgn_pack
                                                                        : rfgn_addr;
  constexpr int FORM_FLOAT = 2;
  const float v = Fld_float(edit_state.fld_val_buf);
  const int32_t list = Db_getval(octl_generic_num_param_list, Fld_row());
  // The value goes along both truncated and as a float, 2.7 as 2 and 2.7. File and parameter
  // numbers count from 1 here and from 0 in the call, so parameter 5 is passed as 4.
  Put_generic_param_value_at(addr, static_cast<int32_t>(v), v, FORM_FLOAT,
                             edit_state.cur_dim[DK_DFILE] - 1, list - 1, edit_state.cur_dim);
}
