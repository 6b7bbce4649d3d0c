// Dbif_task (see dbif_task.h): the task procedure, its timers and
// deadlines, the connection slots, the two rings and the transfer's end.
#include "links/dbif_task.h"

#include <cstring>
#include <optional>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "links/dde.h"
#include "links/file_cmd.h"
#include "links/glput.h"
#include "links/line_tasks.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
#include "links/run_cmd.h"
#include "platform/log.h"
#include "platform/log_flood.h"
#include "slib/ktimer.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

// Handles the task's messages one at a time: data goes to the dispatcher of the current role, a
// timer message to that role's timer pass, and an init message to Start, which must run first
// because it creates the timers and rings. All of it shares this one record. Dbif_retry_timer and
// Retry_rearm set deadlines, Arm_earliest starts the timer for the nearest, and the pass asks
// Retry_due which have come. A transfer's blocks wait in one ring, sent from its head by
// Send_first_block, while a second ring holds messages until End_transfer routes them.
dbif_state_rec dbif_state;

void Dbif_state_reset() { dbif_state = dbif_state_rec{}; }

namespace {

constexpr int UCONN_FREE = 255;
constexpr int MAX_RESENDS = 3;
constexpr int GLPUT_TICKS = 20;

int32_t Now() { return Db_getval(syst_current_on_sec); }
int Connected_units() { return Db_raw_get(syst_num_of_connected_units); }
// Slots 1..3 are elements 2..4 of the database array, hence slot + 1 here and in the handlers.
int32_t Slot_entry(int slot) { return Db_raw_get(syst_uconn_info, slot + 1); }
bool Slot_in_use(int slot) { return Slot_entry(slot) != UCONN_FREE; }
// Undoes the packing of Find_uconn: entry 43 is node 103 on link 2, and 83 is node 103 on link 0,
// since 83 / 20 = 4 and 4 % 4 = 0. A free slot (255) would give a meaningless node 115, so test
// Slot_in_use first.
int Slot_node(int slot) { return Slot_entry(slot) % 20 + 100; }
int Slot_link(int slot) { return (Slot_entry(slot) / 20) % 4; }

// The retry timer for the earliest deadline (the transfer's only while one
// is busy); a deadline already past fires at the next tick.
void Arm_earliest(int32_t now) {
  int32_t earliest = DBIF_NO_DEADLINE;
  for (int k = 0; k < 4; ++k) {
    if (k == DL_RETRY && !Dbif_busy()) continue;
    if (dbif_state.dbif_deadline[k] < earliest) earliest = dbif_state.dbif_deadline[k];
  }
  // With nothing pending, the timer and dbif_earliest stay as they are.
  if (earliest >= DBIF_NO_DEADLINE) return;
  if (earliest < now) earliest = now;
  dbif_state.dbif_earliest = earliest;
  // Deadlines are in seconds and the timer in ticks of 100 ms: a deadline of 130 at time 100
  // starts it with 300 ticks.
  Timer_start(dbif_state.dbif_retry_timer_id, earliest == now ? 1 : (earliest - now) * 10);
}

void Free_counted(msg_buf* m) {
  Count_task_message(m, DBIF_TASK_ID);
  Free_buffer(m, DBIF_TASK_ID);
}

// A PC that said nothing for a whole period loses its connection, and its
// request-server sessions end with it.
void Silence_check() {
  // Works in two passes: the first clears the alive flag, the next finds it still clear and drops
  // the PC. At 120 s a pass, a PC is therefore dropped between one and two periods after its last
  // frame, not exactly one.
  for (int slot = 1; slot <= DBIF_PC_SLOTS; ++slot) {
    // The slot of a running transfer is watched by the block resends instead.
    if (slot == dbif_state.dbif_busy_slot) continue;
    if (dbif_state.dbif_alive[slot]) {
      dbif_state.dbif_alive[slot] = 0;
      continue;
    }
    if (!Slot_in_use(slot)) continue;
    const int node = Slot_node(slot);
    Log_printf(
        "Connection of node %d (link %d) ended: no frame from it for a whole period of %d s\n",
        node, Slot_link(slot), DBIF_DEADLINE_PERIOD[DL_SILENCE]);
    Dbif_count(TF_DROPPED_SILENT);
    Dbif_error_notice(ERR_LOST_CONNECTION_TO_JX, node, dbif_state.dbif_connect_trans,
                      Slot_link(slot));
    Send_to_sessions(FC_DISCONNECT, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID,
                     DBIF_TASK_ID);
    Quill_end_node_sessions(node);
  }
}

void Keep_alive() {
  for (int slot = 1; slot <= DBIF_PC_SLOTS; ++slot) {
    if (!Slot_in_use(slot)) continue;
    if (slot == dbif_state.dbif_busy_slot && dbif_state.dbif_xfer_kind == XFER_UPLOAD) continue;
    Send_to_sessions(FC_KEEP_ALIVE, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID,
                     DBIF_TASK_ID);
  }
}

// The requester of a parameter-list transfer hears that it timed out.
void Local_transfer_timed_out(int slot) {
  static const char text[] = "Error: DB_LOCAL_TO_JX request timed out";
  msg_buf* m = Take_buffer_waiting(1);
  // Without a buffer the requester hears nothing, but the caller ends the transfer all the same.
  if (!m) return;
  Msg_data_header(m, FC_LOCAL_BLOCK, Task_addr(this_unit_addr, DBIF_TASK_ID),
                  Task_addr(Slot_node(slot), DBIF_TASK_ID), 254, Msg_flags(Slot_link(slot), 1));
  m->subaddr = static_cast<uint8_t>(dbif_state.dbif_local_requester & 0xFF);
  // The transaction modulo 16 goes into bits 2 to 5 of the flags: 21 gives 5, stored as 20.
  m->flags = static_cast<uint8_t>(m->flags | (dbif_state.dbif_local_trans % 16) << 2);
  memcpy(m->body, text, sizeof text);
  // The length includes the text's closing zero.
  m->len = sizeof text;
  Log_printf("%s\n", text);
  Route_message(m);
}

// The head block was not acknowledged in time: sent again up to three
// times, then the transfer is given up.
void Transfer_retry() {
  if (!Dbif_busy()) return;
  const int slot = dbif_state.dbif_busy_slot;
  // The connection was freed while its transfer ran, so nobody is left to notify.
  if (!Slot_in_use(slot)) {
    End_transfer();
    return;
  }
  // Counts 1 to 3 resend and the fourth pass gives up, about 80 s after the first sending at 20 s
  // a step. A resend that found no buffer uses up a try as well.
  if (++dbif_state.dbif_retry_count <= MAX_RESENDS) {
    if (MonJXLoad)
      if (const msg_buf* head = Peek_first_block())
        Log_printf("Resending same block (%3d) to  JX; len=%d\n", head->trans, head->len);
    Send_first_block();
    Dbif_count(TF_RESENDS);
    return;
  }
  if (dbif_state.dbif_xfer_kind == XFER_UPLOAD) {
    Dbif_count(TF_ABANDONED);
    Dbif_error_notice(ERR_LOST_CONNECTION_TO_JX, Slot_node(slot), dbif_state.dbif_connect_trans,
                      Slot_link(slot));
    Quill_end_node_sessions(Slot_node(slot));
    Send_to_sessions(FC_DISCONNECT, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID,
                     DBIF_TASK_ID);
  } else {
    Local_transfer_timed_out(slot);
  }
  End_transfer();
}

void Start(msg_buf* msg) {
  if (msg->len >= 1) this_unit_addr = msg->body[0];
  Free_buffer(msg, DBIF_TASK_ID);
  memset(dbif_state.dbif_alive, 0, sizeof dbif_state.dbif_alive);
  glput_state.gp_len = 0;
  // An init message may come again: timers from an earlier start are deleted before new ones are
  // created.
  if (dbif_state.dbif_retry_timer_id >= 0) Timer_delete(dbif_state.dbif_retry_timer_id);
  if (dbif_state.dbif_glput_timer_id >= 0) Timer_delete(dbif_state.dbif_glput_timer_id);
  dbif_state.dbif_retry_timer_id = dbif_state.dbif_glput_timer_id = -1;
  Timer_create(&dbif_state.dbif_retry_timer_id, 0, Dbif_timer_callback);
  Timer_create(&dbif_state.dbif_glput_timer_id, 0, Dbif_timer_callback);
  memset(quill_state.Quilldims, 0, sizeof quill_state.Quilldims);
  Quill_sessions_reset();
  Dbif_rings_init();
  for (int32_t& d : dbif_state.dbif_deadline) d = DBIF_NO_DEADLINE;
  // Lies below every deadline, so Retry_due finds nothing due until Arm_earliest has run.
  dbif_state.dbif_earliest = -DBIF_NO_DEADLINE;
  dbif_state.dbif_busy_slot = 0;
  dbif_state.dbif_retry_count = 0;
  dbif_state.dbif_expect_block = dbif_state.dbif_final_block = 255;
  dbif_state.bad_msg_count = 0;
  if (fcmd.in_progress) Fcmd_end(FE_TIMEOUT);
  if (Is_role_unit()) Fcmd_remove_stale_temps();
  Run_reply_reset();
}

}  // namespace

