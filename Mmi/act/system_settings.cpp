// System setting puts: the clock with the daylight-saving fall-back question,
// maintenance counters, holidays, the display language, account codes, night
// setback, names and offsets of list rows and the units of conversions.
#include "Mmi/act/system_settings.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "devices/device_load.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/rtim.h"
#include "slib/task_ids.h"

namespace {

// Carries out the puts of the system setting screens, mostly by taking edit_state.fld_val_buf and
// the field in edit_state.global_v_fld and writing to the database. Setting the clock can take two
// steps: the time waits in screen_state.pending_system_time while a message box asks about the
// daylight-saving switch, and the answer function sends it. List screens turn field and page into
// a row of bdpt_list, whose entry supplies the database indices. Floats pass through a unit
// conversion on the way in.
constexpr int HOLIDAYS = 8;
constexpr int LANGUAGES = 8;
constexpr int LANGUAGE_MSG_SECS = 3;
constexpr int DATE_STYLE_AUDIT = 17;

date_time Pending_time() {
  date_time rec{};
  Date_of_secs(&rec, static_cast<uint32_t>(screen_state.pending_system_time));
  rec.second = 0;
  return rec;
}

// The set-clock message to the clock task of this unit.
void Send_set_clock(const date_time& rec) {
  msg_buf* m = Take_request_buffer("Set clock", FC_SET_TIME, this_unit_addr, RTIM_TASK_ID, 0);
  if (!m) return;
  m->cmdret = CMD_WRITE_NOREPLY;
  Set_time_body(m->body, &rec);
  m->len = SET_TIME_BODY;
  Route_message(m);
}

// Both units must match before conversion is skipped; if just one differs, Put_display_float_at
// looks up the element's own unit.
bool Units_plain() {
  return Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF;
}

// A float in display units into pnum at the given indices, converted to the
// element's stored unit.
template <class... A>
int Put_display_float_at(float v, int32_t pnum, A... ix) {
  if (!Units_plain()) {
    uint8_t kind = 0;
    Db_units_of(&kind, pnum, ix...);
    v = Units_from_display(v, kind);
  }
  return Gl_putfval(v, pnum, ix...);
}

// The row of a list screen's field, 0-based.
int Bdpt_row() {
  // Field 3 on page 2 with 16 fields a page gives 3 + 16 - 1 = row 18. The callers return early
  // when there is no field, so the 0 used for a null field is not relied on.
  const v_fld* f = edit_state.global_v_fld;
  const auto& s = screen_state;
  return (f ? f->o : 0) + (s.page_num - 1) * s.flds_per_page - 1;
}

}  // namespace

void Send_pending_system_time(bool after_fall_back, char* text) {
  date_time rec = Pending_time();
  Format_date_time(text, &rec, DATE_STYLE_AUDIT, Db_getval(syst_mmiunits_date),
                   Db_getval(syst_mmiunits_time));
  // An hour raised by 100 marks the time as after the fall-back: 1:30 goes out with hour 101. The
  // audit text is formatted before this, so it shows the plain hour.
  if (after_fall_back) rec.hour = static_cast<uint8_t>(rec.hour + 100);
  Send_set_clock(rec);
}

// Keys 1 and 2 send the time and write the audit line; key 3 turns the audit off and sends
// nothing. All three then drop the pending time and close the box. Any other key returns before
// that, so the pending time is still there for the next answer.
int Set_system_time_answer(int key) {
  char text[DATE_TEXT_SIZE];
  switch (key) {
    case '1':
    case '2': Send_pending_system_time(key == '2', text); break;
    case '3': edit_state.audit_mode = 0; break;
    default: return 0;  // the box stays open
  }
  // Send_pending_system_time fills text for keys 1 and 2 only, so key 3 must not reach the line
  // built from it.
  if (key != '3') {
    edit_state.audit_mode = 3;
    char line[DATE_TEXT_SIZE + 16];
    std::snprintf(line, sizeof line, "            %s", text);
    Set_audit_value_line(FPH_PCTs, line);
  }
  screen_state.pending_system_time = 0;
  edit_state.erase_messagebox = 1;
  return 0;
}

void Set_system_time(int) {
  screen_state.pending_system_time = edit_state.fld_val_buf.value;
  date_time rec = Pending_time();
  // When the check reports a switch, nothing is sent yet: the pending time has to stay untouched
  // until the box is answered.
  if (Dst_check_switch(&rec)) {
    Show_messagebox(-1, Set_system_time_answer, Get_phrase(MPH_TIME_falls_within_the_nDayli_ETC),
                    "");
    return;
  }
  // No question is needed, so the time takes the same path as answer 1, audit line included.
  Set_system_time_answer('1');
}

void Put_last_cleared_date(int) {
  // Packs the date as month, day and two-digit year: March 15, 2024 becomes 30000 + 1500 + 24 =
  // 31524.
  const int32_t date = Db_getval(syst_current_month) * 10000 + Db_getval(syst_current_day) * 100 +
                       Db_getval(syst_current_year) % 100;
  edit_state.fld_val_buf.value = date;
  edit_state.fld_val_buf.kind = KIND_INT;
  Put_mmi_fld(0);
  if (edit_state.global_v_fld)
    Gl_putval(0, digi_stat_maint_mins, edit_state.global_v_fld->bnum, IDX_CTX, edit_state.cur_dim);
}

void Set_number_of_holidays(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  if (v < 0 || v > HOLIDAYS) return;
  // Every flag is rewritten, so lowering the number also switches off the holidays above it: 3
  // sets the first three and clears the other five.
  for (int i = 1; i <= HOLIDAYS; ++i) Gl_putval(i <= v ? 1 : 0, syst_hol_config, i);
  Raise_refresh(4);
}

