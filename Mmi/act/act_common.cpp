/*
 * Gives screen actions a bounded way to get message buffers, and helpers that work on the shared
 * edit_state and screen_state. A request buffer is an action buffer with its header filled in, so
 * both fail the same way: null, after the failure has been logged and shown. The other helpers
 * read or change the next-page link and the current field's Enter link, and expect those states to
 * describe the screen being shown.
 */
#include "Mmi/act/act_common.h"

#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

msg_buf* Take_action_buffer(const char* what) {
  msg_buf* m = nullptr;
  for (int waited = 0;; waited += ACT_BUFFER_RETRY_TICKS) {
    if (Get_buffer(POOL_TASK, &m)) return m;
    // Tested after the attempt, so a last try is made at 50 ticks: 11 attempts in all, at 0, 5 and
    // so on up to 50.
    if (waited >= ACT_BUFFER_MAX_TICKS) break;
    Wait_ticks(ACT_BUFFER_RETRY_TICKS);
  }
  Log_printf("%s dropped: no message buffer free after %d ticks\n", what, ACT_BUFFER_MAX_TICKS);
  Show_phrase_msg(MPH_Operation_Failed);
  return nullptr;
}

msg_buf* Take_request_buffer(const char* what, func_code fc, int node, task_id task,
                             uint16_t trans) {
  msg_buf* m = Take_action_buffer(what);
  if (!m) return nullptr;
  Msg_data_header(m, fc, Task_addr(this_unit_addr, MMIT_TASK_ID), Task_addr(node, task), trans,
                  Msg_flags(this_QX_connport, 0));
  return m;
}

bool List_ends_on_page(int32_t rows) {
  const auto& s = screen_state;
  // With 10 fields per page on the second page, 20 rows end here (20 < 20 is false), while 21 rows
  // leave PgDn as it was.
  if ((s.page_num - s.page_offset) * s.flds_per_page < rows) return false;
  edit_state.scr_hdr.next_page = 0;
  return true;
}

void Log_list_cut(const char* list, int32_t max) {
  // Number 120345 prints as 12-0345.
  const int32_t n = Screen_number(edit_state.current_screen);
  Log_printf("Screen %02d-%04d: %s cut at %d rows\n", n / 10000, n % 10000, list, max);
}

void Set_fld_enter(int32_t number) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // The field stores the screen's id, not its number, so the number is looked up here and turned
  // back in Fld_enter_number.
  const int id = number > 0 ? Find_screen_moi(number) : 0;
  f->enter = static_cast<uint16_t>(id > 0 ? id : 0);
}

int32_t Fld_enter_number() {
  const v_fld* f = edit_state.global_v_fld;
  return f && f->enter ? Screen_number(Get_screen_rec(f->enter)) : 0;
}

bool Condition_holds(int id) {
  // Saved before the call because the condition function may write this link itself.
  const uint16_t next = edit_state.scr_hdr.next_page;
  const bool yes = Call_vis_func(id);
  edit_state.scr_hdr.next_page = next;
  return yes;
}
