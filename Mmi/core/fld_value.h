// The dispatchers of the acting screen functions, the core's side of a field
// edit and the field's row through the paging. The value dispatchers and
// the formatting are below, in Mmi/edit/fld_format.h.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/put_origin.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/fld_limits.h"
#include "Mmi/objects/screen_rec.h"

// The field value buffer (fld_val_buf), the edited field and the text about
// to be drawn are in edit_state; the scratch cells in screen_state.

// Dispatchers of the acting functions: each checks its id range and
// otherwise does nothing. A put function runs as the user's edit (below).
bool Call_put_func(int id);
// "Refused: <reason>" on the message line for REFUSAL_MSG_SECS
// (Mmi/edit/fld_limits.h): a put that stores nothing says why, and the cursor
// stays on its field.
void Show_refusal(const char* reason);
// A user's action on the panel (a put function, a confirmed box): from
// Watch_refusals to Show_watched_refusal the puts are this user's edits (the
// warnings and reminders for the user who made a change reach the panel),
// and when the database refuses one, Show_watched_refusal shows the reason
// (the rule a hook gave, or the parameter's limits for a value outside them)
// unless the action put a message of its own on the line, and keeps the
// cursor on the field.
struct refusal_watch {
  msg_line_rec before;
  int32_t failed_writes;  // the database's count of failed calls at the start
  put_origin origin;      // whose the puts were before
};
refusal_watch Watch_refusals();
void Show_watched_refusal(const refusal_watch& w);
bool Call_arrival_func(int id);
bool Call_enter_func(int id);
bool Call_key_func(int id, int key);
bool Call_exit_func(int id);

// The field editor's entry: hands the key to the editor (Edit_fld_key) and
// acts on its outcome: runs the field's put (edit_mode 255 while it runs)
// and ends the edit. Returns a screen id to go to, else 0.
int Fld_edit_key(int key);
// Commits the edit of the current field: stores it and runs its put.
void Put_fld();

int Get_page_index();
// The last index of the current field's reads: o, or o + page index *
// screen_state.flds_per_page when both are nonzero (page index taken modulo 256).
int32_t Fld_row();
