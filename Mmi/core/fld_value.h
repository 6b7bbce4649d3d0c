// The field value buffer, the dispatchers of the screen functions and the
// formatting of a field's value into its width.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/screen_rec.h"

// The field value buffer (fld_val_buf), the edited field and the text about
// to be drawn are in edit_state; the scratch cells in screen_state.

// Dispatchers: each checks its id range and otherwise does nothing.
bool Call_vis_func(int id);  // other ids (0 included) count as visible
bool Call_get_func(int id);
bool Call_put_func(int id);
bool Call_arrival_func(int id);
bool Call_enter_func(int id);
bool Call_key_func(int id, int key);
bool Call_exit_func(int id);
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

// The field editor's entry: hands the key to the editor (Edit_fld_key) and
// acts on its outcome: runs the field's put (edit_mode 255 while it runs)
// and ends the edit. Returns a screen id to go to, else 0.
int Fld_edit_key(int key);
// Commits the edit of the current field: stores it and runs its put.
void Put_fld();

void Format_fld_value();
// Exactly width characters (1..40) and a NUL; returns the marker placed, 0 none.
int Justify_fld_text(char* dst, const char* text, int code, int width);
int Get_page_index();
// The last index of the current field's reads: o, or o + page index *
// screen_state.flds_per_page when both are nonzero (page index taken modulo 256).
int32_t Fld_row();

// The float read all value functions use (indices as Db_getfval takes
// them): value in display units, kind 0x200, min 0 or -32768.
void Get_mmi_float_v(int32_t pnum, const db_arg* args, int nargs);
template <class... A>
inline void Get_mmi_float(int32_t pnum, A... ix) {
  const db_arg a[sizeof...(A) + 1] = {db_arg(ix)...};
  Get_mmi_float_v(pnum, a, static_cast<int>(sizeof...(A)));
}
// Generic getters.
void Get_mmi_fld(int);
void Get_float_as_int(int);
void Underline_string(int);
void Underline_mmi_fld(int);
void Underover_mmi_fld(int);
