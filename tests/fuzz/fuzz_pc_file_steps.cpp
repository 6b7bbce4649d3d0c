// File command steps and run-command replies on any bytes: a series of
// records {u8 kind, u8 reply code, u8 transaction, u16 length (little-
// endian), body}. Kind bit 0: to the unit's file server (as from the PC
// holding slot 1 at level 0) or to the window's file client; bit 1: the
// client's step comes from the window itself (a console step) rather than
// from the unit; bit 2: an 827 to the receiving side instead. Names reach
// only the fuzz directory, laid out anew for every input with a plain file,
// symbolic links to it and to nothing, a folder, and a battery image with a
// second name (every link leads inside the directory); every buffer comes
// back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Database/engine/hist_link.h"
#include "Database/pnums.h"
#include "devices/tagged_text.h"
#include "fuzz_db.h"
#include "fuzz_env.h"
#include "links/dbif_task.h"
#include "links/file_cmd.h"
#include "links/run_cmd.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int PC = 100, UNIT = 0;
uint8_t ram[RAM_HIST_PAGES][RUN_TEXT_MAX];

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }

// The names a step may meet, as they were before the last input changed them.
void Lay_out_files() {
  const std::string d = Fuzz_dir() + "/";
  for (const char* name : {"plain.txt", "near.lnk", "none.lnk", "WINQX.BBM", "copy.bin"})
    unlink((d + name).c_str());
  Fuzz_file("plain.txt", reinterpret_cast<const uint8_t*>("plain"), 5);
  Fuzz_file("WINQX.BBM", reinterpret_cast<const uint8_t*>("battery"), 7);
  if (symlink("plain.txt", (d + "near.lnk").c_str()) != 0 ||
      symlink("none.txt", (d + "none.lnk").c_str()) != 0 ||
      link((d + "WINQX.BBM").c_str(), (d + "copy.bin").c_str()) != 0)
    abort();
  mkdir((d + "folder").c_str(), 0700);
}

bool Setup() {
  Fuzz_dir();
  Log_capture(true);
  Tasking_reset();
  Init_buffer_stats();
  Fuzz_db_start();
  for (int row : {ROW_MMIT, ROW_R232, ROW_MODM, ROW_ETHR, ROW_R485}) Set_task_procedure(row, Take);
  this_unit_addr = this_QX_addr = UNIT;
  snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir, "%s/",
           Fuzz_dir().c_str());
  hist_link.ram_page = [](int p) { return ram[p - 1]; };
  Db_putval(20, syst_uconn_info, 2);  // node 100 on link 1
  Db_putval(0, syst_auth_level, 2);
  return true;
}

msg_buf* Message(func_code fc, uint8_t cmdret, uint8_t trans, const uint8_t* body, int len) {
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m) || !m) abort();
  std::memset(m, 0, sizeof *m);
  m->kind = MSG_DATA;
  m->fc = fc;
  m->cmdret = cmdret;
  m->trans = trans;
  m->flags = Msg_flags(1, 1);
  m->len = static_cast<uint16_t>(len);
  std::memcpy(m->body, body, static_cast<size_t>(len));
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size > 16 * 540) return 0;
  Lay_out_files();
  const int live = Msgbuf_live_count();
  size_t at = 0;
  while (at + 5 <= size) {
    const uint8_t kind = data[at], cmdret = data[at + 1], trans = data[at + 2];
    int len = data[at + 3] | data[at + 4] << 8;
    at += 5;
    if (len > MSG_BODY_SIZE) len = MSG_BODY_SIZE;
    if (static_cast<size_t>(len) > size - at) len = static_cast<int>(size - at);
    const uint8_t* body = data + at;
    at += static_cast<size_t>(len);
    if (kind & 4) {
      unit_type = JX;
      msg_buf* m = Message(FC_RUN_REPLY, cmdret, trans, body, len);
      m->sndr = Task_addr(UNIT, DBIF_TASK_ID);
      Receive_run_reply(m);
      Free_buffer(m, DBIF_TASK_ID);
    } else if (kind & 1) {
      unit_type = QX;
      this_unit_addr = UNIT;
      msg_buf* m = Message(FILECMD_TO_Velkor, cmdret, trans, body, len);
      m->sndr = Task_addr(PC, DBIF_TASK_ID);
      m->rcvr = Task_addr(UNIT, DBIF_TASK_ID);
      if (Dbif_unit_dispatch(m)) Free_buffer(m, DBIF_TASK_ID);
    } else {
      unit_type = JX;
      this_unit_addr = PC;
      msg_buf* m = Message(FILECMD_FROM_Velkor, cmdret, trans, body, len);
      m->sndr = Task_addr((kind & 2) ? PC : UNIT, DBIF_TASK_ID);
      m->rcvr = Task_addr(PC, DBIF_TASK_ID);
      if (Dbif_remote_dispatch(m)) Free_buffer(m, DBIF_TASK_ID);
    }
    while (Run_pending_task()) {
    }
  }
  Fcmd_end(0);
  Run_reply_reset();
  unit_type = QX;
  this_unit_addr = UNIT;
  while (Run_pending_task()) {
  }
  if (Msgbuf_live_count() != live) abort();
  Log_capture_take();
  return 0;
}
