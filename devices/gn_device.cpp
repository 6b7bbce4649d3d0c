// Generic devices: requests, the initialisation and upload sequences and the
// quick-setup poll. Steps and polls leave at least a second apart: a step
// that comes sooner waits for a one-shot kernel timer, with the screen
// request held as being processed, so nothing runs inside a step.
#include "devices/gn_device.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "platform/clock.h"
#include "slib/datetime.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"

// Hooks into the screen code. Each may be null and is tested before it is called.
gn_screen_link_t gn_screen_link;
gn_state_rec gn_state;

// Assigns in place, so the flag pointers held by the two sequences stay valid.
void Gn_state_reset() { gn_state = gn_state_rec{}; }

namespace {

constexpr int GN_REQUEST_TIMEOUT = 35;
constexpr int GN_REREAD = 10;
// Positions per list message. Ten make 2 + 2 * 10 = 22 bytes, which fits the 32-byte bodies used
// for steps.
constexpr int LIST_CHUNK = 10;
constexpr const char* PART_CODE = "Q71R";
constexpr const char* MODEL_870 = "RivoCC-870NA";

// One sequence (initialisation or upload).
struct gn_sequence {
  bool init;
  // Points into gn_state: GN_ALL while the sequence works through the list, GN_ONE otherwise.
  int* flag;
  int32_t list_pnum, status_pnum, time_pnum;
  int bpidx = 0, addr = 0;  // the current device record
  // Row of the device list being worked on; GN_NEXT searches from the row after it.
  int list_pos = 0;
  // step is the number of the next message and total is one more than the last, so step == total
  // means that everything was sent and answered.
  int step = 0, total = 0;
  uint16_t positions[DEV_PARMS] = {};
  // count is how many positions are filled, at the first one not sent yet.
  int count = 0, at = 0;
  bool part_code = false;
  int main_p = -1;  // 0-based main-switch position of a part-code device
  int32_t saved_main = 0;
};
gn_sequence init_seq{true, &gn_state.gn_init_flag, octl_init_list, octl_init_status,
                     octl_init_time};
gn_sequence upload_seq{false, &gn_state.gn_upload_flag, octl_upload_list, octl_upload_status,
                       octl_upload_time};

// The step or poll waiting for its second.
struct paced_step {
  bool waiting = false;
  uint8_t body[32];
  int len = 0;
  int addr = 0, action = 0;
  bool sub5 = false;
};
paced_step paced;
uint32_t last_step_ms = 0;
// False until a step has been sent; last_step_ms has no meaning before that.
bool any_step = false;
int pace_timer = 0;

int poll_tries = -1;  // -1: no quick-setup poll runs
int poll_bpidx = 0;

// Node address of a device record counted from 1. It is 0 when the record or the stored code is
// out of range, and callers take 0 as no device.
int Gn_addr(int bpidx) {
  if (bpidx < 1 || bpidx > GN_DEVICES) return 0;
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, bpidx);
  return code >= 1 && code <= 199 ? static_cast<int>(code) : 0;
}

uint16_t Screen_task() { return Task_addr(this_unit_addr, INIT_SCREEN_TASK); }
// Unit number in the high byte, node in the low one: unit 2 and node 17 give 529.
uint16_t Node(int addr) { return static_cast<uint16_t>(this_QX_addr * 256 + addr); }

// Arms the request before the message leaves, with the same sequence number in both.
void Send_step_now(const paced_step& s) {
  const int trans = Next_octl_seq();
  Arm_init_request(FC_GN, s.addr, trans, PT_GN, GN_REQUEST_TIMEOUT, s.action, false);
  if (node_init_link.reread) node_init_link.reread(0);
  if (s.sub5)
    Send_octl_msg(Node(s.addr), s.body, s.len, Screen_task(), FC_GN, static_cast<uint8_t>(trans),
                  0);
  else
    Send_octl_msg_prio(Node(s.addr), s.body, s.len, Screen_task(), FC_GN,
                       static_cast<uint8_t>(trans), 0, 0);
  // Taken at the actual send, so the gap is counted from there and not from when a held step was
  // requested.
  last_step_ms = Tick_count_ms();
  any_step = true;
}

// The timer serves one step and is deleted here. Clearing pace_timer makes the next Send_step
// create a new one.
void Pace_fired(int id) {
  Timer_delete(id);
  if (id == pace_timer) pace_timer = 0;
  // Gn_reset may have withdrawn the step.
  if (!paced.waiting) return;
  paced.waiting = false;
  Send_step_now(paced);
}

