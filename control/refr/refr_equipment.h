// Equipment routines the refrigeration pass calls at their places. Each reads
// the current equipment (control/refr_ctx.h) and works through parameters.
// Routines not yet in this build keep their place in the pass and do nothing.
#pragma once
#include <cstdint>

// Rack auxiliaries.
void Refr_mlc_statistics();
void Refr_alarm_override_timers();
// Whether the alarm override countdown of rack r, or the soft override
// countdown of case k of circuit c of group g, is running.
bool Rack_alarm_override_running(int r);
bool Case_soft_override_running(int g, int c, int k);
void Case_lights_control();
void Rail_dewpoint_control();
void Leak_detector_control();
// Start-up state of the statistics, case lights and rail heaters.
void Refr_mlc_statistics_reset();
void Case_lights_reset();
void Rail_reset();
void Subcooler_reset();
// Communication status of the node serving case k of circuit c of group g:
// 0 offline, 1 online, 2 starting up, -1 no node known.
int32_t Get_circuit_node_status(int g, int c, int k);
// Load figures of the circuits served by field controllers.
void Mlc_load_case_ctrl();
void Mlc_load_dm();
void Mlc_load_dcu();
void Mlc_load_generic();
// Load states of a generic device's section, as its description codes them.
enum : int { MLC_COOLING = 0, MLC_NONE = 1, MLC_DEFROST = 2 };
// The figure of one section of the device at node index node, slot 1..10.
void Mlc_load_generic_section(int slot, int code, int section, bool several, int node);
// A write to the case controllers: one node, a group (sub-address) or all.
enum : int { ZMX_TO_ONE = 0, ZMX_TO_GROUP = 1, ZMX_TO_ALL = 2 };
int Send_zmx_command(int kind, int node, int subaddr, int length, const uint8_t* body);
// Inside humidity and dewpoint: true with the value when a valid sensor took part.
bool Select_inside_humidity(float* value);
bool Select_inside_dewpoint(float* value);
// Oil, suction groups.
void Cope_oil_check();
void Suction_group_control();
// Heat reclaim and receiver.
void Heat_reclaim_control();
void Receiver_level_control();
// Whether the minute of day lies in [start, end); a window over midnight, or
// start = end (always), when it is at or after start or before end.
bool Time_in_window(int start, int end);
// Circuits.
void Antisweat_control();
void Circuit_control();
void Subcooler_control();
void Case_ctrl_circuits(bool first);
void Case_controller_circuit();
void Case_ctrl_dewpoint();
void Zmx_shutdown_track();
void Sv_circuit(bool first);
// A write to the electronic controllers: kind 1, a group of one node.
int Send_sv_command(int kind, int node, int group_id, int length, const uint8_t* body);
// Whether another unit's suction group asks group g's evaporators (rack r) to
// close.
bool Close_evaps_requested(int r, int g);
// The rack 1..5 holding suction group g, 0 when none.
int Rack_of_sctn_grp(int g);
void Degree_master_circuit(bool first);
void Dcu_circuit(uint8_t flags);
void Generic_device_circuits(int schedule);
void Generic_circuit();
void Gn_circuit_reset();
void Eepr_valve_step(int group_index, int circuit_index, int mode);
// Condensers.
void Air_condenser_control();
void Evap_condenser_control();
void Wcc_condenser_control();
void Wcc_init(int rack);
