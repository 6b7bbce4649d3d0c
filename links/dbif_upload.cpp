// Connect and database upload, unit side (see dbif_upload.h).
#include "links/dbif_upload.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_stream.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// An occupied connection entry holds node % 100 plus 20 to 80 for the link, at most 89, so 255
// cannot be mistaken for one.
constexpr int UCONN_FREE = 255, LOGGED_OUT = 7;
constexpr int RL_RESTART = 65535;
constexpr int BLOCK_SIZE = 528;

int32_t Now() { return Db_getval(syst_current_on_sec); }

void Add_info(int k, int32_t d) {
  Db_putval(Db_getval(quik_upload_info, k) + d, quik_upload_info, k);
}

// The quick-upload bookkeeping of a new upload: a new release level stamps
// every parameter that changed since the last one. The sum of the changes.
int32_t New_release_level() {
  // At the restart level the bookkeeping parameters are reinitialised and 0 is returned without
  // counting changes, because a level travels as 16 bits in block 1 and cannot go past 65535.
  int32_t sum = 0;
  if (Db_getval(quik_rl_QX) == RL_RESTART) {
    for (int32_t pnum : {quik_prc, quik_prl, quik_rl_QX, quik_new_db_time, quik_first_JX_time})
      Db_init_parm(Db_pidx(pnum), 0);
    return 0;
  }
  const int32_t rl = Db_getval(quik_rl_QX) + 1;
  Db_putval(rl, quik_rl_QX);
  for (int32_t p = 0; p < parm_count; ++p) {
    // An entry of 0 in quik_prl is passed over: it is not stamped, and its changes are neither
    // summed nor cleared.
    if (Db_raw_get(quik_prl, p + 1) == 0) continue;
    const int32_t changes = Db_raw_get(quik_prc, p + 1);
    if (changes == 0) continue;
    sum += changes;
    Db_raw_put(quik_prl, rl, p + 1);
    // The count is cleared once the level is stamped, so the next upload stamps only what changes
    // from here on.
    Db_raw_put(quik_prc, 0, p + 1);
  }
  return sum;
}

void Note_upload_start(int32_t changes) {
  date_time t{};
  Get_date_time(&t);
  // The previous upload's date and time move from entries 3 and 4 to 1 and 2 before the new ones
  // overwrite them.
  Db_putval(Db_getval(quik_upload_info, 3), quik_upload_info, 1);
  Db_putval(Db_getval(quik_upload_info, 4), quik_upload_info, 2);
  // Packed as month, day, two-digit year: 9 March 2024 becomes 30000 + 900 + 24 = 30924.
  Db_putval(t.month * 10000 + t.day * 100 + t.year % 100, quik_upload_info, 3);
  Db_putval(Db_getval(syst_current_time) * 100 + Db_getval(syst_current_min_sec), quik_upload_info,
            4);
  Db_putval(changes, quik_upload_info, 5);
  Db_putval(0, quik_upload_info, 6);
  Db_putval(Db_getval(quik_rl_QX), quik_upload_info, 7);
  // Stored negated so that a later Add_info(8 or 9, Now()) leaves the elapsed seconds: started at
  // 100 and finished at 130, the entry becomes -100 + 130 = 30. Entry 8 ends when the blocks are
  // made, entry 9 when the last one is acknowledged.
  Db_putval(-Now(), quik_upload_info, 8);
  Db_putval(-Now(), quik_upload_info, 9);
  Db_putval(0, quik_upload_info, 10);
  // Set only while it is 0, so later uploads keep the first time until a level restart
  // reinitialises it.
  if (Db_getval(quik_first_JX_time) == 0)
    Db_putval(static_cast<int32_t>(Secs_of_date(nullptr)), quik_first_JX_time);
}

// Keeps the low 16 bits in the host's byte order; memcpy allows p to be unaligned.
void Put16(uint8_t* p, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  memcpy(p, &w, 2);
}

// A block of the upload: from the request's receiver to the PC's task 200.
msg_buf* New_block(uint16_t from, int node, int link, int n) {
  // Can yield null, so each caller has to check before filling the block. The block number n
  // travels as the message's trans byte.
  msg_buf* b = Take_buffer_waiting(1);
  if (!b) return nullptr;
  Msg_data_header(b, LOAD_TO_JX, from, Task_addr(node, DBIF_TASK_ID), static_cast<uint8_t>(n),
                  Msg_flags(link, 1));
  return b;
}

