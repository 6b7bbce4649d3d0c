// The transfer of a parameter list, unit side (see dbif_local.h).
#include "links/dbif_local.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "links/dbif_task.h"
#include "links/dbif_upload.h"
#include "links/glput.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {
// The selection of the transfer in progress: count, then the pnums.
uint16_t dbif_pnum_list[PNUM_LIST_MAX + 1];
}  // namespace

namespace {

// Serves both as the size given to Db_prepare_to_save and as the length sent for every block but
// the last, so the two cannot be changed apart.
constexpr int BLOCK_SIZE = 528;
// Between two words of a request this marks a range, so parameter 99 cannot be named singly; it
// can still be picked as a number inside a range such as 98 99 100.
constexpr uint16_t THRU = 99;
// Reserved as a block number, which leaves 1..253 for stream blocks.
constexpr uint8_t ERROR_BLOCK = 254;

// The first dictionary index whose number is at least lo, and the last whose
// number is at most hi (the nearest parameters inside a range).
int32_t First_at_least(int32_t lo) {
  // Relies on parm_defs being in ascending pnum order. When nothing is high enough the result is
  // parm_count, which makes the caller's loop over the range empty.
  for (int32_t p = 0; p < parm_count; ++p)
    if (parm_defs[p].pnum >= lo) return p;
  return parm_count;
}
int32_t Last_at_most(int32_t hi) {
  for (int32_t p = parm_count - 1; p >= 0; --p)
    if (parm_defs[p].pnum <= hi) return p;
  return -1;
}

// Block b of a parameter-list transfer to the requester (its task byte in
// the sub-address, its transaction in flag bits 2-5).
msg_buf* New_block(uint16_t from, int node, int link, int b, uint16_t requester, uint8_t trans) {
  msg_buf* m = Take_buffer_waiting(1);
  if (!m) return nullptr;
  Msg_data_header(m, FC_LOCAL_BLOCK, from, Task_addr(node, DBIF_TASK_ID), static_cast<uint8_t>(b),
                  Msg_flags(link, 1));
  m->subaddr = static_cast<uint8_t>(requester & 0xFF);
  // Only the low four bits of the transaction fit: 21 becomes 5 and is stored as 5 << 2 = 20.
  m->flags = static_cast<uint8_t>(m->flags | (trans % 16) << 2);
  return m;
}

msg_buf* Error_block(uint16_t from, int node, int link, uint16_t requester, uint8_t trans,
                     const char* text) {
  msg_buf* m = New_block(from, node, link, ERROR_BLOCK, requester, trans);
  if (!m) return nullptr;
  // The terminating null travels too and counts in len; text must fit the message body.
  const size_t n = strlen(text) + 1;
  memcpy(m->body, text, n);
  m->len = static_cast<uint16_t>(n);
  return m;
}

// Answers the request at once with an error block.
void Refuse(const msg_buf* req, const char* text) {
  // The reply comes from the address the request was sent to and bypasses the block ring, so
  // dbif_state stays as it was and req still belongs to the caller.
  if (msg_buf* m =
          Error_block(req->rcvr, req->sndr >> 8, Msg_link(req), req->sndr, req->trans, text))
    Route_message(m);
}

uint16_t Word_at(const msg_buf* m, int k, bool wire) {
  const uint8_t* p = m->body + 2 * k;
  // Bytes 01 2C give 300 in wire order; within this unit the same number arrives as 2C 01.
  return wire ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Fail(const char* text) {
  msg_buf* head = Peek_first_block();
  if (!head) return;
  // The addresses come from the first queued block, so they must be read before the ring is
  // drained.
  const uint16_t from = head->sndr;
  const int node = head->rcvr >> 8, link = Msg_link(head);
  Log_printf("%s\n", text);
  Drain_block_ring();
  msg_buf* m = Error_block(from, node, link, dbif_state.dbif_local_requester,
                           dbif_state.dbif_local_trans, text);
  // The error text becomes the only block in the ring, and its acknowledgement (254) ends the
  // transfer in Dbif_local_ack. If it cannot be queued, the transfer ends here.
  if (m && Ring_put_counted(&dbif_state.dbif_block_ring, m)) {
    dbif_state.dbif_expect_block = ERROR_BLOCK;
    Send_first_block();
  } else {
    if (m) Free_buffer(m, DBIF_TASK_ID);
    End_transfer();
  }
}

}  // namespace

// Marks the chosen parameters by dictionary index, then collects them in one pass, so duplicates
// and overlapping ranges yield each pnum once. list needs room for PNUM_LIST_MAX + 1 words. The
// static marks make this unfit for concurrent calls.
int Build_pnum_list(const msg_buf* m, bool filter, uint16_t* list) {
  static uint8_t chosen[STREAM_MAX_ROWS];
  memset(chosen, 0, sizeof chosen);
  const bool wire = (m->sndr >> 8) != this_unit_addr;
  // An odd last byte is dropped: 7 bytes give 3 words.
  const int n = (m->len <= MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE) / 2;
  auto take = [&](int32_t p) {
    if (p < 0 || p >= parm_count) return;
    const parm_def& d = parm_defs[p];
    if (filter && !((d.flags_b & FB_LOADABLE) && (d.flags_a & (FA_LOCAL | FA_INDEPENDENT)))) return;
    chosen[p] = 1;
  };
  for (int k = 0; k < n; ++k) {
    const uint16_t w = Word_at(m, k, wire);
    if (w != THRU) {
      if (Db_parm_def(w)) take(Db_pidx(w));
      continue;
    }
    // A 99 at either end, or beside another 99, lacks a bound and is skipped.
    if (k == 0 || k == n - 1 || Word_at(m, k - 1, wire) == THRU || Word_at(m, k + 1, wire) == THRU)
      continue;
    // For 10 99 20 the bounds need not exist themselves; the range runs over the parameters found
    // from 10 to 20. Reversed bounds (20 99 10) select nothing between, though 20 and 10 still
    // count as single words.
    const int32_t lo = First_at_least(Word_at(m, k - 1, wire));
    const int32_t hi = Last_at_most(Word_at(m, k + 1, wire));
    for (int32_t p = lo; p <= hi; ++p) take(p);
  }
  int count = 0;
  for (int32_t p = 0; p < parm_count && count < PNUM_LIST_MAX; ++p)
    if (chosen[p]) list[1 + count++] = parm_defs[p].pnum;
  list[0] = static_cast<uint16_t>(count);
  return count;
}

// False leaves req with the caller. Once it has been routed as the busy notice, the result is true
// even if saving then fails.
bool Dbif_local_request(msg_buf* req, int slot) {
  for (int k = 1; k <= 3; ++k) Db_putval(0, info_test_flag, k);
  if (!slot) return false;
  Dbif_mark_alive(slot);
  if (Dbif_busy()) {
    Refuse(req, "Error: Another JX is uploading");
    return false;
  }
  // Built only after the busy check, because the list is shared with the transfer in progress.
  if (Build_pnum_list(req, true, dbif_pnum_list) == 0) {
    Refuse(req, "Error: No valid parameters in LOCAL_TO_JX request list");
    return false;
  }
  // Copied now because req is given away by Route_message below, before the blocks are made.
  const int node = req->sndr >> 8, link = Msg_link(req);
  const uint16_t from = req->rcvr;
  Db_lock();
  int r = Db_prepare_to_save(&dbif_state.dbif_stream, BLOCK_SIZE, SAVE_LIST, dbif_pnum_list);
  // The parameters leave the unit: secrets go as zeros.
  Db_save_redact_secrets(&dbif_state.dbif_stream);
  if (r != DB_AOK) {
    Db_unlock();
    char text[64];
    snprintf(text, sizeof text, "Error %d attempting LOCAL_TO_JX Db_prepare_to_save", r);
    Refuse(req, text);
    return false;
  }
  Db_lock_all();
  Send_glput();
  Drain_block_ring();
  Drain_pending_ring();
  Db_putval(1, info_test_flag, TF_BUSY);
  dbif_state.dbif_retry_count = 0;
  dbif_state.dbif_busy_slot = slot;
  dbif_state.dbif_xfer_kind = XFER_LOCAL;
  dbif_state.dbif_local_requester = req->sndr;
  dbif_state.dbif_local_trans = req->trans;
  Db_unlock_all();
  const int count = dbif_pnum_list[0];
  if (MonJXLoad)
    Log_printf("Loading %d LOCAL param(s) to the JX (%d..%d)..\n", count, dbif_pnum_list[1],
               dbif_pnum_list[count]);
  Dbif_busy_notice(req);
  Route_message(req);
  if (dbif_state.dbif_end_notice) Free_buffer(dbif_state.dbif_end_notice, DBIF_TASK_ID);
  // Prepared before the blocks are queued, and routed below once all of them have been made, not
  // when the last is acknowledged.
  dbif_state.dbif_end_notice = Take_buffer_waiting(1);
  if (dbif_state.dbif_end_notice)
    Msg_data_header(dbif_state.dbif_end_notice, FC_BUSY_END,
                    Task_addr(this_unit_addr, DBIF_TASK_ID),
                    Task_addr(this_unit_addr, MMIT_TASK_ID), 0, Msg_flags(0, 1));

  int n = 1;
  for (;; ++n) {
    // 0 means a full block with more to follow, 1 the last block, anything else an error.
    r = Db_save(&dbif_state.dbif_stream);
    if (r != 0 && r != 1) break;
    msg_buf* b = n < ERROR_BLOCK ? New_block(from, node, link, n, dbif_state.dbif_local_requester,
                                             dbif_state.dbif_local_trans)
                                 : nullptr;
    // Running out of buffers, block numbers or ring space ends the save as DB_BUFLEN; a block that
    // was not queued is freed here.
    if (!b || n >= DBIF_RING_SIZE || !Ring_put_counted(&dbif_state.dbif_block_ring, b)) {
      if (b) Free_buffer(b, DBIF_TASK_ID);
      r = DB_BUFLEN;
      break;
    }
    // Only the last block may be short: two full blocks and an end_position of 144 send 528 + 528
    // + 144 = 1200 bytes.
    const int32_t len = r == 0 ? BLOCK_SIZE : dbif_state.dbif_stream.end_position;
    memcpy(b->body, Db_stream_block(&dbif_state.dbif_stream), static_cast<size_t>(len));
    b->len = static_cast<uint16_t>(len);
    if (MonJXLoad)
      Log_printf(r == 0 ? "Queueing  next block (%3d) for JX; len=%d\n"
                        : "Queueing final block (%3d) for JX; len=%d\n",
                 n, b->len);
    if (r == 1) break;
  }
  Db_unlock();
  if (r != 1) {
    char text[64];
    snprintf(text, sizeof text, "Error %d attempting LOCAL_TO_JX Db_save", r);
    // The blocks already queued are useless without the rest, so they are dropped and the error
    // goes out directly instead of through the ring.
    Drain_block_ring();
    if (msg_buf* e = Error_block(from, node, link, dbif_state.dbif_local_requester,
                                 dbif_state.dbif_local_trans, text)) {
      Log_printf("%s\n", text);
      Route_message(e);
    }
    End_transfer();
    return true;
  }
  // Set before the first block is sent, so that its acknowledgement finds the numbers it is
  // compared with.
  dbif_state.dbif_expect_block = 1;
  dbif_state.dbif_final_block = n;
  if (dbif_state.dbif_end_notice) {
    msg_buf* end = dbif_state.dbif_end_notice;
    dbif_state.dbif_end_notice = nullptr;
    Route_message(end);
  }
  if (msg_buf* first = Peek_first_block()) {
    // Byte 1 of the first block carries the number of blocks; n is below 254 here, so it fits.
    first->body[1] = static_cast<uint8_t>(n);
    if (MonJXLoad)
      Log_printf("Sending    1st block (%3d) to  JX; len=%d\n", first->trans, first->len);
  }
  Send_first_block();
  return true;
}

void Dbif_local_ack(const msg_buf* m, int slot) {
  // Acknowledgements from another slot, without a body, or outside a local transfer are ignored.
  if (!Dbif_busy() || dbif_state.dbif_xfer_kind != XFER_LOCAL ||
      slot != dbif_state.dbif_busy_slot || m->len < 1)
    return;
  Dbif_mark_alive(slot);
  const int b = m->body[0];
  // 254 is accepted whatever block is expected, and ends the transfer.
  if (b == dbif_state.dbif_expect_block || b == ERROR_BLOCK) {
    if (b == dbif_state.dbif_final_block || b == ERROR_BLOCK) {
      dbif_state.dbif_expect_block = dbif_state.dbif_final_block = 255;
      End_transfer();
      return;
    }
    // A block stays at the head of the ring until it is acknowledged; dropping it makes the next
    // one first.
    Drop_first_block();
    Send_first_block();
    ++dbif_state.dbif_expect_block;
    dbif_state.dbif_retry_count = 0;
    return;
  }
  // While 5 is expected, a second 4 is harmless, but a 3 or a 0 replaces the remaining blocks with
  // an error block.
  if (b != 0 && dbif_state.dbif_expect_block == b + 1) return;  // a repeated acknowledgement
  char text[64];
  snprintf(text, sizeof text, "Error: Unexpected DB_LOCAL_TO_JX block: %d (s.b. %d)", b,
           dbif_state.dbif_expect_block);
  Fail(text);
}
