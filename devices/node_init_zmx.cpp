// Initialisation of a case-controller circuit (rows 0 and 7 chosen per run by
// the controllers' versions, light schedules, case-temperature alarms) and of
// the SV controllers.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/index_codes.h"

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "devices/node_commands.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// Writes a circuit's settings to its case controllers in steps 0 to 11, and in a separate single
// message those of an SV controller. With no request pending, Init_zmx_node lets Start_zmx fill
// the shared zmx record; each later call sends the next step until the step count is passed. Steps
// whose content depends on the software version go to each controller in turn, the others once
// with the group number of the selected controller. End_zmx and Zmx_init_failed both clear the
// pending request, which lets a new run begin.
constexpr int ZMX_LAST_STEP = 11;

// One case controller of the circuit.
struct zmx_ctl {
  // An addr of 0 means that no usable address is stored.
  int bpidx = 0, addr = 0, version = 0, group = 0;
};

// The state of the current run. It outlives the single call because the steps are sent from
// separate calls, and Start_zmx sets it up again for each run.
struct zmx_run {
  int sg = 0, ct = 0, type = 0;
  zmx_ctl sel;
  zmx_ctl ctl[64];
  int count = 0;
  // The run's init rows: the type's, rows 0 and 7 chosen by the versions.
  octl_init_row rows[8] = {};
};
zmx_run zmx;

// Collects what the run needs to know of a controller by its board point index. Only codes 1 to
// 199 count as an address.
zmx_ctl Controller(int bpidx) {
  zmx_ctl c;
  c.bpidx = bpidx;
  const int32_t code = Db_getval(bptype_defs[Pt_row(PT_ZMX)].pnum[0], IDX_BPINDEX, bpidx);
  c.addr = code >= 1 && code <= 199 ? code : 0;
  c.version = Db_getval(octl_mirexd_ver, IDX_BPINDEX, bpidx);
  c.group = Db_getval(octl_group_id, IDX_BPINDEX, bpidx);
  return c;
}

// The controllers whose point tags name the circuit ("RK01SG02CT03CA01"
// names group 2, circuit 3), the selected one always among them.
void List_circuit() {
  // The numbers are padded to two digits as in the tags: group 2 and circuit 3 search for
  // "SG02CT03".
  char want[16];
  snprintf(want, sizeof want, "SG%02dCT%02d", zmx.sg, zmx.ct);
  zmx.count = 0;
  bool selected = false;
  const int32_t tag_pnum = bptype_defs[Pt_row(PT_ZMX)].pnum[1];
  const parm_def* d = Db_parm_def(tag_pnum);
  // The number of board points comes from the dictionary; with the tag setting undefined the bound
  // is 0 and the search is skipped.
  const int bound = d && d->ndims ? dim_defs[d->dims[0]].bound : 0;
  for (int b = 1; b <= bound && zmx.count < 64; ++b) {
    char tag[32] = "";
    Db_gets(tag, tag_pnum, IDX_BPINDEX, b);
    if (!strstr(tag, want)) continue;
    const zmx_ctl c = Controller(b);
    // A controller whose tag fits but which has no usable address is left out: it could not be
    // written to.
    if (!c.addr) continue;
    zmx.ctl[zmx.count++] = c;
    selected = selected || b == zmx.sel.bpidx;
  }
  // The selected controller's own tag may not name the circuit. Adding it here means the list
  // holds at least one controller when the function returns.
  if (!selected && zmx.count < 64) zmx.ctl[zmx.count++] = zmx.sel;
}

// A row is an array passed by reference, so sizeof gives the size of the full row and not that of
// a pointer.
void Set_row(int row, const octl_init_row& from) { memcpy(zmx.rows[row], from, sizeof from); }

void Wait_mirex() {
  char line[64];
  snprintf(line, sizeof line, "%s (%d)", "Wait...writing data to Mirex",
           node_init_state.node_init_progress);
  Init_msg_line(line);
}

void Arm_mirex(const zmx_ctl& c, int trans) {
  Arm_init_request(octl_type_rec[Pt_row(PT_ZMX)].fc, c.addr, trans, PT_ZMX, 35, NODE_ACTION_NEXT,
                   true);
}