// Sends a step, or holds it until a second has passed since the last one.
void Send_step(const uint8_t* body, int len, int addr, int action, bool sub5) {
  paced_step s;
  memcpy(s.body, body, static_cast<size_t>(len));
  s.len = len, s.addr = addr, s.action = action, s.sub5 = sub5;
  // Unsigned subtraction gives the right distance even when the tick counter has wrapped.
  const uint32_t since = Tick_count_ms() - last_step_ms;
  if (!any_step || since >= static_cast<uint32_t>(GN_STEP_GAP_MS)) {
    Send_step_now(s);
    return;
  }
  // Rounded up to whole ticks of 100 ms: 250 ms left gives 349 / 100 = 3 ticks. Rounding down
  // would send too early.
  const int32_t ticks = static_cast<int32_t>((GN_STEP_GAP_MS - since + 99) / 100);
  if (pace_timer == 0 && Timer_create(&pace_timer, 0, Pace_fired) != 0) pace_timer = 0;
  if (pace_timer == 0 || Timer_start(pace_timer, ticks) != 0) {
    if (pace_timer) Timer_delete(pace_timer);
    pace_timer = 0;
    Send_step_now(s);  // no timers (no main window): at once
    return;
  }
  paced = s;
  paced.waiting = true;
  // The state must not be NODE_REQ_NONE while the step waits: commands would be sent instead of
  // queued, and Run would start the device again from its first step.
  node_reply_state.mmi_node_request.pending =
      NODE_REQ_PROCESSING;  // blocks other requests, no time-out
}

// Records time and result for a device: 1 for success, 0 for failure. A number below 1 has no row
// and is ignored.
void Stamp(const gn_sequence& q, int bpidx, int status) {
  if (bpidx < 1) return;
  Db_putval(static_cast<int32_t>(Secs_of_date(nullptr)), q.time_pnum, IDX_BPINDEX, bpidx);
  Db_putval(status, q.status_pnum, IDX_BPINDEX, bpidx);
}

// Takes the device number from 1, unlike Slot_of_device in the command writers, which counts from
// 0.
int Slot_of(int bpidx) {
  const int32_t v = bpidx >= 1 && bpidx <= GN_DEVICES ? Db_getval(octl_generic_file_idx, bpidx) : 0;
  return v >= 1 && v <= DEV_SLOTS ? static_cast<int>(v) - 1 : -1;
}

// Finds the next usable row from n on and loads its device into q. Empty rows are skipped, as are
// devices whose node status is not 1; Set_gn_init_status stamps those as failed on the way. With
// none left it returns GN_LIST_LAST + 1 and leaves the device in q unchanged.
int Next_in(gn_sequence& q, int n) {
  for (; n <= GN_LIST_LAST; ++n) {
    const int bp = static_cast<int>(Db_getval(q.list_pnum, n));
    if (bp == 0 || Set_gn_init_status(bp, q.init) != 1) continue;
    q.bpidx = bp;
    q.addr = Gn_addr(bp);
    return n;
  }
  return GN_LIST_LAST + 1;
}

// Collects the parameters a sequence transfers: those with access 'W' that are not hidden,
// numbered from 1.
void Build_list(gn_sequence& q, int s) {
  q.count = q.at = 0;
  q.part_code = false;
  q.main_p = -1;
  if (s < 0) return;
  const device_desc_slot& d = device_slots[s];
  // Selects the hidden flags: the working copy with the user's settings, or the description's own.
  const bool user = Db_getval(octl_gn_user_enable) != 0;
  const int main = d.main_switch_parm;
  // A part-code device is switched off around its initialisation; without a
  // main switch designated there is nothing to switch.
  q.part_code = q.init && strstr(d.device_id, PART_CODE) && main >= 1 && main <= DEV_PARMS;
  if (q.part_code) q.main_p = main - 1;
  const bool model_870 = q.init && strstr(d.device_name, MODEL_870);
  // Limited to the size of positions, whatever count the slot holds.
  const int n = d.param_count < int{DEV_PARMS} ? d.param_count : int{DEV_PARMS};
  for (int p = 0; p < n; ++p) {
    const bool hidden = user ? d.work_param_hidden[p] : d.param_hidden[p];
    if (d.param_access[p] != 'W' || hidden) continue;
    // The main switch has its own steps in Run; in the list it would be switched back on too
    // early. Position 22 is parameter 23 and is left out for this model during initialisation.
    if ((q.part_code && p == q.main_p) || (model_870 && p == 22)) continue;
    q.positions[q.count++] = static_cast<uint16_t>(p + 1);
  }
}

