// Conditions of the refrigerant leak detectors and their relays.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"

namespace {

// Answers whether leak detector fields apply, mostly from settings of the detector held in
// cur_dim[DK_LEAK]; No_leak_detectors instead tests the detector count, which takes no index and
// so needs no selected detector.
int32_t Leak() { return edit_state.cur_dim[DK_LEAK]; }

}  // namespace

uint8_t Leak_is_Yokogawa(int) { return Leak() != 0 && Db_getval(glob_leak_type, Leak()) == 1; }
uint8_t Have_leak_alarm_relay(int) { return Db_getval(glob_leak_alarm_relay_enable, Leak()) != 0; }
uint8_t Have_leak_alarm_shunt(int) {
  return Fld_o() < Db_getval(glob_leak_num_of_shunt_relay, Leak());
}
uint8_t No_leak_detectors(int) { return Db_getval(glob_leak_number_of_detectors) == 0; }
