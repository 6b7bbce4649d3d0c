// The field editor's dispatch by token type, the commit through the put
// function and the end of an edit.
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstring>

#include "Database/image/db_files.h"
#include "Mmi/edit/edit_bdpt.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/mmi_ids.h"

namespace {

constexpr int KEY_DBCS = 160;
constexpr int SCREEN_WIDE_FLOATS = 120509;

void Strip_trailing_blanks(char* t) {
  for (size_t n = strlen(t); n > 0 && t[n - 1] == ' '; n--) t[n - 1] = '\0';
}

uint8_t Edit_by_kind(int key) {
  switch (edit_state.edit_val_buf.kind & 0xFF00) {
    case KIND_INT: return Edit_int_fld(key);
    case KIND_FLOAT:
      return Screen_number(edit_state.current_screen) == SCREEN_WIDE_FLOATS
                 ? Edit_float_fld_wide(key)
                 : Edit_float_fld(key);
    default: return Edit_text_fld(key);
  }
}

}  // namespace

void End_fld_edit() {
  edit_state.edit_mode = 0;
  edit_state.arrow_keys = 1;
  const v_fld* f = edit_state.global_v_fld;
  if (edit_state.msg_line.text[0] &&
      (edit_state.msg_line.timeout == -1 || (f && f->phrase == LIS_DASH_X_D_N)))
    Set_msg_timeout(0);
  edit_state.msg_line.hl_col = 1;
  edit_state.msg_line.hl_len = 39;
  edit_state.msg_line.hl_attr = 0;
}

int Edit_fld_key(int key) {
  edit_state.edit_goto_screen = 0;
  edit_state.edit_outcome = EDIT_NONE;
  Raise_refresh(2);
  v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  if (key == 21) {
    if (edit_state.edit_mode && f->token == TKN_TIME && edit_state.clock_date_invalid) {
      // A day the month does not have is never stored: the edit stays open.
      Show_phrase_msg(MPH_No_such_date);
      return 0;
    }
    if (edit_state.edit_mode && f->token == TKN_BDPT && Bdpt_no_address_typed()) {
      // Digits that make no address are never stored as "no address": the
      // edit ends with the stored address kept.
      End_fld_edit();
      Show_phrase_msg(MPH_No_such_address);
      Set_msg_timeout(10);
      return 0;
    }
    if (edit_state.edit_mode) {
      Store_fld_edit();
    } else if (f->puf > PUF_Run_always_aaa && f->puf < PUF_Run_always_zzz) {
      edit_state.edit_outcome = EDIT_RUN_PUT;
      edit_state.edit_put_fn = f->puf;
    }
  } else {
    if (key == KEY_DBCS) key = edit_state.mmicode_key;
    switch (f->token) {
      case TKN_LIST: Edit_list_fld(key); break;
      case TKN_DYNLIST: Edit_dynlist_fld(key); break;
      case TKN_BDPT: Edit_bdpt_fld(key); break;
      case TKN_TIME: Edit_clock_fld(key); break;
      case TKN_DURATION: Edit_duration_fld(key); break;
      case TKN_ONOFF_STR: Edit_bitmask_fld(key); break;
      default: Edit_by_kind(key); break;
    }
  }
  // A stored edit or a put to run ends after its put, which the core runs.
  if (edit_state.edit_outcome == EDIT_NONE && edit_state.edit_mode == 0) End_fld_edit();
  return edit_state.edit_outcome;
}

void Store_fld_edit() {
  if (edit_state.edit_val_buf.edit_hook) edit_state.edit_val_buf.edit_hook(1);
  edit_state.fld_val_buf = edit_state.edit_val_buf;
  v_fld* f = edit_state.global_v_fld;
  if (f && f->token == TKN_STRING) Strip_trailing_blanks(edit_state.fld_val_buf.text);
  End_fld_edit();
  edit_state.edit_outcome = EDIT_STORED;
  edit_state.edit_put_fn = f ? f->puf : 0;
}
