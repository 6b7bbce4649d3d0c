// The working list of the alarm setup screens: one row per alarm a device can
// raise (list_* parameters, local to this unit), built from the device's
// configuration, and each edited row committed back to a configuration row or
// to the level and action of a fixed alarm.
//
// The screen context (dimension indices, the screen task's cur_dim) is the
// caller's: it is read and, for the circuit kinds, set here.
#pragma once
#include <cstdint>

constexpr int ALARM_LIST_ROWS = 600;
constexpr int COMMIT_FAILED = 0, COMMIT_STORED = 1;

// Fills the list for list_class and list_dim1, the first row's list_type,
// list_bpindex and list_nodetype; list_count rows from row 1.
void Build_device_alarm_list(int32_t* ctx);
// Appends one row for alarm type t of source point `point`; nothing when the
// list is full.
void Add_alarm_list_entry(int32_t* ctx, int t, int point, int i1, int i2, int i3, int rack);
// Stores zero-based list row `row` for source point `point` (sub: a case
// number, 0 none). COMMIT_FAILED when no configuration row is free or the
// node is not allocated.
int Commit_alarm_list_row(int32_t* ctx, int row, int point, int sub);

// Limit of alarm type t in tenths between the stored units and the display
// units (point: the source point; ah: the air handler of the row).
int32_t Alarm_setpoint_to_display(int t, int32_t stored_tenths, int point, int ah);
int32_t Alarm_setpoint_to_stored(int t, int32_t display_tenths, int point, int ah);
// Stored tenths of a limit y in stored units: 0.05 away from zero, then cut
// (-0.04 -> 0, -0.06 -> -1).
int32_t Alarm_stored_tenths(double y);
