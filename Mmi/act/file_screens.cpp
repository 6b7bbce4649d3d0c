// The enter functions of the file management screens: the listing kept fresh
// while shown, one file's details, the text viewer's loader, and the
// requests that ask a viewed unit for the same in the remote-window role.
#include "Mmi/act/file_screens.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/file_names.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/tagged_text.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/task_msgs.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

// Keeps the file list and one file's details current while their screens are shown, and loads a
// text file for the viewer. get_all_files and Get_file_details are run repeatedly: a counter set
// to 0 on a new screen lets them do the reading on run 0, and Keep_fresh steps it. In the JX role
// both also send the request on to the viewed unit. The file concerned is the list row in
// cur_dim[DK_FILES]. The viewer's text, line table and path live in static buffers that
// screen_state.txview points to, so one text is held at a time.
constexpr int LIST_ROWS = 15;
constexpr int REPEAT_RUNS = 6;  // the listing and details are read again every 6th run
constexpr int READ_MSG_SECS = 2;

int list_runs = 0, detail_runs = 0;

int This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }
bool Remote() { return unit_type == JX; }
bool New_screen() { return lcd_state.refresh_mode == 5; }

bool Shown(int32_t number) {
  const int id = Find_screen_moi(number);
  return id && edit_state.current_screen == Get_screen_rec(id);
}
bool On_stack(int32_t number) {
  const int id = Find_screen_moi(number);
  return id && Is_screen_on_stack(id);
}

// A request to the viewed unit's point-list task; it answers none.
void Send_to_viewed_unit(func_code fc, const uint8_t* body, int len) {
  // Waits until a buffer is free, so a request is delayed rather than dropped.
  msg_buf* m = nullptr;
  while (!Get_buffer(POOL_TASK, &m)) Wait_ticks(ACT_BUFFER_RETRY_TICKS);
  Msg_data_header(m, fc, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  Task_addr(this_QX_addr, BOOL_TASK_ID), 0, Msg_flags(this_QX_connport, 1));
  // The caller must keep len within the message body; the two callers here send 1 byte and at most
  // 22 bytes.
  std::memcpy(m->body, body, len);
  m->len = static_cast<uint16_t>(len);
  Route_message(m);
}

// The counter runs 0 to 5 and starts again, so work tied to 0 is done on runs 1, 7, 13 and so on.
// An open dialog screen keeps its own refresh callback.
void Keep_fresh(int& runs) {
  if (!edit_state.dialog_screen) screen_state.refresh_callback = Close_log_box_refresh;
  if (++runs >= REPEAT_RUNS) runs = 0;
}

// The viewer's text and its line starts. The table is kept beside the text,
// so only the 99,999-character limit cuts a file.
char tx_text[TXVIEW_TEXT_MAX + 1];
// A text of 99,999 newlines has 100,000 line starts, which still fit here, so Load_txview_file
// needs no bounds test when it adds one.
int32_t tx_lines[TXVIEW_TEXT_MAX + 2];
// txview.path points here, because the caller's path buffer is gone once the enter function
// returns.
char tx_path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];

}  // namespace

void get_all_files(int) {
  const bool web = Shown(SCR_09_0355);
  screen_state.flds_per_page = LIST_ROWS;
  if (New_screen()) list_runs = 0;
  if (list_runs == 0) {
    if (Remote()) {
      const uint8_t body[1] = {static_cast<uint8_t>(web ? 1 : 0)};
      Send_to_viewed_unit(FC_LIST_FILES, body, 1);
    }
    List_flash_files(0);
  }
  // Outside the JX role the location is held at 0, and the web listing in the JX role holds it at
  // 1. The plain listing in the JX role keeps the operator's choice.
  if (!Remote()) Gl_putval(0, octl_dir_location);
  else if (web) Gl_putval(1, octl_dir_location);
  Keep_fresh(list_runs);
}

