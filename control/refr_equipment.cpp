// Places of the equipment routines that this build does not control yet.
// Each is replaced by its implementation as the equipment is built.
#include "control/refr_equipment.h"

void Refr_mlc_statistics() {}
void Refr_alarm_override_timers() {}
void Case_lights_control() {}
void Rail_dewpoint_control() {}
void Leak_detector_control() {}
bool Select_inside_humidity(float*) { return false; }
bool Select_inside_dewpoint(float*) { return false; }
void Heat_reclaim_control() {}
void Receiver_level_control() {}
void Antisweat_control() {}
void Subcooler_control() {}
void Case_ctrl_circuits(bool) {}
void Sv_circuit(bool) {}
void Degree_master_circuit(bool) {}
void Dcu_circuit(uint8_t) {}
void Generic_device_circuits(int) {}
void Generic_circuit() {}
