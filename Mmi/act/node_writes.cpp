// Put functions that write an edited setting to its field node as well as
// storing it: the node's work parameters, the case controller's main switch
// and alarm limits, and the service records of degree masters, defrost
// units and HVAC controllers.
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/act/node_writes.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_commands.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/node_link.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

// Selector handed to Db_parm_info; Write_node_fld gives up on a parameter for which this query
// returns more than 0.
constexpr int PARM_INFO_DIMS = 11;
constexpr uint16_t WRITE_TIMEOUT = 35;  // seconds

int32_t Fld_pnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }
// Without a current field this gives 0, which matches no entry of the main switch in
// Enable_or_disable_shutdown, since its entries are numbered from 1.
int32_t Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
// Arm_write records this address as the receiver, and the sends pass the same one, so both sides
// of an exchange name the screen task of this unit.
uint16_t Own_screen_task() { return Task_addr(this_unit_addr, MMIT_TASK_ID); }

// The node of a type's map parameter at the indices; 0 without one.
int Node_at(point_type t, int i1, int i2, int i3) {
  // This type has a node address of its own instead of a map parameter, so the three indices are
  // ignored.
  if (t == PT_SV) return Sv_node_addr();
  const uint16_t map = octl_type_rec[Pt_row(t)].addr_pnum;
  // A type without a map, a failed lookup and an entry with no board point all end as 0, which
  // Write_node_fld reports as a failed operation.
  bp_addr a{};
  if (!map || Db_getbpaddr(&a, map, i1, i2, i3) != DB_AOK || !a.bpidx) return 0;
  return a.node;
}

// The one request record for a write to node n of type t.
void Arm_write(point_type t, int n) {
  // There is one shared record, so arming a write wipes whatever request it held before. The sends
  // read the transaction number back from it, so this has to run before the message goes out.
  node_request& r = node_reply_state.mmi_node_request;
  r = node_request{};
  r.trans = Next_octl_seq();
  r.success_phrase = FPH_Operation_Successful;
  r.fc = octl_type_rec[Pt_row(t)].fc;
  r.receiver = Own_screen_task();
  // The record is laid out from the reply's side: the node is the sender and this task the
  // receiver. The node address is the high byte this_QX_addr and the low byte n, so 2 and node 17
  // give 529.
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + n);
  r.timeout = WRITE_TIMEOUT;
  r.action = NODE_ACTION_COMMAND;
  r.pending = NODE_REQ_WAITING;
  r.operation = t;
  if (t == PT_ZMX) {
    r.timeout_phrase = MPH_Operation_Failed_Mirex_time_out;
    r.error_phrase = MPH_Operation_Failed_Mirex_input_ETC;
  } else {
    r.timeout_phrase = MPH_Operation_Failed_Time_out;
    r.error_phrase = MPH_Operation_Failed_Input_denied;
  }
}

// Point number of a work parameter of type t, -1 when it is not one.
int Point_of(point_type t, int32_t p) {
  // These parameters are not consecutive, so a table pairs each parameter number with its point
  // id.
  if (t == PT_SV) {
    for (const octl_solvo_parm& s : solvo_parms)
      if (s.pnum == p) return s.id;
    return -1;
  }
  // Here the parameters form one run and the point is the offset in it: with a first number of 500
  // and a last of 520, parameter 503 is point 3 and 521 gives -1. A first number of 0 means the
  // type has no work parameters.
  const octl_type_def& d = octl_type_rec[Pt_row(t)];
  if (!d.first_pnum || p < d.first_pnum || p > d.last_pnum) return -1;
  return p - d.first_pnum;
}

// The evaporator row the case-controller pages work on, null outside the
// list.
const evap_row* Chosen_row() {
  const screen_lists_rec& l = screen_state.lists;
  const int k = l.current_evaporator;
  // Row 0 is accepted even while evap_num is 0; higher rows must lie below the count. With
  // evap_num 3, rows 0 to 2 pass and row 3 gives null.
  if (k < 0 || k > EVAP_LIST_MAX || (k > 0 && k >= l.evap_num)) return nullptr;
  return &l.evap_list[k];
}

// Gives the board-point index found in the map for the chosen row's group, circuit and section. A
// missing row, a failed lookup, an unassigned point and node 0 all become 0, which the callers
// take as nothing to write to.
int Row_node_bp(int32_t map) {
  const evap_row* e = Chosen_row();
  bp_addr a{};
  if (!e || Db_getbpaddr(&a, map, e->group, e->circuit, e->section) != DB_AOK || !a.bpidx ||
      !a.node)
    return 0;
  return a.bpidx;
}

void Write_row_fld(point_type t) {
  const evap_row* e = Chosen_row();
  // Stops before Write_node_fld, so without a row the edit is not stored locally either.
  if (!e) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Write_node_fld(t, e->group, e->circuit, e->section);
}

