// Conditions of display case units: sensor channels, dual modes and valve
// kinds of the circuit, their alarm settings, and the expansion-valve
// circuits of a suction group.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Aux() { return Ctx(rfdc_aux_refr_control); }
int32_t Control() { return Ctx(rfdc_control_type); }

// The alarm row of a unit's alarm settings: enabled beyond `least` with a
// setting of its own (0xFFFF = none).
bool Alarm_row(int32_t least) {
  static constexpr int32_t settings[] = {almu_case_hi_temp, almu_case_lo_temp, almu_evap,
                                         almu_door};
  const int32_t row = Fld_o();
  if (row < 1 || row > 4) return false;
  const int32_t b = Db_getval(list_bpindex, 1);
  return Db_getval(list_enable, row) > least && Db_getval(settings[row - 1], b) != 0xFFFF;
}

// Whether circuit c of group g has an expansion valve: a Duvik case
// controller, a unit's valve, or a generic device with a device file.
bool Circuit_has_eev(int32_t g, int32_t c) {
  switch (Db_getval(rfct_type, g, c)) {
    case 2: return Db_getval(rfzmx_valve_type, g, c) == 1;
    case 5: return Db_getval(rfdc_control_type, g, c) == 0;
    case 6: {
      bp_addr a{};
      Db_getbpaddr(&a, rfgn_addr, g, c, 1);
      // The node tables are indexed by the device's board point.
      return a.bpidx != 0 && Db_getval(octl_generic_file_idx, a.bpidx) != 0;
    }
    default: return false;
  }
}

}  // namespace

uint8_t DcuSnsrHasChan(int) {
  return Db_getval(rfdc_sensor_channel, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT],
                   Fld_o() + 1) != 0;
}
uint8_t DcuModeIsDualCase(int) { return Aux() == 3; }
uint8_t DcuModeIsDualCaseAndSnsrHasChan(int) {
  return Is(VIF_DcuModeIsDualCase) && Is(VIF_DcuSnsrHasChan);
}
uint8_t DcuOutptIsNotSoln(int) { return Control() != 1; }
uint8_t DcuModeIsDualCaseAndNotSoln(int) { return Aux() == 3 && Control() != 1; }
uint8_t DcuCtrlIsEepr(int) { return Control() == 2 || Control() == 3; }
uint8_t DcuCtrlIsEev(int) { return Control() == 0; }
uint8_t DcuModeIsDualTemp(int) { return Aux() == 1 || Aux() == 2; }
uint8_t DcuModeIsDual(int) { return Aux() == 3 || Is(VIF_DcuModeIsDualTemp); }
uint8_t Is_ZMX_Or_Dcu_And_Eev(int) {
  const int32_t g = edit_state.cur_dim[DK_SG], n = Db_getval(rfct_num_of_circuits, g);
  for (int32_t c = 1; c <= n; c++)
    if (Circuit_has_eev(g, c)) return 1;
  return 0;
}
uint8_t Alarm_DCU_enabled(int) { return Alarm_row(0); }
uint8_t Alarm_DCU_enabled_and_action(int) { return Alarm_row(1); }