void Dbif_count(int k, int d) {
  // Kept to one byte, so it wraps: 255 plus 1 gives 0, and 0 minus 1 gives 255.
  Db_putval((Db_getval(info_test_flag, k) + d) & 0xFF, info_test_flag, k);
}

void Dbif_mark_alive(int slot) {
  // Slot 0 means no connection and is ignored; element 0 belongs to a remote window's unit and is
  // not set here.
  if (slot >= 1 && slot <= DBIF_PC_SLOTS) dbif_state.dbif_alive[slot] = 1;
}

void Dbif_error_notice(int code, int node, int trans, int link) {
  const uint8_t c = static_cast<uint8_t>(code);
  Send_unit_msg(FC_ERROR_NOTICE, &c, node, static_cast<uint8_t>(trans), link, DBIF_TASK_ID,
                DBIF_TASK_ID);
}

int Find_uconn(int node, int link) {
  if (node < 100 || node > 109 || link < 0 || link > 3) return 0;
  // Link 0 is stored as 4: node 105 on link 0 becomes 5 + 80 = 85. Entries thus run from 20 to 89
  // and cannot match the free mark 255.
  const int entry = node % 100 + (link ? link : 4) * 20;
  for (int i = 1; i <= DBIF_PC_SLOTS; ++i)
    if (Slot_entry(i) == entry) return i;
  return 0;
}

