// The doors to the screen functions that act (puts, arrival, enter, key and
// exit functions) and the core's side of a field edit: the put its outcome
// asks for.
#include "Mmi/core/fld_value.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/util.h"

void Show_refusal(const char* reason) {
  Show_phrase_msg_str(MPH_Refused_PCTs, reason);
  Set_msg_timeout(REFUSAL_MSG_SECS);
  edit_state.edit_refused = 1;
}

namespace {

// This program's own user connection (1..4), whose login the keypad uses.
uint8_t Keypad_uconn() {
  const int u = hook_link.this_uconn ? hook_link.this_uconn() : 1;
  return static_cast<uint8_t>(u >= 1 && u <= DIM_UCONN ? u : 1);
}

// The database's last failed call was a write of a value its parameter does
// not take: true, with that parameter's range in the display's units when it
// has one (l->lo > l->hi when not).
bool Value_refused(num_limits* l, bool* tenths) {
  if (Db_getval(erro_latest_result_code) != DB_VAL) return false;
  const int op = Db_getval(erro_latest_fnc);
  if (op < 0 || op >= NUM_DB_OPS || (db_op_defs[op].flags1 & OPF_READ)) return false;
  const int32_t pnum = Db_getval(erro_latest_pnum);
  const parm_def* d = pnum > 0 && pnum < 10000 ? Db_parm_def(pnum) : nullptr;
  *tenths = d && d->dtype == DT_TENTHS;
  if (!d || !Dict_limits(pnum, *tenths, l)) *l = {1, 0, 0};
  return true;
}

}  // namespace

refusal_watch Watch_refusals() {
  Hook_refusal_start();
  refusal_watch w{edit_state.msg_line, Db_getval(erro_total_count), db_put_origin};
  db_put_origin = {ORIGIN_USER, Keypad_uconn()};
  return w;
}

void Show_watched_refusal(const refusal_watch& w) {
  db_put_origin = w.origin;
  msg_line_rec& line = edit_state.msg_line;
  // The action said something when it left a text of its own on the line
  // (a line it only cleared says nothing).
  const bool said = line.said != w.before.said && line.text[0];
  num_limits l;
  bool tenths = false;
  if (Hook_last_refusal()[0]) {
    edit_state.edit_refused = 1;
    if (!said) Show_refusal(Hook_last_refusal());
  } else if (Db_getval(erro_total_count) != w.failed_writes && Value_refused(&l, &tenths)) {
    edit_state.edit_refused = 1;
    if (!said && l.lo <= l.hi) {
      Show_outside_msg(l.lo, l.hi, tenths);
    } else if (!said) {
      Show_phrase_msg(FPH_Refused);
      Set_msg_timeout(REFUSAL_MSG_SECS);
    }
  } else if (!said && line.of_put && line.text[0]) {
    // A put that went through says nothing: what an earlier put said is over.
    Set_msg_timeout(0);
    return;
  }
  if (line.said != w.before.said && line.text[0]) line.of_put = 1;  // said now, by the action
}

bool Call_put_func(int id) {
  if (!Moi_id_in(id, FIRST_PUF, FIRST_ICO - 1)) return false;
  if (fld_dispatch_link.capture_audit) fld_dispatch_link.capture_audit();
  edit_state.reget_audit_val = 1;
  const refusal_watch watch = Watch_refusals();
  Run_moi_fn(id, FIRST_PUF, FIRST_ICO - 1);
  Show_watched_refusal(watch);
  if (fld_dispatch_link.write_audit &&
      !(fld_dispatch_link.box_has_answer && fld_dispatch_link.box_has_answer()))
    fld_dispatch_link.write_audit();
  const int32_t code = Db_getval(erro_bp_alloc);
  if (code != 0) {
    if (fld_dispatch_link.report_bp_alloc) fld_dispatch_link.report_bp_alloc(code);
    Db_putval(0, erro_bp_alloc);
  }
  return true;
}

bool Call_arrival_func(int id) {
  if (fld_dispatch_link.clear_row_callback) fld_dispatch_link.clear_row_callback();
  edit_state.dynlist_tkn = TKN_DYNLIST;
  edit_state.dynlist_func = nullptr;
  screen_state.special_push_stack = 0;
  const int auth = fld_dispatch_link.screen_auth ? fld_dispatch_link.screen_auth() : 0;
  edit_state.audit_mode = auth != 0;
  const bool ran = Run_moi_fn(id, FIRST_ARF, FIRST_ENF - 1);
  if (auth == 0) edit_state.audit_mode = 0;
  edit_state.audit_arrival_mode = edit_state.audit_mode;
  return ran;
}

bool Call_enter_func(int id) {
  if (!Run_moi_fn(id, FIRST_ENF, FIRST_KEF - 1)) return false;
  screen_state.first_entry_into_page = 0;
  return true;
}

bool Call_key_func(int id, int key) {
  if (!Moi_id_in(id, FIRST_KEF, FIRST_EXF - 1)) return false;
  const moi_slot* s = Moi_fn_slot(id);
  if (!s || !s->vif) return false;
  // The stub is told its id (a key function gets the key as its argument).
  if (s->vif == Kef_stub) return Kef_stub(id) != 0;
  return s->vif(key) != 0;
}

bool Call_exit_func(int id) {
  screen_state.first_entry_into_page = 1;
  return Run_moi_fn(id, FIRST_EXF, MOI_MAX);
}

int Get_page_index() {
  if (screen_state.page_num > screen_state.page_offset)
    return screen_state.page_num - screen_state.page_offset - 1;
  screen_state.page_offset = 0;
  return 0;
}

int32_t Fld_row() {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  if (screen_state.flds_per_page == 0 || f->o == 0) return f->o;
  return f->o + (Get_page_index() & 0xFF) * screen_state.flds_per_page;
}

namespace {

void Run_fld_put(int outcome) {
  const int puf = edit_state.edit_put_fn;
  if (outcome == EDIT_STORED) {
    edit_state.edit_mode = 255;
    Call_put_func(puf);
    edit_state.edit_mode = 0;
    if (puf != PUF_Set_system_time) bDbDirty = 1;
  } else if (outcome == EDIT_RUN_PUT) {
    Call_put_func(puf);
  }
}

}  // namespace

int Fld_edit_key(int key) {
  const int outcome = Edit_fld_key(key);
  if (outcome != EDIT_NONE) {
    Run_fld_put(outcome);
    if (edit_state.edit_mode == 0) End_fld_edit();
  }
  return edit_state.edit_goto_screen;
}

void Put_fld() {
  Store_fld_edit();
  Run_fld_put(EDIT_STORED);
}
