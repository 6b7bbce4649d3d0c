// The row table of the adjustment lists: the assigned board points of the
// context (rack, suction group, circuit, air handler, lighting) read by the
// rows of the service adjustment screens.
#pragma once
#include <cstdint>

// Whether the element of a board-point map that local_dim selects names a
// configured board point.
bool Bdpt_is_assigned(int32_t pnum);
// list: a count, then that many map parameters. Copies cur_dim into
// local_dim and adds a context row for each assigned one from start_row on;
// the row count.
int Collect_assigned_bdpts(const int32_t* list, int start_row);
// An explicit row (full table: nothing); the row count.
int Add_adj_row(int32_t pnum, int idx1, int idx2, int idx3);
void Set_per_page_to_13(int);
