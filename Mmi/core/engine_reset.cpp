// The engine's links into its own upper files and its reset: the files that
// everything else of the core lies below.
#include "Mmi/core/engine_reset.h"

#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "devices/node_reply.h"

void Install_engine_links() {
  edit_core_link = {Fld_row,        Open_dialog_screen, Cancel_dialog_screen, Layout_dialog,
                    Refresh_screen, Set_location,       Existing_racks};
  refresh_key_link = {Move_cursor, Back_out_of_pages};
}

void Reset_screen_state() {
  Install_engine_links();
  screen_state = screen_state_rec{};
  edit_state = edit_state_rec{};
  Reset_cur_dim();
  End_fld_edit();
  node_reply_state.mmi_node_request = node_request{};
  node_reply_state.mmi_comm_fld_char = 0;
  // Started and running, as after the screen task's start steps.
  screen_state.mmi_init_counter = 2;
  screen_state.mmi_timers_running = 1;
}
