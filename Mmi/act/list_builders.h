// The in-place record sort of the list builders and the board-point list of
// the list screens: filled from the configuration, the cursor kept on its
// point across rebuilds; the copy-target list of a generic device and the
// read of a device's listed parameters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/point_types.h"

typedef int (*rsort_cmp)(const void* a, const void* b);
// Sorts count records of size bytes in place (not stable). Without a
// temporary record: "RSORT failed" in the view buffer, the array unchanged.
void RSORT(void* array, uint32_t count, uint32_t size, rsort_cmp cmp);
// The temporary record's allocator (tests make it fail).
extern void* (*rsort_alloc)(size_t size);
int Compare_ints(const void* a, const void* b);
void Swap_elements(void* a, void* b, uint32_t size);

// Fills list_mmi_bp with the allocated points of a type whose owner tag
// matches the filter (format with one int argument); with page_check, PgDn
// is disabled on the list's last page; then restores the cursor.
void Build_bdpt_list(point_type ptype, const char* filter, int32_t arg, bool page_check);
void Restore_bdpt_list_cursor();
void Save_bdpt_list_cursor();

void Build_copy_target_list(bool first_entry, int32_t candidate, int32_t source_node,
                            int32_t source_sg, int32_t source_ct);
// Asks generic device d (1..120) for its listed parameters (30 at most).
void Read_gn_param_list(int32_t d);