void Get_file_details(int) {
  if (New_screen()) detail_runs = 0;
  if (detail_runs == 0) {
    Show_phrase_msg(FPH_Read);
    Set_msg_timeout(READ_MSG_SECS);
    // The row must come from the column of the directory shown: the connection's own for location
    // 0 in the JX role, else column 1.
    const int col = Remote() && Db_getval(octl_dir_location) == 0 ? This_uconn() : 1;
    char name[32] = "";
    Db_gets(name, octl_dir_result, edit_state.cur_dim[DK_FILES], col);
    const bool web = On_stack(SCR_09_0355);
    // The local read looks the name up in this connection's list and returns without a change when
    // it is not there.
    Read_flash_file_details(name, web ? 1 : 0);
    // The check also limits the name to 20 characters, so flag byte, name and NUL take at most 22
    // of the 34 body bytes.
    if (Remote() && Mmi_file_name_ok(name)) {
      uint8_t body[2 + 32];
      body[0] = web ? 1 : 0;
      const int len = static_cast<int>(std::strlen(name));
      std::memcpy(body + 1, name, len + 1);
      Send_to_viewed_unit(FC_FILE_DETAILS, body, len + 2);
    }
  }
  Keep_fresh(detail_runs);
}

void Clear_dir_count(int) {
  // Both columns that the file actions read are emptied, the connection's own and column 1.
  Gl_putval(0, octl_dir_result_num, This_uconn());
  Gl_putval(0, octl_dir_result_num, 1);
}

int32_t Load_txview_file(const char* path) {
  txview_rec& t = screen_state.txview;
  std::snprintf(tx_path, sizeof tx_path, "%s", path);
  t.path = tx_path;
  t.text = tx_text;
  t.line_start = tx_lines;
  // The viewer is emptied before the file is opened, so a failed open shows no text instead of the
  // former one.
  t.columns = t.lines = t.first_line = t.first_col = 0;
  t.length = 0;
  tx_text[0] = 0;
  const int h = File_open(path, 0);
  if (h < 0) return 0;
  int bom = 0;
  int32_t len = Read_text_utf8(h, tx_text, TXVIEW_TEXT_MAX, &bom);
  File_close(h);
  // A failed read counts as an empty text, and the upper limit keeps the closing NUL inside
  // tx_text.
  if (len < 0) len = 0;
  if (len > TXVIEW_TEXT_MAX) len = TXVIEW_TEXT_MAX;
  tx_text[len] = 0;
  Log_printf("Read %d bytes from %s ..\n", static_cast<int>(len), path);
  if (len == 0) return 0;
  int32_t lines = 1, width = 0, widest = 0, pos = 0;
  tx_lines[0] = 0;
  while (pos < len) {
    const uint8_t c = static_cast<uint8_t>(tx_text[pos]);
    // The line end is not part of the width, and the next line starts just after it: "ab\ncd"
    // gives line starts 0 and 3, 2 lines and 2 columns.
    if (c == '\n' || c == 0) {
      tx_lines[lines++] = ++pos;
      if (width > widest) widest = width;
      width = 0;
      continue;
    }
    if (Is_mb_lead(c)) {
      if (pos + 1 >= len) {  // a double-byte character cut by the end
        len = pos;
        break;
      }
      // A double-byte character takes two columns and two bytes; stepping over both keeps its
      // second byte from being read as a character of its own.
      width += 2;
      pos += 2;
      continue;
    }
    width++;
    pos++;
  }
  // The cut above may have shortened len, so the text is ended again. The last line has no newline
  // to close it, so its width is compared after the loop.
  tx_text[len] = 0;
  if (width > widest) widest = width;
  t.length = len;
  t.lines = lines;
  t.columns = widest;
  return len;
}

void Init_txview_from_file(int) {
  const txview_rec& t = screen_state.txview;
  // Running again on the same screen keeps the loaded text and its scroll position, which a new
  // load would reset to the top.
  if (screen_state.previous_screen == edit_state.current_screen && t.path && t.path[0]) return;
  const int col = Remote() ? This_uconn() : 1;
  char name[32] = "";
  Db_gets(name, octl_dir_result, edit_state.cur_dim[DK_FILES], col);
  if (!Mmi_file_name_ok(name)) {
    Log_printf("Text viewer: \"%.40s\" is not a plain file name\n", name);
    Load_txview_file("");
    return;
  }
  char path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];
  std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  Load_txview_file(path);
}
