// The database heap: heap parameters keep their full value in a RAM home; the
// image keeps only the smallest box of indices holding every non-default
// element (the used bounds), packed into a heap record, or for each-row
// parameters one record per first-index row that holds a non-default element.
// Every change of a record's location or shape goes through the journal in
// the header (sram atomic), so a reset in the middle is finished at the next
// start. Rows are image rows; once the map is built they are pidx values.
#pragma once
#include <cstdint>

// True when every examined element equals the row's default. bounds: in, the
// first row for each-row rows; out, the used bounds (one-based). source 0
// reads the RAM home, 1 the heap record. Each-row rows read from the RAM home
// lose the records of the rows found all default.
bool Db_heap_is_default(int32_t bounds[3], int source, int32_t row);
// Brings the heap copy of a heap parameter in line with its RAM home. 0, or 7
// (BYTES) when the heap is too full even after a compaction.
int Db_heap_post(int32_t row);
// Moves the records together in location order (the console's GARBAGECOLLECT).
void Db_heap_compact();
// Performs and clears the pending journal entry.
void Db_heap_apply_pending();
// Whether the pending journal entry stays inside the image's heap (*op: its
// operation); an entry that does not is never applied.
bool Db_heap_journal_valid(int* op);
// Bookkeeping of one allocation (loc != 0) or release (loc 0; for each-row
// rows d1 is the row index).
void Db_heap_account(int32_t row, uint32_t loc, int32_t d1, int32_t d2, int32_t d3);
// Fills len bytes with the row's default element.
void Db_heap_fill_default(uint8_t* area, int32_t row, int32_t len);
// The heap follow-up of a re-initialised parameter: heap records dropped,
// flash rows marked empty.
void Db_heap_forget(int32_t pidx);
// Restartable byte copy of n bytes (journal operation 2).
void Db_heap_copy(uint8_t* dst, const uint8_t* src, uint32_t n);
// Test hook: after this many more bytes of a journalled copy, the copy stops
// as a reset would (negative: never).
extern int64_t db_heap_stop_after;
