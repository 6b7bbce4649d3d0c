// The generic value functions: they read the field's own parameter by its
// data type, in display units, without knowing what it is.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

// Turns the active field (global_v_fld) and the current context (cur_dim) into a value, a kind and
// a lower limit in edit_state.fld_val_buf. Index lists are built by Ix_row, Ix_ctx or from a
// screen cell; Read_by_type then picks the read that suits the parameter's data type, and tenths
// go through the unit conversion here. Functions that format, round, cap or underline run after
// such a read and work on what it left in the buffer, so that order matters. Structures,
// board-point lists and rack sums have their own readers, which set the same buffer members.
void Get_mmi_float_v(int32_t pnum, const db_arg* args, int nargs) {
  float v = Db_getfval_v(pnum, args, nargs);
  int32_t m = Db_parm_info(1, pnum);
  if (!(Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF)) {
    uint8_t kind = 0;
    Db_units_of_v(&kind, pnum, args, nargs);
    v = Units_to_display(v, kind);
    if (kind == VK_F2DEGF && Db_getval(syst_mmiunits_temp) == UNIT_DEGC) m -= 320;
  }
  Set_fld_float(&edit_state.fld_val_buf, v);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = m < 0 ? -32768 : 0;
}

// Builds the index list in the order the engine call receives it: the optional bnum, the context
// marker, the context array, then the row. Sum_for_all_suctions_on_rack changes the context before
// calling this, so the row is resolved against the rack set there.
fld_ix Ix_row(int32_t r) {
  fld_ix x;
  const v_fld* f = edit_state.global_v_fld;
  if (f && f->bnum) x.a[x.n++] = db_arg(static_cast<int32_t>(f->bnum));
  x.a[x.n++] = db_arg(IDX_CTX_NTH);
  x.a[x.n++] = db_arg(static_cast<const int32_t*>(edit_state.cur_dim));
  x.a[x.n++] = db_arg(r);
  return x;
}

// Same as Ix_row but without a row, for reading a whole structure, where the row picks a member
// instead.
fld_ix Ix_ctx() {
  fld_ix x;
  const v_fld* f = edit_state.global_v_fld;
  if (f && f->bnum) x.a[x.n++] = db_arg(static_cast<int32_t>(f->bnum));
  x.a[x.n++] = db_arg(IDX_CTX);
  x.a[x.n++] = db_arg(static_cast<const int32_t*>(edit_state.cur_dim));
  return x;
}

// A parameter whose own minimum is 0 or more gets a lower limit of 0; otherwise the caller's
// negative limit is used.
int32_t Min_by_sign(int32_t p, int32_t negative_min) {
  return Db_parm_info(1, p) >= 0 ? 0 : negative_min;
}

void Read_by_type(int32_t p, const fld_ix& ix) {
  const int dtype = Db_parm_info(7, p);
  if (dtype == DT_TENTHS) {
    Get_mmi_float_v(p, ix.a, ix.n);
    return;
  }
  if (dtype == DT_STRING) {
    char t[FLD_TEXT_READ] = "";
    // The text goes through a local buffer that starts empty, so a read that writes nothing shows
    // a blank field.
    Db_get_engine(OP_GETS, FORM_TEXT, t, p, ix.a, ix.n);
    Set_fld_text(t);
    edit_state.fld_val_buf.kind = KIND_TEXT;
    return;
  }
  int32_t v = 0;
  Db_get_engine(OP_GETI, FORM_INT, &v, p, ix.a, ix.n);
  edit_state.fld_val_buf.value = v;
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.min = Min_by_sign(p, FLD_MIN_PRESET);
}

namespace {

const v_fld* Fld() { return edit_state.global_v_fld; }

// A phrase used as a format over what the buffer holds, by its kind.
void Format_by_kind() {
  const v_fld* f = Fld();
  if (!f) return;
  const char* fmt = Get_phrase(f->phrase);
  // Only the high byte of the kind selects the case, so flags in the low byte do not matter. An
  // unlisted kind leaves the buffer as it was.
  switch (edit_state.fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT: {
      // The text is copied out first, so that the format's argument does not point into the field
      // buffer itself.
      char copy[sizeof edit_state.fld_val_buf.text];
      memcpy(copy, edit_state.fld_val_buf.text, sizeof copy);
      Fld_phrase_format(fmt, static_cast<const char*>(copy));
      break;
    }
    case KIND_INT: Fld_phrase_format(fmt, edit_state.fld_val_buf.value); break;
    case KIND_FLOAT:
      Fld_phrase_format(fmt, static_cast<double>(Fld_float(edit_state.fld_val_buf)));
      break;
    default: break;
  }
}

// A limit in tenths as whole units, rounded half away from zero.
int32_t Limit_as_int(int32_t l) {
  // Widened to 64 bits so that adding 5 cannot overflow. 24 gives 2, 25 gives 3 and -25 gives -3.
  const int64_t x = l;
  return static_cast<int32_t>(x >= 0 ? (x + 5) / 10 : (x - 5) / 10);
}

}  // namespace

