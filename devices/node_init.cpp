// The dispatcher of node initialisations and the sequence over a type's point
// lists (rooftop controllers and energy meters).
#include "devices/node_init.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/monitor.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"

// Runs node initialisations one message at a time. Init_octl_node picks or keeps the node and
// hands over to the sequence of its type; the point-list sequence sends one step, advances the
// step number and returns until it is called again. Progress between calls lives in
// node_init_state and in the pending mark of the screen task's request record, where NODE_REQ_NONE
// makes the next call start at step 0. When a sequence ends, that mark is cleared and the result
// is stamped at the node's board point. Index checks guard the database reads that fill the
// message bodies.
node_init_link_t node_init_link;
node_init_rec node_init_state;

void Node_init_state_reset() { node_init_state = node_init_rec{}; }

void Init_msg_line(const char* text) {
  if (node_init_link.msg_line) node_init_link.msg_line(text);
}

void Init_msg_phrase(int phrase) { Init_msg_line(Get_phrase(phrase)); }

void Mark_node_init(int bpidx, int status) {
  // Callers pass 0 for a device without a board point; nothing is stamped then.
  if (bpidx < 1) return;
  Db_putval(static_cast<int32_t>(Secs_of_date(nullptr)), octl_init_time, IDX_BPINDEX, bpidx);
  Db_putval(status, octl_init_status, IDX_BPINDEX, bpidx);
}

void Arm_init_request(func_code fc, int node_addr, int trans, point_type operation, int timeout,
                      int action, bool mirex) {
  node_request& r = node_reply_state.mmi_node_request;
  const node_init_link_t& l = node_init_link;
  r.timeout_phrase = mirex ? l.ph_mirex_timeout : l.ph_timeout;
  r.error_phrase = mirex ? l.ph_mirex_denied : l.ph_denied;
  r.success_phrase = l.ph_success;
  r.fc = fc;
  // Receiver and sender describe the expected answer, so they are the reverse of the message sent:
  // the node is the sender and the screen task receives.
  r.receiver = Task_addr(this_unit_addr, INIT_SCREEN_TASK);
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + node_addr);
  r.trans = static_cast<uint8_t>(trans);
  r.timeout = static_cast<uint16_t>(timeout);
  r.reread = 0;
  r.action = static_cast<uint8_t>(action);
  r.pending = NODE_REQ_WAITING;
  r.operation = operation;
}

void Init_trace(const char* code, int step) {
  if (MonOCTL && MonWrites) Log_printf("*** %s Init Msg %d: ***\n", code, step);
}

int Append_point_at(uint8_t* body, int len, point_type t, int id, const int32_t* ix, int n) {
  if (!Octl_point(t, id)) return len;
  const int32_t pnum = Octl_point_pnum(t, id);
  const parm_def* d = Db_parm_def(pnum);
  uint8_t buf[256] = {};  // a parameter's element is at most 255 bytes
  // Data types and forms share their numbers: a tenths value is read and
  // appended as a float.
  const int form = d ? d->dtype : -1;
  // The dimension count is compared with n first, so ix is not read past its end. If a check
  // fails, buf keeps its zeros and the point is still appended, as zero.
  bool in_range = d && d->ndims <= n;
  for (int k = 0; in_range && k < d->ndims; ++k) in_range = Dim_index_ok(pnum, k, ix[k]);
  if (in_range) {
    switch (d->ndims) {
      case 0: Db_get(form, buf, pnum); break;
      case 1: Db_get(form, buf, pnum, ix[0]); break;
      case 2: Db_get(form, buf, pnum, ix[0], ix[1]); break;
      default: Db_get(form, buf, pnum, ix[0], ix[1], ix[2]); break;
    }
  }
  // An undefined parameter or an unknown type is refused (and logged) there.
  return Append_octl(form, body, len, t, id, buf);
}

int Append_point_value(uint8_t* body, int len, point_type t, int id, int n) {
  const octl_point* pt = Octl_point(t, id);
  // The second index is the point's own, or 1 when it has none. A one-dimensional parameter
  // ignores it, because Append_point_at reads only as many indices as there are dimensions.
  const int32_t ix[2] = {n, pt && pt->index ? pt->index : 1};
  return Append_point_at(body, len, t, id, ix, 2);
}

bool Dim_index_ok(int32_t pnum, int k, int32_t n) {
  const parm_def* d = Db_parm_def(pnum);
  // An undefined parameter, or one without dimension k, gives false before dims is read. Indices
  // count from one, so the 0 that stands for no context is refused.
  return d && k < d->ndims && n >= 1 && n <= dim_defs[d->dims[k]].bound;
}

int Init_context(int dim_kind) {
  return node_init_link.context ? node_init_link.context(dim_kind) : 0;
}

