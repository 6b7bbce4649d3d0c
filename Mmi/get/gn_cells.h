// What the evaporator, pack and generic-device grids share: a row of the
// evaporator grid's list, the controllers of a circuit, a circuit point's
// address text, a generic device's alarm flag, the pack behind a grid row
// and one device parameter as cell text with its units.
#pragma once
#include <cstddef>
#include <cstdint>

// Copies position row (0..375) of the evaporator grid's list into the outs
// given (null outs are skipped); false and the outs untouched for any other
// row.
bool Get_evap_list_row(int row, int* sg, int* ct, int* ca, int32_t* cnt, int* mult);
// Sensors or controllers of circuit c of suction group g (both 1-based).
int Num_circuit_controllers(int g, int c);
// Address text of the point of case k of circuit c of group g (1-based);
// " " when the circuit has no such point.
char* Format_circuit_point_address(char* text, size_t size, int g, int c, int k);
// Whether the generic device is offline, unconfigured or in alarm: by node
// address n when nonzero, else by the element [i1][i2][i3] of the map
// parameter pnum (rfgn_addr, rfgn_pack ...).
bool Generic_device_alarm_flag(int32_t pnum, int i1, int i2, int i3, int n);
// The suction group shown on pack grid row key (from 0): among the groups'
// pack controllers (all 0) or among all pack nodes by address (all nonzero).
bool Find_pack_of_row(int key, int all, int* sg);
// Index of node n's (0-based) value of parameter p (0-based) in value list f
// (0-based) of slot s (0-based); GN_LIST_ABSENT when it is not there.
int Find_device_list_index(int s, int f, int p, int n);
// Parameter p (0-based) of node n (1..120) with slot s (0-based) as cell
// text, into fld_val_buf (value, kind, text); *token (when given) gets the
// edit token of the cell. Returns the buffer's text.
const char* Format_generic_param_cell(int n, int s, int p, int* token);
// Units text of parameter p (0-based) of slot s (0-based).
char* Generic_param_unit_text(char* text, size_t size, int s, int p);
// Whether the schedule grid of a generic device skips cell x (0..85).
bool Generic_sched_cell_skip(int x, int n);
