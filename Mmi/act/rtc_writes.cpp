// Put functions that write to the air handler's rooftop controller: manual
// overrides of its relays and inputs, sensor offsets and forced values,
// setpoints kept in the controller and in the unit, and the clearing of its
// fan lockout and filter timer.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/hooks/rtc_si.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/act/rtc_writes.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/datetime.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"

// Edits made on the controller's screens are sent to it as messages and mirrored in the database.
// The override, sensor and service functions pack point and value pairs into a body, store
// matching values in the work parameters or the air handler's own, and pass the body to
// Send_rtc_override_msg, which leaves the answer pending. Setpoints take another path: Put_rtc_fld
// first, then a second store under the unit's parameter. Relays, on/off inputs and sensors share
// two mode words, so a change to one point reads the word, alters its bit and writes the whole
// word back. The database is updated without waiting for the controller's answer.
void Put_rtc_fld(int);

namespace {

constexpr uint16_t WRITE_TIMEOUT = 35;  // seconds
constexpr int RT_FIRST_PNUM = 2300;     // work parameter of point 0
constexpr int PT_MODE1 = 70, PT_MODE2 = 71;
// The CO2 input's bit lies in the second mode word; the other sensor bits are handled in the
// first. A function that works on sensor bits has to compare with this one to choose the word.
constexpr uint16_t CO2_BIT = 0x0400;
constexpr int SI_CO2 = 9, SI_SETPOINT_ADJ = 11;
constexpr int PARM_INFO_DIMS = 11;  // dictionary query: number of dimensions

int32_t Value() { return edit_state.fld_val_buf.value; }
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Ah() { return edit_state.cur_dim[DK_AH]; }

// A slot's type, 0 for a slot outside 1..8.
int32_t Slot_type(int o) {
  const int32_t p = Rtc_si_type_cfg_pnum(o);
  return p ? Db_getval(p, Ah()) : 0;
}

// Ties a sensor type to its points in the controller. The point numbers also lead to work
// parameters, by adding RT_FIRST_PNUM.
struct si_type {
  uint16_t offset_point;
  int32_t unit_offset;  // the unit's own offset [AH], 0 none
  uint16_t value_point;
};
// By sensor type 1..11.
constexpr si_type si_types[12] = {
    {0, 0, 0},
    {69, hvac_return_temp_offset, 79},
    {68, hvac_supply_temp_offset, 78},
    {65, hvac_zone1_temp_offset, 75},
    {66, hvac_zone2_temp_offset, 76},
    {67, hvac_out_temp_offset, 77},
    {62, hvac_zone1_hum_offset, 72},
    {63, hvac_zone2_hum_offset, 73},
    {64, hvac_out_hum_offset, 74},
    {287, 0, 286},
    {338, 0, 337},
    {0, 0, 316},
};

// Stores a mode word with the unit's copy.
void Store_mode(int32_t work, int32_t copy, uint16_t w) {
  // The work parameter has no index and is what the next override reads back, while the copy is
  // kept per air handler. Both must get the same word, or a later change would start from bits the
  // copy does not have.
  Gl_putval(w, work);
  Gl_putval(w, copy, Ah());
}

// The manual override of a relay (word 2) or on/off input (word 1).
void Override(int32_t work, int32_t copy, int point, int bit_num, int32_t state_pnum,
              int state_point) {
  // Starting from the stored word keeps the overrides of the other points, since the controller is
  // sent the word as a whole.
  uint16_t w = static_cast<uint16_t>(Db_getval(work));
  const uint16_t bit = static_cast<uint16_t>(1u << bit_num);
  const int32_t v = Value();
  int32_t s = 0;
  bool with_state = false;
  if (v == 0) {
    w = static_cast<uint16_t>(w & ~bit);
  } else {
    w = static_cast<uint16_t>(w | bit);
    // Value 0 returned the point to automatic above; here 1 forces it on and any other value
    // forces it off.
    s = v == 1 ? 1 : 0;
    // A point without a state parameter gets only its mode bit, and no state is sent for it.
    if (state_pnum) {
      Gl_putval(s, state_pnum);
      with_state = true;
    }
  }
  Store_mode(work, copy, w);
  uint8_t body[OCTL_BODY_MAX];
  int len = Append_octl_int(body, 0, PT_RT, point, w);
  // The state travels in the same body as the mode word, so the controller gets both in one
  // message.
  if (with_state) len = Append_octl_int(body, len, PT_RT, state_point, s);
  Send_rtc_override_msg(body, len);
}

void Clear_service(const uint8_t* body, int len, int phrase) {
  Send_rtc_override_msg(body, len);
  edit_state.fld_val_buf.kind = 0;
  char name[32] = "", text[64];
  Db_gets(name, hvac_unit_name, Ah());
  // The phrase is used as a format with the unit name as its one argument, so it may hold no
  // placeholder but a single %s. Text beyond 63 characters is cut.
  std::snprintf(text, sizeof text, Get_phrase(phrase), name);
  Audit_lines(text, nullptr, nullptr, nullptr, nullptr);
  edit_state.audit_mode = 0;
}

}  // namespace

