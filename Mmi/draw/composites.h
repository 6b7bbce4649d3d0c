// The composite drawings of the field draw styles: the level bar (5), the
// 24-hour schedule bar (6), the history graph and the neutral-zone graph.
#pragma once
#include <cstdint>

void Draw_level_bar(int col, int row, int width, int height, int from, int to, int frame,
                    int style);
void Draw_schedule_bar(int col, int row, int width, int height, int periods, int first, int last,
                       const int32_t* starts, const int32_t* ends, int style);
// The y step of a history graph over min..max; max is raised to a whole step.
int History_step(int32_t min, int32_t* max);
// Called by the history-graph value functions with 0 (digital lines) and
// non-zero (analog lines).
void Draw_history_graph(int pass);
void Draw_neutral_zone_graph(int group);
