// Values of the alarm editors: the alarm of a list row, the evaporator rows
// of a rack and the names of the alarm uses.
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/text/phrases.h"
#include "alarms/alarm_text.h"

// The alarm type's name of the editor row shown.
void Get_list_alarm_name(int) {
  const int32_t r = Fld_item();
  if (r < 1 || r > Db_getval(list_count) || r > DIM_CLIST) return Set_fld_text("");
  char t[ALARM_TEXT_SIZE];
  Set_fld_text(Alarm_type_name(t, Db_getval(list_lkup, r), -1, Current_language()));
}

// An evaporator row: a case sensor or controller of a circuit, or the
// subcooler of a circuit.
void Get_alarm_evap_row(int) {
  const int32_t r = Fld_item();
  if (r < 1 || r > Db_getval(list_count) || r > DIM_CLIST) return Set_fld_text("");
  const int32_t a1 = Db_getval(list_arg1, r), a2 = Db_getval(list_arg2, r),
                a3 = Db_getval(list_arg3, r), type = Db_getval(list_type, r);
  switch (type) {
    case 0: return Fld_printf("Circuit %d-%d sensor %d", a1, a2, a3);
    case 2: return Fld_printf("Circuit %d-%d case %d", a1, a2, a3);
    default: return Fld_printf("Subcooler %d", a1);
  }
}

// The name of alarm use o: the dial-out destinations 13..20 are named by
// their phone entries.
void Get_alrm_use_name(int) {
  const int32_t o = Fld_o();
  char t[24] = "";
  if (o >= 13 && o <= 20) Db_gets(t, comm_phone_name, o - 12);
  else if (o >= 1 && o <= 21) Db_gets(t, acfg_action_use, o);
  Set_fld_text(t);
}
