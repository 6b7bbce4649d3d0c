// Screen-exit functions: run when a screen is left, they choose where PgDn
// leads next, shift the page numbering, send pending changes or clear
// one-shot flags.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gateway_rows.h"
#include "devices/node_msg.h"
#include "devices/rivo_view.h"
#include "history/hist.h"
#include "slib/node_link.h"
#include "slib/node_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

// One-shot flags of the screens these functions leave.
uint8_t dcu_first, clearBtnHasFocus, send_rescan_msg;
extern uint8_t yoko_msg;
// The SNMP node list as the rescan screen found it on entry (0xFF free).
uint8_t cfg_snmps[120];
namespace {
// Static storage starts as zeros, which Snmp_select_exit would count as 120 entries for node 0, so
// the array is filled with the free mark at start-up. The comma expression exists only to run the
// memset.
const bool cfg_snmps_free = (std::memset(cfg_snmps, 0xFF, sizeof cfg_snmps), true);
}  // namespace

namespace {

int Rk() { return edit_state.cur_dim[DK_RK]; }
int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, edit_state.cur_dim); }
int32_t Shown() { return Screen_number(edit_state.current_screen); }
// Sets the screen PgDn leads to (packed number; 0 disables PgDn).
void Next_page(int32_t number) {
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(number ? Find_screen_moi(number) : 0);
}

bool Cutin_cutout() { return Ctx(rfcd_cond_style) != 0 && Ctx(rfcd_cntl_mthd) == 1; }

bool Have_any_heating() {
  const int m = Ctx(hvac_cntl_mthd);
  // Methods 4 and 5 rule out heating whatever stages are set; method 3 ignores only the auxiliary
  // type.
  if (m == 4 || m == 5) return false;
  return (m != 3 && Ctx(hvht_aux_type) != 0) || Ctx(hvht_num_of_aux_heat_stages) != 0 ||
         Ctx(hvht_num_of_htrm_stages) != 0;
}

// Where the history start was last moved from on the way to the statistics.
int32_t hist_origin;

}  // namespace

void Clear_page_num(int) { screen_state.page_num = 0; }
// Keeps the number of the page being left as the offset for the pages that follow.
void Set_page_offset(int) { screen_state.page_offset = screen_state.page_num; }

void Setup_heat_cfg_pg_2(int) {
  int32_t next = -1;  // -1 unchanged
  if (Ctx(hvac_cntl_mthd) == 3) {
    // Without setback schedules next stays -1, so the link already on the screen is kept; 0, in
    // contrast, would disable PgDn.
    if (Ctx(hvht_nsetbk_num_of_scheds) != 0) next = SCR_02_1017;
  } else if (Have_any_heating()) {
    const int aux = Ctx(hvht_aux_type);
    next = aux == 2 || aux == 3 ? SCR_02_1018 : SCR_02_1016;
  } else {
    next = 0;
  }
  if (next < 0) return;
  Next_page(next);
  // The offset moves only when a page follows.
  if (next) Set_page_offset(0);
}

void Set_next_cond_cfg_page(int) {
  const int style = Ctx(rfcd_cond_style);
  const bool by_average = style != 0 && style != 3 && Ctx(rfcd_cntl_sensor_type) == 3;
  const bool fan_cico = Db_getval(rfcd_fan_style, Rk()) == 1 && Cutin_cutout();
  if (style == 3) Next_page(SCR_01_1055);
  else if (by_average && Shown() != SCR_01_1021) Next_page(SCR_01_1021);
  else if (style == 1)
    Next_page(fan_cico                                 ? SCR_01_1033
              : Db_getval(rfcd_target_mode, Rk()) == 1 ? SCR_01_1036
                                                       : SCR_01_1034);
  else if (style == 2) Next_page(fan_cico ? SCR_01_1033 : SCR_01_1037);
  else Next_page(0);
}

void Handle_if_rack_deleted(int) {
  const int rk = Rk();
  // A rack without suction groups counts as deleted; a context without a rack is left alone.
  if (rk < 1 || Db_getval(refr_num_of_sctn_grps_per_rack, rk) != 0) return;
  Gl_puts("", refr_racks_id, rk);
  // The rack number is cleared only after its name has been erased, and before the main screen is
  // opened.
  edit_state.cur_dim[DK_RK] = 0;
  Go_main_screen();
}

