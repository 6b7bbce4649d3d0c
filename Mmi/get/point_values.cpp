// Values of analog and digital points on service rows, suction temperatures.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "control/base/refrigerant.h"

namespace {

int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, edit_state.cur_dim); }

// A sensor of the context read through its board-point map, when the point
// is allocated and configured.
bool Read_sensor(int32_t map, float* out) {
  return Db_cgetf(out, anlg_current_value, map, IDX_CTX, edit_state.cur_dim) != 0;
}

}  // namespace

// The suction temperature measured, or the saturation temperature of the
// suction pressure when no temperature sensor is monitored; 0.0 without either.
void Get_act_or_conv_suct_temp(int) {
  float t = 0;
  float p = 0;
  if (Ctx(rfsg_mntr_sctn_temp_enabl) && Read_sensor(rfsg_current_sctn_temp, &t)) {
  } else if (Read_sensor(rfsg_sctn_psi, &p)) {
    t = Sat_temp_from_psig(Ctx(refr_refrigerant), p);
  } else {
    Set_fld_float(&edit_state.fld_val_buf, 0.0f);
    return;
  }
  if (Db_getval(syst_mmiunits_temp) != 3) t = (t - 32.0f) / 1.8f;
  Set_fld_float(&edit_state.fld_val_buf, t);
}
