// Values of the display case unit and degree master detail screens: the
// members of the records the unit last read from the node.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/node_link.h"

namespace {

// Decodes raw controller records into field texts and numbers. A field's o picks the member to
// show: the record getters resolve a board point, copy the record into a zeroed byte buffer and
// pick words, bytes or bits at fixed offsets. The display case unit is found through the current
// dimensions, the degree master through the chosen row of the evaporator list. Getters that can
// fail on an absent unit write a placeholder first, so an early return leaves that on screen.
constexpr int16_t NO_VALUE = 0x7FFF;

int32_t Sg() { return edit_state.cur_dim[DK_SG]; }
int32_t Ct() { return edit_state.cur_dim[DK_CT]; }
int32_t O() { return Fld_o(); }

// Record words are stored low byte first and come out signed: bytes 0xFF, 0x7F give 0x7FFF, which
// is NO_VALUE. Callers that show counts or minutes cast the result to uint16_t.
int16_t Word(const uint8_t* r, int off) { return static_cast<int16_t>(r[off] | (r[off + 1] << 8)); }
// Bits count from the lowest bit of the first byte, so n = 13 tests mask 0x20 of bits[1].
bool Bit(const uint8_t* bits, int n) { return (bits[n / 8] >> (n % 8)) & 1; }

// The section's display case unit when it is allocated and on line: its
// board point, else 0.
int Dcu_bp() {
  int node = 0;
  const int bp = Node_bp_of(rfdc_addr, Sg(), Ct(), edit_state.cur_dim[DK_CA], &node);
  // An absent unit and an off-line one both give 0, so callers cannot tell them apart.
  return bp && Node_online(PT_DC, node) ? bp : 0;
}

// Taking the array by reference keeps its size in the type handed to Db_geta. On false rec is
// untouched, and callers return without decoding it.
template <size_t N>
bool Read_dcu(int32_t record, uint8_t (&rec)[N]) {
  const int bp = Dcu_bp();
  if (!bp) return false;
  Db_geta(rec, record, IDX_BPINDEX, bp);
  return true;
}

// Words hold tenths, so 253 becomes 25.3 before unit conversion. NO_VALUE has to be caught first,
// or it would be shown as a reading of 3276.7.
void Temperature_text(int16_t w) {
  if (w == NO_VALUE) Set_fld_text("n/a");
  else Fld_printf("%4.1f", Units_to_display(w / 10.0f, VK_F2DEGF));
}

// Value 1 makes the getters read outputs 0 and 1 as on/off bits instead of seven-bit numbers;
// value 3 adds the "1" and "2" suffixes to the mode texts.
int Aux() { return Db_getval(rfdc_aux_refr_control, Sg(), Ct()); }

const char* Open_closed(bool open) { return open ? "Open" : "Closed"; }

// The degree master of the chosen evaporator's row, allocated and on line.
int Dm_bp(int* g, int* c) {
  const int32_t k = screen_state.lists.current_evaporator;
  // The index is checked before the row is touched. g and c are filled as soon as the row is
  // valid, even when the result is 0 because the node is off line.
  if (k < 0 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return 0;
  const evap_row& r = screen_state.lists.evap_list[k];
  *g = r.group;
  *c = r.circuit;
  int node = 0;
  const int bp = Node_bp_of(rfdm_addr, r.group, r.circuit, r.section, &node);
  return bp && Node_online(PT_DM, node) ? bp : 0;
}

}  // namespace

int16_t Dcu_system_temp() {
  // Maps o to a word index, since the record's order differs from the screen's. For o = 3 the
  // index is 8, so bytes 16 and 17 are read; entry 0 only fills the unused o = 0.
  static const int word_of[12] = {0, 0, 1, 8, 9, 4, 5, 6, 7, 2, 3, 10};
  const int o = O();
  uint8_t rec[24] = {};
  // The range test comes first, so a bad o neither indexes the table nor reads the database.
  if (o < 1 || o > 11 || !Read_dcu(octl_dc_system_temps, rec)) return NO_VALUE;
  return Word(rec, 2 * word_of[o]);
}

void Get_DCU_stat_str(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("** ");
  uint8_t st[30] = {};
  if (!Read_dcu(octl_dc_status, st)) return;
  const uint8_t* b = st + 18;
  const char* t = "** ";
  // The order of the tests is the priority: with bits 15 and 0 both set the field shows the
  // external shutdown, not the cutin state. Moving a test changes which state wins.
  if (Bit(b, 15)) t = "External Shutdown";
  else if (Bit(b, 16)) t = "Service Shutdown";
  else if (Bit(b, 4)) t = "Emerg Refrig";
  else if (Bit(b, 5)) t = "Emerg Def Nor";
  else if (Bit(b, 6)) t = "Emerg Def Tim";
  else if (Bit(b, 0)) {
    // With Aux() 1 the two low bits of byte 25 decide. Otherwise bytes 27 and 28 do, without their
    // top bit: 0x80 and 0 count as Cutout, 0x05 and 0 as Cutin.
    const bool on = Aux() == 1 ? (st[25] & 3) != 0 : ((st[27] | st[28]) & 0x7F) != 0;
    t = on ? "Cutin" : "Cutout";
  } else if (Bit(b, 1)) t = "Defrosting";
  else if (Bit(b, 2)) t = "Terminated Defrost";
  else if (Bit(b, 3)) t = "Start After Defrost";
  Set_fld_text(t);
}

void Get_DCU_status(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("** ");
  uint8_t st[30] = {};
  if (!Read_dcu(octl_dc_status, st)) return;
  const uint8_t* b = st + 18;
  const int o = O();
  char t[24];
  switch (o) {
    case 1: Set_fld_text(Bit(b, 13) ? "MedT" : "LowT"); break;
    // The cast keeps large counts positive: 0xFFFF prints as 65535, not -1.
    case 2: Fld_printf("%d", static_cast<uint16_t>(Word(st, 14))); break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    // Items 3 to 8 are the words 0 to 5, so o = 8 reads bytes 10 and 11.
    case 8: Temperature_text(Word(st, 2 * (o - 3))); break;
    case 9:
    case 11: {
      // Each mode owns two neighbouring bits, 7 and 8 or 9 and 10. With neither set the
      // placeholder stays.
      const int first = o == 9 ? 7 : 9;
      if (!Bit(b, first) && !Bit(b, first + 1)) break;
      snprintf(t, sizeof t, "%s", o == 9 ? "SafeMode" : "SuctOvrd");
      // The suffixes tell which of the two bits is set; with both the text becomes "SafeMode12",
      // which still fits t.
      if (Aux() == 3) {
        if (Bit(b, first)) strcat(t, "1");
        if (Bit(b, first + 1)) strcat(t, "2");
      }
      Set_fld_text(t);
      break;
    }
    case 12: {
      const int s = static_cast<uint16_t>(Word(st, 22));
      // The word is split by 60 and both parts get at least two digits: 125 shows as "02:05".
      Fld_printf("%-2.2d:%-2.2d", s / 60, s % 60);
      break;
    }
    case 13: Fld_printf("%d", st[24]); break;
    case 16: Fld_printf("%d", static_cast<uint16_t>(Word(st, 16))); break;
    default: break;
  }
}

void Get_DCU_system_temp(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Temperature_text(Dcu_system_temp());
}

void Get_DCU_temp_symbol(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // Without a reading the unit is blank too, so "n/a" stands alone.
  Set_fld_text(
      Dcu_system_temp() == NO_VALUE ? "" : Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)));
}