// The unit's address goes in the high byte and the controller's in the low one: 2 and 5 give 2 *
// 256 + 5 = 517.
uint16_t To(const zmx_ctl& c) { return static_cast<uint16_t>(this_QX_addr * 256 + c.addr); }
uint16_t From() { return Task_addr(this_unit_addr, INIT_SCREEN_TASK); }

// The body of a row: each point read at [sg][ct][its index].
int Row_body(uint8_t* body, int row) {
  int len = 0;
  const octl_type_def& td = octl_type_rec[Pt_row(PT_ZMX)];
  // A row may be shorter than OCTL_INIT_ROW: the first id that is not below the type's point count
  // ends it.
  for (int k = 0; k < OCTL_INIT_ROW && zmx.rows[row][k] < td.count; ++k) {
    const int id = zmx.rows[row][k];
    const octl_point* pt = Octl_point(PT_ZMX, id);
    // For circuits of type 0 this one setting is converted before it is sent: values up to 1200
    // give 20, larger ones are divided by 60, so 1800 gives 30.
    if (zmx.type == 0 && Octl_point_pnum(PT_ZMX, id) == rfzmx_antisw_cyc_time_sp) {
      const int32_t ix[2] = {zmx.sg, zmx.ct};
      const int32_t v = Get_in_context(rfzmx_antisw_cyc_time_sp, ix, 2);
      len = Append_octl_int(body, len, PT_ZMX, id, v < 1201 ? 20 : v / 60);
      continue;
    }
    // A point without an index of its own is read at index 1.
    const int32_t ix[3] = {zmx.sg, zmx.ct, pt && pt->index ? pt->index : 1};
    len = Append_point_at(body, len, PT_ZMX, id, ix, 3);
  }
  return len;
}

// Light schedules first..last as 6-byte records; beyond the circuit's count,
// zeros.
int Schedule_body(uint8_t* body, int first, int last) {
  int len = 0;
  const int32_t cix[2] = {zmx.sg, zmx.ct};
  const int count = Get_in_context(rfzmx_lite_num_of_scheds, cix, 2);
  for (int s = first; s <= last; ++s) {
    // Zeroed anew for each schedule, so nothing of the one before is carried into an unused
    // record.
    uint8_t rec[6] = {};
    if (s <= count) {
      const int32_t ix[3] = {zmx.sg, zmx.ct, s};
      const uint16_t on = static_cast<uint16_t>(Get_in_context(rfzmx_lite_sched_ontime, ix, 3));
      const uint16_t dur = static_cast<uint16_t>(Get_in_context(rfzmx_lite_sched_duration, ix, 3));
      memcpy(rec, &on, 2);
      memcpy(rec + 2, &dur, 2);
      rec[4] = static_cast<uint8_t>(Get_in_context(rfzmx_lite_sched_days, ix, 3));
      rec[5] = static_cast<uint8_t>(Get_in_context(rfzmx_lite_sched_hdays, ix, 3));
    }
    // Schedules 1 to 8 are points 72 to 79. Unused ones are sent as well, so each message covers
    // its full range of schedules.
    len = Append_octl_raw(body, len, PT_ZMX, 71 + s, rec);
  }
  return len;
}

// A delay of an alarm configuration row in seconds.
int32_t Alarm_delay(int row) {
  // The row counts from 0 and the settings from 1, hence the + 1. A count of 5 with unit 2 gives
  // 300, and with another unit it stays 5.
  const int32_t n = Db_getval(acfg_time_count, row + 1);
  return Db_getval(acfg_time_unit, row + 1) == 2 ? n * 60 : n;
}

