// Commands over the request server: a circuit's manual defrost (31), a
// lighting zone's override (32), an on/off point's override (38) and the
// unit's clock (39 read, 40 set). Each change is audited in the asker's name.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/system_settings.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "links/quill_io.h"
#include "links/quill_points.h"
#include "links/quill_session.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/node_link.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

// The handlers turn request bytes into database writes or messages to a node. Their return value
// is the answer's length, and short lengths also serve as result codes, so a changed number
// changes what the asker understands. The defrost, zone and point handlers check length and unit
// address, then ranges, then act, and audit only after the write or message has succeeded. Setting
// the clock instead goes through the screens' pending time in screen_state, which is borrowed and
// put back.
constexpr int CONTROLLERS = 15, DM_CONTROLLERS = 10;
constexpr int TEXT = 128;
constexpr int ZMX_MANUAL_DEFROST_POINT = 100;  // wkzmx_manual_def in the controller's table
constexpr int RECORD = 64;

// These values are compared with the stored rfct_type, so the order is part of the data: CT_GN has
// to stay 6.
enum circuit_kind : int {
  CT_OWN = 0,
  CT_SUBCOOLER,
  CT_ZMX,
  CT_SV,
  CT_DM,
  CT_DC,
  CT_GN,
};
// Answer lengths of a refusal.
constexpr int WRONG = 0, BAD_INDEX = 1, NOT_SERVED = 2;

// Stored values of lite_zone_status. Each manual state is its automatic one plus 2.
enum zone_status : int { ZS_ON = 0, ZS_OFF = 1, ZS_MANUAL_ON = 2, ZS_MANUAL_OFF = 3, ZS_TIMED = 9 };

// Indexed by the command 0..2; Quill_manual_defrost refuses larger ones before this is used.
const int command_phrase[3] = {FPH_Auto, FPH_Manual_On, FPH_Manual_Off};

void Audit_change(const char* first, const char* what) {
  char second[TEXT];
  snprintf(second, sizeof second, "Quill set to %s", what);
  Quill_audit(first, second);
}

// A degree master's or DCU's command record: first word 1, the command's
// byte at `at` (228 start, 128 end, 0 automatic).
int Put_command_record(int32_t pnum, int k, int at, int command) {
  uint8_t r[RECORD] = {};
  const parm_def* d = Db_parm_def(pnum);
  // The size and the byte's place are checked before r is touched: r holds RECORD bytes, and `at`
  // must lie inside the element.
  if (!d || d->esize > RECORD || at >= d->esize) return 0;
  // The present record is read first and written back whole, so the bytes this command does not
  // set keep their values.
  if (Db_geta(r, pnum, IDX_BPINDEX, k) != DB_AOK) return 0;
  const uint16_t one = 1;
  memcpy(r, &one, sizeof one);
  static const uint8_t code[3] = {0, 228, 128};
  r[at] = code[command];
  return Gl_puta(r, pnum, IDX_BPINDEX, k) == DB_AOK;
}

// The node of a circuit's address parameter, 0 none.
int Node_of(int32_t pnum, int group, int circuit, int index) {
  // What comes back is the point's index, the k of the IDX_BPINDEX parameters, and not the node
  // number in the address. A failed lookup and an unassigned point both give 0.
  bp_addr a{};
  if (Db_getbpaddr(&a, pnum, group, circuit, index) != DB_AOK) return 0;
  return a.bpidx;
}

// The case controller's manual-defrost point as a group write to its node.
bool Send_zmx_manual_defrost(int k, int command) {
  bp_addr a{};
  // The index is turned back into an address because the message needs the node number; node 0 is
  // refused.
  if (!Db_bp_from_bpidx(&a, PT_ZMX, k) || a.node == 0) return false;
  uint8_t body[OCTL_BODY_MAX];
  const int len = Append_octl_int(body, 0, PT_ZMX, ZMX_MANUAL_DEFROST_POINT, command);
  if (len == 0) return false;
  const auto group = static_cast<uint8_t>(Db_getval(octl_group_id, IDX_BPINDEX, k));
  // The destination has the unit in the high byte and the node in the low one: unit 1, node 5 is 1
  // * 256 + 5 = 261.
  return Send_zmx_group_write(static_cast<uint16_t>(this_unit_addr * 256 + a.node), group, body,
                              len, Task_addr(this_unit_addr, MMIT_TASK_ID), Next_octl_seq()) != 0;
}