void Get_DCU_input_val1(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("** ");
  uint8_t rec[24] = {};
  if (!Read_dcu(octl_dc_input_val1, rec)) return;
  // The middle two words are swapped against the screen order: o = 1 reads word 2 at byte 4, and o
  // = 2 reads word 1. Items 4 to 7 need no table.
  static const int first[4] = {0, 2, 1, 3};
  const int o = O();
  if (o >= 0 && o <= 3) Temperature_text(Word(rec, 2 * first[o]));
  else if (o >= 4 && o <= 7) Temperature_text(Word(rec, 2 * o));
  else if (o == 18) {
    char t[9] = {};
    // The text may fill all eight bytes without a terminator; the ninth, zeroed byte of t ends it.
    memcpy(t, rec + 16, 8);
    Set_fld_text(t);
  }
}

void Get_DCU_input_val2(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("** ");
  uint8_t rec[22] = {};
  if (!Read_dcu(octl_dc_input_val2, rec)) return;
  const int o = O();
  if (o >= 8 && o <= 11) Temperature_text(Word(rec, 2 * (o - 8)));
  else if (o >= 12 && o <= 15) {
    // The same input is a temperature or a contact, depending on the termination type. For o = 13
    // that is the word at byte 10 for type 0, else byte 17, where non-zero means open. Items 16
    // and 17 count as open on exactly 1.
    if (Db_getval(rfdc_term_type, Sg(), Ct()) == 0) Temperature_text(Word(rec, 2 * (o - 8)));
    else Set_fld_text(Open_closed(rec[o + 4] != 0));
  } else if (o == 16) Set_fld_text(Open_closed(rec[21] == 1));
  else if (o == 17) Set_fld_text(Open_closed(rec[20] == 1));
}