// Seconds per sample of the display rate, from the history's own table.
void Adjust_hist_start_secs(int) {
  const int32_t p = Hist_rate_secs(Db_getval(hist_disp_display_rate));
  const int32_t n = Db_getval(hist_disp_graph_num_of_samples);
  const int32_t to =
      edit_state.global_v_fld ? Screen_number(Get_screen_rec(edit_state.global_v_fld->enter)) : 0;
  const bool enter = edit_state.key_pressed == KEY_ENTER;
  int32_t d = 0;
  // Each shift keeps the end of the shown window in place while its length changes. The short
  // graph spans 12 samples, so its last one lies 11 * p after the start; the statistics span 86400
  // seconds. With p = 3600, going from SCR_10_0501 to the statistics moves the start by 39600 -
  // 86400 = -46800, and coming back adds 46800.
  switch (Shown()) {
    case SCR_10_0501:
      if (!enter) return;
      if (to == SCR_10_0100) {
        d = 11 * p - 86400;
        hist_origin = 100501;
      } else if (to == SCR_10_0502) {
        // With n = 24 the start moves back 12 samples, and leaving SCR_10_0502 moves it forward 12
        // again.
        d = (12 - n) * p;
      } else {
        return;
      }
      break;
    case SCR_10_0502:
      // Each other way out of this screen returns to the 12-sample window.
      if (enter && to == SCR_10_0100) {
        d = (n - 1) * p - 86400;
        hist_origin = 100502;
      } else {
        d = (n - 12) * p;
      }
      break;
    case SCR_10_0100: {
      // Only Esc back to the long graph undoes the shift of n - 1 samples; otherwise the start is
      // set for the 12-sample window.
      const int32_t b = edit_state.key_pressed == KEY_ESC && hist_origin == 100502 ? n - 1 : 11;
      d = 86400 - p * b;
      break;
    }
    default: return;
  }
  // A start of 0 follows the present: there is no window to keep.
  const int32_t start = Db_getval(hist_disp_start_time);
  if (start != 0) Gl_putval(start + d, hist_disp_start_time);
}

void Update_rtc_eeprom(int) {
  bp_addr a;
  // Without a board address, or with node 0, there is nobody to send to, and the function ends
  // silently, as it does when no buffer is free.
  if (Db_getbpaddr(&a, rtc_addr, IDX_CTX, edit_state.cur_dim) != 0 || a.node == 0) return;
  msg_buf* m = Take_action_buffer("Controller settings store");
  if (!m) return;
  Msg_data_header(m, FC_RT, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  static_cast<uint16_t>(this_QX_addr * 256 + a.node), 0,
                  Msg_flags(this_QX_connport, 2));
  // The length comes from what was appended, so it has to be set before the message is routed.
  m->len = static_cast<uint16_t>(Append_octl_int(m->body, 0, PT_RT, 163, 1));
  Route_message(m);
}

void Comm_toggle(int) { Db_putval(0, comm_toggle); }
void Clear_yoko_msg(int) { yoko_msg = 0; }
void Clear_dcu_first(int) { dcu_first = 0; }
void Set_dcu_screen(int) { Next_page(Ctx(rfdm_num_of_defr) != 0 ? SCR_01_1092 : SCR_01_1094); }

void Skip_cond_fan_page(int) {
  // Cut-in/cut-out fan control takes precedence over the target mode; when neither applies, the
  // screen's own link stays.
  if (Db_getval(rfcd_fan_style, Rk()) == 1 && Cutin_cutout()) Next_page(SCR_01_1020);
  else if (Db_getval(rfcd_target_mode, Rk()) == 1) Next_page(SCR_01_1047);
}

void ChkForStepParmChng(int) {
  if (!hooks_state.stepParmChngd) return;
  // list_dim1 counts rows from 0 and list_mmi_bp from 1, so a value of 4 reads row 5. The flag is
  // cleared after the point is marked, so one change is reported once.
  Gl_putval(Db_getval(list_mmi_bp, Db_getval(list_dim1) + 1), anlg_step_bpx_chngd);
  hooks_state.stepParmChngd = 0;
}
void ChkForAoPredefParmChng(int) {
  if (!hooks_state.AoPredefParmChngd) return;
  Gl_putval(Db_getval(list_mmi_bp, Db_getval(list_dim1) + 1), anlg_ao_predef_chngd);
  hooks_state.AoPredefParmChngd = 0;
}
void ChkForParmChng(int) {
  const int32_t bp = Db_getval(list_mmi_bp, Db_getval(list_dim1) + 1);
  // Only the flag that belongs to the point's value type is handled; the other one, if set, stays
  // pending.
  if (Db_getval(anlg_value_type, IDX_BPINDEX, bp) == 64) ChkForStepParmChng(0);
  else ChkForAoPredefParmChng(0);
}

