// Pages of the generic-device detail grids: one main page and one per
// parameter group the device's view shows.
#pragma once

// Groups of slot s (0-based) whose flag word has none of the mask bits.
int Count_grid_groups(int s, int mask);
// Pages of the current node's grid: the node of rfgn_pack on the pack
// screens, else of rfgn_addr; 0 without a node or a description.
int Num_node_grid_pages();
