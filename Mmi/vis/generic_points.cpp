// Conditions of the generic devices' points and alarms, rail heat, network
// services, monitored circuits, text updates, the vendor rooftop units run
// as generic devices and the check of the I/O module points.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

// Answers conditions on generic devices, alarms, network services and I/O points, mainly by
// reading the database at the current context. Two paths lead to a device: the DFILE entry picks
// the description that tells its make, and hvgn_addr gives the node whose parameters are read by
// number. Some conditions also act: paging tests can clear the next page, Lennox_econ_enabled can
// set it, Is_gas_valve_bdpt_configed overwrites local_dim, and check_invalid_io_setup refills two
// lists. For these, when and in what order they are called matters.
constexpr int32_t BP_ROWS = 255;
// Two characters packed with the first in the high byte: 0x3030 is "00", and 0x0020 is a zero byte
// followed by a space.
constexpr uint16_t TYPE_BLANK = 0x0020, TYPE_ZEROS = 0x3030;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }
int Octl() { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); }
int Dfile() { return static_cast<int>(edit_state.cur_dim[DK_DFILE]); }

// (page_num - 1) * per page + row against a count; past the count's pages
// the list has no further page.
uint8_t Paged_count(int32_t count) {
  const int32_t per = screen_state.flds_per_page;
  // With 10 rows per page and 25 items, page 2 compares 20 with 24 and keeps the next page, while
  // page 3 compares 30 with 24 and clears it. The 1 taken off makes 20 items end at page 2.
  if (screen_state.page_num * per > count - 1) Clear_next_page();
  // In the same example, row 5 of page 3 is item 25 and passes, and row 6 is item 26 and fails.
  return (screen_state.page_num - 1) * per + Fld_o() <= count;
}

// The air handler's generic node (hvgn_addr with the context).
int Hvac_node() { return Gn_node_ctx(hvgn_addr); }
int32_t Hvac_value(int p) { return Gn_value(Hvac_node(), p); }
// The designated parameter (word of the HVAC variant) of the air handler's
// device: 5 cooling stages, 4 heating stages.
int32_t Hvac_designated_value(int word) {
  // One lookup serves both the description and the value, so the parameter number and its value
  // belong to the same device. Without a description the result is 0.
  const int n = Gn_node_ctx(hvgn_addr);
  const device_desc_slot* d = Gn_desc(Gn_slot_of_node(n));
  return d ? Gn_value(n, Designation_word(d->designations, word)) : 0;
}

bool Node_addressed(int32_t map) {
  // The address starts zeroed, and the lookup's status is tested before its contents. A found
  // address still fails when its board point or node is 0.
  bp_addr a{};
  return Db_getbpaddr(&a, map, IDX_CTX, edit_state.cur_dim) == DB_AOK && a.bpidx != 0 &&
         a.node != 0;
}

// The I/O-communication alarm level of the row, as its value function reads it.
int32_t Io_comm_level() {
  // The value function answers through the field buffer shared in edit_state. The buffer is saved
  // and put back, or asking this condition would replace the value held for the current field.
  const fld_val_rec saved = edit_state.fld_val_buf;
  Call_get_func(GEF_Get_alrm_io_comm_enab);
  const int32_t level = edit_state.fld_val_buf.value;
  edit_state.fld_val_buf = saved;
  return level;
}

int32_t Gn_alarm_level() {
  // Slots count from 0 and the table from 1, so slot 0 reads entry 1. The -1 for no slot lies
  // below the levels that callers accept, so they need no separate test.
  const int s = Find_gn_alarm_slot();
  return s < 0 ? -1 : Db_getval(almg_generic_rivo, Octl(), s + 1);
}

// The row's generic parameter index: row plus page index x per page.
int32_t Row_k() { return Fld_row(); }

