// Values of the HVAC controllers and vendor units: the CT controllers' status,
// outputs, temperatures and input channels, the rooftop controller's filter
// timers, dehumidify targets and damper lockouts, and the Carrier, Munters
// and Lennox units and import points of generic HVAC devices.
#include <cstdint>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/hvac_units.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"

namespace {

// The largest signed 16-bit number marks a missing reading in the temperature records; S16 passes
// it through unchanged, so it has to be tested before scaling.
constexpr int32_t NO_VALUE = 0x7FFF;
// The generic devices' value text (with units and stale mark), a function of
// the generic device screens; by its stated id.
constexpr int GET_GENERIC_VALUE = 5623;

int32_t Unit() { return edit_state.cur_dim[DK_AH]; }
fld_val_rec& Buf() { return edit_state.fld_val_buf; }
const int32_t* Ctx() { return edit_state.cur_dim; }

// A failed lookup and a map entry without a point both end as 0, which callers treat as having no
// node.
int Node_of(int32_t map, int32_t a) {
  bp_addr n{};
  if (Db_getbpaddr(&n, map, a) != DB_AOK) return 0;
  return n.bpidx;
}
// The CT controller of the context's air handler (0 without one).
int Ct_node() { return Node_of(hvac_ct_addr, Unit()); }

// N is taken from the caller's array, so the array's size must fit the record being read. The
// record is cleared before the read, and false covers both a missing controller and a failed read;
// callers then show a placeholder or leave the field alone.
template <size_t N>
bool Ct_record(int32_t pnum, uint8_t (&rec)[N]) {
  const int node = Ct_node();
  memset(rec, 0, N);
  return node != 0 && Db_geta(rec, pnum, IDX_BPINDEX, node) >= 0;
}
int16_t S16(const uint8_t* r, int at) { return static_cast<int16_t>(r[at] | (r[at + 1] << 8)); }
// Bytes 2 to 4 of the status record become one 24-bit word, byte 2 lowest. The masks and bit
// numbers used with it refer to this layout.
uint32_t Mode_flags(const uint8_t* st) { return st[2] | (st[3] << 8) | (st[4] << 16); }
// Outputs are packed eight to a byte, three bytes per set, so output 13 of the set starting at
// byte 6 is bit 5 of byte 7. The limit of 24 keeps the index inside the set.
bool Output_bit(const uint8_t* st, int first, int j) {
  return j >= 0 && j < 24 && (st[first + j / 8] >> (j % 8) & 1) != 0;
}
void Phrase(int id) { Set_fld_text(Get_phrase(id)); }

// A temperature in tenths of °F as shown: "n/a" without a value.
void Show_tenths_temp(int32_t v) {
  if (v == NO_VALUE) return Set_fld_text("n/a");
  Fld_printf("%4.1f", static_cast<double>(Units_to_display(v / 10.0f, VK_F2DEGF)));
}

// The generic device of the context: the node of the air handler's device,
// else the context's node.
int Generic_node() {
  const int n = Node_of(hvgn_addr, Unit());
  return n ? n : edit_state.cur_dim[DK_OCTL];
}
int32_t P(int node, int32_t k) { return Db_getval(octl_generic_value, node, k); }
// Alarm text a (from 1) of the node's description; empty outside its texts.
const char* Alarm_text(int node, int32_t a) {
  const int32_t d = Db_getval(octl_generic_file_idx, node);
  // Slot numbers count from 1, as do alarm numbers, so both are lowered by one after their checks.
  // The alarm number is tested against the description's own count and against the array size.
  if (d < 1 || d > DEV_SLOTS) return "";
  const device_desc_slot& s = device_slots[d - 1];
  if (a < 1 || a > s.alarm_count || a > DEV_ALARMS) return "";
  return s.work_alarm_text[a - 1];
}

// The generic value of the field (text with units), by its own function.
void Generic_value() { Call_get_func(GET_GENERIC_VALUE); }

}  // namespace

