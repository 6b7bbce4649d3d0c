// The grid widget: a table drawn in place of one variable field, with a
// heading, row groups, a cell cursor over selectable cells, vertical
// scrolling and cell edits through the grid edit dialogs.
#pragma once
#include <cstdint>

#include "Mmi/edit/fld_val.h"
#include "Mmi/objects/screen_rec.h"

#include "Mmi/edit/grid_types.h"

grid_rec* Get_grid_current();
void Set_grid_current(grid_rec* g);
void Mark_grid_reset(grid_rec* g);
// Refuses (changes nothing) for a null grid, more than 22 rows or 6 columns.
void Init_grid(grid_rec* g, int width, int visible, int heading_kind, int columns, int total,
               int even_attr, int odd_attr, int cursor_attr, int head_attr, int bottom_lines,
               int wrap, int grouped, void (*scroll_fn)(int));
void Set_grid_column(grid_rec* g, int col, int width, int heading);
void Set_grid_cell_text(grid_rec* g, int row, int col, const char* text, int selectable,
                        int edit_kind, int value, int marked, int flagged);
void Set_grid_cell_colors(grid_rec* g, int row, int col, const uint8_t extra[3]);
void Set_grid_row(grid_rec* g, int row, int group_member, int fixed, int group_number,
                  int color_kind, int end);
void Set_grid_row_link(grid_rec* g, int row, int group_first);
void Set_grid_row_attr(grid_rec* g, int row, int group_size);
void Attach_grid_fld(grid_rec* g, v_fld* f);
void Draw_grid();
void Draw_grid_row(grid_rec* g, int row, int attr);
bool Is_cursor_row(const grid_rec* g, int row);
int Grid_heading_rows(const grid_rec* g);

// Directions of the movement operations.
enum : int { GRID_LEFT = 0, GRID_UP = 1, GRID_RIGHT = 2, GRID_DOWN = 3 };
bool Grid_move(int direction, int step);
bool Grid_line(int direction);
bool Grid_page(int direction);
bool Scroll_grid(int direction, int step);
void Reset_grid_scroll(grid_rec* g);
bool Grid_click();
bool Grid_key(int direction);
bool Grid_edit_key(int direction);
void Audit_grid_cell_edit(grid_rec* g);
// The dialog screen number (NN * 10000 + NNNN) that edits a cell of this
// token type, 0 when the type has none.
int32_t Grid_edit_screen(int edit_kind);

// What the grid needs of the device descriptions and the audit trail,
// installed by their owners; null members do nothing.
struct grid_links {
  // The parameter's name from the node's device description, "" none.
  void (*param_name)(char* dst, int node, int parm);
  // Converts a cell's display value to internal units; false when it cannot.
  bool (*to_internal)(int node, int parm, int kind, int32_t* value);
  // Writes one audit entry: audit phrase, line text, name.
  void (*write_audit)(int phrase, const char* line, const char* name);
};
extern grid_links grid_link;
