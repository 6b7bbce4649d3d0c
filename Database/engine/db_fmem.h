// The flash parameter image by parameter: the database's side of fmem.
#pragma once
#include <cstdint>

// Marks every 1-KB block that holds part of a flash parameter dirty.
void Fmem_mark_dirty(int32_t pidx);
// Journals the whole parameter as a repeated zero value (kind 1).
void Fmem_journal_add(int32_t pidx, bool defer);
