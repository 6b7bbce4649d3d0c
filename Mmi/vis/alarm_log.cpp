// Conditions of the alarm log and its lists, the alarm detail screen, the
// alarm configuration list, the test alarm, the alarm logger and alarm
// printing.
#include <algorithm>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"

uint8_t Alarm_Logger_Enabled(int) { return Db_getval(acfg_logger) != 0; }
// This build always has the logger.
uint8_t Is_not_logger(int) { return 0; }
uint8_t Is_logger(int) { return !Call_vis_func(VIF_Is_not_logger); }
// Placed on the alarm print screen: once printing has ended, the printing
// box is taken down at the next redraw.
uint8_t Clear_print_messagebox(int) {
  if (edit_state.printing_alarms && Db_getval(comm_start_printing) == 0) {
    edit_state.erase_messagebox = 1;
    edit_state.printing_alarms = 0;
  }
  return 1;
}
uint8_t Clear_print_messagebox_logger(int) {
  return Call_vis_func(VIF_Clear_print_messagebox) && Call_vis_func(VIF_Is_logger);
}

// ---- the alarm log lists -----------------------------------------------------
namespace {

constexpr int CFG_ROWS = 500;
constexpr int LIST_ACKED = 254;
constexpr int LIST_CLEARED = 255;

// Whether log position p belongs to the list list_dim1 selects.
bool In_list(int p, int32_t list) {
  const int e = p + 1;
  if (list == LIST_CLEARED) return Db_getval(alog_secs_cleared, e) != 0;
  if (Db_getval(alog_status, e) == 0) return false;
  const bool acked = Db_getval(alog_acknowledge, e) != 0;
  return list == LIST_ACKED ? acked : !acked;
}

// A fixed alarm (its type has a status parameter) always takes part; a
// configured one while its configuration row is still configured. A type
// outside the table or a configuration row beyond the table is absent.
bool Row_alarm_present(int p) {
  const alarm_type* t = Alarm_type_of(Db_getval(alog_lookup, p + 1));
  if (!t) return false;
  if (t->status != 0) return true;
  const int32_t c = Db_getval(alog_config_index, p + 1);
  return c >= 0 && c < CFG_ROWS && Db_getval(acfg_enable, c + 1) != 255;
}

// Visits the log rows newest first: alog_count rows from alog_cursor - 1.
template <class F>
int32_t Count_log_rows(F takes) {
  const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
  int p = static_cast<int>(Db_getval(alog_cursor)) - 1;
  if (p < 0) p += DIM_ALRMS;
  if (p >= DIM_ALRMS) p = DIM_ALRMS - 1;
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++) {
    if (takes(p)) count++;
    p = p == 0 ? DIM_ALRMS - 1 : p - 1;
  }
  return count;
}

int32_t Listed_alarms() {
  const int32_t list = Db_getval(list_dim1);
  return Count_log_rows([list](int p) { return Row_alarm_present(p) && In_list(p, list); });
}

bool Item_or_clear(int32_t count) {
  if (Item_within(count)) return true;
  Clear_next_page();
  return false;
}

// The alarm type of configuration list row r (absent outside the list).
const alarm_type* List_row_type(int32_t r) {
  if (r < 1 || r > Db_getval(list_count)) return nullptr;
  return Alarm_type_of(Db_getval(list_lkup, r));
}
// A row of the configuration list that is listed and not disabled.
const alarm_type* Enabled_list_row(int32_t r) {
  const alarm_type* t = List_row_type(r);
  return t && Db_getval(list_enable, r) != 0 ? t : nullptr;
}
bool S5() { return Db_getval(acfg_use_s5_extra_action) != 0; }
bool Action_level(int32_t level) { return level >= 2 && level <= 4; }
bool Oi_or_si() {
  const int32_t k = Db_getval(list_nodetype, 1);
  return k == 0 || k == 2;
}
int32_t Sensor_fail_level() { return Db_getval(almm_anlg_sensor_fail, Db_getval(list_bpindex, 1)); }
int32_t Test_level() { return Db_getval(alms_test_alarm); }
int Detail_row() { return static_cast<int>(Db_getval(alog_alarm_detail)) + 1; }

}  // namespace

