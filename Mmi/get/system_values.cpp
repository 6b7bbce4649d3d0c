// Values many screens share: unit symbols and labels, page and item numbers
// woven into texts, times and dates, versions, adjusted values, login
// fields, the start screen, the units of the store and the modem and serial
// logs.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/time_text.h"

namespace {

// Null when no field is being handled; the getters here test it before they use the field.
const v_fld* Fld() { return edit_state.global_v_fld; }
// Reads a parameter with its indexes taken from the current context.
int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, edit_state.cur_dim); }
const char* Unit_text(int code) { return Get_list_phrase(LIS_UNITS, code); }
const char* Fld_phrase() { return Fld() ? Get_phrase(Fld()->phrase) : ""; }

void Date_time_text(uint32_t secs) {
  date_time dt{};
  Date_of_secs(&dt, secs);
  char t[DATE_TEXT_SIZE];
  Format_date_time(t, &dt, 17, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Set_fld_text(t);
}

// The time and date of a log entry in the unit's formats (as the alarm
// log shows them): "hh:mmAM" or "hh:mm  ", "mm/dd/yy" or "dd/mm/yy".
void Log_time(char* out, size_t n, uint32_t secs) {
  date_time dt{};
  Date_of_secs(&dt, secs);
  Log_time_text(out, n, &dt, Db_getval(syst_mmiunits_time));
}
void Log_date(char* out, size_t n, uint32_t secs) {
  date_time dt{};
  Date_of_secs(&dt, secs);
  Log_date_text(out, n, &dt, Db_getval(syst_mmiunits_date));
}

// Row r of a log ring of 1000 slots (0 the newest), at most count steps back.
// The rows are items 1.. as the log's row condition counts them (count >=
// item), so a log of n entries shows n rows.
void Log_row(int channel, int list, int last_status) {
  const int32_t count = Db_getval(comi_count, channel);
  int32_t slot = Db_getval(comi_cursor, channel) - 1;
  if (slot < 0) slot += 1000;
  const int32_t r = Fld_item() - 1;
  // Steps back one slot per row: with cursor 2, item 4 goes from slot 1 over 0 and 999 to 998. The
  // count bounds the walk, so a large item number cannot run on past the entries.
  for (int32_t i = 0; i < r && i < count; i++) slot = slot == 0 ? 999 : slot - 1;
  if (slot < 0 || slot > 999) slot = 0;  // a cursor outside the ring
  // Slots count from 0 here, the log parameters from 1.
  const uint32_t secs = static_cast<uint32_t>(Db_getval(comi_secs, channel, slot + 1));
  int status = Db_getval(comi_stat, channel, slot + 1);
  // A status beyond the channel's phrase list is shown as entry 0, so no phrase outside the list
  // is asked for.
  if (status < 0 || status > last_status) status = 0;
  char d[24], t[24];
  Log_date(d, sizeof d, secs);
  Log_time(t, sizeof t, secs);
  Fld_printf("%s %s  %s", d, t, Get_list_phrase(list, status));
}

// Texts by bit number, for a set bit here and for a clear one in HALVO_CLEAR. Both tables must
// keep the same order, as Get_Halvo_status uses one index for the two.
constexpr const char* HALVO_SET[4] = {"Drive Tripped", "Warning", "Running", "Manual"};
constexpr const char* HALVO_CLEAR[4] = {"No Fault", "No Warning", "Not Running", "Auto"};
constexpr const char* HALVO_WARNING[16] = {
    "Current Limit",       "No Motor",      "Reference Fault",       "Motor Temp Limit",
    "Inverter Temp Limit", "Frequency Low", "Frequency High",        "Current Low",
    "Current High",        "EEPROM Fault",  "24V Supply Fault",      "Inverter Over Current",
    "Voltage High",        "Voltage Low",   "Inverter Over Voltage", "Inverter Under Voltage"};

}  // namespace

