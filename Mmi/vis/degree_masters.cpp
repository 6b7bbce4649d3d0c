// Conditions of degree-master circuits: control and valve types, fan
// cycling, defrost, door input, dual mode, line-up control, the number of
// controllers, defrosts and light schedules, and the sensor channels.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"

namespace {

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
// The channel of sensor function k of the context's circuit (0 = none).
int32_t Channel(int32_t k) {
  return Db_getval(rfdm_sensor_channel, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT], k);
}

}  // namespace

uint8_t Degree_Master_control_enabled(int) { return Ctx(rfdm_refr_control_type) != 0; }
uint8_t Degree_Master_control_cycle(int) { return Ctx(rfdm_refr_control_type) == 1; }
uint8_t Degree_Master_control_not_cycle(int) {
  const int32_t t = Ctx(rfdm_refr_control_type);
  return t != 0 && t != 1;
}
uint8_t Degree_Master_control_EEV(int) { return Ctx(rfdm_refr_control_type) == 3; }
uint8_t Degree_Master_valve_pulse(int) { return Ctx(rfdm_refr_valve_type) == 3; }
uint8_t Degree_Master_valve_stepper(int) { return Ctx(rfdm_refr_valve_type) == 2; }
uint8_t Degree_Master_valve_solenoid(int) { return Ctx(rfdm_refr_valve_type) == 1; }
uint8_t Degree_Master_fan_control_cycle(int) { return Ctx(rfdm_fan_cycle_control) == 1; }
uint8_t Degree_Master_defrost_enabled(int) { return Ctx(rfdm_defr_type) != 0; }
uint8_t Degree_Master_defrost_by_temp(int) {
  return Ctx(rfdm_defr_type) != 0 && Ctx(rfdm_defr_term_type) == 1;
}
uint8_t Degree_Master_defrost_liquid(int) { return Ctx(rfdm_defr_type) == 3; }
// Sensor function 7 is the door input.
uint8_t Degree_Master_door_enabled(int) { return Channel(7) != 0; }
uint8_t Degree_Master_dual_mode_medium(int) { return Ctx(rfdm_dual_temp_mode) != 0; }
uint8_t Multiple_dm_in_circuit(int) { return Ctx(rfdm_num_of_dm_in_circ) > 1; }
uint8_t Number_of_dm_defrosts(int) { return Ctx(rfdm_num_of_defr) >= Fld_o(); }
uint8_t DEGM_Num_of_lights(int) { return Ctx(rfdm_lite_num_of_scheds) >= Fld_o(); }
uint8_t DEGM_lineup_control(int) {
  return Ctx(rfdm_num_of_dm_in_circ) > 1 && Ctx(rfdm_lineup_temp_ctrl) != 0;
}
uint8_t DEGMChannelBeenAssigned(int) {
  const int32_t row = Fld_o();
  return row < 1 || row > 6 || Channel(row) != 0;
}
// Rows 6, 7, 8, 10 and 11 show sensor functions 1..5; row 12 function 6
// unless it is of sensor type 3.
uint8_t DEGMsensorHasChannel(int) {
  switch (Fld_o()) {
    case 6: return Channel(1) != 0;
    case 7: return Channel(2) != 0;
    case 8: return Channel(3) != 0;
    case 10: return Channel(4) != 0;
    case 11: return Channel(5) != 0;
    case 12:
      return Channel(6) != 0 && Db_getval(rfdm_sensor_type, edit_state.cur_dim[DK_SG],
                                          edit_state.cur_dim[DK_CT], 6) != 3;
    default: return 1;
  }
}