void Get_DCU_outpt_val(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("** ");
  uint8_t st[30] = {};
  if (!Read_dcu(octl_dc_status, st)) return;
  const int o = O();
  if (o < 0 || o > 6) return;
  // Outputs 0 and 1 are numbers unless Aux() is 1, and output 5 is always one; the mask drops the
  // top bit. The others are bit o of byte 25.
  if ((o == 0 || o == 1) && Aux() != 1) Fld_printf("%d", st[27 + o] & 0x7F);
  else if (o == 5) Fld_printf("%d", st[29] & 0x7F);
  else Set_fld_text(Bit(st + 25, o) ? "On" : "Off");
}

void Flag_DCU_outpt_ovrd(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(Dcu_output_flag(Sg(), Ct(), edit_state.cur_dim[DK_CA], O()) ? "OVR" : "");
}

void Get_DCU_service(int) {
  const int o = O();
  Set_fld_int(o >= 0 && o < DCU_OUTPUTS ? screen_state.lists.dcu_ovrds[o] : 0, true);
}

void Get_dcu_dual_str(int) {
  const int32_t a = Db_getval(rfdc_aux_refr_control, IDX_CTX, edit_state.cur_dim);
  // Settings 1 and 2 share phrase 0, and any other value gets phrase 1.
  const int v = a == 1 || a == 2 ? 0 : 1;
  Set_fld_int(v, true);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(Get_list_phrase(LIS_DCU_DUAL_OFFSET, v));
}

void Get_DCU_channel_offsets(int) {
  // Channel 0 means that nothing is assigned to this row, so the offset is looked up only for a
  // non-zero channel.
  const int c = Db_getval(rfdc_sensor_channel, Sg(), Ct(), Fld_row());
  if (c) Get_mmi_float(rfdc_channel_offset, Sg(), c);
  else Set_fld_int(0, false);
}

void Get_DCU_channel_type(int) {
  const int c = Db_getval(rfdc_sensor_channel, Sg(), Ct(), Fld_row());
  Set_fld_int(c ? Db_getval(rfdc_sensor_type, c) : 0, false);
}