// ---- unit symbols and labels ----------------------------------------------------
void Get_temp_symbol(int) { Set_fld_text(Unit_text(Units_selected(VK_F2DEGF))); }
void Get_press_symbol(int) { Set_fld_text(Unit_text(Units_selected(VK_F2PSI))); }

void Target_psi_or_deg_F(int id) {
  // Sensor types 1 and 4 are given the pressure unit, the others the temperature unit.
  const int32_t s = Ctx(rfcd_cntl_sensor_type);
  if (s == 1 || s == 4) Get_press_symbol(id);
  else Get_temp_symbol(id);
}

void Get_units_index(int id) {
  Get_mmi_fld(id);
  // The values 1 and 3 stand for the pressure and temperature unit settings and are replaced by
  // them; other values stay. The else matters: a pressure setting that happens to be 3 must not be
  // replaced a second time.
  if (edit_state.fld_val_buf.value == 1)
    edit_state.fld_val_buf.value = Db_getval(syst_mmiunits_pres);
  else if (edit_state.fld_val_buf.value == 3)
    edit_state.fld_val_buf.value = Db_getval(syst_mmiunits_temp);
}

// Asks the database for the unit of the field's own parameter at the row shown, so the label
// follows the units selected for that value.
void Get_units_label(int) {
  if (!Fld()) return;
  const fld_ix ix = Ix_row(Fld_row());
  Set_fld_text(Unit_text(Db_units_of_v(nullptr, Fld()->pnum, ix.a, ix.n)));
}

void Get_bp_units_label(int) {
  if (!Fld()) return;
  const int32_t r = Fld_row();
  int code = 0;
  // Element 1 of the list holds its length and the entries start at element 2, so row r is read
  // from r + 1. Rows past the end keep unit code 0.
  if (r <= Db_getval(list_mmi_bp, 1))
    code = Db_units_of(nullptr, Fld()->pnum, IDX_BPINDEX, Db_getval(list_mmi_bp, r + 1));
  Set_fld_text(Unit_text(code));
}

// ---- page and item numbers --------------------------------------------------------
void Get_page_num(int) { Fld_printf("%d", screen_state.page_num); }
void Get_page_num_minus_1(int) { Fld_printf("%d", screen_state.page_num - 1); }
void Get_page_num_in_string(int) { Fld_phrase_format(Fld_phrase(), screen_state.page_num); }
// The field's o is subtracted from the page, so screens whose numbered pages start later can still
// count from 1: page 5 with o 2 gives 3.
void Get_str_and_page_minus_ovrd(int) {
  Fld_phrase_format(Fld_phrase(), screen_state.page_num - Fld_o());
}
void Get_override_num_with_page(int) { Fld_phrase_format(Fld_phrase(), Fld_item()); }
void Get_comp_num_in_string(int) { Fld_printf("%d", edit_state.cur_dim[DK_RK]); }

void Get_compressor_num_in_string(int) {
  // The phrase is constant text, so the number is put into a copy. The first X is replaced by one
  // digit: page 3 puts "3" in its place.
  char t[sizeof edit_state.fld_val_buf.text];
  snprintf(t, sizeof t, "%s", Fld_phrase());
  char* x = strchr(t, 'X');
  if (x) *x = static_cast<char>('0' + screen_state.page_num);
  Set_fld_text(t);
}