int32_t Get_in_context(int32_t pnum, const int32_t* ix, int n) {
  const parm_def* d = Db_parm_def(pnum);
  // Surplus indices are ignored, but too few give 0, the same result as an index out of range.
  if (!d || d->ndims > n) return 0;
  for (int k = 0; k < d->ndims; ++k)
    if (!Dim_index_ok(pnum, k, ix[k])) return 0;
  switch (d->ndims) {
    case 0: return Db_getval(pnum);
    case 1: return Db_getval(pnum, ix[0]);
    case 2: return Db_getval(pnum, ix[0], ix[1]);
    default: return Db_getval(pnum, ix[0], ix[1], ix[2]);
  }
}

namespace {

// What a node's address map gives for device n: node address and board point.
struct node_ref {
  int addr = 0;
  int bpidx = 0;
};

node_ref Node_of(point_type t, int n) {
  node_ref r;
  const int32_t map = octl_type_rec[Pt_row(t)].addr_pnum;
  if (!Dim_index_ok(map, 0, n)) return r;
  bp_addr a;
  if (Db_getbpaddr(&a, map, n) != DB_AOK || a.bpidx == 0) return r;
  // The board point is kept even when the address code lies outside 1 to 199, so a node that
  // cannot be written to can still be stamped failed.
  r.bpidx = a.bpidx;
  if (a.code >= 1 && a.code <= 199) r.addr = a.code;
  return r;
}

void End_request() { node_reply_state.mmi_node_request.pending = NODE_REQ_NONE; }

// The last step of a rooftop controller, by the version it reported.
int Rt_last_step(int bpidx) {
  const parm_def* d = Db_parm_def(octl_rtc_current_value2);
  const int32_t e = d ? Db_elem_of(d, bpidx) : -1;
  // The version occupies bytes 10 and 11, so an element shorter than 12 bytes cannot hold it and
  // counts as the oldest case.
  if (e < 0 || d->esize < 12) return 20;
  uint16_t version;
  memcpy(&version, Db_elem_ptr(d, e) + 10, 2);
  if (version >= 118) return 35;
  if (version == 117) return 30;
  if (version == 116) return 28;
  // The result is a zero-based step: version 113 gives 26, so steps 0 to 26 go out, 27 messages.
  if (version >= 111) return 26;
  return 20;
}

bool Rt_has_variable_outputs(int bpidx) {
  const int ah = Db_getval(octl_rtc_ah_num, IDX_BPINDEX, bpidx);
  if (!Dim_index_ok(hvfn_fan_type, 0, ah)) return false;
  return Db_getval(hvfn_fan_type, ah) == 2 || Db_getval(rtc_damper_ctrl_by, ah) == 1;
}

void Point_list_audit(point_type t, int n, const node_ref& node) {
  if (!node_init_link.audit) return;
  char what[64], line[64], name[20] = "";
  snprintf(what, sizeof what, "Initialize %s", Octl_type_name(t));
  if (t == PT_RT) Db_gets(name, hvac_unit_name, n);
  else Db_gets(name, octl_name, IDX_BPINDEX, node.bpidx);
  snprintf(line, sizeof line, "%s:%d %s", "Addr", node.addr, name);
  node_init_link.audit(what, line);
}

void Point_list_sequence(point_type t, int n) {
  const octl_type_def& td = octl_type_rec[Pt_row(t)];
  node_ref node = Node_of(t, n);
  if (t == PT_RT && node_init_state.node_init_flag == INIT_FLAG_ALL &&
      (!node.addr || !node.bpidx)) {
    const int units = Db_getval(hvac_num_of_ahu);
    // The loop increments n once more after finding a node, which the --n below takes back.
    // Starting from unit 3 with the next node at unit 5, n leaves the loop as 6 and becomes 5.
    for (++n; n <= units && !(node.addr && node.bpidx); ++n) node = Node_of(t, n);
    if (!node.addr || !node.bpidx) {
      node_init_state.node_init_flag = INIT_FLAG_ONE;
      End_request();
      return;
    }
    node_init_state.node_init_node = --n;
  }
  if (!node.addr || !node.bpidx || !td.init) {
    // Nothing to write to: the sequence ends as failed.
    Init_msg_phrase(node_init_link.ph_failed);
    End_request();
    Mark_node_init(node.bpidx, 0);
    return;
  }
  // Remembered so that Init_node_failed can stamp this node when its answer is an error or does
  // not come.
  node_init_state.node_init_bpidx = node.bpidx;
  int last = td.steps - 1;
  if (t == PT_RT) {
    last = Rt_last_step(node.bpidx);
    // Step 20 is the last for versions below 111 or an unreadable one; such a controller is
    // refused when the unit is configured with variable outputs.
    if (last == 20 && Rt_has_variable_outputs(node.bpidx)) {
      if (node_init_link.msg_box)
        node_init_link.msg_box("This RTC does not have\nvariable outputs.");
      Init_msg_phrase(node_init_link.ph_failed);
      End_request();
      Mark_node_init(node.bpidx, 0);
      return;
    }
  }
  int& step = node_init_state.node_init_step;
  // No pending request means no sequence is running, so a step number left from an earlier one is
  // discarded.
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) {
    step = 0;
  } else if (step < 0 || step > last) {
    // The step was advanced after the last send, so exactly last + 1 means the whole list went
    // out: with last 20, step 21 ends as success. Other values outside the range end as failed.
    const bool done = step == last + 1;
    Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
    End_request();
    Mark_node_init(node.bpidx, done ? 1 : 0);
    return;
  }
  char what[48], line[64];
  if (t == PT_RT) {
    snprintf(what, sizeof what, "%s @ %s %d (%d)", Octl_type_name(t), "Addr", node.bpidx, step + 1);
  } else {
    snprintf(what, sizeof what, "%s", Octl_type_name(t));
  }
  snprintf(line, sizeof line, Get_phrase(node_init_link.ph_wait_writing), what);
  Init_msg_line(line);
  const int trans = Next_octl_seq();
  Arm_init_request(td.fc, node.addr, trans, t, 35, NODE_ACTION_NEXT, false);
  Init_trace(td.code, step);

