// The one-entry journal of the battery-backed history records
// (hist_sram_atomic): a change that touches more than one record is written
// as an entry first and then applied, so a restart in between replays it.
#pragma once
#include <cstdint>

constexpr int HIST_JOURNAL_SIZE = 32;
enum : uint8_t { HJ_NONE = 0, HJ_CLEAR_POINT = 1, HJ_SET_POINT = 2 };

// Operation 1: the point's (1..600) battery state and previous page := 0.
void Hist_journal_clear_point(int point);
// Operation 2: battery state := the 16-byte state, previous page := older.
void Hist_journal_set_point(int point, uint16_t older, const uint8_t state[16]);
// Applies the pending entry, if any, and marks the journal empty.
void Hist_journal_apply();
