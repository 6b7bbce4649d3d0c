// The link tasks, the control messages of the remote window and the unit
// identity of the first upload block (see line_tasks.h).
#include "links/line_tasks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/sram.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "links/swap_octl.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/files.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

bool Data(const msg_buf* m) { return m->kind == MSG_DATA; }

// The request's buffer goes back to its sender with the reply code.
void Answer(msg_buf* m, task_id task, uint8_t reply) {
  const uint16_t from = m->sndr;
  m->sndr = m->rcvr;
  m->rcvr = from;
  m->cmdret = reply;
  m->len = 0;
  Count_passed_message(task);
  Route_message(m);
}

// The line text as data (never a format), up to its terminator within the
// body.
void Log_line(const msg_buf* m) {
  const size_t n = strnlen(reinterpret_cast<const char*>(m->body), m->len);
  Log_printf("%s", std::string(reinterpret_cast<const char*>(m->body), n).c_str());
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

void Printer_test(const msg_buf*) {
  char when[DATE_TEXT_SIZE];
  Format_date_time(when, nullptr, 10, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Log_printf("\n*** Testing Printer %s ***", when);
}

// Remote-window role: the frame leaves for the PC front end.
void To_front_end(msg_buf* m, task_id task) {
  Swap_octl_body(m, HOST_TO_WIRE);
  SendViaDDE(m, task);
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
  if (Data(m) && !Is_role_unit()) return To_front_end(m, R232_TASK_ID);
  if (Data(m)) {
    switch (m->fc) {
      case FC_NET_PRINT_START: return Answer(m, R232_TASK_ID, LINE_REPLY_READY);
      case FC_PRINT_START: Printer_test(m); return Answer(m, R232_TASK_ID, LINE_REPLY_READY);
      case FC_LINE:
        Log_line(m);
        Print_line(m);
        return Answer(m, R232_TASK_ID, LINE_REPLY_PRINTED);
      default: break;
    }
  }
  Free_buffer(m, R232_TASK_ID);
}

void Modm_task(msg_buf* m) {
  Note_task_run(MODM_TASK_ID);
  if (!m) return;
  if (Data(m) && !Is_role_unit()) return To_front_end(m, MODM_TASK_ID);
  if (Data(m) && m->fc == FC_DIAL) {
    // With no line, a "connected" answer would mark the alarms delivered.
    Log_printf("Modem: no line to dial destination %d\n", m->len > 0 ? m->body[0] : 0);
    return Answer(m, MODM_TASK_ID, LINE_REPLY_NO_RECEIVER);
  }
  if (Data(m) && m->fc == FC_LINE) {
    Log_line(m);
    return Answer(m, MODM_TASK_ID, LINE_REPLY_MODEM_SENT);
  }
  Free_buffer(m, MODM_TASK_ID);
}

void Ethr_task(msg_buf* m) {
  Note_task_run(ETHR_TASK_ID);
  if (!m) return;
  if (Data(m)) return To_front_end(m, ETHR_TASK_ID);
  Free_buffer(m, ETHR_TASK_ID);
}

void R485_task(msg_buf* m) {
  if (!m) return;
  const task_id task = Addr_task(m->rcvr);
  // A message for all units that another unit sent reaches this unit's own
  // task; this unit's own broadcasts end here.
  if (Data(m) && m->rcvr / 256 == ALL_UNITS_NODE && task != R485_TASK_ID &&
      m->sndr / 256 != this_unit_addr) {
    m->rcvr = Task_addr(this_unit_addr, task);
    Count_passed_message(task);
    Route_message(m);
    return;
  }
  Free_buffer(m, R485_TASK_ID);
}

int Send_to_connected_unit(func_code fc, const uint8_t* data, task_id sndr_task,
                           task_id rcvr_task) {
  if (Is_role_unit()) return 0;
  msg_buf* m = Take_buffer_waiting(1);
  if (!m) return -1;
  Msg_data_header(m, fc, Task_addr(this_unit_addr, sndr_task), Task_addr(this_QX_addr, rcvr_task),
                  0, Msg_flags(this_QX_connport, 1));
  switch (fc) {
    case FC_SET_TIME:
      m->flags = Msg_flags(this_QX_connport, 0);
      m->len = 12;
      if (data) memcpy(m->body, data, 12);
      else memset(m->body, 0, 12);
      break;
    case FC_DISCONNECT:
    case FC_KEEP_ALIVE:
    case FC_DB_CLEAR:
    case FC_DB_RESET: m->flags = Msg_flags(this_QX_connport, 0); break;
    case FC_CONNECT: {
      const int32_t version = Sram_version();
      memcpy(m->body, &version, 4);
      m->len = 4;
      // The unit has the silence period to answer the connect.
      dbif_state.dbif_alive[0] = 0;
      Dbif_retry_timer(DL_SILENCE);
      break;
    }
    case DB_LOAD_TO_JX:
      if (data && data[0] == 1) {
        memcpy(m->body, data, 3);
        m->len = 3;
      } else {
        m->body[0] = data ? data[0] : 0;
        m->len = 1;
      }
      break;
    default:
      if (data) {
        m->body[0] = data[0];
        m->len = 1;
      }
      break;
  }
  Route_message(m);
  return 0;
}

int Unpack_db_load_header(const uint8_t* body) {
  uint16_t rl;
  int32_t new_db, first_jx;
  memcpy(&rl, body, 2);
  memcpy(&new_db, body + 2, 4);
  memcpy(&first_jx, body + 6, 4);
  Db_putval(rl, quik_rl_QX);
  Db_putval(new_db, quik_new_db_time);
  Db_putval(first_jx, quik_first_JX_time);
  for (int k = 0; k < DIM_NEUID; ++k) Db_putval(body[10 + k], quik_QX_neuron_id, k + 1);
  return UNIT_IDENT_SIZE;
}

void Line_tasks_install() {
  Set_task_procedure(ROW_R232, R232_task);
  Set_task_procedure(ROW_R485, R485_task);
  Set_task_procedure(ROW_MODM, Modm_task);
  Set_task_procedure(ROW_ETHR, Ethr_task);
}