void Get_mmi_arr_fld(int);

void Get_mmi_fld(int) {
  const v_fld* f = Fld();
  if (!f) return;
  // A structure has no single value to read by type, so the field's row selects one of its members
  // instead.
  if (Db_parm_info(7, f->pnum) == DT_STRUCT) {
    Get_mmi_arr_fld(GEF_Get_mmi_arr_fld);
    return;
  }
  Read_by_type(f->pnum, Ix_row(Fld_row()));
}

void Get_mmi_arr_fld(int) {
  const v_fld* f = Fld();
  if (!f) return;
  uint8_t rec[68] = {};
  const fld_ix ix = Ix_ctx();
  // A structure larger than the 68 bytes is not read at all. The record then stays zeroed, and its
  // members are taken from zeros.
  if (Db_parm_info(10, f->pnum) <= static_cast<int32_t>(sizeof rec))
    Db_get_engine(OP_GETA, FORM_RAW, rec, f->pnum, ix.a, ix.n);
  const struct_def* sd = Db_struct_of(f->pnum);
  const int32_t r = Fld_row();
  // Rows count from 1 to the number of members. A parameter without a structure, or a row outside
  // that range, gives no member and the field shows 0.
  const fld_def* m = sd && r >= 1 && r <= sd->count ? Db_struct_field(sd, r) : nullptr;
  // A member must lie inside the bytes read.
  if (!m || m->offset + m->size > static_cast<int>(sizeof rec)) {
    Set_fld_int(0, true);
    return;
  }
  switch (m->ftype) {
    case FT_TENTHS:
    case FT_TENTHS4:
      // Each member carries its own unit kind, so the conversion uses that and not one of the
      // whole parameter.
      Set_fld_float(&edit_state.fld_val_buf,
                    Units_to_display(Db_struct_get_float(rec, m), m->vkind));
      edit_state.fld_val_buf.kind = KIND_FLOAT;
      edit_state.fld_val_buf.min = -32768;
      break;
    case FT_TEXT: {
      char t[68];
      Db_struct_get_text(t, rec, m);
      Set_fld_text(t);
      edit_state.fld_val_buf.kind = KIND_TEXT;
      break;
    }
    default:
      edit_state.fld_val_buf.value = Db_struct_get_int(rec, m);
      edit_state.fld_val_buf.kind = KIND_INT;
      // Unsigned members of one or two bytes cannot go below 0; other integers keep the preset
      // negative limit.
      edit_state.fld_val_buf.min = m->ftype == FT_U8 || m->ftype == FT_U16 ? 0 : FLD_MIN_PRESET;
      break;
  }
}

namespace {

// A parameter of the board point on row r of a board-point list (element 0
// the count, elements 1..n board-point indices).
void Bp_fld(int32_t list) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t p = f->pnum, r = Fld_row();
  // The count is read at index 1, so row r lies at index r + 1. With a count of 3, row 2 reads
  // index 3, while row 4 is past the end and shows 0 or an empty text.
  const int32_t n = Db_getval(list, 1);
  const bool past = r > n;
  const int32_t k = past ? 0 : Db_getval(list, r + 1);
  switch (Db_parm_info(7, p)) {
    case DT_TENTHS:
      if (past) {
        // Rows past the end still get the kind and limit of their type, so they are laid out like
        // filled rows.
        edit_state.fld_val_buf.value = 0;
        edit_state.fld_val_buf.kind = KIND_FLOAT;
        edit_state.fld_val_buf.min = Min_by_sign(p, -32768);
      } else {
        Get_mmi_float(p, IDX_BPINDEX, k);
      }
      break;
    case DT_STRING: {
      char t[FLD_TEXT_READ] = "";
      if (!past) Db_gets(t, p, IDX_BPINDEX, k);
      Set_fld_text(t);
      edit_state.fld_val_buf.kind = KIND_TEXT;
      break;
    }
    default: {
      int32_t v = 0;
      if (!past) Db_geti(&v, p, IDX_BPINDEX, k);
      edit_state.fld_val_buf.value = v;
      edit_state.fld_val_buf.kind = KIND_INT;
      edit_state.fld_val_buf.min = Min_by_sign(p, FLD_MIN_PRESET);
      break;
    }
  }
}

}  // namespace