// The change of sub-code 31 for a circuit of kind t: its answer length when
// refused, or -1 when done and -2 when nothing needed changing.
int Manual_defrost(int t, int g, int c, int command, int index, int interval) {
  // Negative, so that they cannot be confused with the refusal lengths 0..2 returned by the same
  // function.
  constexpr int DONE = -1, UNCHANGED = -2;
  switch (t) {
    case CT_OWN:
      if (Db_getval(rfct_manual_defr_state, g, c) == command) return UNCHANGED;
      // Stored before the state, so the new interval is already there when the defrost state
      // changes. 0 means the request brought none, and the stored one stays.
      if (interval) Gl_putval(interval, rfct_manual_defr_interval, g, c);
      return Gl_putval(command, rfct_manual_defr_state, g, c) == DB_AOK ? DONE : BAD_INDEX;
    case CT_ZMX: {
      // The index of the request is not used: the circuit's first controller supplies the node and
      // the group for the group write.
      const int k = Node_of(rfzmx_addr, g, c, 1);
      return k && Send_zmx_manual_defrost(k, command) ? DONE : BAD_INDEX;
    }
    case CT_DM: {
      // The caller lets indices up to 15 through, but a circuit has only 10 degree masters.
      if (index > DM_CONTROLLERS) return BAD_INDEX;
      const int k = Node_of(rfdm_addr, g, c, index);
      return k && Put_command_record(octl_dm_update_value, k, 20, command) ? DONE : BAD_INDEX;
    }
    case CT_DC: {
      const int k = Node_of(rfdc_addr, g, c, index);
      return k && Put_command_record(octl_dc_status_out, k, 13, command) ? DONE : BAD_INDEX;
    }
    case CT_GN: {
      const int k = Node_of(rfgn_addr, g, c, index);
      if (!k) return BAD_INDEX;
      // k counts from 1, the device calls from 0.
      const int sent = command == 2 ? Send_gn_defrost_stop(k - 1) : Send_gn_defrost_start(k - 1);
      return sent != GN_NOT_SENT ? DONE : BAD_INDEX;
    }
    case CT_SV: return BAD_INDEX;
    default: return NOT_SERVED;  // subcoolers and kinds beyond the generic device
  }
}

uint32_t Be32(const quill_req& req, int at) {
  // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not fit
  // an int. Bytes 0, 0, 1, 44 give 300.
  return static_cast<uint32_t>(req.At(at)) << 24 | static_cast<uint32_t>(req.At(at + 1)) << 16 |
         static_cast<uint32_t>(req.At(at + 2)) << 8 | static_cast<uint32_t>(req.At(at + 3));
}

}  // namespace

int Quill_manual_defrost(uint8_t*, const quill_req& req) {
  const int len = req.Length();
  // Three forms: 9 bytes without an index, 10 with the index in byte 17, and 11 with the interval
  // in byte 18 as well. What is missing becomes index 1 and interval 0.
  if (len < 9 || len > 11) return WRONG;
  if (req.At(8) != this_unit_addr) return WRONG;
  const int g = req.At(12), c = req.At(13), command = req.At(14);
  const int index = len == 9 ? 1 : req.At(17);
  const int interval = len < 11 ? 0 : req.At(18);
  if (g < 1 || g > DIM_SG || c < 1 || c > DIM_CT || command > 2 || index < 1 || index > CONTROLLERS)
    return BAD_INDEX;
  const int r = Manual_defrost(Db_getval(rfct_type, g, c), g, c, command, index, interval);
  if (r >= 0) return r;
  // An unchanged state (-2) skips the audit but is still answered as a success.
  if (r == -1) {
    char name[TEXT], first[TEXT + 16];
    Circuit_name_text(name, sizeof name, g, c);
    snprintf(first, sizeof first, "%s %s", name, Quill_phrase(FPH_Defrost));
    Audit_change(first, Quill_phrase(command_phrase[command]));
  }
  // Success returns the request's own length, 9 to 11, which is clear of the refusals 0 to 2.
  return len;
}

int Quill_zone_override(uint8_t*, const quill_req& req) {
  if (req.Length() != 7 || req.At(8) != this_unit_addr) return WRONG;
  const int zone = req.At(11), command = req.At(12);
  if (zone < 1 || zone > DIM_LZ) return BAD_INDEX;
  const int s = Db_getval(lite_zone_status, zone);
  // While `to` stays -1 there is nothing to change, and neither a write nor an audit follows.
  int to = -1, hist = 0, phrase = FPH_Auto;
  switch (command) {
    case 0:
      // Automatic only ends a manual state and keeps the lights as they are: manual on becomes on,
      // manual off becomes off. Any other state, timed included, is left alone.
      if (s == ZS_MANUAL_ON) to = ZS_ON, hist = 1;
      else if (s == ZS_MANUAL_OFF) to = ZS_OFF, hist = 0;
      break;
    case 1:
      if (s != ZS_MANUAL_ON) to = ZS_MANUAL_ON, hist = 1;
      phrase = FPH_Manual_On;
      break;
    case 2:
      if (s != ZS_MANUAL_OFF) to = ZS_MANUAL_OFF, hist = 0;
      phrase = FPH_Manual_Off;
      break;
    default:
      // Every command from 3 up means timed on. The phrase of -1 selects the fixed English text in
      // the audit below.
      if (s != ZS_TIMED) to = ZS_TIMED, hist = 1;
      phrase = -1;
  }
  constexpr int ANSWER = 14;
  // The same 14 answers a change, an unchanged zone and a refused write, so the length does not
  // tell them apart.
  if (to < 0) return ANSWER;
  if (Gl_putval(to, lite_zone_status, zone) != DB_AOK) return ANSWER;
  Gl_putval(hist, lite_zone_status_hist, zone);
  char name[TEXT], first[TEXT + 16];
  Quill_zone_name(name, sizeof name, zone);
  snprintf(first, sizeof first, "Lighting %s", name);
  Audit_change(first, phrase < 0 ? "Timed On" : Quill_phrase(phrase));
  return ANSWER;
}

