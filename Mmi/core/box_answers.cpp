// The message box answers that close the box and redraw the screen under it.
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"

int Close_box_on_any_key(int key) {
  if (key != 0) {
    edit_state.erase_messagebox = 1;
    Refresh_screen();
  }
  return 0;
}

int Close_box_on_digit(int key) {
  if (key >= '0' && key <= '9') {
    edit_state.erase_messagebox = 1;
    Refresh_screen();
  }
  return 0;
}
