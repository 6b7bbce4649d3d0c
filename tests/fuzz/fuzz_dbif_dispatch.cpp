// Requests of the PC link on any bytes, served by the unit side as they come
// from a PC holding slot 1 at level 0: {u16 fc, u8 reply code, u8
// transaction, body}. Clear and reset (which restart the database) are left
// out; everything else runs, the upload of a connect included. Every buffer
// comes back, and the database and the task's state are put back after each
// run.
#include <cstdlib>
#include <cstring>

#include "Database/pnums.h"
#include "fuzz_db.h"
#include "fuzz_env.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "platform/log.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }

bool Setup() {
  Fuzz_dir();
  Log_capture(true);
  Tasking_reset();
  Init_buffer_stats();
  Fuzz_db_start();
  // The screen's notices and the answers to the PC end here.
  for (int row : {ROW_MMIT, ROW_R232, ROW_MODM, ROW_ETHR, ROW_R485}) Set_task_procedure(row, Take);
  this_unit_addr = this_QX_addr = 0;
  msg_buf* start = nullptr;
  if (!Get_buffer(POOL_TASK, &start) || !start) abort();
  std::memset(start, 0, sizeof *start);
  start->kind = MSG_INIT;
  Dbif_task(start);
  Db_putval(20, syst_uconn_info, 2);  // node 100 (this unit's PC) on link 1
  Db_putval(0, syst_auth_level, 2);
  Db_snapshot_take(Fuzz_db_snapshot().data());
  return true;
}

// The task back to idle: no transfer, no queued blocks or puts.
void Reset_task() {
  End_transfer();
  Drain_pending_ring();
  dbif_state.dbif_expect_block = dbif_state.dbif_final_block = 255;
  glput_state.gp_len = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < 4 || size > 4 + 528) return 0;
  const func_code fc = Fc_of_wire(static_cast<uint16_t>(data[0] | data[1] << 8));
  if (fc == FC_DB_CLEAR || fc == FC_DB_RESET) return 0;
  const int live = Msgbuf_live_count();
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m) || !m) abort();
  std::memset(m, 0, sizeof *m);
  m->kind = MSG_DATA;
  m->fc = fc;
  m->cmdret = data[2];
  m->trans = data[3];
  m->sndr = 100 * 256 + 200;
  m->rcvr = 0 * 256 + 200;
  m->flags = Msg_flags(1, 1);
  m->len = static_cast<uint16_t>(size - 4);
  std::memcpy(m->body, data + 4, size - 4);
  if (Dbif_unit_dispatch(m)) Free_buffer(m, DBIF_TASK_ID);
  while (Run_pending_task()) {
  }
  Reset_task();
  while (Run_pending_task()) {
  }
  Fuzz_db_restore();
  if (Msgbuf_live_count() != live) abort();
  Log_capture_take();
  return 0;
}