// ---- times and dates --------------------------------------------------------------
void Get_hour(int id) {
  Get_mmi_fld(id);
  edit_state.fld_val_buf.value /= 60;
}
void Get_min(int id) {
  Get_mmi_fld(id);
  edit_state.fld_val_buf.value %= 60;
  Fld_printf("%02d", edit_state.fld_val_buf.value);
}
void Get_min_in_h_and_min(int id) {
  Get_mmi_fld(id);
  // 135 is shown as " 2:15".
  Fld_printf("%2d:%02d", edit_state.fld_val_buf.value / 60, edit_state.fld_val_buf.value % 60);
}
void Get_date_time_from_secs_since_1970(int id) {
  Get_mmi_fld(id);
  Date_time_text(static_cast<uint32_t>(edit_state.fld_val_buf.value));
}
// Picks the node map that fits the meter type, then leaves the reading to the getter above. The
// index must be set first because the read goes through the field; it stays set in the field
// afterwards.
void Get_date_time_from_secs(int id) {
  if (!edit_state.global_v_fld) return;
  // The node's parameter is read through the meter's node map: the map
  // itself, not the node it names, is the field's first index.
  const bool meter = Call_vis_func(VIF_This_emon_is_not_generic);
  edit_state.global_v_fld->bnum = static_cast<uint16_t>(meter ? emon_addr : emgn_addr);
  Get_date_time_from_secs_since_1970(id);
}

