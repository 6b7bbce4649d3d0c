/*
 * Holds the shared edit state; Edit_fld_key ignores its key and requests no screen.
 */
#include "Mmi/fld_edit.h"

int32_t edit_mode = 0;
int32_t arrow_keys = 1;
uint16_t edit_goto_screen = 0;
uint16_t mmicode_key = 0;

void End_fld_edit() {
  edit_mode = 0;
  arrow_keys = 1;
}

int Edit_fld_key(int) {
  edit_goto_screen = 0;
  return 0;
}