int Send_rtc_override_msg(const uint8_t* body, int length) {
  bp_addr a{};
  // Both a bus index and a node number are needed; with either one zero nothing is sent and the
  // request record is left untouched.
  if (Db_getbpaddr(&a, rtc_addr, Ah()) != DB_AOK || !a.bpidx || !a.node) {
    Show_phrase_msg(MPH_Operation_Failed);
    return 0;
  }
  const octl_type_def& t = octl_type_rec[Pt_row(PT_RT)];
  Show_phrase_msg_str(MPH_Wait_writing_to_PCTs, Octl_type_name(PT_RT));
  node_request& r = node_reply_state.mmi_node_request;
  // There is one request record for the screens, and a new send replaces its contents. Callers
  // with two points therefore pack them into one body instead of sending twice.
  r = node_request{};
  // The same sequence number goes into the record and into the message, which ties the answer to
  // this request.
  r.trans = Next_octl_seq();
  r.timeout_phrase = MPH_Operation_Failed_Time_out;
  r.error_phrase = MPH_Operation_Failed_Input_denied;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = t.fc;
  r.receiver = Task_addr(this_unit_addr, MMIT_TASK_ID);
  // Sender and receiver are named from the answer's side: the controller is the sender. The high
  // byte is this_QX_addr and the low byte the node, so 2 and 5 give 517.
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + a.node);
  r.timeout = WRITE_TIMEOUT;
  r.action = NODE_ACTION_COMMAND;
  // The record is complete and marked as waiting before the message leaves, so an early answer
  // finds it ready.
  r.pending = NODE_REQ_WAITING;
  r.operation = PT_RT;
  return Send_octl_msg(r.sender, body, length, r.receiver, t.fc, r.trans, 0);
}

// The item offset names the stage only when p has one: a parameter kept once
// per air handler (the cooling differential) would take it for the unit.
void Put_rtc_fld_and_param(int32_t p) {
  // This must come first: the field still names the work parameter here, and the lines below turn
  // it to p for the store in the database.
  Put_rtc_fld(0);
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  f->pnum = static_cast<uint16_t>(p);
  const uint16_t o = f->o;
  if (Db_parm_info(PARM_INFO_DIMS, p) < 2) f->o = 0;
  Put_mmi_fld(0);
  f->o = o;
}

// ---- Overrides ------------------------------------------------------------

void Put_RTC_ro_auto_man(int) {
  const int o = Fld_o();
  if (o < 1 || o > 16) return;
  const bool relay = o <= 8;
  // Offset 3 sets bit 2 (0x0004), with its state in wkrt_fan + 2 and at point 88. Offsets 9 to 16
  // pass 0 as state parameter, so only bits 8 to 15 change and the state point goes unused.
  Override(wkrt_mode_params2, rtc_init_mode_params2, PT_MODE2, o - 1, relay ? wkrt_fan + o - 1 : 0,
           85 + o);
}

