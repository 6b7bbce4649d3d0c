// Index, lighting-panel and schedule-count puts of the lighting and user
// input screens.
#pragma once

void Set_lighting_zone(int);
void Set_lighting_zone_from_list(int);
void Save_lite_index(int);
void Set_light_panel_override(int);
void Set_light_panel_name(int);
void Set_num_lite_scheds(int);
void Save_index(int);
void Save_user_index(int);
