// The one-line texts of the network screens: node rows, the module rows of
// an I/O controller, a board point's online state and the communication
// state of a node, module or point, as the list and status screens show them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/core/dup_nodes.h"
#include "Mmi/core/screen_lists.h"

constexpr int NET_ROW_SIZE = 41;  // 40 characters and the terminator

// Row `row` of a node row list (the duplicate list): type, subnet or name,
// address, time of the last message and the active mark; 39 characters.
void Format_node_row(char* out, size_t size, int row, const dup_node_entry* list);
// Module position m of I/O controller n, narrow form; m beyond `shown`
// counts as not configured.
void Format_io_module_row(char* out, size_t size, int n, int m, int shown);
// The online text of board point k of point type t; returns 0..3.
int Format_point_online_status(char* out, size_t size, int t, int32_t k);
// The name of the generic device model on an equipment (kind 1 air handler,
// 4 meter, 2 suction pack, 3 circuit `index`, other: case `index`) of the
// context ctx, and its number in the selection list (0 none).
void Format_generic_device_choice(char* out, size_t size, int kind, int index, int* choice,
                                  const int32_t* ctx);
// Header (o = 0) or row r of a communication status list; `general` on the
// general status screen, w the field's width.
void Format_node_comm_status(char* out, size_t size, const bdpt_row* list, int count, bool general,
                             int w, int o, int r);
// A controller's version text ("RTC 1.05") as "v1.05"; "v?.??" when it has
// no short form.
void Short_version_text(char* text, size_t size);

// Reads of the module status records of I/O controller n (1..99): the
// 12-byte node record and the 17-byte record of module position m (1..9).
// False when n or m lies outside the tables (the record is zeroed).
bool Read_rivo_status(int n, uint8_t rec[12]);
bool Read_rivo_mod_status(int n, int m, uint8_t rec[17]);
// The bound of dimension i (0..2) of a parameter, 0 when it has none: the
// rows check indices taken from records against it.
int32_t Dim_bound(int32_t pnum, int i);
// Module positions 1..9 of node n that have allocated points.
int Rivo_modules_found(int n);