// Suspicious module channels: the stored point of each board point of the
// type decoded; a channel above limit on a module typed blank or "00".
void Collect_suspicious(point_type ptype, int32_t code_pnum, int32_t list_pnum, int limit) {
  // Counts the hits and also places them: the list keeps its count in entry 1, so hit 1 goes to
  // entry 2.
  int32_t count = 0;
  const int lo = min_devpt[Pt_row(ptype)];
  for (int b = 1; b <= BP_ROWS; b++) {
    const int32_t code = Db_getval(code_pnum, IDX_BPINDEX, b);
    // Neither an empty code nor the free marker describes a point, so both are skipped before
    // decoding.
    if (code == 0 || code == BP_FREE) continue;
    bp_addr a{};
    if (!Db_bp_from_code(&a, ptype, code) || a.kind != BPK_RCO) continue;
    const int c = a.point;
    // Only the nine channels from the type's lowest point number up to lo + 8 are examined.
    if (c < lo || c > lo + 8) continue;
    const int32_t m = Db_getval(ndb_rco_module_index, a.node, a.board);
    // The module index counts from 0 and the type table from 1, so both the sign and the index
    // plus 1 are checked before the read.
    if (m < 0 || m + 1 > DIM_OCTL) continue;
    uint8_t rec[16] = {};
    Db_geta(rec, ndb_rco_mdidx_type_string, m + 1);
    // The type is taken from bytes 1 and 2, the first as the high byte, to match the constants
    // above; byte 0 plays no part.
    const uint16_t type = static_cast<uint16_t>(rec[1] << 8 | rec[2]);
    // The limit itself is still accepted: with a limit of 4, channel 4 is skipped and channel 5 is
    // collected.
    if ((type != TYPE_BLANK && type != TYPE_ZEROS) || c <= limit) continue;
    // Stops before the list overruns its last entry. After 253 hits the next one goes to entry
    // 255; after 254 hits there is no room left.
    if (count + 2 > BP_ROWS) break;
    count++;
    Db_putval(b, list_pnum, count + 1);
  }
  // Written even when nothing was found, so the count of an earlier run does not remain. Older
  // entries past the count are left in place, so readers must go by the count.
  Db_putval(count, list_pnum, 1);
}

}  // namespace

uint8_t Lock_unlock_quon_display(int) { return Db_getval(rscn_channel_select, 3) != 0; }
uint8_t Use_GSP_auto_stagger(int) {
  return Is(VIF_GSP_is_defrost) && Db_getval(gsp_def_auto_stagger, edit_state.cur_dim[DK_GSP]) != 0;
}
uint8_t Have_rail_heat(int) { return Db_getval(rail_relay_count) != 0; }
uint8_t Number_of_rail_heat_relays(int) { return Paged_count(Db_getval(rail_relay_count)); }
uint8_t Number_of_energy_monitors(int) { return Paged_count(Db_getval(emon_num_of_meters)); }
uint8_t Support_ntp(int) { return Db_getval(ethe_ntp) != 0 && this_QX_addr == 0; }
// Holds also when a name is chosen but DNS is off, because the name condition needs both settings.
uint8_t Support_ntp_srv_ip(int) { return !Is(VIF_Support_ntp_srv_name); }
uint8_t Support_ntp_srv_name(int) {
  return Db_getval(ethe_ntp_server_by_name) != 0 && Db_getval(ethe_using_dns) != 0;
}
uint8_t ppm_and_num_conv(int) {
  return Is(VIF_Number_of_misc_conv) && Db_getval(mis_conv_dbunits, Fld_item()) == 6;
}
// Not a plain negation: a row that fails Number_of_misc_conv passes neither of the two conditions.
uint8_t ppm_and_num_conv_not(int) {
  return Is(VIF_Number_of_misc_conv) && Db_getval(mis_conv_dbunits, Fld_item()) != 6;
}
uint8_t Sensor_configged(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f || !f->bnum) return 0;
  // The field's bnum acts as the map parameter here, and Fld_o picks which of the context's points
  // is checked.
  return Db_checkbp(static_cast<int32_t>(f->bnum), IDX_CTX_NTH,
                    static_cast<const int32_t*>(edit_state.cur_dim), Fld_o()) != 0;
}
uint8_t Allow_path(int) {
  if (Is(VIF_Is_real_QX)) return 0;
  if (Is(VIF_Unit_type_QX)) return 1;
  // A unit that is not a QX passes only with directory location 0.
  return Db_getval(octl_dir_location) == 0;
}
uint8_t Is_JX_and_remote(int) {
  // The directory test comes last because it clears the next page when it fails. Run earlier, it
  // could end paging for a unit or location that this condition does not cover.
  return unit_type == JX && Db_getval(octl_dir_location) != 0 &&
         Is(VIF_Number_of_directory_entries);
}
uint8_t Is_JX_and_local(int) {
  return unit_type == JX && Db_getval(octl_dir_location) == 0 &&
         Is(VIF_Number_of_directory_entries);
}
uint8_t Is_QX_and_local(int) { return Is(VIF_Unit_type_QX) && Is(VIF_Number_of_directory_entries); }
uint8_t Num_of_devices(int) {
  if (Fld_item() <= Db_getval(octl_generic_devlist_num)) return 1;
  // The first row past the device list ends paging.
  Clear_next_page();
  return 0;
}