// Sends a type-4 body to the case controller at node n: one controller,
// its group, or every group (mode 0, 1, 2).
void Send_zmx(int n, int mode, int group, const uint8_t* body, int len) {
  const uint16_t to = static_cast<uint16_t>(this_QX_addr * 256 + n);
  // Taken from the shared request record, so Arm_write must have run for this write first.
  const uint8_t trans = node_reply_state.mmi_node_request.trans;
  switch (mode) {
    case 0: Send_zmx_write(to, body, len, Own_screen_task(), trans); break;
    case 1:
      Send_zmx_group_write(to, static_cast<uint8_t>(group), body, len, Own_screen_task(), trans);
      break;
    // Group number 255 addresses all groups and the group argument is ignored. The message still
    // goes to the address of node n, as in the other two modes.
    case 2: Send_zmx_group_write(to, 255, body, len, Own_screen_task(), trans); break;
    default: break;
  }
}

uint8_t Service_code(int32_t v) { return v == 1 ? 0xE4 : v == 2 ? 0x80 : 0; }

}  // namespace

// Two buffers are in play: the body for the node is packed from edit_val_buf, while Put_mmi_fld
// stores fld_val_buf. A caller that makes up a value must therefore fill both, as
// Start_solvo_defrost does. Everything that can rule the parameter out is checked before the local
// store, and the node is looked up after it.
void Write_node_fld(point_type t, int i1, int i2, int i3) {
  if (!Pt_is_node_type(t)) return;
  const int32_t p = Fld_pnum();
  if (Db_parm_info(PARM_INFO_DIMS, p) > 0) return;
  const int point = Point_of(t, p);
  if (point < 0) return;
  const fld_val_rec& ed = edit_state.edit_val_buf;
  uint8_t body[OCTL_SV_BODY_MAX];
  int len = 0;
  // The high byte of kind tells text, integer and float apart; the low byte is masked off because
  // it plays no part in this choice.
  switch (ed.kind & 0xFF00) {
    case KIND_TEXT: len = Append_octl(SRC_TEXT, body, 0, t, point, ed.text); break;
    case KIND_INT: len = Append_octl(SRC_S32, body, 0, t, point, &ed.value); break;
    case KIND_FLOAT: {
      uint8_t kind = 0;
      Db_units_of(&kind, p);
      // The edited number is in the unit on display, while the node gets the stored unit of the
      // parameter, so it is converted before packing.
      const float f = Units_from_display(Fld_float(ed), kind);
      len = Append_octl(SRC_FLOAT, body, 0, t, point, &f);
      break;
    }
    default: return;
  }
  Put_mmi_fld(0);
  const int n = Node_at(t, i1, i2, i3);
  // A length of 0 means that no body was packed, and it is reported in the same way as a missing
  // node.
  if (!n || !len) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Show_phrase_msg_str(MPH_Wait_writing_to_PCTs, Octl_type_name(t));
  // Must come before the send, which copies the transaction number that this call puts into the
  // record.
  Arm_write(t, n);
  const uint16_t to = static_cast<uint16_t>(this_QX_addr * 256 + n);
  // This type has its own send call, which takes no function code; the other types share one call
  // and pass the code from their type record.
  if (t == PT_ZMX)
    Send_zmx_write(to, body, len, Own_screen_task(), node_reply_state.mmi_node_request.trans);
  else
    Send_octl_msg(to, body, len, Own_screen_task(), octl_type_rec[Pt_row(t)].fc,
                  node_reply_state.mmi_node_request.trans, 0);
}

void Put_MXA_fld(int) { Write_row_fld(PT_ZMX); }
void Put_solvo_fld(int) { Write_row_fld(PT_SV); }
void Start_solvo_defrost(int) {
  // The local copy is stored as sent.
  for (fld_val_rec* b : {&edit_state.edit_val_buf, &edit_state.fld_val_buf}) {
    // Sets integer 1 in both buffers whatever was typed, because one is sent to the node and the
    // other is stored.
    b->kind = KIND_INT;
    b->value = 1;
  }
  Write_row_fld(PT_SV);
}
void Put_rtc_fld(int) { Write_node_fld(PT_RT, edit_state.cur_dim[DK_AH], 0, 0); }

