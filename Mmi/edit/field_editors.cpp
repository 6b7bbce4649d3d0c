// The editors by token type; the fields of other tokens are edited by their
// value kind, as numbers or text.
#include "Mmi/edit/field_editors.h"

#include "Mmi/edit/edit_bdpt.h"
#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/fld_limits.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"

namespace {

uint8_t Edit_by_kind(int key) {
  switch (edit_state.edit_val_buf.kind & 0xFF00) {
    case KIND_INT: return Edit_int_fld(key);
    case KIND_FLOAT:
      return Screen_number(edit_state.current_screen) == SCR_12_0509 ? Edit_float_fld_wide(key)
                                                                     : Edit_float_fld(key);
    default: return Edit_text_fld(key);
  }
}

int Commit_by_kind() {
  const int32_t kind = edit_state.edit_val_buf.kind & 0xFF00;
  return kind == KIND_INT || kind == KIND_FLOAT ? Commit_number() : 1;
}

// A day the month does not have is never stored: the edit stays open.
int Commit_clock() {
  if (!edit_state.clock_date_invalid) return 1;
  Show_phrase_msg(MPH_No_such_date);
  edit_state.edit_refused = 1;
  return 0;
}

// Digits that make no address are never stored as "no address": the edit
// ends with the stored address kept.
int Commit_bdpt() {
  if (!Bdpt_no_address_typed()) return 1;
  End_fld_edit();
  Show_phrase_msg(MPH_No_such_address);
  Set_msg_timeout(REFUSAL_MSG_SECS);
  edit_state.edit_refused = 1;
  return 0;
}

const field_editor EDITORS[] = {
    {TKN_LIST, Edit_list_fld, nullptr},
    {TKN_DYNLIST, Edit_dynlist_fld, nullptr},
    {TKN_BDPT, Edit_bdpt_fld, Commit_bdpt},
    {TKN_TIME, Edit_clock_fld, Commit_clock},
    {TKN_DURATION, Edit_duration_fld, nullptr},
    {TKN_ONOFF_STR, Edit_bitmask_fld, nullptr},
    // Every other token: numbers and text by the value kind.
    {-1, Edit_by_kind, Commit_by_kind},
};

}  // namespace

const field_editor& Field_editor(int token) {
  const field_editor* e = EDITORS;
  while (e->token >= 0 && e->token != token) e++;
  return *e;
}
