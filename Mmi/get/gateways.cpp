// Values of the gateway, interface-module, I/O-module and IP scan screens.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr uint8_t NO_STATUS = 0xFF;

int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }

// The selected I/O controller of the module screens.
int Selected_node() { return Db_getval(list_dim1); }

void Show_status_byte(int at) {
  uint8_t st[12];
  Read_rivo_status(Selected_node(), st);
  Set_fld_int(st[at], true);
}

}  // namespace

// One row per I/O controller: its number, the modules found and configured,
// then a mark per module.
void Rivo_IO_Status(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int p = (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o();
  const int n = List_elem(list_arg1, p);
  uint8_t st[12];
  Read_rivo_status(n, st);
  const int found = Rivo_modules_found(n), conf = st[10];
  char t[96];
  int len = snprintf(t, sizeof t, "%3d  %3d/%-3d ", n, found, conf);
  const uint32_t bits = static_cast<uint32_t>(st[0] | st[1] << 8 | st[2] << 16 | st[3] << 24);
  const int marks = std::min(std::max(found, conf), 16);
  for (int j = 0; j < marks && len < static_cast<int>(sizeof t) - 4; j++) {
    const char* mark = st[11] == NO_STATUS ? "**" : Get_phrase(bits >> j & 1 ? FPH_OK : FPH_Er);
    len += snprintf(t + len, sizeof t - len, " %.2s", mark);
  }
  Set_fld_text(t);
}

void RivoCM_addr_cfg_ins(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int n = Selected_node();
  uint8_t st[12];
  Read_rivo_status(n, st);
  Fld_printf("%3d   %d   %d ", n, Rivo_modules_found(n), st[10]);
}

void RivoCM_state(int) { Show_status_byte(6); }
void RivoCM_state_cmd(int) { Show_status_byte(7); }
void RivoCM_error(int) { Show_status_byte(8); }

void Rivo_Module_Info(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  char t[NET_ROW_SIZE + 24];
  Format_io_module_row(t, sizeof t, Selected_node(), Fld_o(), Db_getval(list_count));
  Set_fld_text(t);
}