void Fill_block1(msg_buf* b, int slot) {
  uint8_t* p = b->body;
  // Clearing first leaves byte 24 zero behind the eight name bytes. The layout is fixed by offset:
  // DIM_NEUID may not exceed 6, or the name at 16 overwrites the id, and date_time has to fit in
  // the 12 bytes from 27.
  memset(p, 0, UPLOAD_BLOCK1_SIZE);
  Put16(p, Db_getval(quik_rl_QX));
  const int32_t new_db = Db_getval(quik_new_db_time), first = Db_getval(quik_first_JX_time);
  memcpy(p + 2, &new_db, 4);
  memcpy(p + 6, &first, 4);
  for (int k = 0; k < DIM_NEUID; ++k)
    p[10 + k] = static_cast<uint8_t>(Db_getval(quik_QX_neuron_id, k + 1));
  char name[16] = "";
  Db_gets(name, quik_sQX_fname8, 1);
  memcpy(p + 16, name, 8);
  p[25] = static_cast<uint8_t>(Db_getval(syst_QX_cpu_type));
  p[26] = static_cast<uint8_t>(slot + 1);
  date_time t{};
  Get_pc_clock(&t);
  memcpy(p + 27, &t, sizeof t);
  b->len = UPLOAD_BLOCK1_SIZE;
}

// The upload failed: the PC hears why and loses its connection.
void Fail_upload(int slot, int node, int link) {
  // The notice carries the trans saved from the connect request, not that of the acknowledgement
  // that failed, and goes out before the disconnect.
  Dbif_error_notice(ERR_DATABASE_RETRIEVAL_ERROR, node, dbif_state.dbif_connect_trans, link);
  Send_to_sessions(FC_DISCONNECT, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID, DBIF_TASK_ID);
  End_transfer();
}

// Block 1 was acknowledged with the release level of the PC's copy: every
// further block is made now, under the lock, so the copy is consistent.
void Make_blocks(const msg_buf* ack, int slot) {
  const int node = ack->sndr >> 8, link = Msg_link(ack);
  // Byte 0 is the block number and bytes 1 and 2 the release level, so a shorter acknowledgement
  // cannot be used.
  if (ack->len < 3) {
    Log_printf("Error: DB_LOAD_TO_JX block 1 of %d bytes\n", ack->len);
    Fail_upload(slot, node, link);
    return;
  }
  uint16_t r;
  memcpy(&r, ack->body + 1, 2);
  // A copy at or above the unit's own level cannot serve as a base, so the save starts from 0.
  // With the unit at 12, a PC at 11 keeps 11, while 12 or 40 becomes 0.
  if (r >= Db_getval(quik_rl_QX)) r = 0;
  Db_putval(r, quik_upload_info, 6);
  // Block 1 is still at the head of the ring, so its sender is reused for the blocks that follow.
  const msg_buf* head = Peek_first_block();
  const uint16_t from = head ? head->sndr : Task_addr(this_unit_addr, DBIF_TASK_ID);
  Db_lock();
  int result = Db_prepare_to_save(&dbif_state.dbif_stream, BLOCK_SIZE, SAVE_CHANGES, &r);
  // The upload leaves the unit: its secrets go as zeros.
  Db_save_redact_secrets(&dbif_state.dbif_stream);
  if (result != DB_AOK) {
    Db_unlock();
    Dbif_count(TF_PREPARE_ERRORS);
    Log_printf("Error %d attempting Db_prepare_to_save\n", result);
    Fail_upload(slot, node, link);
    return;
  }
  int n = 2;
  for (;; ++n) {
    // 0 means a full block of 528 bytes and 1 the final one, whose length is the stream's
    // end_position; other results are errors.
    result = Db_save(&dbif_state.dbif_stream);
    if (result != 0 && result != 1) break;
    msg_buf* b = New_block(from, node, link, n);
    if (!b) break;
    const int32_t len = result == 0 ? BLOCK_SIZE : dbif_state.dbif_stream.end_position;
    memcpy(b->body, Db_stream_block(&dbif_state.dbif_stream), static_cast<size_t>(len));
    b->len = static_cast<uint16_t>(len);
    // Block numbers are one byte and the ring holds 250 messages: a longer
    // stream cannot be sent.
    if (n > DBIF_RING_SIZE || !Ring_put_counted(&dbif_state.dbif_block_ring, b)) {
      Free_buffer(b, DBIF_TASK_ID);
      Db_unlock();
      Dbif_count(TF_PREPARE_ERRORS);
      Log_printf("Error: the database needs more than %d upload blocks\n", DBIF_RING_SIZE - 1);
      Fail_upload(slot, node, link);
      return;
    }
    if (MonJXLoad)
      Log_printf(result == 0 ? "Queueing  next block (%3d) for JX; len=%d\n"
                             : "Queueing final block (%3d) for JX; len=%d\n",
                 n, b->len);
    if (result == 1) break;
  }
  if (result != 1) {
    Db_unlock();
    Dbif_count(TF_SAVE_ERRORS);
    Log_printf("Error %d attempting Db_save\n", result);
    Fail_upload(slot, node, link);
    return;
  }
  Db_unlock();
  dbif_state.dbif_expect_block = 2;
  dbif_state.dbif_final_block = n;
  Add_info(8, Now());
  Db_putval(n, quik_upload_info, 10);
  if (dbif_state.dbif_end_notice) {
    // The pointer is cleared before routing gives the buffer away, so the notice cannot be sent or
    // freed a second time.
    msg_buf* end = dbif_state.dbif_end_notice;
    dbif_state.dbif_end_notice = nullptr;
    Route_message(end);
  }
  // Block 1 stayed queued until now; dropping it brings block 2 to the head. The number of the
  // final block is known only after the loop, so it is written into block 2 afterwards.
  Drop_first_block();
  if (msg_buf* block2 = Peek_first_block()) block2->body[1] = static_cast<uint8_t>(n);
  if (MonJXLoad)
    if (const msg_buf* h = Peek_first_block())
      Log_printf("Sending   next block (%3d) to  JX; len=%d\n", h->trans, h->len);
  Send_first_block();
}

}  // namespace

