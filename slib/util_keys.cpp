// Key injection into the screen task and the developer's pause box.
#include "platform/loop.h"
#include "slib/msgbuf.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"

char pause_msg_buf[] = "Paused - Press key 5 to continue\n\n";

namespace {
constexpr int KEY_5 = 53;
bool pause_box_up = false;

int Mmi_counter() { return util_link.mmi_init_counter ? util_link.mmi_init_counter() : 0; }
}  // namespace

void Post_key(int code) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_KEY, &msg)) return;
  msg->kind = MSG_KEY;
  msg->word2 = static_cast<uint8_t>(code);  // byte 2; byte 3 stays 0
  msg->fc = FC_NONE;
  msg->sndr = 0;
  msg->rcvr = Task_addr(0, MMIT_TASK_ID);
  msg->subaddr = 0;
  msg->trans = 0;
  msg->flags = 2;
  msg->cmdret = 0;
  msg->len = 0;
  ajsend(MMIT_TASK_ID, 2, &msg);
}

void Debug_pause(int on) {
  if (!on) return;
  // Without a screen engine there is no box to wait on.
  if (!util_link.mmi_init_counter || !util_link.show_messagebox) return;
  // Every wait also ends on quit, so a pause never holds up the shutdown.
  while (Mmi_counter() < 1 && !Quit_requested()) Wait_ticks(1);
  if (Mmi_counter() < 2 && util_link.clear_lcd) util_link.clear_lcd();
  pause_box_up = true;
  util_link.show_messagebox(-1, Debug_pause_key, pause_msg_buf, "");
  while (pause_box_up && !Quit_requested()) Wait_ticks(1);
  pause_box_up = false;
  Wait_ticks(20);
}

bool Debug_pause_key(int code) {
  if (code == KEY_5) {
    if (util_link.show_messagebox) util_link.show_messagebox(0, nullptr, "", "");
    pause_box_up = false;
    if (Mmi_counter() < 2) {
      if (util_link.clear_lcd) util_link.clear_lcd();
      if (util_link.redraw) util_link.redraw();
    } else if (util_link.erase_messagebox) {
      util_link.erase_messagebox();
    }
  }
  return false;
}
