// Alarm reports of field nodes: each report names alarm types by code or bit
// map; a change of state enters or clears them in the log, unless the
// equipment behind the node is in alarm override.
#pragma once

struct msg_buf;

// Node report of an alarm event (sub-kinds 2, 15, 16, 20, 21, 22, 24, 25, 26).
void Node_alarm_event(const msg_buf* m);
// The case controller at network address `address` reports alarm code
// 100..118; the alarm is logged for its node (1..120).
void Case_ctrl_alarm(int address, int code, int state);
// Generic device `node` (1..120) reports the alarm at position p (0..149) of
// its device alarm list.
void Device_alarm(int node, int p, int state);
// Whether the rack holding suction group g is in alarm override.
bool Rack_group_in_override(int g);