// ---- monitored points of a circuit -------------------------------------------
uint8_t Clean_oi_enabled(int) { return Ctx(rfct_clean_oi_enab) != 0; }
uint8_t Mon_temp_and_clean_oi_enab(int) {
  return Is(VIF_Mon_temp_enabled) && Is(VIF_Clean_oi_enabled);
}
uint8_t Digital_oi_enabled(int) { return Ctx(rfct_digital_oi_enab) != 0; }
uint8_t Clean_oi_and_alarm(int) {
  // Only 0xFFFF blocks the alarm part, so a temperature setting of 0 still passes.
  return Ctx(almr_hi_case_temp) != 0xFFFF && Ctx(rfct_clean_oi_enab) != 0;
}
uint8_t Mon_temp_enabled(int) { return Ctx(rfct_num_of_sensors_per_circ) != 0; }
uint8_t Mon_defr_oi_enabled(int) { return Ctx(rfct_mon_defr_oi_enab) != 0; }
uint8_t Mon_temp_and_defr_oi_enabled(int) {
  return Is(VIF_Mon_temp_enabled) && Is(VIF_Mon_defr_oi_enabled);
}
uint8_t Mon_defr_oi_and_alarm(int) {
  return Ctx(almr_hi_case_temp) != 0xFFFF && Ctx(rfct_mon_defr_oi_enab) != 0;
}
uint8_t Mon_alarm_point_enabled(int) {
  return Is(VIF_Mon_temp_enabled) || Is(VIF_Mon_defr_oi_enabled) || Is(VIF_Digital_oi_enabled);
}

// ---- alarm points of generic devices and I/O communication -----------------
uint8_t Gn_alrm_allowed(int) { return Find_gn_alarm_slot() != -1; }
uint8_t Gn_alrm_allowed_and_S5_action(int) {
  // Levels from 2 up pass, and the -1 for no slot fails. The S5 flag then splits this condition
  // from the next, so at most one of the two holds.
  return Gn_alarm_level() > 1 && Db_getval(acfg_use_s5_extra_action) != 0;
}
uint8_t Gn_alrm_allowed_not_S5_action(int) {
  return Gn_alarm_level() > 1 && Db_getval(acfg_use_s5_extra_action) == 0;
}
uint8_t Gn_alrm_enabled(int) {
  const int32_t v = Gn_alarm_level();
  // Narrower than the two conditions above: level 5 passes their level test but not this one.
  return v >= 2 && v <= 4;
}
// A device with an alarm slot but a level outside 2 to 4 passes; without a slot this condition and
// Gn_alrm_enabled both fail.
uint8_t Gn_alrm_allowed_disabled(int) {
  return Is(VIF_Gn_alrm_allowed) && !Is(VIF_Gn_alrm_enabled);
}
uint8_t Gn_alarm_select(int) {
  const device_desc_slot* d = Gn_desc(Gn_slot_of_node(Octl()));
  // Exactly 150 alarms is not enough. The row test runs first and clears the next page past the
  // last parameter, whatever the alarm count.
  return Is(VIF_Number_of_generic_parameters) && d && d->alarm_count > 150;
}
uint8_t Have_bdpt_io_comm_alrm_enabled(int) {
  if (!Is(VIF_Have_a_bdpt)) return 0;
  const int32_t v = Io_comm_level();
  return v >= 2 && v <= 4;
}
uint8_t Have_bdpt_io_comm_alrm_not_enabled(int) {
  // Without a board point this fails too, so it is not the plain opposite of the condition above.
  if (!Is(VIF_Have_a_bdpt)) return 0;
  const int32_t v = Io_comm_level();
  return v < 2 || v > 4;
}
uint8_t Device_lst(int) { return Db_getval(octl_generic_devlist_num) != 0; }