// The walk also gives the page indicators their page count.
uint8_t Alarm_count(int) {
  const int32_t count = Listed_alarms();
  const int32_t per = screen_state.flds_per_page;
  screen_state.total_pages = per > 0 && count > per ? (count + per - 1) / per : 1;
  return Item_or_clear(count);
}
uint8_t Alarm_count_more_than_2(int) {
  if (Db_getval(list_dim1) == LIST_ACKED) return 0;
  return Listed_alarms() > 1;
}
uint8_t Active_alarm_count(int) {
  return Db_getval(list_dim1) == 0 && Call_vis_func(VIF_Alarm_count);
}
uint8_t Acked_alarm_count(int) {
  return Db_getval(list_dim1) == LIST_ACKED && Call_vis_func(VIF_Alarm_count);
}
// The case-temperature, defrost-monitor and open-input alarms of the
// context circuit.
uint8_t Alarm_count_mntr(int) {
  const int32_t list = Db_getval(list_dim1);
  const int32_t sg = edit_state.cur_dim[DK_SG], ct = edit_state.cur_dim[DK_CT];
  return Item_or_clear(Count_log_rows([&](int p) {
    switch (Db_getval(alog_lookup, p + 1)) {
      case 38:
      case 39:
      case 172:
      case 173:
      case 174:
      case 175: break;
      default: return false;
    }
    return Db_getval(alog_arg1, p + 1) == sg && Db_getval(alog_arg2, p + 1) == ct &&
           In_list(p, list);
  }));
}
uint8_t Alarm_tx_count(int) { return Item_or_clear(Db_getval(almi_count)); }
// Configured rows, walked backwards from the row written last.
uint8_t Alarm_cfg_count(int) {
  int r = static_cast<int>(Db_getval(acfg_cursor)) - 1;
  if (r < 0) r += CFG_ROWS;
  if (r >= CFG_ROWS) r = CFG_ROWS - 1;
  int32_t count = 0;
  for (int i = 0; i < CFG_ROWS; i++) {
    const int32_t level = Db_getval(acfg_enable, r + 1);
    if (level != 0 && level != 255) count++;
    r = r == 0 ? CFG_ROWS - 1 : r - 1;
  }
  return Item_or_clear(count);
}

// ---- the alarm configuration list --------------------------------------------
uint8_t Alarm_list_item_disabled(int) {
  const alarm_type* t = Enabled_list_row(Fld_item());
  return t && t->extra[1] != 1 && !(t->group == 12 && t->vkind == 2);
}
uint8_t Alarm_list_item_need_action(int) {
  const int32_t r = Fld_item();
  return List_row_type(r) && Db_getval(list_enable, r) > 1;
}
uint8_t Alarm_list_item_disabled_or_cycle(int) {
  const alarm_type* t = Enabled_list_row(Fld_item());
  return t && t->vkind == 0;
}
uint8_t Alarm_list_item_disabled_or_float(int) {
  const alarm_type* t = Enabled_list_row(Fld_item());
  return t && t->vkind == 1;
}
// An alarm on an analog value with a unit compares the value with a limit,
// whatever the point type of its source (a case temperature's alarms are
// grouped with the circuit's inputs): its row shows and takes the limit.
static bool Limit_alarm(const alarm_type& t) { return t.vkind == AVK_ANALOG && t.unit != 0; }
uint8_t Alarm_list_item_disabled_or_digi(int) {
  const int32_t r = Fld_item();
  const alarm_type* t = Enabled_list_row(r);
  if (!t || t->extra[1] == 1 || Limit_alarm(*t)) return 0;
  const int32_t type = Db_getval(list_lkup, r);
  const bool digital = t->group == 2 || t->group == 3 || (t->group == 6 && type != 224) ||
                       (t->group == 16 && t->klass == 27 && type != 244) ||
                       ((t->group == 12 || t->group == 5) && t->vkind == 0);
  return digital || t->vkind == 1;
}
uint8_t Alarm_list_item_disabled_or_anlg(int) {
  const alarm_type* t = Enabled_list_row(Fld_item());
  return t && t->extra[1] != 1 && ((t->group <= 1 && t->vkind != 1) || Limit_alarm(*t));
}
uint8_t Alarm_misc_cfg_OI_or_SI(int) { return Oi_or_si(); }
uint8_t Alarm_misc_cfg_OI_or_SI_and_S5(int) { return Oi_or_si() && S5(); }
uint8_t Alarm_misc_cfg_OI_or_SI_not_S5(int) { return Oi_or_si() && !S5(); }
uint8_t Alarm_sensor_fail_action(int) { return Sensor_fail_level() > 1; }
uint8_t Alarm_sensor_fail_action_has_S5(int) { return Sensor_fail_level() > 1 && S5(); }
uint8_t Alarm_sensor_fail_action_not_S5(int) { return Sensor_fail_level() > 1 && !S5(); }
uint8_t Alarm_misc_snsr_fail_enab_S5(int) { return Action_level(Sensor_fail_level()) && S5(); }
uint8_t Alarm_misc_snsr_fail_enab_not_S5(int) { return Action_level(Sensor_fail_level()) && !S5(); }
uint8_t Alarm_rfct_override_enabled(int) {
  return Db_getval(rfct_alarm_override_enabled, IDX_CTX, edit_state.cur_dim) != 0;
}

