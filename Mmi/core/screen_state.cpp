#include "Mmi/core/screen_state.h"

#include "Mmi/core/cur_dim.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/peek_mmi.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"

screen_state_rec screen_state;

void Reset_screen_state() {
  screen_state = screen_state_rec{};
  Reset_cur_dim();
  Reset_screen_lists();
  dialog_screen = prev_dialog_screen = nullptr;
  dialog_offset = prev_dialog_offset = 0;
  dlg_save_location = -1;
  scr_depth = 0;
  draw_messagebox = erase_messagebox = 0;
  msgbox = msgbox_rec{};
  msg_line = msg_line_rec{};
  top_line_msg[0] = '\0';
  popup_list = popup_list_rec{};
  End_fld_edit();
  amxshift_pressed = 0;
  keyboard_disabled = 0;
  mmi_node_request = node_request{};
  mmi_comm_fld_char = 0;
  alt_watch_option = -1;
  mmi_init_counter = 2;
  mmi_timers_running = 1;
  current_screen = nullptr;
  current_screen_moi = 0;
}