// The case-temperature alarms of the circuit's first controller.
int Alarm_body(uint8_t* body) {
  int len = 0;
  bp_addr a;
  if (!Dim_index_ok(rfzmx_addr, 0, zmx.sg) || !Dim_index_ok(rfzmx_addr, 1, zmx.ct) ||
      Db_getbpaddr(&a, rfzmx_addr, zmx.sg, zmx.ct, 1) != DB_AOK || !a.bpidx)
    return 0;
  const int32_t bix[1] = {a.bpidx};
  const int32_t lo = Get_in_context(alma_lo_case_temp, bix, 1);
  const int32_t hi = Get_in_context(alma_hi_case_temp, bix, 1);
  // 0xFFFF marks an alarm without a row. The index test also keeps other values out of range from
  // being read as a set point.
  const bool has_lo = lo != 0xFFFF && Dim_index_ok(acfg_setpoint, 0, lo + 1);
  const bool has_hi = hi != 0xFFFF && Dim_index_ok(acfg_setpoint, 0, hi + 1);
  float f;
  if (has_lo) {
    Db_getf(&f, acfg_setpoint, lo + 1);
    len = Append_octl_float(body, len, PT_ZMX, 41, f);
    len = Append_octl_int(body, len, PT_ZMX, 44, Alarm_delay(lo));
  }
  if (has_hi) {
    Db_getf(&f, acfg_setpoint, hi + 1);
    len = Append_octl_float(body, len, PT_ZMX, 40, f);
    len = Append_octl_int(body, len, PT_ZMX, 43, Alarm_delay(hi));
    // The delay after defrost goes along with the high limit only; a circuit with just a low limit
    // does not send it.
    len = Append_octl_int(body, len, PT_ZMX, 42, Get_in_context(alma_delay_after_defrost, bix, 1));
  }
  // Point 39 is sent even if neither limit exists: the body then holds this one point with the
  // value 0.
  return Append_octl_int(body, len, PT_ZMX, 39, has_lo || has_hi ? 1 : 0);
}

void Mark_circuit(int status) {
  // The list is empty when a start fails before List_circuit; the selected controller is then the
  // only one that can be marked.
  if (!zmx.count) Mark_node_init(zmx.sel.bpidx, status);
  for (int i = 0; i < zmx.count; ++i) Mark_node_init(zmx.ctl[i].bpidx, status);
}

void End_zmx(bool done) {
  Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Mark_circuit(done ? 1 : 0);
}

void Msg_box(const char* text) {
  if (node_init_link.msg_box) node_init_link.msg_box(text);
}

