// Global-put bodies on any bytes, as a received GLPUT is applied: byte 0
// picks the receiver (the unit, from a PC connected at level 0, or a remote
// window, from its unit), the rest is the body. Nothing may be read outside
// the body, and the walk stops at the first entry that does not fit. The
// database is put back after each run.
#include <cstdlib>
#include <cstring>

#include "Database/pnums.h"
#include "fuzz_db.h"
#include "fuzz_env.h"
#include "links/glput.h"
#include "platform/log.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

bool Setup() {
  Fuzz_dir();
  Log_capture(true);
  Fuzz_db_start();
  this_unit_addr = this_QX_addr = 0;
  Db_putval(21, syst_uconn_info, 2);  // node 101 on link 1
  Db_putval(0, syst_auth_level, 2);
  Db_snapshot_take(Fuzz_db_snapshot().data());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < 1 || size > 1 + 528) return 0;
  msg_buf m{};
  m.kind = MSG_DATA;
  m.fc = GLPUT;
  m.cmdret = CMD_WRITE_NOREPLY;
  m.len = static_cast<uint16_t>(size - 1);
  std::memcpy(m.body, data + 1, size - 1);
  const bool unit = data[0] % 2 == 0;
  unit_type = unit ? QX : JX;
  m.sndr = static_cast<uint16_t>((unit ? 101 : 0) * 256 + 200);
  m.flags = Msg_flags(1, 1);
  if (Apply_glput(&m) < 0) abort();
  unit_type = QX;
  while (Run_pending_task()) {
  }
  glput_state.gp_len = 0;
  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
