// Formatted times and dates, the entry numbers of the audit trail viewer,
// access codes and account levels, and the alarm countdowns.
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

// Produces the text or number of the field being drawn from values in the database. Several
// getters first call Get_mmi_fld, which brings the stored value into edit_state.fld_val_buf, and
// then change that value or set a text in its place. The others read their parameter directly,
// often using the field's offset as the index. Field width, offset and parameter number come from
// edit_state.global_v_fld, so a getter works on the current field.
const v_fld* Fld() { return edit_state.global_v_fld; }
int Width() { return Fld() ? Fld()->width : 0; }

void Date_text(const date_time& dt, int style) {
  char t[DATE_TEXT_SIZE];
  Format_date_time(t, &dt, style, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Set_fld_text(t);
}

// A stored time (seconds, unit-local) as text; 0 and times past 2099 empty.
void Stored_time(int style) {
  const uint32_t v = static_cast<uint32_t>(edit_state.fld_val_buf.value);
  // Clears the text before the checks, so a rejected time shows as blank.
  Set_fld_text("");
  if (v == 0 || v > MAX_DATE_SECS) return;
  date_time dt{};
  Date_of_secs(&dt, v);
  Date_text(dt, style);
}

// The entry the window of the audit viewer ends at, from its first entry
// e, moving as far as the window's rows take (forward or back).
int Window_end(int e, bool forward) {
  // Adds up rows until the next entry would pass 18 or more than 16 are taken. With entries of 5
  // rows the total goes 5, 10, 15 and stops, as 20 is too many, so the third entry is returned.
  int total = Audit_entry_rows(e);
  while (total <= 16) {
    const int n = forward ? Next_audit_entry(e) : Prev_audit_entry(e);
    if (!n) break;
    const int r = Audit_entry_rows(n);
    if (total + r > 18) break;
    total += r;
    e = n;
  }
  return e;
}

// Block 0 means no entry and gives number 0, as does any block outside 1..AUDIT_BLOCKS.
int Number_of_block(int b) {
  if (b < 1 || b > AUDIT_BLOCKS) return 0;
  uint8_t blk[AUDIT_BLOCK_SIZE] = {};
  Db_geta(blk, audt_blocks, b);
  return Get_audit_number(blk);
}

}  // namespace

// The field's width doubles as the style code, so changing the width on a screen also changes the
// date format.
void Get_formatted_time(int id) {
  Get_mmi_fld(id);
  Stored_time(Width());
}

// Here the stored seconds are UTC and are converted by Date_of_utc_secs; only 0 gives an empty
// field.
void Get_formatted_localtime(int id) {
  Get_mmi_fld(id);
  const uint32_t v = static_cast<uint32_t>(edit_state.fld_val_buf.value);
  Set_fld_text("");
  if (v == 0) return;
  date_time dt{};
  Date_of_utc_secs(v, &dt);
  Date_text(dt, Width());
}

void Get_formatted_mmddyy(int id) {
  Get_mmi_fld(id);
  Stored_time(81);
}

void Get_formatted_ymdhm(int) {
  const v_fld* f = Fld();
  if (!f) return;
  uint8_t raw[64] = {};
  // The size is checked first because the read is given no buffer length. A larger parameter is
  // not read, and raw stays zero.
  if (Db_parm_info(10, f->pnum) <= static_cast<int32_t>(sizeof raw)) {
    const fld_ix ix = Ix_row(Fld_row());
    Db_get_engine(OP_GETA, FORM_RAW, raw, f->pnum, ix.a, ix.n);
  }
  char t[DATE_TEXT_SIZE];
  Format_audit_time(t, raw, Width());
  Set_fld_text(t);
  edit_state.fld_val_buf.kind = KIND_TEXT;
}

// Two numbers are packed in one value, the first in bits 8 to 15 and the second in the low byte:
// 0x0203 shows as "2-03".
void Get_auth_acct_level(int id) {
  Get_mmi_fld(id);
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == 0) Set_fld_text("");
  else Fld_printf("%d-%02d", (v >> 8) & 0xFF, v & 0xFF);
}

void Get_acct_level_number(int) { Fld_printf("%d", Fld_item()); }

void Get_audit_num(int id) {
  int32_t n = 0;
  switch (Fld_o()) {
    case 101: n = Db_getval(audu_final_anum, 1); break;
    case 104:
    case 105: {
      int e = Get_audit_view_entry();
      const bool top = Db_getval(audt_view_top) != 0;
      // The view entry is one end of the window, and audt_view_top tells which. When it is set,
      // 104 takes the entry as it is and 105 walks back to the other end; when clear, 105 takes it
      // and 104 walks forward.
      if (e && Fld_o() == 104 && !top) e = Window_end(e, true);
      if (e && Fld_o() == 105 && top) e = Window_end(e, false);
      n = Number_of_block(e);
      break;
    }
    case 108: n = Number_of_block(Get_oldest_audit_entry()); break;
    default:
      Get_mmi_fld(id);
      n = edit_state.fld_val_buf.value;
      break;
  }
  Set_fld_int(n, true);
  // Replaces the plain text with five digits, so 42 reads 00042, while the integer was set just
  // before.
  Fld_printf("%05d", n);
}

void Get_auth_code(int) {
  Set_fld_int(Db_getval(syst_auth_codes, Fld_o()), true);
  // An access code is never shown in the clear, whatever the screen source says.
  if (edit_state.global_v_fld) edit_state.global_v_fld->token = TKN_MASKED;
}

void Get_audit_language(int) { edit_state.fld_val_buf.value = Db_getval(audt_lang_enabl, Fld_o()); }

void Get_timer(int id) {
  Get_mmi_fld(id);
  int32_t v = edit_state.fld_val_buf.value;
  // 0xFFFF counts as no time left; without this line it would show as 1093.
  if (v == 0xFFFF) v = 0;
  // Rounds up, so 61 becomes 2 and a timer reads 0 only when nothing is left.
  edit_state.fld_val_buf.value = (v + 59) / 60;
}

void Get_software_alarm_suspension(int id) {
  Get_mmi_fld(id);
  edit_state.fld_val_buf.value =
      edit_state.fld_val_buf.value == 1 || edit_state.fld_val_buf.value == 3;
}

void Get_alarm_suspend_timer(int) {
  const int32_t s = Db_getval(acfg_suspend_timer);
  // The value 1000000 marks a timer with nothing to show. Otherwise 125 seconds read as 02:05.
  if (s == 1000000) {
    Set_fld_text("");
    return;
  }
  Fld_printf("%s %02d:%02d", Get_phrase(FPH_Suspended), s / 60, s % 60);
}

void Get_alarm_test_timer(int) {
  const int32_t s = Db_getval(acfg_test_timer);
  // The countdown appears only on unit type QX; 3725 seconds read as 01:02:05.
  if (unit_type != QX || s == 1000000) {
    Set_fld_text("");
    return;
  }
  Fld_printf("%s %02d:%02d:%02d", Get_phrase(FPH_Next_alarm), s / 3600, s % 3600 / 60, s % 60);
}