// The request must be released first, since Gn_flush_writes sends nothing while one is pending.
void End_request() {
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Gn_flush_writes();
}

void Message_line(const gn_sequence& q) {
  char what[48], line[96];
  snprintf(what, sizeof what, "%s %d (%d)", "Generic", q.addr, q.step);
  const int ph = q.init ? node_init_link.ph_wait_writing : node_init_link.ph_wait_reading;
  snprintf(line, sizeof line, Get_phrase(ph), what);
  Init_msg_line(line);
}

void Audit(const gn_sequence& q) {
  if (!node_init_link.audit) return;
  char name[20] = "", line[64];
  Db_gets(name, octl_name, IDX_BPINDEX, q.bpidx);
  snprintf(line, sizeof line, "%s:%d %s", "Addr", q.addr, name);
  node_init_link.audit("Initialize Generic", line);
}

// Sends one step of a sequence. GN_ALL starts at the first usable device of the list, GN_NEXT
// moves to the following one, GN_REPEAT goes on with the current one, and another mode handles a
// single device. The pending state then decides: NODE_REQ_NONE means a fresh start, which builds
// the list and resets step; anything else continues. Callers must set that state correctly before
// they call.
void Run(gn_sequence& q, int mode) {
  if (mode == GN_ALL) {
    // Cleared first, because Next_in leaves them alone when it finds nothing; the check below then
    // ends the run instead of using an earlier device.
    q.bpidx = q.addr = 0;
    q.list_pos = Next_in(q, 1);
    *q.flag = GN_ALL;
  } else if (mode == GN_NEXT) {
    q.list_pos = Next_in(q, q.list_pos + 1);
    if (q.list_pos > GN_LIST_LAST) {
      *q.flag = GN_ONE;
      End_request();
      return;
    }
    if (node_init_link.page_to) node_init_link.page_to(q.list_pos);
    *q.flag = GN_ALL;
    q.step = 0;
  } else if (mode != GN_REPEAT) {
    *q.flag = GN_ONE;
  }
  if (q.bpidx < 1 || !q.addr) {
    *q.flag = GN_ONE;
    End_request();
    return;
  }
  const int s = Slot_of(q.bpidx);
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) {
    Build_list(q, s);
    // Remembered before the switch is turned off, to be written back in the last step.
    if (q.part_code) q.saved_main = Db_getval(octl_generic_value, q.bpidx, q.main_p + 1);
    q.step = 1;
    // 25 positions need three messages, so total is 25 / 10 + 2 = 4; 20 need two, so it is 20 / 10
    // + 1 = 3. Switching off and back on adds two.
    q.total = q.count % LIST_CHUNK == 0 ? q.count / LIST_CHUNK + 1 : q.count / LIST_CHUNK + 2;
    if (q.part_code) q.total += 2;
  } else if (q.step < 0 || q.step >= q.total) {
    // Ending exactly at total is a success; another number out of range is reported and stamped as
    // failed.
    const bool done = q.step == q.total;
    Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
    End_request();
    Stamp(q, q.bpidx, done ? 1 : 0);
    return;
  }
  Message_line(q);
  uint8_t body[32];
  int len;
  bool sub5 = false;
  // With 25 positions total is 6: step 1 writes 0 to the main switch, steps 2 to 4 send the list
  // and step 5 writes the saved value back.
  if (q.part_code && (q.step == 1 || q.step == q.total - 1)) {
    len = Gn_write_body(body, GN_INIT_WRITE, q.main_p, s, q.step == 1 ? 0 : q.saved_main);
    sub5 = true;
  } else {
    // The rest or a full chunk: 25 positions go out as 10, 10 and 5, with at moving along.
    const int n = q.count - q.at < LIST_CHUNK ? q.count - q.at : LIST_CHUNK;
    len = Gn_list_body(body, q.init ? GN_INIT_LIST : GN_READ, q.positions + q.at, n);
    q.at += n;
  }
  if (q.init && q.step == 1) Audit(q);
  // Advanced before sending, so that the answer finds the number of the following step.
  q.step++;
  Send_step(body, len, q.addr, q.init ? NODE_ACTION_NEXT : NODE_ACTION_STORE, sub5);
}

void Start(gn_sequence& q, int bpidx) {
  // Needed because Run would take the pending request for a step of this sequence and continue
  // instead of starting.
  if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE) {
    Init_msg_phrase(node_init_link.ph_failed);
    return;
  }
  q.bpidx = bpidx;
  q.addr = Gn_addr(bpidx);
  Run(q, GN_ONE);
}

