// Conditions of the alarm log, the alarm logger and alarm printing.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"

// A row of the alarm log while the log holds that many entries.
uint8_t Alarm_log_row_used(int) {
  return edit_state.global_v_fld && Fld_row() <= Db_getval(alog_count);
}
uint8_t Alarm_Logger_Enabled(int) { return Db_getval(acfg_logger) != 0; }
// This build always has the logger.
uint8_t Is_not_logger(int) { return 0; }
uint8_t Is_logger(int) { return !Call_vis_func(VIF_Is_not_logger); }
// Placed on the alarm print screen: once printing has ended, the printing
// box is taken down at the next redraw.
uint8_t Clear_print_messagebox(int) {
  if (edit_state.printing_alarms && Db_getval(comm_start_printing) == 0) {
    edit_state.erase_messagebox = 1;
    edit_state.printing_alarms = 0;
  }
  return 1;
}
uint8_t Clear_print_messagebox_logger(int) {
  return Call_vis_func(VIF_Clear_print_messagebox) && Call_vis_func(VIF_Is_logger);
}