void Reset_RTC_ro_auto_man(int) {
  // Clears the whole second word, the CO2 input's bit included, not just the eight relay bits.
  Store_mode(wkrt_mode_params2, rtc_init_mode_params2, 0);
  uint8_t body[OCTL_BODY_MAX];
  Send_rtc_override_msg(body, Append_octl_int(body, 0, PT_RT, PT_MODE2, 0));
}

void Put_RTC_oi_auto_man(int) {
  const int o = Fld_o();
  if (o < 1 || o > 8) return;
  const bool input = o <= 4;
  // The on/off inputs start at bit 8 of the first word: offset 1 sets 0x0100 and sends its state
  // to point 80. Offsets 5 to 8 reach bits 12 to 15 and have no state.
  Override(wkrt_mode_params1, rtc_init_mode_params1, PT_MODE1, o + 7,
           input ? wkrt_oi1_proof + o - 1 : 0, 79 + o);
}

void Reset_RTC_oi_auto_man(int) {
  // The mask clears bits 8 to 11, the inputs 1 to 4, and keeps the low byte, where sensor
  // overrides would otherwise be lost, and bits 12 to 15.
  const uint16_t w = static_cast<uint16_t>(Db_getval(wkrt_mode_params1) & 0xF0FF);
  Store_mode(wkrt_mode_params1, rtc_init_mode_params1, w);
  uint8_t body[OCTL_BODY_MAX];
  Send_rtc_override_msg(body, Append_octl_int(body, 0, PT_RT, PT_MODE1, w));
}

void Put_RTC_si_auto_man(int) {
  const uint16_t bit = Rtc_si_type_bit(Ah(), Fld_o());
  // A zero bit leaves nothing to override, so neither word is stored or sent.
  if (!bit) return;
  const bool second = bit == CO2_BIT;
  const int32_t work = second ? wkrt_mode_params2 : wkrt_mode_params1;
  uint16_t w = static_cast<uint16_t>(Db_getval(work));
  w = static_cast<uint16_t>(Value() ? (w | bit) : (w & ~bit));
  Store_mode(work, second ? rtc_init_mode_params2 : rtc_init_mode_params1, w);
  uint8_t body[OCTL_BODY_MAX];
  Send_rtc_override_msg(body, Append_octl_int(body, 0, PT_RT, second ? PT_MODE2 : PT_MODE1, w));
}

// Every sensor input back to automatic, except the inputs the unit supplies
// ("Rec"). The CO2 input lives in the second word: it returns to automatic
// unless a CO2 slot is supplied, the word's other bits stay, and the word is
// sent only when it changed.
void Reset_RTC_si_auto_man(int) {
  // The bits that survive in the first word: 8 to 11, 14 and 15 from the start, plus those of the
  // supplied inputs. A supplied input with bit 0x0004 makes the mask 0xCF04.
  uint16_t keep1 = 0xCF00;
  bool co2_supplied = false;
  for (int i = 1; i <= 8; i++) {
    if (Db_getval(rtc_si_config, Ah(), i) != 2) continue;
    const uint16_t b = Rtc_si_type_bit(Ah(), i);
    if (b == CO2_BIT) co2_supplied = true;
    else keep1 = static_cast<uint16_t>(keep1 | b);
  }
  const uint16_t w1 = static_cast<uint16_t>(Db_getval(wkrt_mode_params1) & keep1);
  Store_mode(wkrt_mode_params1, rtc_init_mode_params1, w1);
  uint8_t body[OCTL_BODY_MAX];
  int len = Append_octl_int(body, 0, PT_RT, PT_MODE1, w1);
  const uint16_t old2 = static_cast<uint16_t>(Db_getval(wkrt_mode_params2));
  const uint16_t w2 = co2_supplied ? old2 : static_cast<uint16_t>(old2 & ~CO2_BIT);
  if (w2 != old2) {
    Store_mode(wkrt_mode_params2, rtc_init_mode_params2, w2);
    // The second word joins the body already holding the first, so both changes go out in one
    // message.
    len = Append_octl_int(body, len, PT_RT, PT_MODE2, w2);
  }
  Send_rtc_override_msg(body, len);
}