// ---- CT controllers --------------------------------------------------------------
void Get_ZEVOZ_current_status(int) {
  // The status record holds a number in bytes 0 and 1, mode flags in 2 to 4, sets of output bits
  // at 6, 9, 12 and 15, and fault bits in 20. The output methods below read the same record, so a
  // change to its layout touches them too.
  uint8_t st[24];
  if (!Ct_record(hvac_ct_nvostatus, st)) return Set_fld_text("?");
  const uint32_t f = Mode_flags(st);
  const uint8_t g = st[20];
  switch (Fld_o()) {
    case 1:
      // Several flags may be set at once, and the order of the tests decides which is named: 4
      // together with 1 reads as dehumidify, not cooling.
      if (f & 4) return Phrase(FPH_Dehumidify);
      if (f & 3) return Phrase(FPH_Cooling);
      if (f & 0x18) return Phrase(FPH_Heat);
      if (f & 0x20) return Phrase(FPH_Fan);
      if (f & 0x2000) return Phrase(FPH_HR_flush);
      return Phrase(FPH_Off);
    case 2: {
      // Both inputs start at 0, so one that delivers nothing counts as inactive.
      uint8_t fire = 0, loss = 0;
      Db_cgetb(&fire, digi_current_value, hvac_mntr_fire);
      Db_cgetb(&loss, digi_current_value, hvac_mntr_phloss, Unit());
      // A fire or phase loss is reported either by the controller's own bit or by the monitored
      // input, but the input counts only where the unit's shutdown on it is enabled. The first
      // match wins, so fire hides the others.
      if ((g & 0x20) || (Db_getval(hvfn_shtdwn_on_fire_alarm, Unit()) && fire))
        return Phrase(FPH_Fire);
      if ((g & 0x08) || (Db_getval(hvac_shtdwn_phloss_enabl, Unit()) && loss))
        return Phrase(FPH_Phase_Loss);
      if (g & 0x04) return Phrase(FPH_No_Airflow);
      if (g & 0x01) return Phrase(FPH_High_Temp);
      if (g & 0x02) return Phrase(FPH_Low_Temp);
      if (g & 0x10) return Phrase(FPH_Inv_Fault);
      return Phrase(FPH_None);
    }
    case 3: return Fld_printf("%d", st[0] | (st[1] << 8));
    case 8: return Fld_printf("%d", st[18] & 0x7F);
    case 9: return Fld_printf("%d", st[19] & 0x7F);
    default: return Set_fld_text("?");
  }
}

void Get_ZEVOZ_output_override(int) {
  uint8_t st[24];
  if (!Ct_record(hvac_ct_nvostatus, st)) return;
  const int j = Fld_o() - 1;
  int32_t v = 0;
  // The set at byte 15 outranks the one at byte 9. For the latter, the matching bit at byte 12
  // chooses between 1 and 2. An output in neither set gives 0.
  if (Output_bit(st, 15, j)) v = 3;
  else if (Output_bit(st, 9, j)) v = Output_bit(st, 12, j) ? 1 : 2;
  Set_fld_int(v, true);
}

// An output's state: "O" forced or overridden, its stage number within its
// group while on ("f" for a heat-reclaim stage while flushing), "k" while its
// group is locked, else "-".
void Get_ZEVOZ_output_status(int) {
  // The question mark is written first so that the early returns below leave it in the field.
  Set_fld_text("?");
  uint8_t st[24];
  if (!Ct_record(hvac_ct_nvostatus, st)) return;
  const int j = Fld_o() - 1;
  if (j < 0 || j > 22) return;
  const uint32_t f = Mode_flags(st);
  // This comes before the on/off test, so a forced output shows its letter even while it is
  // running.
  if (Output_bit(st, 15, j) || Output_bit(st, 9, j)) return Set_fld_text("O");
  if (Output_bit(st, 6, j)) {
    // The outputs fall into groups, and n restarts at 1 in each: j = 8 is stage 2 of the group 7
    // to 12, and j = 18 is stage 2 of the group 17 to 20. Outputs 1 to 6 already carry their stage
    // number.
    int n = j;
    if (j >= 21) n = j - 20;
    else if (j >= 17) n = j - 16;
    else if (j >= 13) {
      if (f & 0x2000) return Set_fld_text("f");
      n = j - 12;
    } else if (j >= 7) n = j - 6;
    else if (j == 0) n = 1;
    return Fld_printf("%d", n);
  }
  // Flag bits 6 to 10 are the locks of the groups, in the same order as above. Outputs 21 and 22
  // have none, so bit stays -1, and the test for it below prevents a shift by a negative count.
  int bit = -1;
  if (j == 0) bit = 6;
  else if (j <= 6) bit = 7;
  else if (j <= 12) bit = 8;
  else if (j <= 16) bit = 9;
  else if (j <= 20) bit = 10;
  Set_fld_text(bit >= 0 && (f >> bit & 1) ? "k" : "-");
}

