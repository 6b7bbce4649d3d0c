// The evaporator and pack grids and the detail grids of generic devices:
// the routines behind their value functions.
#pragma once
#include <cstddef>
#include <cstdint>

// An overview value of an evaporator or pack device by kind (pack: 0..4 the
// display values, 5 the pack state, others the overview parameter; else
// 21..24 the state of evaporator kind - 20, others the temperature of
// evaporator index + 1). Leaves the value in the field buffer.
char* Format_gn_evap_value(char* text, size_t size, int node, int kind, int index);
// The description slot (0-based) of the current device, -1 none.
int Current_gn_file_index();
// Appends parameter p to the read request when node's value is older than
// 10 s; count grows. The request has room for max_count parameters.
void Add_stale_param(uint8_t* request, int node, int* count, int p, int max_count);
// Read requests for the stale values of the shown rows (every 15th call, or
// at once after update_rivo_now).
void Request_stale_gn_values(int32_t map);
void Request_stale_detail_values(int32_t map);
void Fill_gn_detail_grid(int32_t map);
// Row i of a detail grid for parameter p (0-based) of slot s.
struct grid_rec;
void Set_gn_detail_row(grid_rec* g, int32_t map, int p, int i, int s);
// The limits of parameter p (0-based) of slot s on the message line.
void Show_gn_param_limits(int s, int p);
