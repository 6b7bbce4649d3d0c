// The answer of a confirm box, shared by the boxes that ask key 1 or key 2.
#include "Mmi/act/confirm_answer.h"

#include "Mmi/core/fld_value.h"
#include "Mmi/edit/edit_state.h"

int Answer_confirm_box(int key, void (*confirm)()) {
  if (key == '1') {
    const refusal_watch watch = Watch_refusals();
    confirm();
    Show_watched_refusal(watch);
  } else if (key == '2') {
    edit_state.audit_mode = 0;
  } else {
    return 0;
  }
  edit_state.erase_messagebox = 1;
  return 0;
}