// The case controller's main switch: shutdown, lights, fans and anti-sweat
// go together, the edited one with its new value.
void Enable_or_disable_shutdown(int) {
  const uint8_t b = static_cast<uint8_t>(edit_state.edit_val_buf.value);
  const int o = Fld_o();
  // The order is part of the logic: entry k belongs to field number k + 1 and to point 106 + k, so
  // the three must be changed together.
  static const int32_t stored[4] = {wkzmx_mainswitch_shutdown, wkzmx_mainswitch_lite,
                                    wkzmx_mainswitch_fan, wkzmx_mainswitch_antisw};
  uint8_t body[OCTL_BODY_MAX];
  int len = 0;
  for (int k = 0; k < 4; k++) {
    // The body is built before the local store, so the edited switch has to come from the buffer.
    // For field 3 the fan value at point 108 is the new one, while points 106, 107 and 109 repeat
    // what the database holds.
    const int32_t v = o == k + 1 ? b : Db_getval(stored[k]);
    len = Append_octl_int(body, len, PT_ZMX, 106 + k, v);
  }
  Put_mmi_fld(0);
  // The edit is already stored at this point, so a row without a usable controller leaves the new
  // value in the database and shows the failure.
  const int bp = Row_node_bp(rfzmx_addr);
  bp_addr a{};
  if (!bp || !Db_bp_from_bpidx(&a, PT_ZMX, bp) || !a.node) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Show_phrase_msg_str(MPH_Wait_writing_to_PCTs, Octl_type_name(PT_ZMX));
  Arm_write(PT_ZMX, a.node);
  // wkzmx_dummy holds the mode for Send_zmx, which decides whether one controller, its group or
  // all groups get the switch settings. The group number is read by the controller's board-point
  // index.
  Send_zmx(a.node, Db_getval(wkzmx_dummy), Db_getval(octl_group_id, IDX_BPINDEX, bp), body, len);
}

// The alarm limits of the listed case controller.
void Send_ZMX_alarm_data(int) {
  // The controller comes from the point list and not from the chosen evaporator row used by the
  // other case-controller puts.
  const int32_t b = Db_getval(list_bpindex, 1);
  bp_addr a{};
  if (!Db_bp_from_bpidx(&a, PT_ZMX, b) || !a.node) {
    Show_phrase_msg(MPH_Operation_Failed_Mirex_input_ETC);
    return;
  }
  uint8_t body[OCTL_BODY_MAX];
  int len = 0;
  int any = 0;
  // Alarm entries are numbered from 0 but the configuration arrays from 1, hence the + 1. Unit
  // code 2 multiplies the count by 60, so a count of 5 is sent as 300; with another unit code it
  // is sent as 5.
  auto delay = [](int32_t x) {
    const int32_t n = Db_getval(acfg_time_count, x + 1);
    return Db_getval(acfg_time_unit, x + 1) == 2 ? n * 60 : n;
  };
  const int32_t lo = Db_getval(alma_lo_case_temp, b);
  // 0xFFFF marks a limit without an alarm entry. Its points are then left out of the body and not
  // sent as zeros.
  if (lo != 0xFFFF) {
    any = 1;
    len = Append_octl_float(body, len, PT_ZMX, 41, Db_getfval(acfg_setpoint, lo + 1));
    len = Append_octl_int(body, len, PT_ZMX, 44, delay(lo));
  }
  const int32_t hi = Db_getval(alma_hi_case_temp, b);
  if (hi != 0xFFFF) {
    any = 1;
    len = Append_octl_float(body, len, PT_ZMX, 40, Db_getfval(acfg_setpoint, hi + 1));
    len = Append_octl_int(body, len, PT_ZMX, 43, delay(hi));
    // This delay belongs to the controller's point and not to the alarm entry, so it is indexed by
    // b, without the + 1.
    len = Append_octl_int(body, len, PT_ZMX, 42, Db_getval(alma_delay_after_defrost, b));
  }
  // Sent in every case: 1 when at least one limit was packed, 0 when there is none. Without alarms
  // the body consists of this point alone.
  len = Append_octl_int(body, len, PT_ZMX, 39, any);
  Show_phrase_msg(FPH_Wait_writing_data_to_Mirex);
  Arm_write(PT_ZMX, a.node);
  Send_zmx_write(static_cast<uint16_t>(this_QX_addr * 256 + a.node), body, len, Own_screen_task(),
                 node_reply_state.mmi_node_request.trans);
}

// The degree master's update record; its circuit pass sends it.
void Put_DEGM_service(int) {
  // Works by read, change and write back: the stored record is loaded, one output's bytes are
  // replaced and the whole is stored again, so the other outputs keep their settings. Nothing is
  // sent from here.
  const int bp = Row_node_bp(rfdm_addr);
  if (!bp) return;
  uint8_t rec[22] = {};
  Db_geta(rec, octl_dm_update_value, IDX_BPINDEX, bp);
  uint16_t update = 1;
  const int32_t v = edit_state.fld_val_buf.value;
  auto code = [&](int at) {
    if (v >= 0 && v <= 2) rec[at] = Service_code(v);
  };
  // The byte offsets do not follow the field numbers: field 4 uses byte 20 and field 5 byte 13. A
  // number without a case clears the update flag.
  switch (Fld_o()) {
    case 2: code(11); break;
    case 3: code(12); break;
    case 4: code(20); break;
    case 5: code(13); break;
    case 7: code(14); break;
    case 8: {
      const uint16_t w = static_cast<uint16_t>(v % 256);
      std::memcpy(rec + 18, &w, 2);
      break;
    }
    case 9: rec[9] = static_cast<uint8_t>(v); break;
    case 10: rec[21] = static_cast<uint8_t>(v); break;
    default: update = 0; break;
  }
  // The flag fills the first two bytes and is copied in last, replacing what the loaded record
  // held there.
  std::memcpy(rec, &update, 2);
  Gl_puta(rec, octl_dm_update_value, IDX_BPINDEX, bp);
  Raise_refresh(4);
}

