// Clearing the alarm shown on the detail screens and silencing the unit's
// own buzzer and indicator.
#include "Mmi/act/alarm_act.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

alarm_act_links alarm_act_link;

void Silence_internal_OAB(int) {
  if (alarm_act_link.reset_local_annunciators) alarm_act_link.reset_local_annunciators();
  Back_out_of_pages();
}

// The row's text is taken before the clear, which rewrites the row.
void Clear_alarm(int) {
  const int row = Db_getval(alog_alarm_detail);
  char text[128] = "";
  if (alarm_act_link.row_text) alarm_act_link.row_text(text, sizeof text, row);
  if (alarm_act_link.clear_row) alarm_act_link.clear_row(row);
  Audit_phrase(FPH_Alarm_cleared, 0, text);
  edit_state.audit_mode = 0;
  Raise_refresh(4);
}
