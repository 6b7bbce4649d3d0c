// Values of the case-controller and circuit screens: controller pins and
// defrost state, fixture names, targets and leak values.
#include <cmath>
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr int LEAK_STATUS_SCREEN = 60807;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }

// A pin read as 0 shows as 6 minus the controller's pin code.
void Pin_status(int id, int32_t pin) {
  Get_mmi_fld(id);
  if (edit_state.fld_val_buf.value == 0) edit_state.fld_val_buf.value = 6 - Db_getval(pin);
}

bool Dual_target() {
  return Ctx(rfct_dual_temp_enable) &&
         Db_getval(digi_current_value, rfct_dual_temp, IDX_CTX, edit_state.cur_dim);
}

void Read_as(int id, int32_t pnum) {
  if (v_fld* f = edit_state.global_v_fld) f->pnum = static_cast<uint16_t>(pnum);
  Get_mmi_fld(id);
}

void Ppm_text(int32_t v) { Fld_printf("%d%s", static_cast<int>(v), Get_phrase(FPH_ppm)); }

}  // namespace

void Get_MXA_fan_status(int id) { Pin_status(id, wkzmx_hwpin_fan); }
void Get_MXA_lights_status(int id) { Pin_status(id, wkzmx_hwpin_lite); }
void Get_MXA_antisweat_status(int id) { Pin_status(id, wkzmx_hwpin_antisw); }

void Get_MXA_defrost_status(int id) {
  Get_mmi_fld(id);
  if (edit_state.fld_val_buf.value == 4) edit_state.fld_val_buf.value = 3;
}

void Get_target_or_alt_target_temp(int id) {
  Read_as(id, Dual_target() ? rfct_alt_target_temp : rfct_target_temp);
}
void Get_range_or_alt_range_temp(int id) {
  Read_as(id, Dual_target() ? rfct_alt_temp_range : rfct_temp_range);
}

void Get_fixture_name(int) {
  Format_circuit_name(edit_state.cur_dim[DK_SG],
                      (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o());
}
void Get_fixture_name_curCT(int) {
  Format_circuit_name(edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT]);
}

// Tenths of ppm rounded half away from zero.
void Get_leakage(int) {
  const bool list = Screen_number(edit_state.current_screen) == LEAK_STATUS_SCREEN;
  const float x =
      list ? Db_getfval(anlg_current_value, glob_leak_detect, Fld_o())
           : Db_getfval(anlg_current_value, glob_leak_detect, IDX_CTX, edit_state.cur_dim);
  Ppm_text(static_cast<int32_t>(std::lround(x * 10.0f)));
}

void Get_evap_leakage(int) {
  const int32_t d = Ctx(rfct_leak_monitor);
  int32_t x = 0;
  if (Db_getval(glob_leak_type, d) == 1) {
    const int32_t z = Ctx(rfct_leak_zone_monitor);
    if (z) x = Db_getval(glob_leak_zone_ppm, d, z);
  } else {
    x = static_cast<int32_t>(Db_getfval(anlg_current_value, glob_leak_detect, d) * 10.0f);
  }
  Ppm_text(x);
}