// ---- the test alarm and alarm suspension -------------------------------------
uint8_t Alarm_test_selected(int) { return Test_level() != 0; }
uint8_t Alarm_test_need_action(int) { return Test_level() > 1; }
uint8_t Alarm_test_need_action_has_S5(int) { return Test_level() > 1 && S5(); }
uint8_t Alarm_test_need_action_not_S5(int) { return Test_level() > 1 && !S5(); }
uint8_t Alarm_test_enabled(int) { return Action_level(Test_level()); }
uint8_t Alarm_test_not_enabled(int) { return !Call_vis_func(VIF_Alarm_test_enabled); }
uint8_t Alarm_test_day_select(int) {
  return Test_level() != 0 && Db_getval(acfg_test_select_rate) == 1;
}
uint8_t Alarm_test_hourly_select(int) {
  return Test_level() != 0 && Db_getval(acfg_test_select_rate) == 2;
}
uint8_t Alarm_suspension_selected(int) { return Db_getval(acfg_suspend) != 0; }

// ---- the alarm detail screen -------------------------------------------------
// Once the shown alarm has left the list being viewed (acknowledged on the
// active list, cleared on the active or acknowledged list), the detail
// screen closes at the next redraw.
uint8_t Alarm_acknowledged(int) {
  const int32_t list = Db_getval(list_dim1);
  const bool acked = Db_getval(alog_acknowledge, Detail_row()) != 0;
  if (Fld_o() != 0 && acked) {
    if (list != LIST_ACKED && list != LIST_CLEARED) Db_putval(1, syst_exit_screen);
    return 1;
  }
  return Fld_o() == 0 && !acked && list != LIST_CLEARED;
}
uint8_t Alarm_clearing(int) {
  const int e = Detail_row();
  return Db_getval(alog_status_ext, e) == 3 && Db_getval(alog_secs_cleared, e) == 0;
}
uint8_t Alarm_cleared(int) {
  if (Db_getval(alog_secs_cleared, Detail_row()) == 0) return 0;
  if (Db_getval(list_dim1) != LIST_CLEARED) Db_putval(1, syst_exit_screen);
  return 1;
}

// ---- per-point alarm configuration -------------------------------------------
namespace {

constexpr int NODE_POINT = 4;

// The case-controller screen configures the first node alarm table, every
// other screen the second.
bool On_case_controller_screen() {
  return screen_state.current_screen_moi == Screen_moi(SCR_04_1108);
}
// Alarm kinds of the point or node the screen configures; -1 for a point
// type beyond the tables.
int32_t Misc_kinds() {
  const int32_t b = Db_getval(list_bpindex, 1);
  switch (Db_getval(list_nodetype, 1)) {
    case 0:
    case 1: return Db_getval(digi_alarm_count, IDX_BPINDEX, b);
    case 2:
    case 3: return Db_getval(anlg_alarm_count, IDX_BPINDEX, b);
    case NODE_POINT:
      return Db_getval(On_case_controller_screen() ? octl_alarm_count : octl_alarm_count2,
                       IDX_BPINDEX, b);
    default: return -1;
  }
}
bool Misc_row_listed(int32_t row) {
  const int32_t kinds = Misc_kinds();
  return kinds >= 0 && row >= 1 && kinds >= row;
}
// The configuration row of list row r's alarm kind (0xFFFF none).
int32_t Misc_alarm_index(int32_t r) {
  const int32_t b = Db_getval(list_bpindex, r), k = Db_getval(list_arg2, r);
  switch (Db_getval(list_nodetype, 1)) {
    case 0:
    case 1: return Db_getval(almm_digi_alarm_index, b, k);
    case 2:
    case 3: return Db_getval(almm_anlg_alarm_index, b, k);
    case NODE_POINT:
      return Db_getval(On_case_controller_screen() ? almm_octl_alarm_index : almm_octl_alarm_index2,
                       b, k);
    default: return 0xFFFF;
  }
}

}  // namespace