// After a good answer: the device's next step, and the next device when its
// sequence has ended in a sequence over all.
void Answered(gn_sequence& q) {
  // Marks the answer as being handled, so that Run continues the sequence. Run sets NODE_REQ_NONE
  // when the device is finished, which the check below relies on.
  node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
  Run(q, GN_REPEAT);
  if (*q.flag == GN_ALL && node_reply_state.mmi_node_request.pending == NODE_REQ_NONE)
    Run(q, GN_NEXT);
}

}  // namespace

// Fills b, which must hold 13 bytes, and returns that length. Address, subaddress and value go
// high byte first: 300 ends as 0, 0, 1, 44. For a slot or position out of range the address, type
// and unit bytes are 0.
int Gn_write_body(uint8_t* b, uint8_t sub, int p, int s, int32_t value) {
  const device_desc_slot* d = s >= 0 && s < DEV_SLOTS ? &device_slots[s] : nullptr;
  const bool ok = d && p >= 0 && p < DEV_PARMS;
  const uint16_t addr = ok ? d->param_addr[p] : 0, sub_addr = ok ? d->param_subaddr[p] : 0;
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[13] = {sub,
                             1,
                             static_cast<uint8_t>(addr >> 8),
                             static_cast<uint8_t>(addr),
                             static_cast<uint8_t>(sub_addr >> 8),
                             static_cast<uint8_t>(sub_addr),
                             0,
                             static_cast<uint8_t>(ok ? d->param_type[p] : 0),
                             static_cast<uint8_t>(ok ? d->param_unit[p] : 0),
                             static_cast<uint8_t>(v >> 24),
                             static_cast<uint8_t>(v >> 16),
                             static_cast<uint8_t>(v >> 8),
                             static_cast<uint8_t>(v)};
  memcpy(b, bytes, sizeof bytes);
  return sizeof bytes;
}

// The count follows the sub code, then two bytes per position, high byte first. The buffer needs 2
// + 2 * n bytes.
int Gn_list_body(uint8_t* b, uint8_t sub, const uint16_t* positions, int n) {
  b[0] = sub;
  b[1] = static_cast<uint8_t>(n);
  for (int i = 0; i < n; ++i) {
    b[2 + 2 * i] = static_cast<uint8_t>(positions[i] >> 8);
    b[3 + 2 * i] = static_cast<uint8_t>(positions[i]);
  }
  return 2 + 2 * n;
}

// Sends a single message outside the sequences for device d, counted from 0. Returns 0 when a
// request is pending or the device has no address, otherwise the result of the send.
int Send_gn_request(const uint8_t* body, int length, int action, int d, int priority) {
  const int addr = Gn_addr(d + 1);
  if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE || !addr) return 0;
  const int trans = Next_octl_seq();
  Arm_init_request(FC_GN, addr, trans, PT_GN, GN_REQUEST_TIMEOUT, action, false);
  node_request& r = node_reply_state.mmi_node_request;
  r.success_phrase = 0;  // a blank
  r.reread = GN_REREAD;
  // Undoes the pending state after arming, so that this message does not hold up others and the
  // write queue can go on at once.
  r.pending = NODE_REQ_NONE;
  if (node_init_link.reread) node_init_link.reread(GN_REREAD);
  return Send_octl_msg_prio(Node(addr), body, length, Screen_task(), FC_GN,
                            static_cast<uint8_t>(trans), 0, priority);
}

int Send_gn_read(const uint8_t* body, int length, int action, int d) {
  return Send_gn_request(body, length, action, d, 2);
}

void Init_gn_node(int mode) { Run(init_seq, mode); }
void Upload_gn_node(int mode) { Run(upload_seq, mode); }
void Start_gn_init(int bpidx) { Start(init_seq, bpidx); }
void Start_gn_upload(int bpidx) { Start(upload_seq, bpidx); }
int Next_gn_to_init(int n) { return Next_in(init_seq, n); }
int Next_gn_to_upload(int n) { return Next_in(upload_seq, n); }

// Returns the node status, 0 without an address. A status other than 1 also stamps the device as
// failed in the initialisation or upload record, so asking can change the database.
int Set_gn_init_status(int bpidx, int init) {
  const int addr = Gn_addr(bpidx);
  const int status =
      addr ? static_cast<int>(Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, addr)) : 0;
  if (status != 1) Stamp(init ? init_seq : upload_seq, bpidx, 0);
  return status;
}

