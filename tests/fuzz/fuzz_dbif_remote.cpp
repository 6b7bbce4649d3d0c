// Upload (822) and parameter-list (832) blocks on any bytes, received by a
// remote window from its unit, one run a whole sequence of blocks:
// records {u8 kind (even: 822, odd: 832), u8 transaction, u16 length (at
// most 528), body}. A failed upload closes nothing here (the close is
// counted); every buffer comes back, and the database and the receive state
// are put back after each run.
#include <cstdlib>
#include <cstring>

#include "Database/pnums.h"
#include "fuzz_db.h"
#include "fuzz_env.h"
#include "links/dbif_receive.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

constexpr int WINDOW = 100;
int closes = 0;

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }

void Window_addresses() {
  unit_type = JX;
  this_unit_addr = WINDOW;
  this_QX_addr = 0;
  this_QX_connport = 1;
}

bool Setup() {
  Fuzz_dir();
  Log_capture(true);
  Tasking_reset();
  Init_buffer_stats();
  Fuzz_db_start();
  // The acknowledgements to the unit, the clock message and the window's
  // start messages end here.
  for (int row : {ROW_MMIT, ROW_RTIM, ROW_R232, ROW_MODM, ROW_ETHR, ROW_R485})
    Set_task_procedure(row, Take);
  // A completed upload starts the window's tasks; the screen task is a sink
  // here, so there is no first stage to wait for.
  util_link.mmi_init_counter = nullptr;
  dde_link = {};
  dde_link.close_application = [] { ++closes; };
  Window_addresses();
  msg_buf* start = nullptr;
  if (!Get_buffer(POOL_TASK, &start) || !start) abort();
  std::memset(start, 0, sizeof *start);
  start->kind = MSG_INIT;
  start->len = 1;
  start->body[0] = WINDOW;
  Dbif_task(start);
  Db_snapshot_take(Fuzz_db_snapshot().data());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  const int live = Msgbuf_live_count();
  Dbif_receive_reset();
  dbif_state.dbif_rx_cpu_type = 2;
  size_t at = 0;
  while (at + 4 <= size) {
    const uint8_t kind = data[at], trans = data[at + 1];
    size_t len = static_cast<size_t>(data[at + 2] | data[at + 3] << 8);
    at += 4;
    if (len > 528 || len > size - at) break;
    msg_buf* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m) || !m) abort();
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_DATA;
    m->fc = kind % 2 ? FC_LOCAL_BLOCK : LOAD_TO_JX;
    m->cmdret = CMD_WRITE_NOREPLY;
    m->trans = trans;
    m->sndr = 0 * 256 + 200;
    m->rcvr = WINDOW * 256 + 200;
    m->subaddr = 200;
    m->flags = Msg_flags(1, 1);
    m->len = static_cast<uint16_t>(len);
    std::memcpy(m->body, data + at, len);
    at += len;
    if (Dbif_remote_dispatch(m)) Free_buffer(m, DBIF_TASK_ID);
    while (Run_pending_task()) {
    }
  }
  Fuzz_db_restore();
  // A completed upload marks the database ready and may move the window's
  // own address with its connection entry.
  ok_to_access_db = 0;
  Window_addresses();
  if (Msgbuf_live_count() != live) abort();
  Log_capture_take();
  return 0;
}