uint8_t Alarm_misc_cfg_count(int) { return Misc_row_listed(Fld_o()); }
uint8_t Alarm_misc_cfg_count_and_alloc(int) {
  const int32_t row = Fld_o();
  return Misc_row_listed(row) && Db_getval(list_enable, row) != 0 &&
         Misc_alarm_index(row) != 0xFFFF;
}
uint8_t Alarm_misc_cfg_count_and_enab(int) {
  const int32_t row = Fld_o();
  return Misc_row_listed(row) && Action_level(Db_getval(list_enable, row));
}
uint8_t Alarm_misc_cfg_cnt_enab_and_S5(int) {
  return Call_vis_func(VIF_Alarm_misc_cfg_count_and_enab) && S5();
}
uint8_t Alarm_misc_cfg_cnt_enab_not_S5(int) {
  return Call_vis_func(VIF_Alarm_misc_cfg_count_and_enab) && !S5();
}
uint8_t Alarm_misc_cfg_show_cycles(int) {
  if (!Call_vis_func(VIF_Alarm_misc_cfg_count_and_alloc)) return 0;
  const alarm_type* t = List_row_type(Fld_item());
  return t && t->vkind == 1;
}

// ---- case alarms of the unit's own circuits ----------------------------------
namespace {

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
// The level of the configuration row an alarm setting names; -1 when it
// names none (0xFFFF or a row beyond the table).
int32_t Setting_level(int32_t pnum) {
  const int32_t c = Ctx(pnum);
  return c >= 0 && c < CFG_ROWS ? Db_getval(acfg_enable, c + 1) : -1;
}
// The case-alarm setting of rows 1..8; 0 for any other row.
int32_t Case_alarm_setting(int32_t row) {
  const bool subcool = Db_getval(list_type, 1) == 1;
  switch (row) {
    case 1: return subcool ? almr_lo_subcool_temp : almr_lo_case_temp;
    case 2: return subcool ? almr_hi_subcool_temp : almr_hi_case_temp;
    case 3: return almr_lo_case_dual;
    case 4: return almr_hi_case_dual;
    case 5: return almr_box_door_open;
    case 6: return almr_box_door_position;
    case 7: return almr_mon_defr;
    case 8: return almr_mon_oi;
    default: return 0;
  }
}
constexpr int32_t CASE_ROW9_SETTINGS[] = {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual,
                                          almr_lo_case_dual, almr_mon_defr,     almr_mon_oi};
// Case alarm rows 1..9 whose configuration row's level passes min_level.
bool Case_alarm_at_least(int32_t row, int32_t min_level) {
  if (row == 9) {
    for (int32_t p : CASE_ROW9_SETTINGS)
      if (Setting_level(p) >= min_level) return true;
    return false;
  }
  const int32_t p = Case_alarm_setting(row);
  return p != 0 && Setting_level(p) >= min_level;
}

}  // namespace

uint8_t Alarm_QX_case_enabled(int) {
  const int32_t row = Fld_o();
  if (row == 17) {
    for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
      if (Setting_level(p) >= 0) return 1;
    return 0;
  }
  return Case_alarm_at_least(row, 1);
}
uint8_t Alarm_QX_case_enabled_and_action(int) { return Case_alarm_at_least(Fld_o(), 2); }
uint8_t Alarm_QX_case_enabled_not_subcool(int) {
  return Call_vis_func(VIF_Alarm_QX_case_enabled) && Call_vis_func(VIF_Defrost_type) &&
         Db_getval(list_type, 1) == 0;
}
uint8_t Alarm_QX_case_enabled_dual_temp(int) {
  return Call_vis_func(VIF_Alarm_QX_case_enabled) && Ctx(rfct_dual_temp_enable) != 0;
}