void Request_gn_model_params(int d) {
  const int s = Slot_of(d + 1);
  if (s < 0 || !strstr(device_slots[s].device_name, MODEL_870)) return;
  // Laid out like Gn_list_body: two positions, 1 and 22.
  static const uint8_t body[] = {GN_READ_NO_ANSWER, 2, 0, 1, 0, 22};
  Send_gn_request(body, sizeof body, NODE_ACTION_STORE, d, 0);
}

bool Gn_poll_running() { return poll_tries >= 0; }

// One round of the poll. If parameter 22 reads 1, the poll ends and the user is asked about the
// initialisation. Otherwise a read goes out and the function returns; the answer or its failure
// calls it again with the next number. With no device, a node that is not online or tries at
// GN_POLL_END, it gives up.
void Poll_gn_device_state(int tries) {
  const gn_screen_link_t& l = gn_screen_link;
  const int bp = l.device ? l.device() : 0;
  const int addr = Gn_addr(bp);
  const bool online = addr && Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, addr) == 1;
  if (bp >= 1 && addr && tries < GN_POLL_END && online) {
    poll_tries = tries;
    poll_bpidx = bp;
    if (l.disable_keys) l.disable_keys();
    // Looks at the stored value first, which an earlier read may have filled in.
    if (Db_getval(octl_generic_value, bp, 22) == 1) {
      // Ended before the prompt, so that later read answers go to the upload sequence again.
      poll_tries = -1;
      Db_putval(0, refr_quick_setup_check_flag);
      if (l.redraw) l.redraw();
      if (l.enable_keys_soon) l.enable_keys_soon();
      if (l.box)
        l.box(
            "Do you wish to download (Init)\nthe controller setup?\n(We recommend you to "
            "download\n(Init) the controller setup.)\n\n  Press key 1 if YES\n  Press key 2 if NO",
            Gn_init_prompt_answer);
      return;
    }
    // Reads positions 19 and 22 through the paced sender, so rounds keep their distance.
    static const uint8_t body[] = {GN_READ, 2, 0, 19, 0, 22};
    Send_step(body, sizeof body, addr, NODE_ACTION_STORE, false);
    return;
  }
  poll_tries = -1;
  Db_putval(0, refr_quick_setup_check_flag);
  const int32_t saved = l.saved_quick_setup ? l.saved_quick_setup() : 0;
  if (bp >= 1 && bp <= GN_DEVICES) {
    // Puts the earlier quick setup back in both places, so the screen's value and parameter 23
    // agree.
    Db_putval(saved, rfct_quick_setup_value, bp);
    Db_putval(saved, octl_generic_value, bp, 23);
  }
  if (l.redraw) l.redraw();
  if (l.box) l.box("Quick setups failed!", nullptr);
  if (l.enable_keys_soon) l.enable_keys_soon();
}

int Gn_init_prompt_answer(int key) {
  // Other keys leave the box open.
  if (key != '1' && key != '2') return 0;
  const gn_screen_link_t& l = gn_screen_link;
  if (key == '1') {
    const int bp = l.device ? l.device() : 0;
    if (bp >= 1) Start_gn_init(bp);
  } else if (l.clear_audit_mode) {
    l.clear_audit_mode();
  }
  if (l.close_box) l.close_box();
  return 0;
}

void Gn_init_answered() { Answered(init_seq); }

void Gn_read_answered() {
  // The poll and the upload share this answer; a running poll takes it.
  if (Gn_poll_running()) {
    Poll_gn_device_state(poll_tries + 1);
    return;
  }
  Answered(upload_seq);
}

void Gn_read_failed() {
  if (!Gn_poll_running()) return;
  // Six tries, then the poll ends.
  Poll_gn_device_state(poll_tries + 1 >= 6 ? GN_POLL_END : poll_tries + 1);
}

// A failed device does not stop a run over the whole list. The request is ended first because Run
// starts the next device afresh only when none is pending.
void Gn_init_failed() {
  End_request();
  Stamp(init_seq, init_seq.bpidx, 0);
  if (gn_state.gn_init_flag == GN_ALL) Init_gn_node(GN_NEXT);
}

// Stops both sequences, the held step and the poll, and drops the queued writes. With any_step
// false the next step goes out without waiting.
void Gn_reset() {
  for (gn_sequence* q : {&init_seq, &upload_seq}) {
    q->bpidx = q->addr = q->list_pos = q->step = q->total = q->count = q->at = 0;
    *q->flag = GN_ONE;
  }
  paced.waiting = false;
  any_step = false;
  if (pace_timer) Timer_delete(pace_timer);
  pace_timer = 0;
  poll_tries = -1;
  Gn_reset_writes();
}