void Popup_ether_Cfg_leave_warn(int) {
  // Runs on each exit, ahead of the early return, so ethe_master always follows the unit address:
  // 1 for address 0, otherwise 0.
  Gl_putval(this_QX_addr == 0 ? 1 : 0, ethe_master);
  // A set flag skips the comparison for one exit only, as it is cleared here and the next exit
  // compares again.
  if (Db_getval(ethe_cfg_scrn2)) {
    Gl_putval(0, ethe_cfg_scrn2);
    return;
  }
  // Each pair holds a setting and its _stack counterpart; one differing pair, here or among the
  // numbers below, is enough to bring up the dialog.
  static const int32_t texts[][2] = {{ethe_default_gateway, ethe_default_gateway_stack},
                                     {ethe_network_mask, ethe_network_mask_stack},
                                     {ethe_master_ip_addr, ethe_master_ipaddr_stack},
                                     {ethe_slave_ip_addr, ethe_slave_ipaddr_stack},
                                     {ethe_domain_name, ethe_domain_name_stack},
                                     {ethe_master_name, ethe_master_name_stack},
                                     {ethe_slave_name, ethe_slave_name_stack},
                                     {ethe_internet_ip_addr, ethe_internet_ip_addr_stack}};
  static const int32_t values[][2] = {{ethe_internet_web_port, ethe_internet_web_port_stack},
                                      {ethe_use_ext_internet, ethe_use_ext_internet_stack},
                                      {ethe_ftp_port, ethe_ftp_port_stack},
                                      {ethe_using_dhcp, ethe_using_dhcp_ornot_stack},
                                      {ethe_using_dns, ethe_using_dns_ornot_stack}};
  bool differs = false;
  for (const auto& t : texts) {
    // Both buffers start empty for each pair, so no text is carried over from the pair before. A
    // text has to fit in 48 bytes with its terminator.
    char a[48] = "", b[48] = "";
    Db_gets(a, t[0]);
    Db_gets(b, t[1]);
    if (std::strcmp(a, b) != 0) differs = true;
  }
  for (const auto& v : values)
    if (Db_getval(v[0]) != Db_getval(v[1])) differs = true;
  if (!differs) return;
  End_fld_edit();
  Stop_close_dialog_timer();
  Queue_dialog(SCR_99_0204, 0);
}

void Exit_generic_config(int) {
  screen_state.exited_generic_config = 1;
  const int32_t n = Shown();
  // The flag above is set for every screen that uses this exit; the page offset moves only for
  // these two.
  if (n == SCR_01_1070 || (n == SCR_01_1203 && Db_getval(syst_use_ovex_screens)))
    Set_page_offset(0);
}

void Snmp_select_exit(int) {
  const int slots = static_cast<int>(sizeof cfg_snmps);
  int configured = 0, entered = 0;
  // Each comparison adds 1 for a slot in use, as 0xFF marks a free one.
  for (int i = 1; i <= slots; i++) configured += Db_getval(smgt_cfged_node_addr, i) != 0xFF;
  bool all_found = true;
  for (uint8_t e : cfg_snmps) {
    if (e == 0xFF) continue;
    entered++;
    bool found = false;
    for (int i = 1; i <= slots && !found; i++) found = Db_getval(smgt_cfged_node_addr, i) == e;
    all_found = all_found && found;
  }
  // The count catches added or removed nodes and the search catches replaced ones: with 5 and 9 on
  // entry and 5 and 12 now, the counts agree but 9 is not found. The order of the slots does not
  // matter.
  if (configured != entered || !all_found) send_rescan_msg = 1;
}

void Update_rivo(int) { update_rivo_now = 1; }

// The rows marked on the interface-module list become the (at most four)
// gateways, each with its address and its 6-byte identifier.
void Ombra200_select_exit(int) {
  const uint8_t none[6] = {};
  // All four gateways are cleared first, so choosing fewer rows than before leaves no old gateway
  // behind.
  for (int k = 1; k <= 4; k++) {
    Gl_putval(0, rscn_ip_gw_addr, k);
    Gl_puta(none, rscn_ip_neuron_id, k);
  }
  const int n = Db_getval(list_count);
  int k = 0;
  // Gateways fill in list order: marked rows 2 and 6 become gateways 1 and 2, and a fifth marked
  // row is ignored.
  for (int row = 1; row <= n && k < 4; row++) {
    if (!Gw_row_chosen(row)) continue;
    const int m = Gw_row_module(row);
    uint8_t id[6] = {};
    Db_geta(id, rscn_ip_gw_list_neuron_id, m);
    // k is advanced inside this call, so the identifier on the next line goes to the same gateway;
    // swapping the two lines would separate them.
    Gl_putval(Db_getval(rscn_ip_gw_ndb_ip_addr, m), rscn_ip_gw_addr, ++k);
    Gl_puta(id, rscn_ip_neuron_id, k);
  }
}

void CancelClearBtnFocus(int) { clearBtnHasFocus = 0; }