// ---- the alarms of one generic device ----------------------------------------
// The device is the pack's controller when the pack overview is on the
// stack, else the circuit's device. Rebuilds the device's rows of the log
// in list_pnum (ring positions, newest first) and names the device in the
// OCTL entry of the context.
uint8_t Alarm_count_Rivo(int) {
  const bool pack = Is_screen_on_stack(Screen_moi(SCR_01_0284));
  bp_addr dev{};
  Db_getbpaddr(&dev, pack ? rfgn_pack : rfgn_addr, IDX_CTX, edit_state.cur_dim);
  const int32_t b = dev.bpidx, node = dev.node;
  edit_state.cur_dim[DK_OCTL] = b;
  const int32_t list = Db_getval(list_dim1);
  int32_t n = 0;
  Count_log_rows([&](int p) {
    const int e = p + 1;
    const int32_t a1 = Db_getval(alog_arg1, e);
    bool match = false;
    switch (Db_getval(alog_lookup, e)) {
      case 69: match = node != 0 && a1 == 17 && Db_getval(alog_arg2, e) == node; break;
      case 206: match = b != 0 && a1 == b; break;
      case 246:
        if (pack && b != 0) {
          bp_addr ctl{};
          match = Db_getbpaddr(&ctl, rfgn_pack, a1) == DB_AOK && ctl.bpidx == b;
        }
        break;
      default: break;
    }
    if (!match || !In_list(p, list) || n >= DIM_CLIST) return false;
    Db_putval(p, list_pnum, ++n);
    return true;
  });
  Db_putval(n, list_count);
  return Item_or_clear(n);
}

// ---- monitored case alarms and the Mirex case alarms -------------------------
namespace {
// Whether the log holds the context case's high case-temperature alarm
// while its condition is present.
bool High_case_alarm_active() {
  const int32_t* d = edit_state.cur_dim;
  return Count_log_rows([d](int p) {
           const int e = p + 1;
           return Db_getval(alog_status, e) == 1 && Db_getval(alog_lookup, e) == 38 &&
                  Db_getval(alog_arg1, e) == d[DK_SG] && Db_getval(alog_arg2, e) == d[DK_CT] &&
                  Db_getval(alog_arg3, e) == d[DK_CA];
         }) != 0;
}
}  // namespace
uint8_t Mon_high_alrm_ok_to_inhibit(int) {
  return Ctx(rfct_clean_oi_active) == 0 && Ctx(rfct_mon_pt_alrm_inhibit) == 0 &&
         Ctx(rfct_algo_status) == 0 && Call_vis_func(VIF_Alarm_QX_case_enabled) &&
         !High_case_alarm_active();
}
uint8_t Mon_high_alrm_ok_to_cancel_inh(int) {
  const int32_t inhibit = Ctx(rfct_mon_pt_alrm_inhibit);
  return inhibit != 0 && inhibit != 4;
}
uint8_t Alarm_mirex_case_enabled(int) {
  if (screen_state.current_screen_moi == Screen_moi(SCR_01_1050) &&
      Ctx(rfzmx_num_of_mirexas_in_circ) == 0)
    return 0;
  const int32_t b = Db_getval(list_bpindex, 1);
  switch (Fld_o()) {
    case 1: return Db_getval(list_enable, 1) != 0 && Db_getval(alma_lo_case_temp, b) != 0xFFFF;
    case 2: return Db_getval(list_enable, 2) != 0 && Db_getval(alma_hi_case_temp, b) != 0xFFFF;
    case 11: return Db_getval(list_enable, 11) != 0 && Ctx(almr_box_door_position) != 0xFFFF;
    default: return 0;
  }
}
uint8_t OVEX_no_float_need_action(int) {
  return Call_vis_func(VIF_OVEX_floating_suction) &&
         Db_getval(almr_mlc_no_float, edit_state.cur_dim[DK_SG]) > 1;
}
uint8_t OVEX_no_float_need_action_has_S5(int) {
  return Call_vis_func(VIF_OVEX_no_float_need_action) && S5();
}
uint8_t OVEX_no_float_need_action_not_S5(int) {
  return Call_vis_func(VIF_OVEX_no_float_need_action) && !S5();
}
