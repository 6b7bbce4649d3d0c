// Reading the device descriptions of generic devices for the screens: the
// slot of a node, a parameter's letters, unit, value list and name (user or
// base copy), and the node behind an address parameter. Every reader checks
// its numbers, so a node, slot or parameter outside the tables reads as
// absent.
#pragma once
#include <cstdint>

#include "devices/device_slot.h"
#include "slib/point_types.h"

constexpr point_type GN_PTYPE = PT_GN;  // point type of a generic node
constexpr int GN_LIST_ABSENT = 0x7FFF;

// The description of slot s (0..9), null outside or not in use.
const device_desc_slot* Gn_desc(int s);
// The slot (0..9) of node n (1..120), -1 when it has none.
int Gn_slot_of_node(int n);
// Parameter p (0-based) of slot s: its type letter ('B', 'F', ...), access
// letter ('R', 'W', 'L', 'V'), unit kind and value-list number (0 none);
// 0 for anything outside.
char Gn_type_letter(int s, int p);
char Gn_access_letter(int s, int p);
int Gn_unit_kind(int s, int p);
int Gn_list_number(int s, int p);
bool Gn_param_hidden(int s, int p);
// Name of parameter p (0-based) of slot s, user copy while octl_gn_user_enable
// is set unless base is asked for; "" outside.
const char* Gn_param_name(int s, int p, bool base = false);
// Name of group g (1..16) of slot s, user or base copy; "" outside.
const char* Gn_group_name(int s, int g);
// Text of element i of value list f (0-based) of slot s, user or base copy;
// null outside.
const char* Gn_list_text(int s, int f, int i);
// Value of parameter p (1..300) of node n (1..120), 0 outside.
int32_t Gn_value(int n, int p);
int32_t Gn_timestamp(int n, int p);
// Whether node n's value of parameter p (1..300) is older than age seconds.
bool Gn_stale(int n, int p, int32_t age);
// The node (board-point index 1..120) an element of an address parameter
// names with the screen context; 0 none.
int Gn_node_ctx(int32_t pnum);
// Whether the device id of slot s (0..9) contains text.
bool Gn_id_has(int s, const char* text);
// The node's network state (dbsy_node_status of its address), 0 offline.
int Gn_node_status(int n);

// Designated parameters (1..300, 0 none) of slot s's description: the
// temperature and state of evaporator e (1..4), a pack controller's display
// value k (1..5: suction pressure, its target, discharge pressure, its
// target, optimisation) and its suction state; the model's case count and
// the parameter holding the device's own count.
int Gn_evap_temp_parm(int s, int e);
int Gn_evap_state_parm(int s, int e);
int Gn_pack_display_parm(int s, int k);
int Gn_pack_state_parm(int s);
int Gn_case_count(int s);
int Gn_case_count_parm(int s);
// Category words of slot s: first (bit 1 pack controller) and second (bit 0
// one node serves the circuit's cases).
int Gn_category(int s, int word);

// The alarm position (0..149) of the context's generic node (OCTL entry)
// whose alarm the field's row of the parameter list names; -1 none.
int Find_gn_alarm_slot();