// ---- Sensor values --------------------------------------------------------

void Put_RTC_si_offset(int) {
  const int32_t t = Slot_type(Fld_o());
  // Type 11 is shut out here because its row has no offset point.
  if (t < 1 || t > 10) return;
  const si_type& d = si_types[t];
  // For type 1 the offset point 69 gives work parameter 2369.
  const int32_t p = RT_FIRST_PNUM + d.offset_point;
  uint8_t kind = 0;
  Db_units_of(&kind, p);
  // The entry is in display units; it is converted by the unit kind of the work parameter before
  // it is stored or sent.
  const float f = Units_from_display(Fld_float(edit_state.fld_val_buf), kind);
  // Keeps the unit's own offset equal to the controller's. CO2 has none in the table, so it skips
  // this store.
  if (d.unit_offset) Gl_putfval(f, d.unit_offset, Ah());
  uint8_t body[OCTL_BODY_MAX];
  int len;
  // CO2 is sent as the integer that was entered, without unit conversion; the other types go as
  // floats.
  if (t == SI_CO2) {
    Gl_putval(Value(), p);
    len = Append_octl_int(body, 0, PT_RT, d.offset_point, Value());
  } else {
    Gl_putfval(f, p);
    len = Append_octl_float(body, 0, PT_RT, d.offset_point, f);
  }
  Send_rtc_override_msg(body, len);
}

void Put_RTC_si_current_val(int) {
  const int32_t t = Slot_type(Fld_o());
  if (t < 1 || t > SI_SETPOINT_ADJ) return;
  const si_type& d = si_types[t];
  uint8_t body[OCTL_BODY_MAX];
  int len;
  if (t == SI_CO2) {
    len = Append_octl_int(body, 0, PT_RT, d.value_point, Value());
  } else {
    // Types 6 to 8 are the humidity sensors and convert as percent; the remaining ones, the
    // setpoint adjustment included, convert as degrees Fahrenheit.
    const bool humidity = t >= 6 && t <= 8;
    const float f =
        Units_from_display(Fld_float(edit_state.fld_val_buf), humidity ? VK_F2PCT : VK_F2DEGF);
    // Only the setpoint adjustment is also stored here; the values of the other types are just
    // sent to the controller.
    if (t == SI_SETPOINT_ADJ) Gl_putfval(f, wkrt_tgt_adjust_value);
    len = Append_octl_float(body, 0, PT_RT, d.value_point, f);
  }
  Send_rtc_override_msg(body, len);
}

// ---- Setpoints ------------------------------------------------------------

namespace {
bool Dewpoint() { return Condition_holds(VIF_Control_dewpoint); }
}  // namespace