void Get_ZEVOZ_current_temps(int) {
  uint8_t t[19];
  if (!Ct_record(hvac_ct_nvotemps, t)) return Set_fld_text("*");
  // Each field number selects the byte offset of one 16-bit temperature; numbers without a reading
  // get the asterisk.
  int at;
  switch (Fld_o()) {
    case 2: at = 6; break;
    case 7: at = 12; break;
    case 12: at = 2; break;
    case 13: at = 8; break;
    case 14: at = 4; break;
    case 41: at = 0; break;
    default: return Set_fld_text("*");
  }
  Show_tenths_temp(S16(t, at));
}

void Get_ZEVOZ_channel_type(int) {
  // The field number is a configuration type, not a channel. It is mapped to the channel assigned
  // to it, and 0 means none is assigned.
  const int32_t c = Db_getval(hvac_ct_chan_for_cfg_type, Unit(), Fld_o());
  Set_fld_int(c ? Db_getval(hvac_ct_channel_type, Unit(), c) : 0, true);
}

void Get_ZEVOZ_current_channels(int) {
  uint8_t r[31];
  if (!Ct_record(hvac_ct_nvochanvals, r)) return Set_fld_text("*");
  const int32_t o = Fld_o();
  int32_t v;
  if (o >= 1 && o <= 11) {
    // Fields 1 to 11 are consecutive 16-bit values, so field 3 is read from bytes 4 and 5.
    v = S16(r, 2 * (o - 1));
  } else if (o == 13 || o == 14) {
    // Fields 13 and 14 have two sources. The one at 22 and 24 is used as it stands, while the one
    // at 26 and 28 is in tenths and is reduced to whole numbers to match. A dewpoint is scaled up
    // again below, so 55 becomes 550 and prints as 55.0 °F.
    if (Call_vis_func(VIF_Zevoz_dp_channel_type)) {
      v = S16(r, o == 13 ? 22 : 24);
    } else {
      v = S16(r, o == 13 ? 26 : 28) / 10;
    }
    if (Call_vis_func(VIF_Zevoz_rh_channel_type)) return Fld_printf("%d", v);
    v *= 10;  // a dewpoint: shown as a temperature
  } else if (o >= 15 && o <= 19) {
    // The bit order is not ascending: field 17 tests 8 and field 18 tests 4, so the table cannot
    // be replaced by a shift.
    static const uint8_t bits[] = {1, 2, 8, 4, 16};
    return Phrase(r[30] & bits[o - 15] ? FPH_Open : FPH_Closed);
  } else {
    return Set_fld_text("*");
  }
  // The accepted range is -40.0 to 150.0 °F in tenths, tested before conversion so that it does
  // not depend on the display unit. It also rejects the missing-reading value 0x7FFF.
  if (v < -400 || v > 1500) return Set_fld_text("n/a");
  Fld_printf("%4.1f", static_cast<double>(Units_to_display(v / 10.0f, VK_F2DEGF)));
}

void Get_ZEVOZ_channel_offsets(int) {
  const int32_t o = Fld_o();
  const int32_t c = Db_getval(hvac_ct_chan_for_cfg_type, Unit(), o);
  if (c == 0) {
    Set_fld_float(&Buf(), 0.0f);
    Buf().kind = KIND_FLOAT;
    Buf().min = -32768;
    return;
  }
  // A humidity offset has no temperature unit, so the raw integer goes into the buffer; the
  // remaining offsets go through Get_mmi_float.
  if ((o == 13 || o == 14) && Call_vis_func(VIF_Zevoz_rh_humidity_snsr_type)) {
    int32_t raw = 0;
    Db_geti(&raw, hvac_ct_chan_offsets, Unit(), c);
    Buf().value = raw;
    Buf().kind = KIND_INT;
    Buf().min = INT32_MIN;
    return;
  }
  Get_mmi_float(hvac_ct_chan_offsets, Unit(), c);
}