  uint8_t body[NODE_WRITE_MAX_BODY];
  int len = 0;
  // The last rooftop step carries point 163 alone instead of a row of the init table.
  if (t == PT_RT && step == last) {
    len = Append_point_value(body, len, t, 163, n);
  } else {
    // A row ends at its first id that is not below td.count, or when OCTL_INIT_ROW entries are
    // used.
    for (int k = 0; k < OCTL_INIT_ROW && td.init[step][k] < td.count; ++k)
      len = Append_point_value(body, len, t, td.init[step][k], n);
  }
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node.addr), body, len,
                Task_addr(this_unit_addr, INIT_SCREEN_TASK), td.fc, static_cast<uint8_t>(trans), 0);
  // Only the first step is audited, which gives one entry per node rather than one per message.
  if (step == 0) Point_list_audit(t, n, node);
  step++;
}

}  // namespace

int Check_node_online(int number_pnum, int addr_pnum, point_type type, int n) {
  if (!Dim_index_ok(addr_pnum, 0, n)) return 0;
  bp_addr a;
  if (Db_getbpaddr(&a, addr_pnum, n) != DB_AOK) return 0;
  // The address code as the number parameter holds it for the board point.
  const int32_t code = a.bpidx ? Db_getval(number_pnum, IDX_BPINDEX, a.bpidx) : 0;
  int status = 0;
  // A code outside 1 to 199 is not looked up, so status stays 0 and the device counts as not
  // online.
  if (code >= 1 && code <= 199 && Pt_is_node_type(type))
    status = Db_getval(dbsy_node_status, Pt_row(type) + 1, code);
  if (status != 1) Mark_node_init(a.bpidx, 0);
  return status;
}

int Next_rt_node(int n) {
  const int stop = Db_getval(octl_init_stop);
  // Units passed over here are also stamped failed, by Check_node_online. The stop unit itself is
  // included, so callers test for a result greater than stop.
  for (; n <= stop; ++n)
    if (Check_node_online(dbsy_octl_rt_bdpt_num, octl_type_rec[Pt_row(PT_RT)].addr_pnum, PT_RT,
                          n) == 1)
      return n;
  return stop + 1;
}

void Init_octl_node(point_type t, int n) {
  if (!Pt_is_node_type(t)) return;
  if (n == INIT_ALL_NODES) {
    node_init_state.node_init_node = Next_rt_node(Db_getval(octl_init_start));
    node_init_state.node_init_flag = INIT_FLAG_ALL;
    if (node_init_state.node_init_node > Db_getval(octl_init_stop)) {
      node_init_state.node_init_flag = INIT_FLAG_ONE;
      End_request();
      return;
    }
  } else if (n == INIT_NEXT_NODE) {
    node_init_state.node_init_node = Next_rt_node(node_init_state.node_init_node + 1);
    if (node_init_state.node_init_node > Db_getval(octl_init_stop)) {
      node_init_state.node_init_flag = INIT_FLAG_ONE;
      End_request();
      return;
    }
    if (node_init_link.page_to) node_init_link.page_to(node_init_state.node_init_node);
    node_init_state.node_init_flag = INIT_FLAG_ALL;
    // Needed when a request is still pending, because Point_list_sequence resets the step itself
    // only when none is.
    node_init_state.node_init_step = 0;
  } else if (n != INIT_REPEAT) {
    node_init_state.node_init_node = n;
    node_init_state.node_init_flag = INIT_FLAG_ONE;
  }
  switch (t) {
    case PT_ZMX: Init_zmx_node(); break;
    case PT_SV: Init_sv_node(); break;
    case PT_DM: Init_dm_node(); break;
    case PT_DC: Init_dc_node(); break;
    case PT_CH: break;
    default: Point_list_sequence(t, node_init_state.node_init_node); break;
  }
}

void Init_node_failed(point_type t) {
  if (t == PT_ZMX) {
    Zmx_init_failed();
    return;
  }
  // The order matters: the request is ended first so that the next unit starts at step 0, and this
  // node is stamped before the next one replaces node_init_bpidx.
  End_request();
  Mark_node_init(node_init_state.node_init_bpidx, 0);
  if (t == PT_RT && node_init_state.node_init_flag == INIT_FLAG_ALL)
    Init_octl_node(PT_RT, INIT_NEXT_NODE);
}