// Only posts a message; the work is done when Dbif_task receives it.
void Dbif_timer_callback(int id) { Send_timer_message(id, DBIF_TASK_ID, 1); }

void Dbif_retry_timer(int k) {
  const int32_t now = Now();
  dbif_state.dbif_deadline[k] = now + DBIF_DEADLINE_PERIOD[k];
  Arm_earliest(now);
}

// Compares with the time the timer was armed for, not with the clock. A cleared deadline stays
// above it, because Arm_earliest never stores DBIF_NO_DEADLINE.
bool Retry_due(int k) { return dbif_state.dbif_deadline[k] <= dbif_state.dbif_earliest; }

void Retry_rearm() {
  // With fewer than two connected units all deadlines are dropped and the timer is not started
  // again; a later Dbif_retry_timer sets it going.
  if (Connected_units() < 2) {
    dbif_state.dbif_earliest = -DBIF_NO_DEADLINE;
    for (int32_t& d : dbif_state.dbif_deadline) d = DBIF_NO_DEADLINE;
    return;
  }
  const int32_t now = Now();
  for (int k = 0; k < 4; ++k)
    if (dbif_state.dbif_deadline[k] <= dbif_state.dbif_earliest)
      dbif_state.dbif_deadline[k] = now + DBIF_DEADLINE_PERIOD[k];
  Arm_earliest(now);
}

// Leaves the kernel timer running; when it fires, the pass re-arms it for the deadlines that
// remain.
void Retry_clear(int k) { dbif_state.dbif_deadline[k] = DBIF_NO_DEADLINE; }