// The temperature of the CT (or Carrier) unit on list row r.
namespace {
void List_unit_temp(bool carrier) {
  // Rows count from 0 across pages, while the list counts from 1. With 10 fields per page, field 2
  // on page 1 is row 12 and reads entry 13.
  const int32_t r = Fld_o() + Get_page_index() * screen_state.flds_per_page;
  const int32_t n = Db_getval(list_mmi_bp, r + 1);
  if (n == 0) return Set_fld_text("*    ");
  float t;
  if (carrier) {
    t = Db_getfval(hvcr_nvospacetemp, n);
  } else {
    uint8_t rec[19] = {};
    Db_geta(rec, hvac_ct_nvotemps, IDX_BPINDEX, n);
    // This is the same pair of bytes that Get_ZEVOZ_current_temps shows for its field 2.
    t = S16(rec, 6) / 10.0f;
  }
  Fld_printf("%4.1f%s ", static_cast<double>(Units_to_display(t, VK_F2DEGF)),
             Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)));
}
}  // namespace
void Get_zevoz_temp(int) { List_unit_temp(false); }
void Get_carrier_temp(int) { List_unit_temp(true); }

void Get_carrier_status(int) {
  const int32_t o = Fld_o();
  if (o < 1 || o > 12) return;
  // The general getter has to run first, because the value tested below is taken from the buffer
  // it fills.
  Call_get_func(GEF_Get_mmi_fld_ignoring_override);
  const float v = Fld_float(Buf());
  if (v >= 3276.0f) return Phrase(FPH_N_A);
  Fld_printf("%5.1f", static_cast<double>(v));
}

// ---- rooftop controller ------------------------------------------------------------
namespace {
// Takes seconds and drops the remainder below a minute: 3725 shows as 1:02.
void Hours_minutes(int32_t s) {
  Buf().kind = KIND_TEXT;
  Fld_printf("%d:%02d", s / 3600, s % 3600 / 60);
}
// The setback applies when the manager override is off, the unit has it enabled and the controller
// reports it active. Both target methods below share this test so that they switch together.
bool Rtc_setback() {
  return Db_getval(hvac_manager_override, IDX_CTX, Ctx()) == 0 &&
         Db_getval(hvdh_nsetbk_enable, IDX_CTX, Ctx()) != 0 &&
         Db_getval(wkrt_night_setback_status) != 0;
}
}  // namespace
void Get_RTC_elapse_filter(int) { Hours_minutes(Db_getval(wkrt_filter_timer_total)); }
void Get_RTC_runtime_filter(int) { Hours_minutes(Db_getval(wkrt_filter_timer_runtime)); }
void Get_RTC_dehum_nsbk_ofs(int) { Set_fld_int(Db_getval(wkrt_dehum_night_setback) / 10, true); }
void Get_RTC_dehum_target_RH(int) {
  // The configured target must be in the buffer before the setback offset is added to it;
  // reversed, the getter would overwrite the sum.
  Get_mmi_fld(GEF_Get_mmi_fld);
  if (Rtc_setback()) Buf().value += Db_getval(hvdh_humid_nsetbk_offset, Unit());
}
void Get_RTC_dehum_target_DP(int) {
  Get_mmi_fld(GEF_Get_mmi_fld);
  if (!Rtc_setback()) return;
  // The offset is converted under VK_F2DEGFD, the kind for differences, because it is added to a
  // target; VK_F2DEGF would bring in the 32 degree shift as well.
  const float d =
      Units_to_display(Db_getfval(hvdh_dewpt_nsetbk_offset, IDX_CTX, Ctx()), VK_F2DEGFD);
  Set_fld_float(&Buf(), Fld_float(Buf()) + d);
}
void Get_rtc_damper_lockout(int) {
  const int32_t o = Fld_o();
  // Fields 1 to 3 test bits 1, 2 and 4; any other field tests bit 8.
  const int32_t bit = o == 1 ? 1 : o == 2 ? 2 : o == 3 ? 4 : 8;
  Set_fld_int((Fld_param_ctx() & bit) != 0, true);
}

// ---- generic HVAC devices ---------------------------------------------------------

