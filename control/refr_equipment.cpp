// Places of the equipment routines that this build does not control yet.
// Each is replaced by its implementation as the equipment is built.
#include "control/refr_equipment.h"

void Generic_device_circuits(int) {}
void Generic_circuit() {}
void Mlc_load_generic() {}
