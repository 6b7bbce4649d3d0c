// Put functions of the vendor rooftop units run as generic devices: the
// Munters fan control and fault reset, the humidity sensors a unit uses and
// the Lennox schedule, application and economiser modes.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"

void Put_generic_lvalue(int);

namespace {

// Device parameters (1-based) the vendor screens use.
constexpr int MUNTERS_FAN_MODE = 50, MUNTERS_FAN_ENABLE = 29, MUNTERS_FAULT_RESET = 35;
constexpr int LENNOX_APP_MODE = 1, LENNOX_SCHEDULE = 3, LENNOX_SCHED_STATE = 4;
constexpr int LENNOX_ECON_MODE = 3, LENNOX_ECON_OUT = 63, LENNOX_ECON_KEPT = 64;
constexpr int LENNOX_TEMP_CHECK = 4, LENNOX_TEMP_HIGH = 5, LENNOX_TEMP_LOW = 6;
constexpr int LENNOX_DEW_CHECK = 7, LENNOX_DEW_HIGH = 8, LENNOX_DEW_LOW = 9;
// The humidity-sensor choices are bytes 12 and 13 of the shared designations.
constexpr int IN_HUM_SNSR_BYTE = 12;

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }
int32_t Value(int n, int p) { return Db_getval(octl_generic_value, n, p); }
// The unit's generic node: the one at its address, else the context's.
int Hvac_node() {
  const int n = Gn_node_ctx(hvgn_addr);
  return n ? n : Ctx(DK_OCTL);
}
int Slot() { return Ctx(DK_DFILE) - 1; }

// A sensor's value when its board point is configured.
bool Sensor_value(int32_t map, float* v) {
  return Db_checkbp(map) != 0 && Db_cgetf(v, anlg_current_value, map) != 0;
}
bool Within(float v, int32_t low, int32_t high) {
  return v >= static_cast<float>(low) && v <= static_cast<float>(high);
}

}  // namespace

// 0 hands the fans back to the unit; 1 and 2 force them on or off.
void Put_munter_fan_control(int) {
  const int n = Hvac_node();
  if (n < 1 || n > DIM_OCTL) return;
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == 0) {
    const int32_t mode = Value(n, MUNTERS_FAN_MODE);
    if (mode == 1 || mode == 2) Gl_putval(0, octl_generic_value, n, MUNTERS_FAN_MODE);
    return;
  }
  if (v != 1 && v != 2) return;
  Gl_putval(v, octl_generic_value, n, MUNTERS_FAN_MODE);
  edit_state.fld_val_buf.value = v == 1 ? 1 : 0;
  Put_generic_param_value(nullptr, 1, Slot(), MUNTERS_FAN_ENABLE - 1);
  edit_state.fld_val_buf.value = v;
}

void Clear_munter_fault(int) {
  const int n = Hvac_node();
  if (n < 1 || n > DIM_OCTL) return;
  Write_gn_parameter(n - 1, MUNTERS_FAULT_RESET - 1, Slot(), 1, 0);
}

// The field's parameter number says which sensor: 1 inside, else outside.
void Put_gn_hvac_hum_snsr(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int n = Hvac_node();
  const int s = n >= 1 && n <= DIM_OCTL ? Gn_slot_of_node(n) : -1;
  if (!f || s < 0) return;
  const int k = device_slots[s].designations.shared[IN_HUM_SNSR_BYTE + (f->pnum == 1 ? 0 : 1)];
  if (k < 1 || k > DEV_PARMS) return;
  Gl_putval(edit_state.fld_val_buf.value, octl_generic_value, n, k);
}

void Put_lennox_schedule_control(int) {
  const int n = Ctx(DK_OCTL);
  if (n < 1 || n > DIM_OCTL) return;
  Put_generic_lvalue(0);
  const int32_t control = Value(n, 1);
  const bool night =
      Db_getval(octl_gsp_nite_setbk, n) != 0 && Db_getval(octl_gsp_case_lites_state, n) != 0;
  const int32_t f = control == 1 || (control == 2 && night) ? 1 : 0;
  Gl_putval(f, octl_generic_value, n, LENNOX_SCHED_STATE);
  Write_gn_parameter(n - 1, LENNOX_SCHEDULE - 1, Slot(), f, 0);
}

// The chosen item of the mode list becomes the device's value for it.
void Put_lennox_App_Mode(int) {
  const int n = Ctx(DK_OCTL), s = Slot();
  const device_desc_slot* d = Gn_desc(s);
  if (n < 1 || n > DIM_OCTL || !d) return;
  const int l = Gn_list_number(s, LENNOX_APP_MODE - 1);
  if (l < 1 || l > DEV_LISTS) return;
  const dev_text_list& t = d->text_list[l - 1];
  const int32_t item = edit_state.fld_val_buf.value;
  if (item < 0 || item >= t.count) return;
  Gl_putval(t.value[item], octl_generic_value, n, LENNOX_APP_MODE);
}

// Mode 0 and 2 pass as they are, 1 turns the economiser off; an automatic
// mode keeps it on while the outdoor temperature and dewpoint allow it.
void Put_lennox_Econ_Mode(int) {
  const int n = Ctx(DK_OCTL);
  if (n < 1 || n > DIM_OCTL) return;
  Put_generic_lvalue(0);
  int32_t f = 1;
  switch (Value(n, LENNOX_ECON_MODE)) {
    case 0: f = 1; break;
    case 1: f = 0; break;
    case 2: f = 2; break;
    default: {
      float v = 0;
      if (Value(n, LENNOX_TEMP_CHECK) && Sensor_value(glob_outside_air_temp, &v) &&
          !Within(v, Value(n, LENNOX_TEMP_LOW), Value(n, LENNOX_TEMP_HIGH)))
        f = 0;
      if (Value(n, LENNOX_DEW_CHECK) && Sensor_value(hvdh_outside_dewpoint, &v) &&
          !Within(v, Value(n, LENNOX_DEW_LOW), Value(n, LENNOX_DEW_HIGH)))
        f = 0;
      Gl_putval(f, octl_generic_value, n, LENNOX_ECON_KEPT);
      break;
    }
  }
  Write_gn_parameter(n - 1, LENNOX_ECON_OUT - 1, Slot(), f, 0);
}