// Start of a run: the selected controller, rows 0 and 7, and for a circuit
// of mixed versions step 0 to each controller. False: nothing to write to.
bool Start_zmx() {
  node_init_state.node_init_progress = 1;
  zmx.sg = Init_context(DK_SG);
  zmx.ct = Init_context(DK_CT);
  const int ca = Init_context(DK_CA);
  // The previous run's controllers are dropped before the first possible failure, or End_zmx would
  // mark the wrong circuit.
  zmx.count = 0;
  zmx.sel = {};
  // The copy below takes the size of the destination, so both tables must be of the same size.
  static_assert(sizeof zmx.rows == sizeof octl_zmx_init);
  memcpy(zmx.rows, octl_zmx_init, sizeof zmx.rows);
  bp_addr a;
  // The indices are tested before the address is read, and the || ends the chain at the first one
  // out of range.
  if (!Dim_index_ok(rfzmx_addr, 0, zmx.sg) || !Dim_index_ok(rfzmx_addr, 1, zmx.ct) ||
      !Dim_index_ok(rfzmx_addr, 2, ca) ||
      Db_getbpaddr(&a, rfzmx_addr, zmx.sg, zmx.ct, ca) != DB_AOK || !a.bpidx)
    return false;
  zmx.sel = Controller(a.bpidx);
  if (!zmx.sel.addr) return false;
  zmx.type = Db_getval(rfzmx_type, zmx.sg, zmx.ct);
  if (node_init_link.audit) {
    char name[20] = "", line[64];
    Db_gets(name, octl_name, IDX_BPINDEX, zmx.sel.bpidx);
    snprintf(line, sizeof line, "%s:%d %s", "Addr", zmx.sel.addr, name);
    node_init_link.audit("Initialize Mirex Controls", line);
  }
  // Needs the group, the circuit and the selected controller, which are set above.
  List_circuit();
  node_init_state.node_init_step = 0;
  // Type 0 has one row 0 for its controllers, so their versions are not compared.
  if (zmx.type == 0) {
    Set_row(0, octl_zmx_a_row);
    Set_row(7, octl_zmx_init[6]);
    return true;
  }
  // Three version classes: 0, 2, and 4 or higher. A version of 1 or 3 sets none of them.
  bool v0 = false, v2 = false, v4 = false;
  for (int i = 0; i < zmx.count; ++i) {
    v0 |= zmx.ctl[i].version == 0;
    v2 |= zmx.ctl[i].version == 2;
    v4 |= zmx.ctl[i].version >= 4;
  }
  bool told = false;
  float defrosts = 0;
  Db_getf(&defrosts, rfzmx_defr_num_per_day_sp, zmx.sg, zmx.ct);
  // Reduced before the rows are built, so the messages of this run already carry the 8. The new
  // value is also written to the database and stays there after the run.
  if (defrosts > 8 && (v0 || v2)) {
    Msg_box(
        "This circuit contains mixed\nMirexD software Versions!\nMore than 8 defrosts a day\nis "
        "only supported in version\n4.01 or later\nNo of Schedules changed to 8!");
    Db_putfval(8.0f, rfzmx_defr_num_per_day_sp, zmx.sg, zmx.ct);
    told = true;
  }
  // The flags add up as 0 or 1. With fewer than two classes present one row 0 fits the circuit,
  // and Init_zmx_node sends it as step 0.
  if (v0 + v2 + v4 < 2) {
    Set_row(0, zmx.sel.version == 0 ? octl_zmx_b_row : octl_zmx_c_row);
    return true;
  }
  // The message about the defrosts already mentions the mixed versions, so the operator gets one
  // box and not two.
  if (!told) Msg_box("This circuit contains mixed\nMirexD software versions");
  for (int i = 0; i < zmx.count; ++i) {
    const zmx_ctl& c = zmx.ctl[i];
    // Row 0 is chosen anew for each controller, which is why it cannot go out as one group write
    // here.
    Set_row(0, c.version == 0 ? octl_zmx_b_row : octl_zmx_c_row);
    uint8_t body[OCTL_BODY_MAX];
    const int len = Row_body(body, 0);
    const int trans = Next_octl_seq();
    Arm_mirex(c, trans);
    Send_zmx_write(To(c), body, len, From(), static_cast<uint8_t>(trans));
  }
  // Row 0 has been sent, so Init_zmx_node goes on in the same call with step 1.
  node_init_state.node_init_step = 1;
  return true;
}

}  // namespace

void Zmx_init_failed() {
  // The step was advanced after its message was sent: a failure of the first schedule message,
  // step 8, finds 9 here.
  const int step = node_init_state.node_init_step - 1;  // the step sent last
  const bool timeout = node_reply_state.mmi_node_request.timeout == 0;
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Mark_circuit(0);
  if (node_init_link.step_failed) node_init_link.step_failed(PT_ZMX, step, timeout);
}