// The setpoint functions name only the unit's parameter. The controller's side comes from the
// field being edited, so each must be attached to the field whose work parameter matches.
void Write_RTC_cool_target(int) { Put_rtc_fld_and_param(hvcl_target); }
void Write_RTC_cool_predelay(int) { Put_rtc_fld_and_param(hvcl_predelay_interval); }
void Write_RTC_cool_postdelay(int) { Put_rtc_fld_and_param(hvcl_postdelay_interval); }
void Write_RTC_cool_amb_lock(int) { Put_rtc_fld_and_param(hvcl_amb_lockout_sp); }
void Write_RTC_cool_nsbk_ovr(int) { Put_rtc_fld_and_param(hvcl_nsetbk_override_dur); }
void Write_RTC_cool_nsbk_ofs(int) { Put_rtc_fld_and_param(hvcl_nsetbk_offset); }
void Write_RTC_cool_tgt_diff(int) { Put_rtc_fld_and_param(hvcl_target_deadband); }
void Write_RTC_heat_target(int) { Put_rtc_fld_and_param(hvht_aux_target); }
void Write_RTC_heat_predelay(int) { Put_rtc_fld_and_param(hvht_aux_predelay_interval); }
void Write_RTC_heat_postdelay(int) { Put_rtc_fld_and_param(hvht_aux_postdelay_interval); }
void Write_RTC_heat_amb_lock(int) { Put_rtc_fld_and_param(hvht_aux_amb_lockout_sp); }
void Write_RTC_heat_nsbk_ovr(int) { Put_rtc_fld_and_param(hvht_nsetbk_override_dur); }
void Write_RTC_heat_nsbk_ofs(int) { Put_rtc_fld_and_param(hvht_nsetbk_offset); }
void Write_RTC_heat_tgt_diff(int) { Put_rtc_fld_and_param(hvht_target_deadband); }
void Write_RTC_dehumid_predelay(int) { Put_rtc_fld_and_param(hvdh_predelay_interval); }
void Write_RTC_dehumid_postdelay(int) { Put_rtc_fld_and_param(hvdh_postdelay_interval); }
void Write_RTC_dehumid_lo_limit(int) { Put_rtc_fld_and_param(hvdh_cool_lolim_target); }
void Write_RTC_dehumid_tgt_diff(int) {
  // The dewpoint and humidity settings are separate parameters, and the control mode at the moment
  // of the store decides which one is written.
  Put_rtc_fld_and_param(Dewpoint() ? hvdh_dewpt_target_deadband : hvdh_humid_target_deadband);
}
void Write_RTC_dehumid_target(int) {
  Put_rtc_fld_and_param(Dewpoint() ? hvdh_dewpt_target : hvdh_humid_target);
}
// A humidity offset is kept in tenths of a percent.
void Write_RTC_dehumid_nsbk_ofs(int) {
  if (!Dewpoint()) {
    // Both buffers are scaled before the write, so the controller and the database both get
    // tenths: 5 becomes 50. A dewpoint offset goes through unscaled.
    for (fld_val_rec* b : {&edit_state.edit_val_buf, &edit_state.fld_val_buf}) b->value *= 10;
    Put_rtc_fld_and_param(hvdh_humid_nsetbk_offset);
    return;
  }
  Put_rtc_fld_and_param(hvdh_dewpt_nsetbk_offset);
}

// ---- Service clears -------------------------------------------------------

void Write_RTC_fan_clear(int) {
  uint8_t body[OCTL_BODY_MAX];
  const int len = Append_octl_int(body, 0, PT_RT, 312, 1);
  // The work parameter gets the same 1 that is sent to point 312.
  Gl_putval(1, wkrt_fan_lockout_clear);
  Clear_service(body, len, FPH_Clearing_RTC_fan_lockout);
}

void Write_RTC_filter_elapse(int) {
  uint8_t body[OCTL_BODY_MAX];
  int len = Append_octl_int(body, 0, PT_RT, 298, 0);
  // Both filter counters are zeroed in one message, matching the two work parameters cleared
  // below.
  len = Append_octl_int(body, len, PT_RT, 299, 0);
  Gl_putval(0, wkrt_filter_timer_total);
  Gl_putval(0, wkrt_filter_timer_runtime);
  // Kept per air handler, unlike the two timers above, which are work parameters without an index.
  Gl_putval(static_cast<int32_t>(Secs_of_date(nullptr)), rtc_filter_cleared, Ah());
  Clear_service(body, len, FPH_Clearing_RTC_filter_timer);
}

void Write_RTC_filter_runtime(int) {}