// ---- text update, network ------------------------------------------------------
uint8_t Text_update_needs_loaded(int) {
  if (!Is(VIF_Unit_connected)) return 0;
  const int32_t row = Fld_o();
  const int32_t a = Db_getval(syst_uconn_vals, row, 3), b = Db_getval(syst_uconn_vals, row, 4);
  // An update is due when value 3 is set and differs from value 4. Row 1 may always ask for it,
  // other rows only when they belong to this connection: on connection 3, rows 1 and 3 can pass
  // and row 2 cannot.
  return a != 0 && a != b && (row == 1 || row == This_uconn());
}
uint8_t Text_update_needs_status(int) {
  return Is(VIF_Unit_connected) && !Is(VIF_Text_update_needs_loaded);
}
// Needs exactly 1, while Use_dhcp_bkup accepts any non-zero setting.
uint8_t Use_dhcp(int) { return Db_getval(ethe_using_dhcp) == 1; }
uint8_t Use_dhcp_bkup(int) {
  return Db_getval(ethe_using_dhcp) != 0 && Db_getval(ethe_reset_on_dhcpfail) != 0;
}
uint8_t Use_internet(int) { return Db_getval(ethe_use_ext_internet) == 1; }

// ---- points of generic devices ------------------------------------------------
uint8_t Generic_bdpt(int) {
  return Db_getval(octl_generic_si_bdpt, Octl(), Fld_item()) != 0 && Is(VIF_Have_a_bdpt);
}
uint8_t Have_a_gn_bdpt(int) {
  // Only the last four digits of the screen number count, so the same condition serves screens
  // that differ in the digits before them.
  const int32_t screen = Screen() % 10000;
  int32_t map = 0, codes = 0;
  if (screen == 802) map = octl_generic_si_bdpt, codes = dbsy_anlg_si_bdpt_num;
  else if (screen == 803) map = octl_generic_oi_bdpt, codes = dbsy_digi_oi_bdpt_num;
  else return 0;
  const int b = Db_getval(map, Octl(), Row_k());
  if (b == 0) return 0;
  // The table gives a board point index, and the index must still lead to a stored code. An index
  // whose code is 0 or free counts as no point.
  const int32_t code = Db_getval(codes, IDX_BPINDEX, b);
  return code != 0 && code != BP_FREE;
}
uint8_t Have_a_valid_evap_addr(int) { return Node_addressed(rfgn_addr); }
uint8_t Have_a_valid_pack_addr(int) { return Node_addressed(rfgn_pack); }
uint8_t Have_a_valid_hvac_addr(int) { return Node_addressed(hvgn_addr); }
uint8_t Have_a_valid_gn_meter_addr(int) { return Node_addressed(emgn_addr); }
uint8_t Have_a_generic_alarm(int) {
  // The selection counts from 0 and the log from 1. The log entry leads to an alarm type, and its
  // setting parameter tells whether the alarm is a generic device's.
  const int32_t row = Db_getval(alog_alarm_detail) + 1;
  const alarm_type* t = Alarm_type_of(Db_getval(alog_lookup, row));
  return t && t->setting == almg_generic_rivo;
}
uint8_t Read_file(int) { return screen_state.lists.read_write == 0; }
uint8_t Write_file(int) { return screen_state.lists.read_write != 0; }

