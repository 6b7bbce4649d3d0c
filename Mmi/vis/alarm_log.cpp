// Conditions of the alarm log and alarm configuration screens.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"

// A row of the alarm log while the log holds that many entries.
uint8_t Alarm_log_row_used(int) {
  return edit_state.global_v_fld && Fld_row() <= Db_getval(alog_count);
}