bool Dbif_connect(msg_buf* m) {
  const int node = m->sndr >> 8, link = Msg_link(m);
  const uint8_t trans = m->trans;
  dbif_state.dbif_connect_trans = trans;
  for (int k = 1; k <= 3; ++k) Db_putval(0, info_test_flag, k);
  uint32_t version = 0;
  if (m->len >= 4) memcpy(&version, m->body, 4);
  // The last digit is ignored: 1234 matches 1239 but not 1240. A request under 4 bytes counts as
  // version 0.
  if (version / 10 != static_cast<uint32_t>(Sram_version()) / 10) {
    Dbif_error_notice(ERR_INCOMPATIBLE_VERSION, node, trans, link);
    Log_printf("Error: INCOMPATIBLE_VERSION\n");
    return false;
  }
  int slot = 0;
  // Takes the lowest free slot, kept at index slot + 1; 0 means none is free.
  for (int i = 1; i <= DBIF_PC_SLOTS && !slot; ++i)
    if (Db_getval(syst_uconn_info, i + 1) == UCONN_FREE) slot = i;
  const bool pc = node >= 100 && node <= 109;
  if (!pc || !slot || Dbif_busy() || Find_uconn(node, link)) {
    // With a PC node, a free slot and no transfer running, the only refusal left is an existing
    // connection of this node and link.
    const int code =
        pc && slot && !Dbif_busy() ? ERR_UNIT_ALREADY_CONNECTED : ERR_NO_AVAILABLE_CONNECTIONS;
    Dbif_error_notice(code, node, trans, link);
    Log_printf(code == ERR_UNIT_ALREADY_CONNECTED ? "Error: UNIT_ALREADY_CONNECTED\n"
                                                  : "Error: NO_AVAILABLE_CONNECTIONS\n");
    return false;
  }
  // Copied now because the request is later turned into the busy notice and routed away; m must
  // not be read after that.
  const uint16_t from = m->rcvr;
  Db_lock_all();
  // The level is raised first, so the upload record notes the new one.
  Note_upload_start(New_release_level());
  Send_glput();
  // Anything left in the ring would stand ahead of block 1, which has to be the head when it is
  // sent and acknowledged.
  Drain_block_ring();
  Drain_pending_ring();
  Db_putval(1, info_test_flag, TF_BUSY);
  dbif_state.dbif_retry_count = 0;
  dbif_state.dbif_busy_slot = slot;
  dbif_state.dbif_xfer_kind = XFER_UPLOAD;
  // A new connection starts logged out; only the unit's check of a login
  // gives it a level.
  Gl_putval(LOGGED_OUT, syst_auth_level, slot + 1);
  // Link 0 is stored as 4: node 103 on link 0 gives 3 + 80 = 83, on link 2 gives 43.
  Gl_putval(node % 100 + (link ? link : 4) * 20, syst_uconn_info, slot + 1);
  Db_unlock_all();
  if (MonJXLoad) Log_printf("Sending TELVIO_START_DATAFLOW\n");
  Send_unit_msg(TELVIO_START_DATAFLOW, nullptr, node, trans, link, DBIF_TASK_ID, DBIF_TASK_ID);

  Dbif_busy_notice(m);
  Route_message(m);
  if (dbif_state.dbif_end_notice) Free_buffer(dbif_state.dbif_end_notice, DBIF_TASK_ID);
  dbif_state.dbif_end_notice = Take_buffer_waiting(1);
  if (dbif_state.dbif_end_notice)
    Msg_data_header(dbif_state.dbif_end_notice, FC_BUSY_END,
                    Task_addr(this_unit_addr, DBIF_TASK_ID),
                    Task_addr(this_unit_addr, MMIT_TASK_ID), 0, Msg_flags(0, 1));

  msg_buf* b = New_block(from, node, link, 1);
  // Still true, since the request's buffer has already been routed and the caller must not free
  // it.
  if (!b) return true;
  Fill_block1(b, slot);
  if (MonJXLoad) Log_printf("Queueing   1st block (%3d) for JX; len=%d\n", 1, b->len);
  if (!Ring_put_counted(&dbif_state.dbif_block_ring, b)) {
    Free_buffer(b, DBIF_TASK_ID);
    Fail_upload(slot, node, link);
    return true;
  }
  dbif_state.dbif_expect_block = 1;
  // A placeholder until Make_blocks knows the real final number.
  dbif_state.dbif_final_block = 255;
  if (MonJXLoad)
    Log_printf("Sending    1st block (%3d) to  JX; len=%d; rl_QX=%d\n", b->trans, b->len,
               Db_getval(quik_rl_QX));
  Send_first_block();
  return true;
}

