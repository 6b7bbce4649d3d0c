// The alarm action matrix: which output or use each alarm action drives and
// the names of the uses; the alarm action of a lighting zone; the alarm
// inhibit of a circuit's monitored point; and the box that refuses a change
// while its alarm is active, shared by the alarm screens.
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

const v_fld* Fld() { return edit_state.global_v_fld; }

}  // namespace

int Alarm_active_answer(int key) {
  if (key == '1') {
    edit_state.erase_messagebox = 1;
    Raise_refresh(4);
  }
  return 0;
}

void Alarm_active_box() {
  Show_messagebox(-1, Alarm_active_answer, Get_phrase(MPH_Cant_change_alarm_still_active), "");
}

bool Valid_alarm_action(int32_t v) {
  return v >= 0 && (v <= 8 || (v <= 15 && Db_getval(acfg_use_s5_extra_action) != 0));
}

void Put_alrm_matrix_fld(int) {
  const v_fld* f = Fld();
  if (!f) return;
  Gl_putval(edit_state.fld_val_buf.value, f->pnum, f->bnum, f->o);
}

void Put_action_items_or_uses(int) {
  edit_state.fld_val_buf.value = edit_state.fld_val_buf.value == 1 ? 0 : 1;
  Save_and_force(0);
}

void Put_alrm_uses_name(int) {
  const v_fld* f = Fld();
  if (!f) return;
  if (f->o >= 13 && f->o <= 20) {
    Gl_puts(edit_state.fld_val_buf.text, comm_phone_name, f->o - 12);
    return;
  }
  if (f->o <= 12 || f->o == 21) Put_mmi_fld(0);
}

void Put_mon_pt_alrm_inhibit(int) {
  const v_fld* f = Fld();
  if (!f) return;
  int32_t v = f->bnum;
  if (v == 0 && Db_getval(rfct_mon_pt_alrm_inhibit, IDX_CTX, edit_state.cur_dim) == 3) v = 4;
  Gl_putval(v, rfct_mon_pt_alrm_inhibit, IDX_CTX, edit_state.cur_dim);
}

void Put_alrm_action(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t cur = Db_getval(f->pnum, IDX_CTX, edit_state.cur_dim);
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == cur) return;
  if (!Valid_alarm_action(v)) {
    Raise_refresh(4);
    return;
  }
  const int32_t stat = f->pnum == alml_zone_action ? alml_zone_stat : alml_zone_dimr_flt_stat;
  if (Db_getval(stat, IDX_CTX, edit_state.cur_dim) == 1) {
    Alarm_active_box();
    return;
  }
  Put_mmi_fld(0);
}