// ---- vendor rooftop units run as generic devices -----------------------------
uint8_t Munter_fault(int) {
  // Any non-zero value among parameters 30 to 35 counts as a fault, and the scan ends at the
  // first.
  for (int p = 30; p <= 35; p++)
    if (Hvac_value(p) != 0) return 1;
  return 0;
}
uint8_t Distech_device(int) { return Is_dt_stat_device(Dfile()); }
uint8_t Distech_GT4412xx_device(int) { return Is_dt_stat12_device(Dfile()); }
uint8_t Distech_GT440Axx_device(int) { return Is_dt_stat0A_device(Dfile()); }
uint8_t Munters_device(int) { return Is_munters_device(Dfile()); }
uint8_t CarrierUPC_device(int) { return Is_carrier_device(Dfile()); }
uint8_t Not_CarrierUPC_device(int) { return !Is_carrier_device(Dfile()); }
uint8_t Lennox_device(int) { return Is_lennox_device(Dfile()); }
uint8_t Not_lennox_device(int) { return !Is_lennox_device(Dfile()); }
uint8_t Not_lennox_and_CarrierUPC_device(int) {
  return !Is_lennox_device(Dfile()) && !Is_carrier_device(Dfile());
}
// The device at the context's node does not match its description.
uint8_t Generic_device_mismatch(int) {
  const int node = Octl();
  // The node range is checked before the node is used as an index, so a context without a node
  // gives no.
  return node >= 1 && node <= 120 && Db_getval(octl_generic_mismatch, node) != 0;
}
uint8_t Lennox_or_Munters_device(int) { return Is(VIF_Munters_device) || Is(VIF_Lennox_device); }
// The sense is inverted: a value of 0 in parameter 29 answers on.
uint8_t Munter_afs_on(int) { return Hvac_value(29) == 0; }
uint8_t Munter_afs_off(int) { return Hvac_value(29) != 0; }
// The first stage sits at position 6: with 2 stages, positions 6 and 7 pass and 8 fails.
uint8_t Number_of_cooling_stages_Mun(int) { return Hvac_designated_value(5) >= Fld_o() - 5; }
uint8_t Number_of_heating_stages_Mun(int) {
  // The first heating stage sits at position 7 on the screen ending in 1070 and at position 14
  // elsewhere.
  const int32_t k = Screen() % 10000 == 1070 ? 6 : 13;
  return Hvac_designated_value(4) >= Fld_o() - k;
}
uint8_t Shutdown_Mun(int) {
  const int32_t row = Fld_o();
  if (row < 1 || row > 4) return 0;
  // Rows 1 to 4 stand for status 0 to 3, so status 2 passes on row 3 only.
  return Db_getval(hvac_status, edit_state.cur_dim[DK_AH]) == row - 1;
}
uint8_t Two_cooling_stages_Distech(int) { return Hvac_designated_value(5) > 1; }
uint8_t Two_heating_stages_Distech(int) { return Hvac_designated_value(4) > 1; }
uint8_t SMTP_server_byname(int) {
  return Db_getval(ethe_using_dns) != 0 && Db_getval(acfg_email_srv_byname) != 0;
}
// Holds whenever DNS is off, even if a server name is chosen.
uint8_t SMTP_server_NOT_byname(int) { return !Is(VIF_SMTP_server_byname); }
uint8_t Unknown_nodes(int) {
  const int32_t n = Db_getval(ndb_no_nodes);
  // The stored node count is capped at DIM_OCTL, so a larger value cannot carry the scan past the
  // table.
  for (int i = 1; i <= n && i <= DIM_OCTL; i++)
    if (Db_getval(ndb_board_type, i) == 255) return 1;
  return 0;
}
// The page index counts from 0, so this holds on the first page only and Pages_4 on the first
// three.
uint8_t Pages_2(int) { return Get_page_index() == 0; }
uint8_t Pages_4(int) { return Get_page_index() < 3; }
uint8_t Monitor_gn_bdpt(int) {
  const int32_t k = Fld_o();
  if (k < 1 || k > 4) return 0;
  // Entry 1 of the list is left out, so row 1 reads entry 2 and row 4 reads entry 5.
  const int32_t bp = Db_getval(list_mmi_bp, k + 1);
  bp_addr a{};
  // Row 1 holds an SI point and rows 2 to 4 hold OI points, and the index must be decoded with the
  // matching type.
  if (k == 1) {
    Db_bp_from_bpidx(&a, PT_SI, bp);
    return a.kind != BPK_CTL;
  }
  Db_bp_from_bpidx(&a, PT_OI, bp);
  if (a.kind == BPK_CTL) return 0;
  const v_fld* f = edit_state.global_v_fld;
  // An invalid point is refused only for the field that shows digi_value_type; other fields of the
  // row still pass.
  return !(a.kind == BPK_INVALID && f && f->pnum == digi_value_type);
}
uint8_t Monitor_gn_bdpt_not(int) { return !Is(VIF_Monitor_gn_bdpt); }
uint8_t Is_conv_store(int) { return 0; }
uint8_t Isnt_conv_store(int) { return 1; }
uint8_t Need_alarm_routing_pagedown(int) { return 1; }
// The context is kept for the assignment list, as the list builders keep it;
// the screen's own list stays as it is.
uint8_t Is_gas_valve_bdpt_configed(int) {
  // The length is that of local_dim, so cur_dim must be at least as large.
  std::memcpy(screen_state.local_dim, edit_state.cur_dim, sizeof screen_state.local_dim);
  return Db_checkbp(hvht_gas_valve_vo, IDX_CTX, screen_state.local_dim) != 0;
}
uint8_t lennox_VAV_info(int) { return Hvac_value(70) != 0; }
uint8_t lennox_dehumid_info(int) { return Hvac_value(71) != 0; }
uint8_t lennox_co2_info(int) { return Hvac_value(72) != 0; }
uint8_t lennox_sec_heat_info(int) { return Hvac_value(73) != 0; }
uint8_t lennox_exh_fan_info(int) { return Hvac_value(74) != 0; }
uint8_t lennox_supply_fan(int) { return Hvac_value(28) > 1; }
uint8_t gn_import_si_point(int) {
  const int d = Hvac_node();
  // A node of 0 means that there is no device and must not be used as an index.
  return d != 0 && Db_getval(octl_generic_si_bdpt, d, Row_k()) != 0;
}
uint8_t gn_import_oi_point(int) {
  const int d = Hvac_node();
  return d != 0 && Db_getval(octl_generic_oi_bdpt, d, Row_k()) != 0;
}
uint8_t Is_not_build_option_0(int) {
  // Both 0 and 255 count as no option.
  const int32_t v = Db_getval(syst_Velkor_hardware_info);
  return v != 0 && v != 255;
}
uint8_t Any_rtc(int) {
  for (int i = 1; i <= DIM_OCTL; i++)
    if (Db_getval(rtc_addr, i) != 0) return 1;
  return 0;
}
uint8_t Carrier_UPC_PE_info(int) { return Hvac_value(77) != 0; }
uint8_t Carrier_UPC_IAQ_info(int) { return Hvac_value(81) != 0; }
uint8_t Carrier_UPC_Econ_info(int) { return Hvac_value(60) != 0; }
uint8_t Carrier_UPC_HMZR_info(int) { return Hvac_value(67) != 0; }
uint8_t Carrier_UPC_Fan_info(int) { return Hvac_value(86) != 0; }
uint8_t Carrier_UPC_RAT_info(int) { return Hvac_value(85) != 0; }
uint8_t Carrier_UPC_Heat_info(int) {
  // A value of 1 shows row 17 only, 2 shows rows 17 and 18, and any other value shows neither.
  const int32_t v = Hvac_value(84), row = Fld_o();
  if (v == 0) return 0;
  if (row == 17) return v == 1 || v == 2;
  if (row == 18) return v == 2;
  return 0;
}
uint8_t Carrier_UPC_circuits_info(int) {
  // The rows fall into two sets: the first passes for a value of 2 or 3, the second for 3 only.
  // With a value of 2, row 5 passes and row 6 fails.
  const int32_t v = Hvac_value(82);
  switch (Fld_o()) {
    case 5:
    case 8:
    case 11:
    case 14:
    case 22:
    case 23: return v == 2 || v == 3;
    case 6:
    case 9:
    case 12:
    case 15:
    case 24:
    case 25: return v == 3;
    default: return 0;
  }
}
uint8_t Carrier_UPC_comp_info(int) { return Hvac_value(83) == 2; }
uint8_t check_invalid_io_setup(int) {
  // Each call refills its list and leaves the count in entry 1, so both must run before the sum
  // below. Whatever list_mmi_bp and list_bpindex held before is overwritten, including the entries
  // that Monitor_gn_bdpt reads.
  Collect_suspicious(PT_SI, dbsy_anlg_si_bdpt_num, list_mmi_bp, 20);
  Collect_suspicious(PT_OI, dbsy_digi_oi_bdpt_num, list_bpindex, 4);
  return Db_getval(list_mmi_bp, 1) + Db_getval(list_bpindex, 1) != 0;
}
uint8_t Lennox_econ_enabled(int) {
  if (Hvac_value(75) != 0) {
    // The page link is handled on both outcomes: set here, and cleared below so that no earlier
    // link survives when parameter 75 is 0.
    Set_next_page(Screen_moi(SCR_02_1073));
    return 1;
  }
  Clear_next_page();
  return 0;
}
// Shares parameter 77 with Carrier_UPC_PE_info, so a change to that condition changes this one
// too.
uint8_t Lennox_econ_temp_lockout(int) { return Call_vis_func(VIF_Carrier_UPC_PE_info); }
uint8_t Lennox_econ_dew_lockout(int) { return Hvac_value(80) != 0; }
uint8_t Is_unique_condenser_outside_temp(int) {
  return Db_getval(rfcd_use_unique_outside_temp, edit_state.cur_dim[DK_RK]) != 0;
}
