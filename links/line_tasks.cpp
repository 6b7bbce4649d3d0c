#include "links/line_tasks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

// Only requests for this unit's own task are answered: the links to other
// units do not exist in this build.
bool For_this_unit(const msg_buf* m, int task) {
  return m->kind == MSG_DATA && Is_role_unit() && m->rcvr == this_unit_addr * 256 + task;
}

// The request's buffer goes back to its sender with the reply code.
void Answer(msg_buf* m, int task, uint8_t reply) {
  m->rcvr = m->sndr;
  m->sndr = static_cast<uint16_t>(this_unit_addr * 256 + task);
  m->cmdret = reply;
  m->len = 0;
  Count_passed_message(task);
  Route_message(m);
}

// The line as sent, up to its terminator within the body; flushed at once
// so a crash loses nothing that was answered.
void Print_line(const msg_buf* m) {
  const size_t n = strnlen(reinterpret_cast<const char*>(m->body), m->len);
  const int f = File_open(Print_file_path(), FILE_WRONLY | FILE_CREAT | FILE_APPEND);
  if (f < 0) {
    Log_printf("Printer: cannot open %s (%s)\n", Print_file_path(), File_why(errno));
    return;
  }
  const bool ok = File_write(f, m->body, static_cast<int>(n)) == static_cast<int>(n);
  if (File_close(f) != 0 || !ok) Log_printf("Printer: cannot write %s\n", Print_file_path());
}

}  // namespace

const char* Print_file_path() {
  static char path[DB_PATH_SIZE + 32];
  snprintf(path, sizeof path, "%s%s", szDbPath, PRINT_FILE_NAME);
  return path;
}

void R232_task(msg_buf* m) {
  Note_task_run(R232_TASK_ID);
  if (!m) return;
  if (For_this_unit(m, R232_TASK_ID)) {
    switch (m->fc) {
      case FC_NET_PRINT_START:
      case FC_PRINT_START: return Answer(m, R232_TASK_ID, LINE_REPLY_READY);
      case FC_LINE: Print_line(m); return Answer(m, R232_TASK_ID, LINE_REPLY_PRINTED);
      default: break;
    }
  }
  Free_buffer(m, R232_TASK_ID);
}

void Modm_task(msg_buf* m) {
  Note_task_run(MODM_TASK_ID);
  if (!m) return;
  if (For_this_unit(m, MODM_TASK_ID) && m->fc == FC_DIAL) {
    Log_printf("Modem: no line to dial destination %d\n", m->len > 0 ? m->body[0] : 0);
    return Answer(m, MODM_TASK_ID, LINE_REPLY_NO_RECEIVER);
  }
  Free_buffer(m, MODM_TASK_ID);
}

void Line_tasks_install() {
  Set_task_procedure(ROW_R232, R232_task);
  Set_task_procedure(ROW_MODM, Modm_task);
}