// The degree master's record, member by member.
void Get_DEGM_current_value(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("*");
  int g = 0, c = 0;
  const int bp = Dm_bp(&g, &c);
  const int o = O();
  // The "*" set above stays for an absent or off-line unit and for an o outside 1 to 28.
  if (!bp || o < 1 || o > 28) return;
  uint8_t r[53] = {};
  Db_geta(r, octl_dm_current_value, IDX_BPINDEX, bp);
  auto used = [&](int ch) { return Db_getval(rfdm_sensor_channel, g, c, ch) != 0; };
  auto tenths = [&](int off) { Fld_printf("%4.1f", Word(r, off) / 10.0); };
  auto on_off = [&](int mask) { Set_fld_text((r[1] & mask) ? "ON " : "OFF"); };
  // Channel 6 is either a temperature or a contact. Items 12 and 26 both rest on this flag, so at
  // most one of them shows a value and the other "N/A".
  const bool ch6_digital = used(6) && Db_getval(rfdm_sensor_type, g, c, 6) == 3;
  switch (o) {
    case 1:
    case 2: Fld_printf("%d", r[0]); break;
    case 3: {
      static const char* const states[6] = {"Refrigeration", "Defrosting",    "Drip Down",
                                            "Fan Delay",     "Case Cleaning", "Case Off"};
      const int bits = static_cast<uint16_t>(Word(r, 6));
      // Each set bit overwrites the text, so the highest one wins: bits 0 and 2 together show
      // "Drip Down". With none set the "*" stays.
      for (int b = 0; b < 6; b++)
        if ((bits >> b) & 1) Set_fld_text(states[b]);
      break;
    }
    case 4: tenths(8); break;
    case 5: tenths(10); break;
    case 6:
    case 7:
    case 8:
      // Items 6 to 8 belong to channels 1 to 3 and to the words at bytes 12, 14 and 16.
      if (used(o - 5)) tenths(12 + 2 * (o - 6));
      else Set_fld_text("N/A");
      break;
    case 9: tenths(18); break;
    case 10:
    case 11:
      // Items 10 and 11 belong to channels 4 and 5 and to bytes 20 and 22.
      if (used(o - 6)) tenths(20 + 2 * (o - 10));
      else Set_fld_text("N/A");
      break;
    case 12:
      if (used(6) && !ch6_digital) tenths(24);
      else Set_fld_text("N/A");
      break;
    case 13: on_off(0x40); break;
    case 14:
      if (!used(7)) Set_fld_text("N/A");
      else Set_fld_text((r[1] & 0x20) ? "Open" : "Closed");
      break;
    case 15: on_off(0x10); break;
    case 16: on_off(0x08); break;
    case 17: on_off(0x04); break;
    case 18: on_off(0x02); break;
    case 19: on_off(0x01); break;
    case 20:
    case 21:
    case 22: Fld_printf("%d", r[o - 17]); break;
    case 23: {
      const int m = static_cast<uint16_t>(Word(r, 26)), h = m / 60;
      if (h <= 12) Fld_printf("%d:%-2.2d AM", h, m % 60);
      else Fld_printf("%d:%-2.2d PM", h - 12, m % 60);
      break;
    }
    case 24: Fld_printf("%d:%-2.2d", r[30] / 60, r[30] % 60); break;
    case 25: Fld_printf("%d", static_cast<uint16_t>(Word(r, 28))); break;
    case 26:
      if (ch6_digital) on_off(0x80);
      else Set_fld_text("N/A");
      break;
    case 27: Fld_printf("%d", static_cast<uint16_t>(Word(r, 6))); break;
    case 28: {
      // Three leading 0xFF bytes mark an unset text; a blank replaces the "*" instead of printing
      // those bytes.
      if (r[45] == 0xFF && r[46] == 0xFF && r[47] == 0xFF) {
        Set_fld_text(" ");
        break;
      }
      char t[9] = {};
      // Bytes 45 to 52 are the last of the 53-byte record, so the copy ends exactly at its end.
      memcpy(t, r + 45, 8);
      Set_fld_text(t);
      break;
    }
    default: break;
  }
}

// The service record of the chosen evaporator's degree master: flags as 0
// (off), 2 (128) or 1, and three counts.
void Get_DEGM_service(int) {
  const int32_t k = screen_state.lists.current_evaporator;
  if (k < 0 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return;
  const evap_row& e = screen_state.lists.evap_list[k];
  int node = 0;
  const int bp = Node_bp_of(rfdm_addr, e.group, e.circuit, e.section, &node);
  // Unlike Dm_bp this does not ask whether the node is on line, so values also show for an
  // off-line unit. On any early return the value buffer is left as it was.
  if (!bp || !node) return;
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.min = 0;
  uint8_t r[22] = {};
  Db_geta(r, octl_dm_update_value, IDX_BPINDEX, bp);
  int32_t v = 0;
  switch (O()) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: {
      // Indexed by o; the zeros at 0, 1 and 6 are never used, as the case labels exclude them. For
      // o = 4 byte 20 is read, and a 128 there gives 2.
      static const int flag_byte[8] = {0, 0, 11, 12, 20, 13, 0, 14};
      const uint8_t b = r[flag_byte[O()]];
      v = b == 0 ? 0 : b == 128 ? 2 : 1;
      break;
    }
    case 8: v = static_cast<uint16_t>(Word(r, 18)); break;
    case 9: v = r[9]; break;
    case 10: v = r[21]; break;
    default: break;
  }
  edit_state.fld_val_buf.value = v;
}