int Language_file_code(int v) {
  // Languages 4 and 6 trade places in the settings file; the others keep their number.
  static const int codes[LANGUAGES] = {0, 1, 2, 3, 6, 5, 4, 7};
  return v >= 0 && v < LANGUAGES ? codes[v] : 0;
}

void Set_language(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  if (v < 0 || v >= LANGUAGES) return;
  // The new language is set before the device types are loaded and the menu texts refreshed. The
  // settings file gets the mapped code, while wren_notify gets the language number itself.
  sram_language = static_cast<uint8_t>(v);
  const int code = Language_file_code(v);
  Load_used_device_types();
  Show_msg(Get_list_phrase_in_lang(LIS_LANGUAGE, v, v));
  Set_msg_timeout(LANGUAGE_MSG_SECS);
  Raise_refresh(4);
  if (mmi_link.put_setting) mmi_link.put_setting("Language", code);
  if (mmi_link.refresh_menu_texts) mmi_link.refresh_menu_texts();
  if (mmi_link.wren_notify) mmi_link.wren_notify(WREN_LANGUAGE_CHANGED, v);
}

// Replaces whatever was entered with 0 in the edit buffer; nothing is stored here.
void Reset_refrig_relays(int) { edit_state.fld_val_buf.value = 0; }

void Put_account_code(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const uint8_t v = static_cast<uint8_t>(edit_state.fld_val_buf.value);
  const int page = Get_page_index();
  if (v == 0 && page == 0 && f->o == 11) return;  // the first user keeps a first account
  // The field index packs two numbers: tens for the first index, units for the place on the page.
  // Field 23 on page index 1 with 6 a page writes element 2, 3 + 6 = 9.
  Gl_putval(v, syst_acct_codes, f->o / 10, f->o % 10 + page * screen_state.flds_per_page);
}

// The access codes screen: six accounts of each level a page, PgDn up to
// the 66th.
void Init_account_codes_page(int) {
  constexpr int ACCOUNTS = 66, PER_PAGE = 6;
  screen_state.flds_per_page = PER_PAGE;
  // Page index 10 reaches 11 * 6 = 66, so the eleventh page is the last.
  if ((Get_page_index() + 1) * PER_PAGE >= ACCOUNTS) edit_state.scr_hdr.next_page = 0;
}

// Switching a setback off also zeroes its number of schedules for the current context, before the
// field itself is saved.
void Save_night_setback(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (f && edit_state.fld_val_buf.value == 0) {
    if (f->pnum == hvcl_nsetbk_enable)
      Gl_putval(0, hvcl_nsetbk_num_of_scheds, IDX_CTX, edit_state.cur_dim);
    else if (f->pnum == hvht_nsetbk_enable)
      Gl_putval(0, hvht_nsetbk_num_of_scheds, IDX_CTX, edit_state.cur_dim);
  }
  Save_and_force(0);
}

void Put_bdpt_text(const char* text, int row, int32_t pnum) {
  if (row < 0 || row >= screen_state.lists.bdpt_list_len) return;
  const bdpt_row& r = screen_state.lists.bdpt_list[row];
  if (r.row_kind == 1)
    Gl_puts(text, pnum, static_cast<int32_t>(r.pnum), IDX_CTX, screen_state.local_dim);
  else Gl_puts(text, pnum, static_cast<int32_t>(r.pnum), r.idx1, r.idx2, r.idx3);
}

void Put_bdpt_float(float value, int row, int32_t pnum) {
  if (row < 0 || row >= screen_state.lists.bdpt_list_len) return;
  const bdpt_row& r = screen_state.lists.bdpt_list[row];
  if (r.row_kind == 1)
    Put_display_float_at(value, pnum, static_cast<int32_t>(r.pnum), IDX_CTX_NTH,
                         screen_state.local_dim, 0);
  else Put_display_float_at(value, pnum, static_cast<int32_t>(r.pnum), r.idx1, r.idx2, r.idx3);
}

void Put_list_row_int(int32_t value, int row, int32_t pnum) {
  if (row < 0 || row >= screen_state.lists.bdpt_list_len) return;
  const bdpt_row& r = screen_state.lists.bdpt_list[row];
  if (r.row_kind == 1)
    Gl_putval(value, pnum, static_cast<int32_t>(r.pnum), IDX_CTX, screen_state.local_dim);
  else Gl_putval(value, pnum, static_cast<int32_t>(r.pnum), r.idx1, r.idx2, r.idx3);
}

void Put_bdpt_name(int) {
  if (edit_state.global_v_fld)
    Put_bdpt_text(edit_state.fld_val_buf.text, Bdpt_row(), edit_state.global_v_fld->pnum);
}

void Put_analog_offset(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const float v = Fld_float(edit_state.fld_val_buf);
  // Fields with bnum 1 find their point through list_bpindex instead of bdpt_list, and so skip its
  // row check. Row 0 reads database index 2.
  if (f->bnum == 1) {
    Put_display_float_at(v, f->pnum, IDX_BPINDEX,
                         Db_getval(list_bpindex, Bdpt_row() + 2));  // element r + 1
    return;
  }
  Put_bdpt_float(v, Bdpt_row(), f->pnum);
}

void Put_units_index(int) {
  const int32_t entered = edit_state.fld_val_buf.value;
  // Choices 2 and 4 are stored as 1 and 3. The buffer gets the entered number back afterwards, so
  // that code reading it later sees the operator's choice.
  edit_state.fld_val_buf.value = entered == 2 ? 1 : entered == 4 ? 3 : entered;
  Put_mmi_fld(0);
  edit_state.fld_val_buf.value = entered;
  Raise_refresh(4);
}