void Get_time_remaining_in_override(int) {
  const int32_t o = Fld_o();
  const int32_t k = Db_getval(movr_oi_index, o);
  // An override without an input has index 0 and counts as off. The time is shown when the input
  // is on and the timed override is enabled.
  const bool on = k > 0 && Db_getval(digi_current_value, IDX_BPINDEX, k) != 0;
  if (on && Db_getval(movr_timed_override_enable, o)) {
    // Remaining seconds as hours, minutes and seconds: 3725 gives 01:02:05.
    const int32_t s = Db_getval(movr_timer_remaining, o);
    Fld_printf("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  } else {
    Set_fld_text("N/A");
  }
}

// ---- versions ---------------------------------------------------------------------
void Get_octl_version(int id) {
  Get_mmi_fld(id);
  // The text is copied first because the placeholder on the next line overwrites the same buffer.
  // That placeholder stays if no version is recognised.
  char copy[41];
  snprintf(copy, sizeof copy, "%.40s", edit_state.fld_val_buf.text);
  Set_fld_text("v?.??");
  const int len = static_cast<int>(strlen(copy));
  if (len == 0 || len >= Db_parm_info(10, Fld() ? Fld()->pnum : 0)) return;
  int i = len - 1, dots = 0;
  // Searches backwards for a space or the second dot, so that at most the last two numbers remain:
  // "1.2.34" stops at the first dot and leaves "2.34".
  for (; i >= 0; i--) {
    if (copy[i] == ' ') break;
    if (copy[i] == '.' && ++dots == 2) break;
  }
  // Text without a separator ends the search at -1 and keeps the placeholder, as does a tail
  // longer than five characters.
  if (i > 0 && len - 1 - i <= 5) Fld_printf("v%s", copy + i + 1);
}

void Get_solvo_version(int id) {
  Get_mmi_fld(id);
  // The number holds the major version in the hundreds: 205 is shown as v2.05.
  Fld_printf("v%d.%02d", edit_state.fld_val_buf.value / 100, edit_state.fld_val_buf.value % 100);
}

// Shows DB_VERSION in its decoded text form; the field's parameter is not read.
void Get_sram_version(int) {
  db_version v{};
  Db_version_decode(&v, DB_VERSION, -1);
  Set_fld_text(v.text);
}

// ---- adjusted values ---------------------------------------------------------------
void Get_mmi_fld_ignoring_override(int id) {
  if (!edit_state.global_v_fld) return;
  // The field's o is set to 0 for the length of the read and then put back, because the field
  // record is shared with the code that runs after this getter.
  const uint16_t o = edit_state.global_v_fld->o;
  edit_state.global_v_fld->o = 0;
  Get_mmi_fld(id);
  edit_state.global_v_fld->o = o;
}

void Get_digital_state(int id) {
  Get_mmi_fld(id);
  const int32_t b = Fld() ? Fld()->bnum : 0;
  // An override adds 2 to the state, so off and on become 2 and 3 and one phrase list can tell all
  // four apart.
  if (Db_getval(digi_override_status, b, IDX_CTX, edit_state.cur_dim))
    edit_state.fld_val_buf.value += 2;
}

void Get_byte_add_one(int id) {
  Get_mmi_fld(id);
  edit_state.fld_val_buf.value += 1;
}

void Get_emon_selected_for_demand(int) { Call_get_func(GEF_Get_max_of_value_and_one); }

void Get_cur_DIM_SG(int) { Set_fld_int(edit_state.cur_dim[DK_SG], true); }

namespace {

// The field's parameter read with the context (o names a bit, not a row).
void Read_without_o() {
  if (!Fld()) return;
  Read_by_type(Fld()->pnum, Ix_ctx());
}
bool Bit_o_set() {
  const int32_t o = Fld_o();
  // The cast to unsigned makes bit 31 readable like the others. Numbers from 32 up count as not
  // set, since shifting by them is undefined.
  return o < 32 && ((static_cast<uint32_t>(edit_state.fld_val_buf.value) >> o) & 1);
}

}  // namespace

void Get_Bitzer_status(int) {
  Read_without_o();
  // The whole status word is in the buffer until this line cuts it down to the one bit.
  edit_state.fld_val_buf.value = Bit_o_set() ? 1 : 0;
}

void Get_Halvo_status(int) {
  Read_without_o();
  // The bit must be taken before the value is overwritten with o below, as Bit_o_set reads the
  // same buffer.
  const bool set = Bit_o_set();
  const int32_t o = Fld_o();
  edit_state.fld_val_buf.value = o;
  Set_fld_text(o < 4 ? (set ? HALVO_SET[o] : HALVO_CLEAR[o]) : "");
}

void Get_Halvo_warning(int) {
  Read_without_o();
  const bool set = Bit_o_set();
  const int32_t o = Fld_o();
  edit_state.fld_val_buf.value = o;
  // A clear bit shows dashes whatever its number; a set bit from 16 up has no text and shows
  // empty.
  Set_fld_text(!set ? "--------------------" : o < 16 ? HALVO_WARNING[o] : "");
}

// ---- login fields ----------------------------------------------------------------------
void Get_account_code(int) {
  const int32_t o = Fld_o();
  Set_fld_int(
      Db_getval(syst_acct_codes, o / 10, o % 10 + Get_page_index() * screen_state.flds_per_page),
      true);
}

void Get_view_code_entered(int) {
  edit_state.fld_val_buf.value = screen_state.view_code_entered;
  edit_state.fld_val_buf.kind = KIND_INT;
  // The mask is set in the field itself, so it takes effect for whatever code goes on to use the
  // field after this getter.
  if (edit_state.global_v_fld) edit_state.global_v_fld->token = TKN_MASKED;
}

// The stored view code: like the access codes, never shown in the clear.
void Get_view_password(int) {
  Set_fld_int(Db_getval(syst_auth_view_password), true);
  if (edit_state.global_v_fld) edit_state.global_v_fld->token = TKN_MASKED;
}

// ---- start screen ----------------------------------------------------------------------
void Get_start_screen(int) {
  static const int names[7] = {FPH_Main_Menu,     FPH_HVAC,   FPH_Lighting,   FPH_List_Points,
                               FPH_Evap_Overview, FPH_Alarms, FPH_User_Screen};
  const int32_t v = Db_getval(syst_main_screen);
  // The number is set first; a choice that matches neither a fixed screen nor a suction group gets
  // no name from this function.
  Set_fld_int(v, true);
  if (v >= 0 && v <= 6) {
    Set_fld_text(Get_phrase(names[v]));
    return;
  }
  // The numbering of the start-screen choice: 7 the first suction group in
  // rack order, 8 the second, ...
  int k = 7;
  const int racks = Db_getval(refr_num_of_racks);
  // Racks may have gaps, so the existing ones are counted and the search ends once all are seen.
  // If rack 1 has two groups, rack 2 is absent and rack 3 has one, choice 9 is the group of rack
  // 3.
  for (int rk = 1, seen = 0; rk <= 5 && seen < racks; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    seen++;
    const int n = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    // k advances with each group and carries on from rack to rack.
    for (int j = 1; j <= n && j <= 5; j++, k++) {
      if (k != v) continue;
      char t[41] = "";
      Db_gets(t, rfsg_name, Db_getval(refr_sctn_grp_index, rk, j));
      Set_fld_text(t);
      return;
    }
  }
}

// ---- units of the store, demand, modem and logs ------------------------------------
void Get_host_comm_QX_count(int) { edit_state.fld_val_buf.value = Db_getval(syst_num_of_velkors); }

namespace {
// One word per unit: the low seven bits are the address and bit 7 is the status, so 0x85 is
// address 5 with status 1. Pages count from 1 here, hence the subtraction.
int32_t Velkor_row() {
  return Db_getval(syst_address_of_velkor,
                   (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o());
}
}  // namespace

void Get_host_comm_QX_address(int) { edit_state.fld_val_buf.value = Velkor_row() & 0x7F; }
void Get_host_comm_QX_status(int) { edit_state.fld_val_buf.value = (Velkor_row() >> 7) & 1; }
void Get_dem_lim_level(int) {
  // Unit addresses start at 0 and the parameter's index at 1. The mask drops bit 7 and keeps the
  // step number.
  edit_state.fld_val_buf.value = Db_getval(dlim_current_step, this_QX_addr + 1) & 0x7F;
}

void Modem_detected(int) {
  const int32_t m = Db_getval(comm_modem_mode);
  // Modes 0, 11, 13 and 14 read as still initialising and mode 1 as no modem; any other mode
  // counts as detected.
  Set_fld_text(m == 0 || m == 11 || m == 13 || m == 14 ? "Init" : m == 1 ? "No" : "Yes");
}

void Get_modem_stats(int) { Set_fld_text(" "); }
// The last argument is the highest status with a phrase in the list; it must grow along with that
// list.
void Get_modem_log_str(int) { Log_row(1, LIS_MODEM_INFO, 19); }
void Get_RS232_log_str(int) { Log_row(2, LIS_RS232_INFO, 6); }

// ---- phone and network names ------------------------------------------------------------
void Get_net_name_or_address(int) {
  const int32_t o = Fld_o();
  char t[41] = "";
  Db_gets(t, comm_phone_name, o);
  // The number stands in when the entry has no name.
  if (!t[0]) Db_gets(t, comm_phone_number, o);
  Set_fld_text(t);
}

void Get_phone_name_or_number(int id) {
  const int32_t o = Fld_o();
  // Entries above 3 are e-mail ones, numbered from 1 again: o of 5 is e-mail entry 2. The first of
  // its five recipients that is filled in is shown.
  if (o > 3) {
    for (int k = 1; k <= 5; k++) {
      char t[48] = "";
      Db_gets(t, acfg_email_send_to, o - 3, k);
      if (!t[0]) continue;
      // The part before the @ is shown, or the whole text if there is none.
      char* at = strchr(t, '@');
      if (at) *at = '\0';
      Set_fld_text(t);
      return;
    }
    // With no recipient and an Ethernet type of 0 the field is left as it was; otherwise the phone
    // name or number is used.
    if (Db_getval(comm_ethernet_type, o) == 0) return;
  }
  Get_net_name_or_address(id);
}

void Get_auth_code_entered(int) {
  const int32_t o = Fld_o();
  // Three codes are held, for o 0 to 2. Other numbers show 0 and do not read past the array.
  Set_fld_int(o >= 0 && o < 3 ? screen_state.lists.auth_code_entered[o] : 0, true);
  if (edit_state.global_v_fld) edit_state.global_v_fld->token = TKN_MASKED;
}