int Quill_point_override(uint8_t*, const quill_req& req) {
  if (req.Length() != 8) return WRONG;
  constexpr int FAILED = 1, DONE = 0;
  bp_addr a{};
  // Point types from PT_SI on are refused, as this command is for on/off points only.
  if (req.At(10) != this_unit_addr || !Quill_point_from_request(req.p + 11, &a) || a.ptype >= PT_SI)
    return FAILED;
  const int command = req.At(15);
  if (command > 3) return FAILED;
  const int k = a.bpidx;
  // Commands 0 and 1 are on and off without override, 2 and 3 the same with override status 2.
  // Even commands switch on: 2 gives status 2 and value 1, 3 gives status 2 and value 0.
  const int override_to = command < 2 ? 0 : 2, value = command % 2 == 0 ? 1 : 0;
  if (Db_getval(digi_override_status, IDX_BPINDEX, k) == override_to &&
      Db_getval(digi_current_value, IDX_BPINDEX, k) == value)
    return DONE;
  // The value is written only when the override status was accepted.
  if (Gl_putval(override_to, digi_override_status, IDX_BPINDEX, k) != DB_AOK ||
      Gl_putval(value, digi_current_value, IDX_BPINDEX, k) != DB_AOK)
    return FAILED;
  char name[TEXT] = "", first[TEXT + 16];
  Db_gets(name, digi_name, IDX_BPINDEX, k);
  // A point without a name is audited under its address text.
  if (!name[0]) snprintf(name, sizeof name, "%s", Db_bp_text(&a));
  snprintf(first, sizeof first, "%s %s", name, Quill_phrase(FPH_Override));
  static const char* const what[4] = {"On", "Off", "Override On", "Override Off"};
  Audit_change(first, what[command]);
  return DONE;
}

int Quill_clock_read(uint8_t* packet, const quill_req& req) {
  quill_out out = Quill_out_at(packet, QUILL_HEADER);
  // An empty request gets the total seconds and the daylight saving flag, 5 bytes; a request of
  // any other length gets the date in six single bytes.
  if (req.Length() == 0) {
    out.Long(static_cast<uint32_t>(Db_getval(syst_current_tot_sec)));
    out.Byte(Db_getval(syst_dst_active));
    return 5;
  }
  const int time = Db_getval(syst_current_time);
  out.Byte(Db_getval(syst_current_day));
  out.Byte(Db_getval(syst_current_month));
  out.Byte(Db_getval(syst_current_year) % 100);
  // The time is kept as hours * 100 + minutes: 1345 goes out as 13 and 45.
  out.Byte(time / 100);
  out.Byte(time % 100);
  out.Byte(Db_getval(syst_dst_active));
  return 6;
}

int Quill_clock_set(uint8_t*, const quill_req& req) {
  constexpr uint32_t LAST_SECOND = MAX_DATE_SECS;
  uint32_t secs = 0;
  int answer = 0;
  if (req.Length() == 4) {
    secs = Be32(req, 8);
    if (secs > LAST_SECOND) return 0;
    answer = 4;
  } else {
    if (req.Length() < 6) return 0;  // the date's six bytes lie inside the request
    date_time d{};
    d.day = static_cast<uint8_t>(req.At(8));
    d.month = static_cast<uint8_t>(req.At(9));
    d.year = static_cast<uint8_t>(req.At(10));
    d.hour = static_cast<uint8_t>(req.At(11));
    d.minute = static_cast<uint8_t>(req.At(12));
    d.second = static_cast<uint8_t>(req.At(13));
    // Two-digit years turn at 70: 69 is 2069, 70 is 1970. The century must be set before
    // Check_date and Secs_of_date use the date.
    d.century = d.year < 70 ? 20 : 19;
    if (!Check_date(&d)) return 0;
    secs = Secs_of_date(&d);
    answer = 14;
  }
  // The keypad's own pending time (a set-clock box may be open) is kept.
  const int32_t kept = screen_state.pending_system_time;
  // Send_pending_system_time takes the time from this shared field, not as an argument, so it is
  // set just for the call and restored right after. The audit below uses the text from that call.
  screen_state.pending_system_time = static_cast<int32_t>(secs);
  char text[DATE_TEXT_SIZE];
  Send_pending_system_time(false, text);
  screen_state.pending_system_time = kept;
  Audit_change(Quill_phrase(FPH_Date_and_Time), text);
  Log_printf("Quill: sub-code 40 from %d.%d set the clock (level %d)\n",
             quill_session_state.quill_who.requester >> 8,
             quill_session_state.quill_who.requester & 0xFF, quill_session_state.quill_who.level);
  return answer;
}
