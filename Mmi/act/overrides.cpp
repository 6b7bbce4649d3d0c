// Manual override puts of the service screens: "Auto" / "Manual On" /
// "Manual Off" of on/off points and lighting zones, the manual gas-valve
// opening of an air handler and the "Reset" back to automatic.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/act/system_settings.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "slib/phrase.h"

namespace {

enum : int32_t { OVR_AUTO = 0, OVR_MANUAL = 2 };

// The line of the current field over the pages, 0-based (the page term
// whatever flds_per_page holds).
int Line() {
  const v_fld* f = edit_state.global_v_fld;
  return (f ? f->o : 0) + Get_page_index() * screen_state.flds_per_page - 1;
}

// Status (and with a manual status the forced state) of an on/off point given
// by its board-point index.
void Override_bp(int32_t bp, int32_t status, int32_t on) {
  Gl_putval(status, digi_override_status, IDX_BPINDEX, bp);
  if (status == OVR_MANUAL) Gl_putval(on, digi_current_value, IDX_BPINDEX, bp);
}

void Override_row(int row, int32_t status, int32_t on) {
  Put_list_row_int(status, row, digi_override_status);
  if (status == OVR_MANUAL) Put_list_row_int(on, row, digi_current_value);
}

}  // namespace

void Put_zone_auto_man(int) {
  const int32_t z = edit_state.cur_dim[DK_LZ];
  const int32_t s = Db_getval(lite_zone_status, z);
  int32_t to = s;
  switch (edit_state.fld_val_buf.value) {
    case 0: to = s == 2 ? 0 : s == 3 ? 1 : s; break;  // a timed-on zone stays
    case 1: to = 2; break;
    case 3: to = 9; break;
    default: to = 3; break;
  }
  if (to != s) Gl_putval(to, lite_zone_status, z);
  Raise_refresh(4);
}

void Put_digital_auto_man(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t v = edit_state.fld_val_buf.value;
  const int32_t status = v == 0 ? OVR_AUTO : OVR_MANUAL, on = v == 1 ? 1 : 0;
  const int k = Line();
  if (k < 0) return;
  if (f->bnum == 1) {
    if (k + 1 > Db_getval(list_count)) return;
    Override_bp(Db_getval(list_bpindex, k + 2), status, on);  // element k + 1
  } else {
    Override_row(k, status, on);
  }
}

void Put_digital_auto_man_no_bdpt(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t v = edit_state.fld_val_buf.value;
  Gl_putval(v == 0 ? OVR_AUTO : OVR_MANUAL, digi_override_status, f->pnum);
  if (v != 0) Gl_putval(v == 1 ? 1 : 0, digi_current_value, f->pnum);
}

void Put_gas_valve_man_override(int) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t ah = edit_state.cur_dim[DK_AH];
  const int32_t bp = Db_getval(hvht_gas_valve, ah), max = Db_getval(hvht_gas_valve_max_open, ah);
  const float v = (edit_state.fld_val_buf.kind & 0xFF00) == KIND_FLOAT
                      ? Fld_float(edit_state.fld_val_buf)
                      : static_cast<float>(edit_state.fld_val_buf.value);
  if (v < 0 || v > static_cast<float>(max)) {
    Show_messagebox(-1, Close_box_on_any_key, Get_phrase(MPH_Error_Out_of_the_configured_ETC), "");
    Raise_refresh(4);
    return;
  }
  if (bp) Gl_putval(v != 0 ? 1 : 0, digi_current_value, IDX_BPINDEX, bp);
  const uint16_t o = f->o;
  f->o = 0;  // the page never shifts the index
  Put_mmi_fld(0);
  f->o = o;
}

void Reset_digital_auto_man(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (f && f->bnum == 1) {
    const int32_t n = Db_getval(list_count);
    for (int32_t i = 1; i <= n; ++i)
      Gl_putval(OVR_AUTO, digi_override_status, IDX_BPINDEX, Db_getval(list_bpindex, i + 1));
  } else {
    for (int k = 0; k < screen_state.lists.bdpt_list_len; ++k)
      Put_list_row_int(OVR_AUTO, k, digi_override_status);
  }
  if (Screen_number(edit_state.current_screen) == SCR_04_0203)
    Gl_putval(0, acfg_internal_relay_manual);
}
