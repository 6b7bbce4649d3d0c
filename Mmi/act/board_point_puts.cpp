// Put functions of the imported board points of generic devices and the
// display's colour theme.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"

namespace {

constexpr int32_t SI_IMPORT = 110802, OI_IMPORT = 110803, SENSOR_TYPES = 110804;

// The sensor type of a type list choice.
int32_t Sensor_type(int32_t choice) {
  switch (choice) {
    case 1: return 1;
    case 2: return 6;
    case 3: return 25;
    case 4: return 29;
    default: return 24;
  }
}

}  // namespace

void Put_gn_bp_type(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int32_t v = edit_state.fld_val_buf.value, n = edit_state.cur_dim[DK_OCTL], r = Fld_row();
  if (screen == SI_IMPORT)
    Gl_putval(Sensor_type(v), anlg_value_type, IDX_BPINDEX, Db_getval(octl_generic_si_bdpt, n, r));
  else if (screen == OI_IMPORT)
    Gl_putval(v, digi_value_type, IDX_BPINDEX, Db_getval(octl_generic_oi_bdpt, n, r));
  else if (screen == SENSOR_TYPES) Gl_putval(Sensor_type(v), f->pnum, IDX_BPINDEX, 0);
}

void Set_color_theme(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  Gl_putval(v, syst_use_alt_colors);
  Select_color_tables(v);
  Raise_refresh(5);
}
