// Screen functions of the alarm screens authored so far.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"

// A row of the alarm log while the log holds that many entries.
uint8_t Alarm_log_row_used(int) { return global_v_fld && Fld_row() <= Db_getval(alog_count); }
