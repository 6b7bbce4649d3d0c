// The board-point address editor: the start of an edit, the digits typed,
// and the calculated points a field may take instead of a wired point.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_bdpt_types.h"

// Prepares an edit of the current field; true when the address kind of its
// value differs from dbsy_bp_iotyp (which the caller then sets to it).
bool Bdpt_edit_start(int key, int* kind);
// The calculated points the field may take, into the dynamic-list state.
void Build_calpt_choices();
// Whether the digits typed so far make no address (Enter then stores
// nothing: the edit stays open for the address to be typed again).
bool Bdpt_no_address_typed();
// Message line naming the I/O types, the active one highlighted.
void Show_io_type_msg();
// Goto of a calculated-point line: the point's detail screen.
int Goto_calpt_screen(int line);
// After-draw function that only keeps the help row free.
void Keep_help_row();