// The name of the humidity sensor the device uses. A stored choice beyond the
// sensors configured shows "None"; showing it writes nothing.
void Get_gn_hvac_hum_snsr(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int node = Generic_node();
  const int32_t d = node ? Db_getval(octl_generic_file_idx, node) : 0;
  const int k = Hvac_role_parm(d, f && f->pnum == 1 ? HVAC_IN_HUM_SNSR : HVAC_OUT_HUM_SNSR);
  // A description without this role gives k = 0, and the choice then becomes 0 and shows as none.
  const int32_t a = k ? P(node, k) : 0;
  char name[20] = {};
  if (f && f->pnum == 1) {
    const int32_t h = Db_getval(hvac_num_humi_sensors), dp = Db_getval(hvac_num_dept_sensors);
    // One number covers both sensor lists, humidity first. With 3 humidity and 2 dewpoint sensors,
    // a choice of 4 is dewpoint sensor 1, and 6 is beyond the end.
    if (a < 1 || a > h + dp) return Phrase(FPH_None);
    if (a <= h) Db_gets(name, anlg_name, glob_inside_humidity, a);
    else Db_gets(name, anlg_name, glob_dewpoint_sensor, a - h);
  } else {
    // Outside, the two settings serve as counts of 0 or 1. If just the dewpoint is monitored, h is
    // 0 and a choice of 1 names the dewpoint sensor.
    const int32_t h = Db_getval(hvdh_mntr_outside_humidity, Unit());
    const int32_t dp = Db_getval(hvdh_mntr_outside_dewpoint, Unit());
    if (a < 1 || a > h + dp) return Phrase(FPH_None);
    Db_gets(name, anlg_name, a <= h ? hvdh_outside_humidity : hvdh_outside_dewpoint);
  }
  Set_fld_text(name);
}

void Munter_fault_active(int) {
  const int node = Generic_node();
  const int32_t o = Fld_o();
  // The flag and its text are numbered apart: field 29 tests value 30 and shows alarm text 1. A
  // text number out of range comes back empty from Alarm_text.
  Set_fld_text(node && P(node, o + 1) != 0 ? Alarm_text(node, o - 28) : "");
}

void Munter_temp_and_dew(int) {
  // The device's generic text is written first and stays unless the field's flag selects a
  // replacement value, so k = 0 means keep what is there.
  Generic_value();
  const int node = Generic_node();
  if (!node) return;
  int32_t k = 0;
  switch (Fld_o()) {
    case 1:
      if (Db_getval(hvac_out_temp_enable, Unit())) k = 8;
      break;
    case 2:
      // The device's own flag 55, as its neighbours read flags 60 and 54.
      if (P(node, 55) != 0) k = 9;
      break;
    case 5:
      if (P(node, 60) != 0) k = 12;
      break;
    case 6:
      if (P(node, 54) != 0) k = 13;
      break;
    default: break;
  }
  if (!k) return;
  // The replacement is in tenths of °F: 500 becomes 50.0, or 10.0 when the display is in °C.
  double v = P(node, k) / 10.0;
  if (Db_getval(syst_mmiunits_temp) == 4) v = (v - 32) * 5 / 9;
  Fld_printf("%6.1f", v);
}

void Get_lennox_alarm_status(int) {
  const int node = Generic_node();
  if (!node) return;
  const int32_t o = Fld_o();
  const int32_t a = P(node, o);
  // The value itself is the number of the alarm text. At 0, field 30 says none and the other
  // fields stay blank, so an idle list shows the word once.
  if (a != 0) return Set_fld_text(Alarm_text(node, a));
  if (o == 30) return Phrase(FPH_None);
  Set_fld_text("");
}

void Get_lennox_fan_status(int) {
  const int node = Generic_node();
  // A missing node becomes -1, which joins every state other than 0 and 1 in the generic display.
  const int32_t s = node ? P(node, 28) : -1;
  if (s == 0) return Phrase(FPH_Off);
  if (s == 1) return Phrase(FPH_On);
  Generic_value();
}

namespace {
void Lennox_point(int32_t k) {
  const int node = Generic_node();
  // Value k holds a board point number, not a temperature; the reading comes from that point. With
  // no point assigned the field buffer is left as it was.
  const int32_t p = node ? P(node, k) : 0;
  if (p != 0) Get_mmi_float(anlg_current_value, IDX_BPINDEX, p);
}
void Import_point_name(int32_t map, int32_t name_pnum) {
  const int node = Generic_node();
  const int32_t r = Fld_row();
  // The row picks one of the node's import points from the map, and 0 there means unassigned and
  // gives an empty name. The name parameter passed in must belong to the same kind of point as the
  // map.
  const int32_t bp = node ? Db_getval(map, node, r) : 0;
  char name[20] = {};
  if (bp != 0) Db_gets(name, name_pnum, IDX_BPINDEX, bp);
  Set_fld_text(name);
}
}  // namespace
void Get_lennox_out_temp(int) { Lennox_point(83); }
void Get_lennox_out_dew(int) { Lennox_point(84); }
void Get_si_import_point_name(int) { Import_point_name(octl_generic_si_bdpt, anlg_name); }
void Get_oi_import_point_name(int) { Import_point_name(octl_generic_oi_bdpt, digi_name); }
