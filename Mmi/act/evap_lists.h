// The evaporator rows of a rack, the case-controller lists and the
// suction-float list.
#pragma once
#include <cstdint>

#include "Mmi/shared/gn_sections.h"

void Prepare_evaporator_list(int);
// Paired condenser fans and the circuit rows of a rack overview.
void Init_condenser_stat_screen(int);
// Rows of the evaporator lists of every configured rack.
int Count_evap_list_rows();
void Build_case_controller_list(int type);
void Build_mlc_list(int sg);
// Whether an item (figure << 16 | circuit << 8 | case) with that circuit and
// case is among the first count items.
bool Mlc_item_exists(const int32_t* items, int count, int circuit, int case_no);
