// System and communication puts: the display formats (also kept in the
// settings file), the modem's settings and service messages, node time-outs
// and clearing the communication logs.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/task_msgs.h"

namespace {

// Stores what the operator enters for display formats, the modem and time-outs, and blanks logs
// and service messages. The format puts hand the value in edit_state.fld_val_buf to the settings
// hook and then to Put_mmi_fld. The modem puts save first and send their notice second, because
// the modem task answers it by reading its settings again. The clearing puts write fixed values
// over whole tables through IDX_ALL.
constexpr int SERVICE_MSG_WIDTH = 360;
constexpr int32_t MIN_COMM_TIMEOUT = 60;
constexpr int LIGHTING_PANELS = 8, LIGHTING_PANELS_2 = 15;

void Put_format(const char* key) {
  // The hook may be null; the format then goes through Put_mmi_fld alone.
  if (mmi_link.put_setting) mmi_link.put_setting(key, edit_state.fld_val_buf.value);
  Put_mmi_fld(0);
}

// The modem task re-reads its settings.
void Tell_modem() {
  msg_buf* m =
      Take_request_buffer("Modem settings notice", FC_MODEM_REREAD, this_QX_addr, MODM_TASK_ID, 99);
  // With no buffer to be had the notice is dropped, though the caller has already saved the
  // setting.
  if (!m) return;
  m->cmdret = CMD_WRITE_NOREPLY;
  Route_message(m);
}

}  // namespace

void Put_pressure_format(int) { Put_format("PresFormat"); }
void Put_temperature_format(int) { Put_format("TempFormat"); }
void Put_date_format(int) { Put_format("DateFormat"); }
void Put_time_format(int) { Put_format("TimeFormat"); }

void Put_modem_init_string(int) {
  Gl_puts(edit_state.fld_val_buf.text, comm_init_string, IDX_CTX, edit_state.cur_dim);
  Tell_modem();
}

void Put_modem_brand(int) {
  Save_and_force(0);
  Tell_modem();
}

void Clear_service_messages(int) {
  char blanks[SERVICE_MSG_WIDTH + 1];
  std::memset(blanks, ' ', SERVICE_MSG_WIDTH);
  blanks[SERVICE_MSG_WIDTH] = 0;
  // Field index 0, or no field at all, clears every message; any other index clears just that one.
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  Gl_puts(blanks, comm_service_msg, o == 0 ? IDX_ALL : o);
  Raise_refresh(4);
}

void Change_communications_screen(int) {
  if (this_QX_addr != 0 && edit_state.global_v_fld)
    edit_state.global_v_fld->enter = static_cast<uint16_t>(Find_screen_moi(SCR_08_0201));
}

void Clear_comm_logs(int) {
  Gl_putval(0, almi_count);
  Gl_putval(1, almi_cursor);
  Gl_putval(0, almi_stat, IDX_ALL);
  Gl_putval(0, almi_secs, IDX_ALL);
  Gl_putval(0, comi_count, IDX_ALL);
  Gl_putval(1, comi_cursor, IDX_ALL);
  Gl_putval(0, comi_stat, IDX_ALL, IDX_ALL);
  Gl_putval(0, comi_secs, IDX_ALL, IDX_ALL);
  Gl_putval(0, comm_modem_cur);
  Gl_puts(" ", comm_modem_msg, IDX_ALL);
}

void Clear_dynamic_float_graph(int) {}
void Update_Application_Code(int) {}

void Set_comm_timeout(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  int32_t v = edit_state.fld_val_buf.value;
  // An entry of 45 is stored as 60; the edit buffer itself keeps 45.
  if (v < MIN_COMM_TIMEOUT) v = MIN_COMM_TIMEOUT;
  Gl_putval(v, f->pnum, f->o);
  // Elements 8 and 15 are kept equal: a time-out entered for 8 is written to 15 as well.
  if (f->o == LIGHTING_PANELS) Gl_putval(v, f->pnum, LIGHTING_PANELS_2);
}
