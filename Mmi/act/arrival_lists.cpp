// Arrival functions that prepare what a field's list, alarm list or message
// line needs: the alarm class and unit of the alarm lists, the one point of
// the point alarm lists, the row provider of a list field, the audit mode
// of the field's puts and the hint shown for a field.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"

namespace {

int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t K() { return O() + Get_page_index() * screen_state.flds_per_page; }
int32_t Dim(int kind) { return edit_state.cur_dim[kind]; }
bool Is(int id) { return Condition_holds(id); }

// The alarm lists show class `cls` of unit `dim1`; -1 leaves the unit.
void Alarm_class(int32_t cls, int32_t dim1) {
  Gl_putval(cls, list_class);
  if (dim1 >= 0) Gl_putval(dim1, list_dim1);
}

// The point alarm lists of one listed point of node type t.
void Misc_point_class(int32_t t) {
  Call_arrival_func(ARF_Set_list_bpindex);
  Gl_putval(t, list_nodetype, 1);
  Gl_putval(13, list_class);
}

void Hint(int phrase, int seconds) {
  Show_phrase_msg(phrase);
  if (seconds) Set_msg_timeout(seconds);
}

}  // namespace

// ---- alarm classes -------------------------------------------------------------
void Set_alarm_class(int) {
  Alarm_class(edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0, K());
}
void Set_alarm_class_refrigeration(int) { Alarm_class(10, Dim(DK_RK)); }
void Set_alarm_class_suction(int) { Alarm_class(3, Dim(DK_RK)); }
void Set_alarm_class_compressor(int) { Alarm_class(4, Dim(DK_RK)); }
void Set_alarm_class_bitzer(int) { Alarm_class(16, Dim(DK_RK)); }
void Set_alarm_class_condenser(int) { Alarm_class(5, Dim(DK_RK)); }
void Set_alarm_class_other(int) { Alarm_class(8, Dim(DK_RK)); }
void Set_alarm_class_hvac(int) { Alarm_class(11, Dim(DK_AH)); }
void Set_alarm_class_rtc(int) { Alarm_class(15, Dim(DK_AH)); }
void Set_alarm_class_zevoz(int) { Alarm_class(21, Dim(DK_AH)); }
void Set_alarm_class_carrier(int) { Alarm_class(25, Dim(DK_AH)); }
void Set_alarm_class_system(int) { Alarm_class(12, -1); }
void Set_alarm_class_misc(int) { Alarm_class(13, -1); }
void Set_alarm_class_energy(int) { Alarm_class(27, -1); }
void Set_alarm_class_all(int) { Alarm_class(14, -1); }
void Set_alarm_class_leak(int) { Alarm_class(23, -1); }

// A unit with one rack goes straight to the rack's alarm configuration.
void Set_alarm_cnfg_screen_refrig(int) {
  Db_putval(10, list_class);
  if (Db_getval(refr_num_of_racks) != 1) return;
  Set_fld_enter(SCR_01_1010);
  for (int32_t r = 1; r <= DIM_RK; r++) {
    if (Db_getval(refr_num_of_sctn_grps_per_rack, r) == 0) continue;
    edit_state.cur_dim[DK_RK] = r;
    Db_putval(2, list_dim1);
  }
}
// A unit with one air handler goes straight to its alarm configuration.
void Set_alarm_cnfg_screen_hvac(int) {
  switch (Db_getval(hvac_cntl_mthd, 1)) {
    case 0:
    case 1:
    case 3: Db_putval(11, list_class); break;
    case 2: Db_putval(15, list_class); break;
    case 4:
    case 5: Db_putval(21, list_class); break;
    case 6: Db_putval(25, list_class); break;
    default: break;
  }
  const int32_t cls = Db_getval(list_class);
  if (Db_getval(hvac_num_of_ahu) != 1 || cls == 25) return;
  Set_fld_enter(cls == 21 ? SCR_04_1115 : SCR_04_1100);
  edit_state.cur_dim[DK_AH] = 1;
  Db_putval(1, list_dim1);
}

void Set_alarm_cnfg_miscOI(int) { Misc_point_class(0); }
void Set_alarm_cnfg_miscRO(int) { Misc_point_class(1); }
void Set_alarm_cnfg_miscSI(int) { Misc_point_class(2); }
void Set_alarm_cnfg_miscVO(int) { Misc_point_class(3); }
void Set_alarm_cnfg_misc16(int) { Misc_point_class(4); }

// ---- leak detectors ---------------------------------------------------------------
void Set_leak_cnfg_screen(int) {
  switch (Db_getval(glob_leak_type, IDX_CTX, edit_state.cur_dim)) {
    case 1: Set_fld_enter(SCR_06_0803); break;
    case 0:
    case 2:
    case 3: Set_fld_enter(SCR_06_0804); break;
    default: break;
  }
}
void Set_leak_unit_and_cnfg_scr(int i) {
  Call_arrival_func(ARF_Set_leak_unit);
  Set_leak_cnfg_screen(i);
}
void Set_leak_status_screen(int) {
  if (Db_getval(glob_leak_number_of_detectors) == 1 && Db_getval(glob_leak_type, 1) == 1)
    Set_fld_enter(SCR_06_0808);
}