void Dbif_upload_ack(const msg_buf* m, int slot) {
  // Acknowledgements from another slot, or outside an upload, are ignored and do not fail the
  // transfer.
  if (!Dbif_busy() || dbif_state.dbif_xfer_kind != XFER_UPLOAD ||
      slot != dbif_state.dbif_busy_slot || m->len < 1)
    return;
  Dbif_mark_alive(slot);
  const int b = m->body[0];
  if (b == dbif_state.dbif_expect_block && b == 1) {
    Make_blocks(m, slot);
  } else if (b == dbif_state.dbif_expect_block && b == dbif_state.dbif_final_block) {
    dbif_state.dbif_expect_block = dbif_state.dbif_final_block = 255;
    End_transfer();
    Add_info(9, Now());
    if (Db_getval(syst_num_of_connected_units) == 2) {
      Dbif_arm_glput_timer();
      Dbif_retry_timer(DL_SILENCE);
      Dbif_retry_timer(DL_KEEPALIVE);
    }
  } else if (b == dbif_state.dbif_expect_block) {
    // A block leaves the ring only once acknowledged. With final block 4, acknowledging 2 sends 3,
    // acknowledging 3 sends 4, and acknowledging 4 ends the transfer in the branch above.
    Drop_first_block();
    if (MonJXLoad)
      if (const msg_buf* h = Peek_first_block())
        Log_printf("Sending   next block (%3d) to  JX; len=%d\n", h->trans, h->len);
    Send_first_block();
    ++dbif_state.dbif_expect_block;
    dbif_state.dbif_retry_count = 0;
  } else if (b != 0 && b == dbif_state.dbif_expect_block - 1) {
    // A repeated acknowledgement.
  } else {
    // With block 5 expected, a repeated 4 is ignored but 3 or 6 fails the upload. While block 1 is
    // expected, the b != 0 test keeps a 0 from passing as a repeat.
    Dbif_count(TF_UNEXPECTED_ACK);
    Log_printf("Error: Unexpected DB_LOAD_TO_JX block: %d (s.b. %d)\n", b,
               dbif_state.dbif_expect_block);
    Fail_upload(slot, m->sndr >> 8, Msg_link(m));
  }
}
