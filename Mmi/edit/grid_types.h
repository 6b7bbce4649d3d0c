// The grid widget's records: its rows and cells, its geometry and cursor,
// and the audit context of a cell edit.
#pragma once
#include <cstdint>

constexpr int GRID_ROWS = 22;
constexpr int GRID_COLS = 6;
constexpr int GRID_TEXT = 41;

struct grid_row_rec {
  uint8_t index;
  uint8_t group_member;
  uint8_t end;    // no data from this row on
  uint8_t fixed;  // with grouping: moves alone
  uint8_t color_kind;
  uint16_t group_number;
  uint16_t group_first;  // shown-row index of the group's first row
  uint8_t group_size;
  uint8_t marked[GRID_COLS];
  uint8_t flagged[GRID_COLS];
  int16_t value[GRID_COLS];
  uint8_t selectable[GRID_COLS];
  uint8_t edit_kind[GRID_COLS];  // token type of the cell
  uint8_t extra[3][GRID_COLS];
  char text[GRID_COLS][GRID_TEXT];
};

struct grid_rec {
  uint8_t reset;
  int16_t cur_row;
  int16_t top_row;
  int32_t cur_col;
  uint8_t scr_row, scr_col;
  uint8_t width;
  uint8_t visible;  // screen rows, heading included
  uint16_t total;
  uint8_t columns;
  uint8_t col_width[GRID_COLS];
  uint16_t heading[GRID_COLS];
  uint8_t wrap;
  uint8_t scroll_bar;
  uint8_t heading_kind;  // 0 none, 1 with column lines, 2 without inner lines
  uint8_t head_attr, even_attr, odd_attr, cursor_attr;
  uint8_t bottom_lines;
  uint8_t cursor_scr_row;
  uint8_t highlight_cursor;
  uint8_t grouped;
  uint8_t click_pending;
  void (*scroll_fn)(int top);
  grid_row_rec rows[GRID_ROWS];
};

// A grid record as at start-up: empty, marked for reset.
constexpr grid_rec Grid_marked_for_reset() {
  grid_rec g{};
  g.reset = 1;
  return g;
}

// The audit context a cell edit prepares and what it writes, for the audit
// trail: alternative function (device file index - 1), parameter (column 1's
// cell value) and name.
struct grid_audit_rec {
  int32_t alt_fn;
  int32_t alt_parm;
  char alt_name[48];
};
