// Callbacks of the diagnostic views (grp, row, col indices -> view_text).
#pragma once
#include <cstdint>

struct diag_view;

void Ffs_dir_view(int32_t mask, int32_t start, int32_t action);
// The next drawing of the directory view with action 2 or 3 deletes (the
// first listed file, or every listed file from the start on).
void Ffs_arm_delete();
void Not_supported_view(int32_t, int32_t, int32_t);
void Sram_hdr_view(int32_t, int32_t, int32_t);
void Parm_defs_view(int32_t, int32_t row, int32_t);
void Db_heap_view(int32_t, int32_t, int32_t);
void Flash_cache_view(int32_t, int32_t, int32_t);
// Node value records by the node's board-point index (the row).
void Rtc_value_view(int32_t, int32_t bp, int32_t);
void Rtc_value2_view(int32_t, int32_t bp, int32_t);
void Rtc_value3_view(int32_t, int32_t bp, int32_t);
void Case_node_view(int32_t, int32_t bp, int32_t);
void Dm_update_view(int32_t, int32_t bp, int32_t);
// History: a display slot's page head (row 1..3), a backup heap with the
// window of one point's record, page bytes and page heads (MILLE 1: memory
// pages 1..600, k >= 2: archive pages k x 1000 + page).
void Hist_slot_view(int32_t slot, int32_t row, int32_t);
void Hist_heap_view(int32_t heap, int32_t point, int32_t hundreds);
void Hist_pages_view(int32_t mille, int32_t page, int32_t col);
void Hist_heads_view(int32_t mille, int32_t page, int32_t);
// Legends and header of the directory view for its mask and action.
void Ffs_dir_menu(diag_view* v, int32_t mask, int32_t action);