void Dbif_arm_glput_timer() {
  // Runs for 2 s. The timer passes call this again after each Send_glput, so it repeats until the
  // connected count falls to 1.
  if (Connected_units() > 1) Timer_start(dbif_state.dbif_glput_timer_id, GLPUT_TICKS);
}

void Dbif_rings_init() {
  Ring_init(&dbif_state.dbif_block_ring, PTR_RING_KIND, DBIF_RING_SIZE);
  Ring_init(&dbif_state.dbif_pending_ring, PTR_RING_KIND, DBIF_RING_SIZE);
}

int Ring_put_counted(ptr_ring* ring, msg_buf* msg) {
  // Ring_put reports success as 0, this function as 1. After a 0 the message is still the caller's
  // and the count is unchanged.
  if (Ring_put(ring, msg) != 0) return 0;
  Dbif_count(TF_QUEUED);
  return 1;
}

int Ring_take_counted(ptr_ring* ring, msg_buf** out) {
  void* p = nullptr;
  if (Ring_get(ring, &p) != 0) return 0;
  *out = static_cast<msg_buf*>(p);
  Dbif_count(TF_QUEUED, -1);
  return 1;
}

int Ring_put_front_counted(ptr_ring* ring, msg_buf* msg) {
  if (Ring_put_front(ring, msg) != 0) return 0;
  Dbif_count(TF_QUEUED);
  return 1;
}

void Drain_block_ring() {
  msg_buf* m = nullptr;
  while (Ring_take_counted(&dbif_state.dbif_block_ring, &m)) Free_counted(m);
}

void Drain_pending_ring() {
  msg_buf* m = nullptr;
  while (Ring_take_counted(&dbif_state.dbif_pending_ring, &m)) Free_counted(m);
}

// Unlike the drains, this passes the messages on to the router, which then has the buffers.
void Flush_pending_ring() {
  msg_buf* m = nullptr;
  while (Ring_take_counted(&dbif_state.dbif_pending_ring, &m)) Route_message(m);
}

void Drop_first_block() {
  msg_buf* m = nullptr;
  if (Ring_take_counted(&dbif_state.dbif_block_ring, &m)) Free_counted(m);
}

msg_buf* Peek_first_block() {
  // A negative head marks an empty ring. The pointer returned is only lent: the block stays
  // queued.
  if (dbif_state.dbif_block_ring.head < 0) return nullptr;
  return static_cast<msg_buf*>(dbif_state.dbif_block_ring.items[dbif_state.dbif_block_ring.head]);
}

// Routing gives a buffer away, so the original goes out and a copy takes its place at the head,
// ready for a resend. Returns 0 if the ring is empty or no buffer came.
int Send_first_block() {
  msg_buf* head = nullptr;
  if (!Ring_take_counted(&dbif_state.dbif_block_ring, &head)) return 0;
  msg_buf* copy = Take_buffer_waiting(1);
  if (!copy) {
    // Puts the block back so that the stream keeps its order; the retry deadline is not touched.
    Ring_put_front_counted(&dbif_state.dbif_block_ring, head);
    return 0;
  }
  // Must precede Route_message, after which head is no longer ours to read.
  memcpy(copy, head, sizeof *copy);
  Ring_put_front_counted(&dbif_state.dbif_block_ring, copy);
  Route_message(head);
  Dbif_retry_timer(DL_RETRY);
  return 1;
}

void End_transfer() {
  // Silence_check skipped this slot during the transfer, so its flag may be long clear; without
  // the mark the next check could drop a live PC. A slot already freed, as in Disconnect, is left
  // alone.
  if (dbif_state.dbif_busy_slot && Slot_in_use(dbif_state.dbif_busy_slot))
    Dbif_mark_alive(dbif_state.dbif_busy_slot);
  if (dbif_state.dbif_end_notice) {
    msg_buf* m = dbif_state.dbif_end_notice;
    // Cleared before routing, so the notice cannot be sent twice.
    dbif_state.dbif_end_notice = nullptr;
    Route_message(m);
  }
  // The lock lets the busy state and both rings change as one step for other code that takes it.
  Db_lock_all();
  dbif_state.dbif_busy_slot = 0;
  Db_putval(0, info_test_flag, TF_BUSY);
  dbif_state.dbif_retry_count = 0;
  // Unsent blocks are worthless once the transfer is over and are freed, while the held global
  // puts must still go out.
  Drain_block_ring();
  Flush_pending_ring();
  Db_unlock_all();
  Retry_clear(DL_RETRY);
}