void Init_zmx_node() {
  // No pending request means a new run; otherwise the call continues the run that waits in zmx.
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) {
    if (!Start_zmx()) {
      End_zmx(false);
      return;
    }
  } else if (node_init_state.node_init_step < 0 || node_init_state.node_init_step > ZMX_LAST_STEP) {
    // Step 12 is reached only after the alarm message of step 11 was sent, so it counts as
    // success; another step out of range is a failure.
    End_zmx(node_init_state.node_init_step == ZMX_LAST_STEP + 1);
    return;
  }
  int& step = node_init_state.node_init_step;
  uint8_t body[OCTL_BODY_MAX];
  // Row 7 depends on each controller's own version, so this step writes to the controllers one by
  // one, each write with its own sequence number.
  if (step == 7) {
    for (int i = 0; i < zmx.count; ++i) {
      const zmx_ctl& c = zmx.ctl[i];
      Set_row(7, c.version < 4 ? octl_zmx_init[6] : octl_zmx_d_row);
      int len = 0;
      for (int k = 0; k < OCTL_INIT_ROW && zmx.rows[7][k] < octl_type_rec[Pt_row(PT_ZMX)].count;
           ++k) {
        const int id = zmx.rows[7][k];
        // This point is not read from the database but composed: group 2 with a unit address of 5
        // gives 2 * 256 + 5 = 517.
        if (id == 177) {
          len = Append_octl_int(body, len, PT_ZMX, id, zmx.sg * 256 + this_QX_addr);
        } else {
          const octl_point* pt = Octl_point(PT_ZMX, id);
          const int32_t ix[3] = {zmx.sg, zmx.ct, pt && pt->index ? pt->index : 1};
          len = Append_point_at(body, len, PT_ZMX, id, ix, 3);
        }
      }
      const int trans = Next_octl_seq();
      Arm_mirex(c, trans);
      Send_zmx_write(To(c), body, len, From(), static_cast<uint8_t>(trans));
    }
    step = 8;
    node_init_state.node_init_progress++;
    Wait_mirex();
    return;
  }
  node_init_state.node_init_progress++;
  Wait_mirex();
  const int trans = Next_octl_seq();
  Arm_mirex(zmx.sel, trans);
  Init_trace(octl_type_rec[Pt_row(PT_ZMX)].code, step);
  int len = 0;
  // Steps 0 to 6 are rows of the table, 8 to 10 carry the light schedules three, three and two at
  // a time, and 11 the alarms.
  if (step <= 6) len = Row_body(body, step);
  else if (step == 8) len = Schedule_body(body, 1, 3);
  else if (step == 9) len = Schedule_body(body, 4, 6);
  else if (step == 10) len = Schedule_body(body, 7, 8);
  else len = Alarm_body(body);
  // Sent once, to the selected controller's address together with its group number.
  Send_zmx_group_write(To(zmx.sel), static_cast<uint8_t>(zmx.sel.group), body, len, From(),
                       static_cast<uint8_t>(trans));
  // Advanced after sending, which Zmx_init_failed relies on when it reports the step.
  step++;
}

void Init_sv_node() {
  // Without every SV setting in the dictionary the message would go out
  // empty and be reported as done: nothing is sent.
  for (const octl_solvo_parm& p : solvo_parms) {
    if (Db_parm_def(p.pnum)) continue;
    Log_printf("SV initialisation: parameter %d is not defined, nothing sent\n", p.pnum);
    Init_msg_phrase(node_init_link.ph_failed);
    node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
    return;
  }
  const int32_t ix[2] = {Init_context(DK_SG), Init_context(DK_CT)};
  const int node = Sv_node_addr();
  uint8_t body[OCTL_SV_BODY_MAX];
  int len = 0;
  for (const octl_solvo_parm& p : solvo_parms) {
    const parm_def* d = Db_parm_def(p.pnum);
    // Starts as zeros, so a setting whose group or circuit is out of range is still sent, with the
    // value 0, and the message keeps its full set of points.
    uint8_t buf[256] = {};
    if (Dim_index_ok(p.pnum, 0, ix[0]) && Dim_index_ok(p.pnum, 1, ix[1]))
      Db_get(d->dtype, buf, p.pnum, ix[0], ix[1]);
    // The definition gives the type for both the read and the append; d is not null, as the first
    // loop has returned otherwise.
    len = Append_octl(d->dtype, body, len, PT_SV, p.id, buf);
  }
  char line[64];
  snprintf(line, sizeof line, Get_phrase(node_init_link.ph_wait_writing), Octl_type_name(PT_SV));
  Init_msg_line(line);
  const int trans = Next_octl_seq();
  const func_code fc = octl_type_rec[Pt_row(PT_SV)].fc;
  // The whole initialisation is this one message, so the answer is handled as that of a command
  // and not as a call for the next step.
  Arm_init_request(fc, node, trans, PT_SV, 60, NODE_ACTION_COMMAND, false);
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node), body, len,
                Task_addr(this_unit_addr, INIT_SCREEN_TASK), fc, static_cast<uint8_t>(trans), 0);
}