// ---- row providers of list fields ---------------------------------------------------
void Dynlist_bp(int) { edit_state.dynlist_func = Bdpt_list_callback; }
void Dynlist_despht(int) { edit_state.dynlist_func = Despht_list_callback; }
void Dynlist_lite(int) { edit_state.dynlist_func = Lite_list_callback; }
void Dynlist_dir_result(int) { edit_state.dynlist_func = Dir_result_callback; }
void Dynlist_cfg_device(int) { edit_state.dynlist_func = Cfg_device_callback; }
void hvac_humidity(int) { edit_state.dynlist_func = Humidity_list_callback; }

// Rooftop controllers offer only the two dehumidification types they run.
void Limit_RTC_dehum_type(int) {
  v_fld* f = edit_state.global_v_fld;
  if (Is(VIF_RTC_config)) {
    edit_state.dynlist_func = Sublist_callback;
    edit_state.sublist_val[0] = 0;
    edit_state.sublist_val[1] = 1;
    edit_state.sublist_len = 2;
  } else if (f) f->token = TKN_LIST;
}

// ---- audit mode of the field's puts ---------------------------------------------------
void Audit_nothing(int) { edit_state.audit_mode = 0; }
void Audit_changes(int) { edit_state.audit_mode = 1; }
void Audit_forced(int) { edit_state.audit_mode = 2; }
void Audit_messagebox(int) { edit_state.audit_mode = 3; }

// ---- hints ------------------------------------------------------------------------------
void set_download_msg(int) { Hint(FPH_Download_settings_from_Velko_ETC, 3); }
void set_upload_msg(int) { Hint(FPH_Upload_settings_from_Device_ETC, 3); }
// The copy line also notes which device's address the copy starts from.
void set_copy_msg(int) {
  Hint(FPH_Copy_settings_into_Velkor_da_ETC, 3);
  if (edit_state.global_v_fld) screen_state.mmi_cells[0] = edit_state.global_v_fld->pnum;
}
void set_import_msg(int) { Hint(FPH_Import_parameter_data_to_Velkor, 3); }
void set_alarm_msg(int) { Hint(FPH_Configure_alarms, 3); }
void set_load_default_msg(int) {
  edit_state.audit_mode = 2;
  Hint(FPH_Load_factory_settings, 3);
}
void set_ext_cfg_msg(int) { Hint(FPH_Extended_Configuration, 3); }
void set_rw_cfg_msg(int) { Hint(FPH_Read_cfg_from_or_write_cfg_t_ETC, 3); }

// The device list's lines show the device's description; the texts come
// from files, so they are shown as data, cut to the line.
void set_devfile_info(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f || f->pnum != rscn_channel_select) {
    Show_msg("");
    return;
  }
  char info[48] = {};
  Db_gets(info, octl_generic_devlist_info, K());
  char line[41];
  Cut_text_cells(line, info, 40);
  Show_msg(line);
}

// "Comp:3 (12.5) Unloaders 50% 25% " for the compressor of the row.
void Show_comp_details(int) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (Is(VIF_Show_auto_patterns)) f->E = 2;
  const int32_t sg = Dim(DK_SG), o = O();
  char text[96];
  int n = snprintf(text, sizeof text, "%s:%d (%0.1f) ", Get_phrase(FPH_Comp), o,
                   static_cast<double>(Db_getfval(rfcp_btus, sg, o)));
  const int32_t unl = Db_getval(rfcp_num_of_unld, sg, o);
  if (unl > 0 && n > 0 && n < static_cast<int>(sizeof text)) {
    n += snprintf(text + n, sizeof text - n, "%s ",
                  Get_phrase(unl > 1 ? FPH_Unloaders_3446 : FPH_Unloader));
    for (int32_t i = 1; i <= unl && n > 0 && n < static_cast<int>(sizeof text); i++)
      n += snprintf(text + n, sizeof text - n, "%d%% ", Db_getval(rfcp_unld_pct, sg, o, i));
  }
  char line[41];
  Cut_text_cells(line, text, 40);
  Show_msg(line);
  Set_msg_timeout(5);
}

// The alarm text of the device description for the alarm of the row.
void Show_rivo_alarm_name(int) {
  const int32_t node = Dim(DK_OCTL), k = K();
  if (node < 1 || k < 1) return;
  const int32_t slot = Db_getval(octl_generic_file_idx, node);
  if (slot < 1 || slot > DEV_SLOTS) return;
  const int32_t a = Db_getval(octl_generic_param_list, k);
  if (a < 1 || a > DEV_ALARMS) return;
  const device_desc_slot& d = device_slots[slot - 1];
  const char* text =
      Db_getval(octl_gn_user_enable) ? d.work_alarm_text[a - 1] : d.alarm_text[a - 1];
  char name[DEV_ALARM_TEXT + 1];
  std::memcpy(name, text, DEV_ALARM_TEXT);
  name[DEV_ALARM_TEXT] = '\0';
  char line[41] = " ";
  Cut_text_cells(line + 1, name, 39);
  Show_msg(line);
}