void Dbif_unit_timer(msg_buf* msg) {
  const int id = msg->timer;
  if (id == dbif_state.dbif_glput_timer_id) {
    Send_glput();
    Dbif_arm_glput_timer();
    return;
  }
  if (id != dbif_state.dbif_retry_timer_id) return;
  if (Retry_due(DL_SILENCE)) Silence_check();
  if (Retry_due(DL_KEEPALIVE)) Keep_alive();
  if (Retry_due(DL_RETRY)) Transfer_retry();
  if (Retry_due(DL_FILECMD)) Fcmd_end(FE_TIMEOUT);
  // Comes after the checks because it moves the deadlines they read.
  Retry_rearm();
}

// A remote window's unit that stays silent closes the window; one that
// never answers its connect (or falls silent before the window's load is
// complete) fails it, with one line.
void Dbif_remote_timer(msg_buf* msg) {
  const int id = msg->timer;
  if (id == dbif_state.dbif_glput_timer_id) {
    Send_glput();
    Dbif_arm_glput_timer();
    return;
  }
  if (id != dbif_state.dbif_retry_timer_id) return;
  // Remembered now, since Retry_rearm moves the deadline before the last line asks again.
  const bool silence = Retry_due(DL_SILENCE);
  if (silence) {
    if (dbif_state.dbif_alive[0]) {
      dbif_state.dbif_alive[0] = 0;
    } else if (!dbif_state.dbif_window_loaded) {
      Log_printf("Connection to unit %d failed: no answer in %d s\n", this_QX_addr,
                 DBIF_DEADLINE_PERIOD[DL_SILENCE]);
      Dbif_window_fails();
      // Leaves without re-arming, whereas a window that was loaded goes on to the checks below.
      return;
    } else {
      const uint8_t c = ERR_LOST_CONNECTION_TO_QX;
      Send_unit_msg(FC_ERROR_NOTICE, &c, this_unit_addr, 0, this_QX_connport, DBIF_TASK_ID,
                    DBIF_TASK_ID);
      Dbif_window_fails();
    }
  }
  if (Retry_due(DL_KEEPALIVE))
    Send_to_connected_unit(FC_KEEP_ALIVE, nullptr, DBIF_TASK_ID, DBIF_TASK_ID);
  if (Retry_due(DL_FILECMD)) Fcmd_end(FE_TIMEOUT);
  Retry_rearm();
  // Until the load is complete the window has no connection of its own to
  // keep the timer going: the unit's silence is watched all the same.
  if (silence && !dbif_state.dbif_window_loaded) Dbif_retry_timer(DL_SILENCE);
}

void Dbif_task(msg_buf* msg) {
  Note_task_run(DBIF_TASK_ID);
  if (!msg) return;
  switch (msg->kind) {
    case MSG_DATA: {
      // What came over the link (tagged with its conversation) is a request
      // from outside: its lines count by floods.
      std::optional<Log_flood_scope> outside;
      // The optional keeps the scope alive until the dispatcher has returned; messages made inside
      // the program carry 0 and open none.
      if (msg->word2) outside.emplace();
      if (Is_role_unit() ? Dbif_unit_dispatch(msg) : Dbif_remote_dispatch(msg))
        Free_buffer(msg, DBIF_TASK_ID);
      return;
    }
    case MSG_TIMER:
      if (Is_role_unit()) Dbif_unit_timer(msg);
      else Dbif_remote_timer(msg);
      Free_buffer(msg, DBIF_TASK_ID);
      return;
    // Start frees the message itself, once it has read the unit address from it.
    case MSG_INIT: Start(msg); return;
    default: Free_buffer(msg, DBIF_TASK_ID); return;
  }
}

void Dbif_install_task() { Set_task_procedure(ROW_DBIF, Dbif_task); }