void Get_bp_fld(int) { Bp_fld(list_mmi_bp); }

void Get_bp_fld2(int) { Bp_fld(list_mmi_bp2); }

// The address of the board point that the field's map parameter (bnum)
// names in the context: the field's parameter is the address parameter of
// the point's type. A map that names no point yet shows no address.
void Get_map_bp_fld(int) {
  const v_fld* f = Fld();
  if (!f || !f->bnum) return;
  const int32_t r = Fld_row();
  int32_t v = 0;
  // The map is checked before the address is read through it; a map value of 0 leaves v at 0.
  if (Db_getval(f->bnum, IDX_CTX_NTH, edit_state.cur_dim, r) != 0) {
    const fld_ix ix = Ix_row(r);
    Db_get_engine(OP_GETI, FORM_INT, &v, f->pnum, ix.a, ix.n);
  }
  Set_fld_int(v, true);
}

void Get_float_as_int(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const fld_ix ix = Ix_row(Fld_row());
  Get_mmi_float_v(f->pnum, ix.a, ix.n);
  // The float is taken out before the kind and value are overwritten, as both live in the same
  // buffer. Adding or subtracting half makes the cast round: 2.5 gives 3 and -2.5 gives -3.
  const float v = Fld_float(edit_state.fld_val_buf);
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.value = static_cast<int32_t>(v >= 0 ? v + 0.5f : v - 0.5f);
  // The limits are still in tenths and must be scaled to whole units along with the value: -32768
  // becomes -3277.
  edit_state.fld_val_buf.min = Limit_as_int(edit_state.fld_val_buf.min);
  edit_state.fld_val_buf.max = Limit_as_int(edit_state.fld_val_buf.max);
}

void Underline_string(int) {
  // A field without a phrase keeps the text already in the buffer and is still underlined.
  if (Fld() && Fld()->phrase) Set_fld_text(Get_phrase(Fld()->phrase));
  lcd_state.text_artwork = 1;
}

void Underline_mmi_fld(int id) {
  Get_mmi_fld(id);
  lcd_state.text_artwork = 1;
}

void Underover_mmi_fld(int id) {
  Get_mmi_fld(id);
  lcd_state.text_artwork = 2;
}

void Get_system_time(int) { Set_fld_int(screen_state.pending_system_time, false); }

void Get_formatted_string(int id) {
  Get_mmi_fld(id);
  Format_by_kind();
}

// Numbers two items per page from 1: page 3 shows 5 here and 6 in the next function.
void Get_one_of_two_in_page(int) { Set_fld_int(2 * screen_state.page_num - 1, true); }
void Get_two_of_two_in_page(int) { Set_fld_int(2 * screen_state.page_num, true); }
void Get_override_int(int) { edit_state.fld_val_buf.value = Fld_o(); }
void Get_override_num(int) {
  if (Fld()) Fld_phrase_format(Get_phrase(Fld()->phrase), Fld_o());
}

void Get_RTC_ovrd_num_or_cool_name(int id) {
  // Positions up to the number of configured stages show their number. Position 3 can show "CO2"
  // only when it lies beyond those stages; in other cases the buffer is left untouched.
  if (Fld_o() <= Db_getval(hvcl_num_of_cool_stages, IDX_CTX, edit_state.cur_dim))
    Get_override_num(id);
  else if (Fld_o() == 3 && Db_getval(rtc_dmpr_cool3_is_co2_out, IDX_CTX, edit_state.cur_dim))
    Set_fld_text("CO2");
}

void Get_RTC_ovrd_num_or_heat_name(int id) {
  // Follows the cooling version, with the auxiliary heat stages as the bound and night mode as the
  // other use of position 3.
  if (Fld_o() <= Db_getval(hvht_num_of_aux_heat_stages, IDX_CTX, edit_state.cur_dim))
    Get_override_num(id);
  else if (Fld_o() == 3 && Db_getval(rtc_dmpr_use_night_mode, IDX_CTX, edit_state.cur_dim))
    Set_fld_text("NgtMode");
}

void Get_number_of_holidays(int) {
  int32_t n = 0;
  // Only the low byte of each holiday setting is added to the count; the higher bits are masked
  // off.
  for (int i = 1; i <= DIM_HD; i++) n += Db_getval(syst_hol_config, i) & 0xFF;
  Set_fld_int(n, true);
}

void Get_holiday_number(int) { Set_fld_int(Fld_item(), true); }

