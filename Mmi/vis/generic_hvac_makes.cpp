// Conditions of the vendor rooftop units run as generic devices: the make of
// the device description in the context's description slot (cur_dim DFILE).
#include <cstdint>

#include "Database/dimkinds.h"
#include "Mmi/edit/edit_state.h"
#include "devices/device_slot.h"

namespace {

int Slot() { return edit_state.cur_dim[DK_DFILE]; }

}  // namespace

uint8_t Distech_device(int) { return Is_dt_stat_device(Slot()); }
uint8_t Munters_device(int) { return Is_munters_device(Slot()); }
uint8_t CarrierUPC_device(int) { return Is_carrier_device(Slot()); }
uint8_t Not_CarrierUPC_device(int) { return !Is_carrier_device(Slot()); }
uint8_t Lennox_device(int) { return Is_lennox_device(Slot()); }
uint8_t Not_lennox_device(int) { return !Is_lennox_device(Slot()); }
uint8_t Not_lennox_and_CarrierUPC_device(int) {
  return !Is_lennox_device(Slot()) && !Is_carrier_device(Slot());
}
uint8_t Lennox_or_Munters_device(int) {
  return Is_munters_device(Slot()) || Is_lennox_device(Slot());
}
