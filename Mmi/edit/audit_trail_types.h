// The audit trail's sizes and the ring of rows its list screens page.
#pragma once
#include <cstdint>

constexpr int AUDIT_LANGS = 6, AUDIT_LINES = 7, AUDIT_BLOCKS = 3000, AUDIT_BLOCK_SIZE = 11;

// A list screen that shows a ring of rows (a log, an undo history): a step
// of 0 records a new row, other steps page the current row within the ring.
struct circ_list_rec {
  int32_t step;
  int32_t current, mark, newest, capacity;  // mark: the oldest row kept
  void (*first_show)(int row);              // a new row was recorded
  void (*move)(int row);                    // the current row moved
};
