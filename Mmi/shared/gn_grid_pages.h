// Pages of the generic-device detail grids: one main page and one per
// parameter group the device's view shows.
#pragma once

#include <cstdint>

// Groups of slot s (0-based) whose flag word has none of the mask bits.
int Count_grid_groups(int s, int mask);
// Pages of the current node's grid: the node of rfgn_pack on the pack
// screens, else of rfgn_addr; 0 without a node or a description.
int Num_node_grid_pages();
// The n-th group (1..16) of slot s without the mask bits; 0 for n 0 or
// fewer groups.
int Nth_grid_group(int s, int n, int mask);
// The context's section := bits 8..10 of group g's (0-based) flag word.
int Set_group_section(int s, int g);
// The group page n shows (page 0 the main page) into group_selection.
int Select_grid_page(int n);
// The page bar's answer: page n chosen, the grid read afresh.
void Grid_page_callback(int n);
// Rows of the selected page of the node that map names with the context.
int Count_grid_rows(int32_t map);
// The page tab's width for a number of pages.
int Grid_page_tab_width(int pages);
// The page the node grids show.
int Grid_page();
void Set_grid_page(int n);
