// The value side of the screen functions, below the core so editors can read
// a field: the visibility and value dispatchers, the formatting of a field's
// value into its width, and the id-range helpers the core's dispatchers share.
#pragma once
#include <cstdint>

union moi_slot;

// Dispatchers: each checks its id range and otherwise does nothing.
bool Call_vis_func(int id);  // other ids (0 included) count as visible
bool Call_get_func(int id);

// What the dispatchers need of the engine around them (installed by it).
struct fld_dispatch_links {
  int (*screen_auth)();               // auth level of the shown screen (header copy)
  void (*clear_row_callback)();       // the row-draw callback of the grids
  void (*capture_audit)();            // before a put
  void (*write_audit)();              // after a put, unless a box waits for an answer
  bool (*box_has_answer)();           // a message box with an answer function is open
  void (*report_bp_alloc)(int code);  // a put could not allocate a point
};
extern fld_dispatch_links fld_dispatch_link;

bool Moi_id_in(int id, int first, int last);
// The object table's slot of a function id, null when it has none.
const moi_slot* Moi_fn_slot(int id);
// Runs the function of an id in [first, last]; false when the id is outside.
bool Run_moi_fn(int id, int first, int last);

// The field value buffer's text formatted by the field's token into
// edit_state.disp_text_buf.
void Format_fld_value();
// Exactly width characters (1..40) and a NUL; returns the marker placed, 0 none.
int Justify_fld_text(char* dst, const char* text, int code, int width);