// Makes the codes of Service_code available outside, since that function is local to the unnamed
// namespace.
uint8_t Dcu_service_code(int32_t v) { return Service_code(v == 1 || v == 2 ? v : 0); }

// The defrost unit's output record; a value it cannot hold stores nothing.
void Put_DCU_service(int) {
  const int bp = Row_node_bp(rfdc_addr);
  if (!bp) return;
  const int o = Fld_o();
  if (o < 0 || o >= DCU_OUTPUTS) return;
  const int32_t v = edit_state.fld_val_buf.value;
  uint16_t& last = screen_state.lists.dcu_ovrds[o];
  // Repeating the value last put for this output ends here, with no record written and no refresh.
  if (last == static_cast<uint16_t>(v)) return;
  last = static_cast<uint16_t>(v);
  uint8_t rec[14] = {};
  Db_geta(rec, octl_dc_status_out, IDX_BPINDEX, bp);
  bool ok = true;
  switch (o) {
    case 0:
    case 1:
    case 5: {
      const int at = o == 0 ? 8 : o == 1 ? 9 : 12;
      // Zero is stored as plain 0; other percentages get the top bit as well. 50 becomes 0xB2, and
      // 100 becomes 0xE4, the same byte that Service_code gives for 1.
      if (v >= 0 && v <= 100) rec[at] = static_cast<uint8_t>(v | (v ? 0x80 : 0));
      else ok = false;
      break;
    }
    case 2: rec[13] = Dcu_service_code(v); break;
    case 3: rec[10] = Dcu_service_code(v); break;
    case 4: rec[11] = Dcu_service_code(v); break;
    case 6:
      if (v >= 0 && v <= 999) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(rec + 2, &w, 2);
      } else {
        ok = false;
      }
      break;
    case 7:
      // One bit of the 56 from byte 7 on.
      if (v >= 0 && v < 8 * (14 - 7)) {
        rec[7] = 0;
        rec[7 + v / 8] |= static_cast<uint8_t>(1 << (v % 8));
      } else {
        ok = false;
      }
      break;
    default: ok = false; break;
  }
  // The database record is untouched here; the refresh redraws the page from what is stored.
  if (!ok) {
    Raise_refresh(4);
    return;
  }
  const uint16_t update = 1;
  std::memcpy(rec, &update, 2);
  Gl_puta(rec, octl_dc_status_out, IDX_BPINDEX, bp);
}

// An output override of the HVAC controller: No, On, Off (Hrd is the
// controller's own and cannot be chosen).
void Put_ZEVOZ_output_override(int) {
  // Set before the checks, so the text is replaced even when the put ends without storing.
  std::strcpy(edit_state.fld_val_buf.text, "*");
  bp_addr a{};
  if (Db_getbpaddr(&a, hvac_ct_addr, IDX_CTX, edit_state.cur_dim) != DB_AOK || !a.bpidx || !a.node)
    return;
  const int n = Fld_o() - 1;
  const int32_t v = edit_state.fld_val_buf.value;
  if (n < 0 || n >= 24 || v < 0 || v >= 3) return;
  uint8_t rec[24] = {};
  Db_geta(rec, hvac_ct_nvostatus, IDX_BPINDEX, a.bpidx);
  const uint8_t bit = static_cast<uint8_t>(1 << (n % 8));
  const int at = n / 8;
  if (rec[15 + at] & bit) return;  // fixed by the controller
  // The record holds three runs of three bytes with one bit per output: 9 to 11, 12 to 14, and 15
  // to 17 for the fixed ones. Field 11 is n 10, so it uses bit 2 of bytes 10, 13 and 16.
  uint8_t& on = rec[9 + at];
  uint8_t& ovr = rec[12 + at];
  // The two bits together hold the choice: No is 0 and 0, On is 1 and 1, Off is 1 and 0. The first
  // therefore says that an override is set and the second which state it forces.
  switch (v) {
    case 0: on &= ~bit, ovr &= ~bit; break;
    case 1: on |= bit, ovr |= bit; break;
    default: on |= bit, ovr &= ~bit; break;
  }
  Gl_puta(rec, hvac_ct_nvostatus, IDX_BPINDEX, a.bpidx);
}