void Get_language(int) {
  // The stored language itself is reset, not just the shown value, so later readers also get 0
  // after an out-of-range number.
  if (sram_language >= 8) sram_language = 0;
  edit_state.fld_val_buf.value = sram_language;
}

void Get_last_cleared_date(int id) {
  Get_mmi_fld(id);
  const int32_t v = edit_state.fld_val_buf.value;
  // The number holds three two-digit groups: 10203 is split into 1, 2 and 3 and shown as 01/02/03.
  Fld_printf("%2.2d/%2.2d/%2.2d\n", v / 10000, v / 100 % 100, v % 100);
}

void Get_mmi_cell(int) {
  const int32_t o = Fld_o();
  Set_fld_int(o < MMI_CELLS ? screen_state.mmi_cells[o] : 0, false);
}

void Get_mmi_fld_via_cell(int) {
  const v_fld* f = Fld();
  if (!f) return;
  fld_ix ix;
  if (f->bnum) ix.a[ix.n++] = db_arg(static_cast<int32_t>(f->bnum));
  // Here o chooses a screen cell that holds the indices, not a row. A cell number past the end
  // counts as 0.
  const int32_t c = f->o < MMI_CELLS ? screen_state.mmi_cells[f->o] : 0;
  // A cell can pack up to three indices in groups of a thousand, the first index lowest. 5003
  // gives 3 then 5, and 2005003 gives 3, 5 and 2. A value of 1000 or less is passed as one index.
  if (c > 1000) {
    ix.a[ix.n++] = db_arg(c % 1000);
    const int32_t q = c / 1000;
    if (q <= 1000) {
      ix.a[ix.n++] = db_arg(q);
    } else {
      ix.a[ix.n++] = db_arg(q % 1000);
      ix.a[ix.n++] = db_arg(q / 1000);
    }
  } else {
    ix.a[ix.n++] = db_arg(c);
  }
  Read_by_type(f->pnum, ix);
}

void Get_formatted_string_via_cell(int id) {
  Get_mmi_fld_via_cell(id);
  Format_by_kind();
}

void Sum_for_all_suctions_on_rack(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t p = f->pnum;
  // Racks are shown five to a page, so o of 2 on page index 1 asks for the 7th rack of the
  // context.
  const int32_t rack = Db_nth_rack(edit_state.cur_dim, Fld_o() + Get_page_index() * 5);
  const int32_t n = Db_getval(refr_num_of_sctn_grps_per_rack, rack);
  // Ix_row takes its context from cur_dim, so the rack is swapped in for the reads. It must be put
  // back before leaving, or later fields would be read for the wrong rack.
  const int32_t saved = edit_state.cur_dim[DK_RK];
  edit_state.cur_dim[DK_RK] = rack;
  if (Db_parm_info(7, p) == DT_TENTHS) {
    // Tenths are stored in 4 or 2 bytes, and the raw bytes must be copied into an integer of that
    // size to keep the sign.
    const bool wide = Db_parm_info(10, p) == 4;
    int64_t sum = 0;
    for (int32_t g = 1; g <= n; g++) {
      uint8_t raw[4] = {};
      const fld_ix ix = Ix_row(g);
      Db_get_engine(OP_GETA, FORM_RAW, raw, p, ix.a, ix.n);
      if (wide) {
        int32_t v;
        memcpy(&v, raw, 4);
        sum += v;
      } else {
        int16_t v;
        memcpy(&v, raw, 2);
        sum += v;
      }
    }
    // The sum is kept in whole tenths and divided once at the end, so rounding does not build up:
    // 123 and 45 give 168, shown as 16.8.
    Set_fld_float(&edit_state.fld_val_buf, static_cast<float>(static_cast<double>(sum) / 10.0));
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    edit_state.fld_val_buf.min = Min_by_sign(p, -32768);
  } else {
    int32_t sum = 0;
    for (int32_t g = 1; g <= n; g++) {
      int32_t v = 0;
      const fld_ix ix = Ix_row(g);
      Db_get_engine(OP_GETI, FORM_INT, &v, p, ix.a, ix.n);
      sum += v;
    }
    edit_state.fld_val_buf.value = sum;
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.min = Min_by_sign(p, FLD_MIN_PRESET);
  }
  edit_state.cur_dim[DK_RK] = saved;
}

void Get_max_of_value_and_one(int id) {
  Get_mmi_fld(id);
  // Caps the value at 1, so a count of 7 shows 1, while 0 and negative values pass unchanged.
  if (edit_state.fld_val_buf.value > 1) edit_state.fld_val_buf.value = 1;
}
