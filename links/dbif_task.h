// The database-interface task (DBIF, id 200): the unit's end of the PC link.
// It answers the PC front ends and remote windows, uploads the database to a
// PC that connects, carries the broadcast of global puts, and supervises the
// user connections: a silent PC is dropped, a connected one hears a
// keep-alive every 30 s, an unacknowledged block is sent again. All time-outs
// hang on four deadlines in seconds of syst_current_on_sec and one kernel
// timer armed for the earliest of them.
#pragma once
#include <cstdint>

#include "Database/image/db_stream.h"
#include "slib/task_ids.h"
#include "slib/util.h"

struct msg_buf;

void Dbif_task(msg_buf* msg);
void Dbif_install_task();
void Dbif_timer_callback(int id);

// The PC connection slot 1..3 of node (100..109) on link (0..3), 0 none.
int Find_uconn(int node, int link);

// Deadlines: 0 silence check, 1 keep-alive, 2 transfer retry, 3 file-command
// time-out; DBIF_NO_DEADLINE when none.
enum : int { DL_SILENCE = 0, DL_KEEPALIVE = 1, DL_RETRY = 2, DL_FILECMD = 3 };
constexpr int32_t DBIF_NO_DEADLINE = 100000000;
constexpr int32_t DBIF_DEADLINE_PERIOD[4] = {120, 30, 20, 20};
void Dbif_retry_timer(int k);
bool Retry_due(int k);
void Retry_rearm();
void Retry_clear(int k);
void Dbif_arm_glput_timer();

// The two rings of queued messages (250 each): the blocks of the transfer
// (the head awaits its acknowledgement) and the global-put messages held
// while a transfer is busy. The counted operations keep info_test_flag [2].
constexpr int DBIF_RING_SIZE = 250;
void Dbif_rings_init();
int Ring_put_counted(ptr_ring* ring, msg_buf* msg);
int Ring_take_counted(ptr_ring* ring, msg_buf** out);
int Ring_put_front_counted(ptr_ring* ring, msg_buf* msg);
void Drain_block_ring();
void Drain_pending_ring();
void Flush_pending_ring();
void Drop_first_block();
int Send_first_block();
msg_buf* Peek_first_block();
void End_transfer();

// The timer passes of the two roles.
void Dbif_unit_timer(msg_buf* msg);
void Dbif_remote_timer(msg_buf* msg);
// The dispatchers of the two roles: nonzero when the task shall free the
// message, 0 when it was kept, passed on or routed.
int Dbif_unit_dispatch(msg_buf* msg);
int Dbif_remote_dispatch(msg_buf* msg);
// A remote window that cannot go on as its unit's (the unit refused it or
// ended its connection with a notice, its upload failed, its unit is
// silent) closes, and the run fails.
void Dbif_window_fails();

// info_test_flag elements of the links.
enum : int {
  TF_BUSY = 1,
  TF_QUEUED = 2,
  TF_RESENDS = 3,
  TF_UNEXPECTED_ACK = 15,
  TF_SAVE_ERRORS = 16,
  TF_PREPARE_ERRORS = 17,
  TF_ABANDONED = 18,
  TF_DROPPED_SILENT = 19,
};
constexpr int XFER_UPLOAD = 821, XFER_LOCAL = 831;
constexpr int DBIF_PC_SLOTS = 3;
// Sub-address of the disconnect (814) this program makes for a PC whose
// conversation has ended (header word 2 is 0 inside the program, never for a
// frame that came over the link).
constexpr uint8_t DBIF_CONV_GONE = 0xC6;

// The task's record (one instance); Dbif_state_reset puts it back as at
// start (the rings and the busy notice given back first by their owner).
struct dbif_state_rec {
  uint8_t dbif_alive[4] = {};  // per slot 1..3; element 0 the unit of a remote window
  int dbif_busy_slot = 0;      // 0, or the slot that owns the transfer
  int dbif_xfer_kind = 0;      // XFER_UPLOAD or XFER_LOCAL
  int dbif_expect_block = 255;
  int dbif_final_block = 255;
  uint16_t dbif_retry_count = 0;
  msg_buf* dbif_end_notice = nullptr;  // the busy notice's end, routed when the transfer ends
  uint8_t dbif_connect_trans = 0;
  uint16_t dbif_local_requester = 0;
  uint8_t dbif_local_trans = 0;
  int32_t dbif_deadline[4] = {DBIF_NO_DEADLINE, DBIF_NO_DEADLINE, DBIF_NO_DEADLINE,
                              DBIF_NO_DEADLINE};
  int32_t dbif_earliest = -DBIF_NO_DEADLINE;
  int dbif_retry_timer_id = -1;
  int dbif_glput_timer_id = -1;
  ptr_ring dbif_block_ring = {};
  ptr_ring dbif_pending_ring = {};
  db_stream dbif_stream = {};
  uint32_t bad_msg_count = 0;
  // The last block loaded of the flow in progress (0 none) and its final
  // block (255 not known yet); the unit's CPU type byte of block 1 (2 until
  // one came; 0 a simulated unit). Dbif_receive_reset clears the flow.
  int dbif_last_block = 0;
  int dbif_rx_final = 255;
  uint8_t dbif_rx_cpu_type = 2;
  // The number of the last block staged (0: no staging in progress).
  int dbif_stage_count = 0;
  // Role JX: the unit's database is here (its upload completed); until
  // then the window has nothing of the unit to show.
  bool dbif_window_loaded = false;
};
extern dbif_state_rec dbif_state;
void Dbif_state_reset();

// Whether the database-interface task is busy with a transfer.
inline bool Dbif_busy() { return dbif_state.dbif_busy_slot != 0; }
// Adds d to info_test_flag [k] (a byte).
void Dbif_count(int k, int d = 1);
// Marks the slot (1..3) alive.
void Dbif_mark_alive(int slot);
// The error notice with code to node on link, transaction trans.
void Dbif_error_notice(int code, int node, int trans, int link);
