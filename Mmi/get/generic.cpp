// The generic value functions: they read the field's own parameter by its
// data type, in display units, without knowing what it is.
#include <cstring>

#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/draw/lcd.h"
#include "slib/phrase.h"

// Reads the active field's parameter into fld_val_buf according to its data type and sets the kind
// and lower limit that go with it. Get_mmi_fld passes the field to Read_fld, which sends tenths
// through the unit conversion here and reads texts and integers directly. Get_float_as_int and the
// underline functions run such a read first and then adjust its result.
void Get_mmi_float_v(int32_t pnum, const db_arg* args, int nargs) {
  float v = Db_getfval_v(pnum, args, nargs);
  int32_t m = Db_parm_info(1, pnum);
  if (!(Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF)) {
    uint8_t kind = 0;
    Db_units_of_v(&kind, pnum, args, nargs);
    v = Units_to_display(v, kind);
    // Limits are in tenths, so 320 is the 32 degree offset. A Fahrenheit minimum of 0 becomes
    // negative, which lets the field show readings such as -17.8 C.
    if (kind == VK_F2DEGF && Db_getval(syst_mmiunits_temp) == UNIT_DEGC) m -= 320;
  }
  Set_fld_float(&fld_val_buf, v);
  fld_val_buf.kind = KIND_FLOAT;
  fld_val_buf.min = m < 0 ? -32768 : 0;
}

namespace {

void Read_fld(const v_fld* f) {
  const int32_t p = f->pnum;
  const int32_t r = Fld_row();
  const int dtype = Db_parm_info(7, p);
  if (dtype == DT_TENTHS) {
    // A nonzero bnum is an extra index that goes before the context and row.
    if (f->bnum) Get_mmi_float(p, static_cast<int32_t>(f->bnum), IDX_CTX_NTH, cur_dim, r);
    else Get_mmi_float(p, IDX_CTX_NTH, cur_dim, r);
    return;
  }
  if (dtype == DT_STRING) {
    if (f->bnum)
      Db_gets(fld_val_buf.text, p, static_cast<int32_t>(f->bnum), IDX_CTX_NTH, cur_dim, r);
    else Db_gets(fld_val_buf.text, p, IDX_CTX_NTH, cur_dim, r);
    fld_val_buf.text[sizeof fld_val_buf.text - 1] = '\0';
    fld_val_buf.kind = KIND_TEXT;
    return;
  }
  int32_t v = 0;
  if (f->bnum) Db_geti(&v, p, static_cast<int32_t>(f->bnum), IDX_CTX_NTH, cur_dim, r);
  else Db_geti(&v, p, IDX_CTX_NTH, cur_dim, r);
  fld_val_buf.value = v;
  fld_val_buf.kind = KIND_INT;
  fld_val_buf.min = Db_parm_info(1, p) >= 0 ? 0 : FLD_MIN_PRESET;
}

// A limit in tenths as whole units, rounded half away from zero.
int32_t Limit_as_int(int32_t l) {
  // The 64-bit copy keeps the added 5 from overflowing near the ends of the range. A limit of 25
  // gives 3 and -25 gives -3.
  const int64_t x = l;
  return static_cast<int32_t>(x >= 0 ? (x + 5) / 10 : (x - 5) / 10);
}

}  // namespace

void Get_mmi_fld(int) {
  if (global_v_fld) Read_fld(global_v_fld);
}

void Get_float_as_int(int) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  const int32_t r = Fld_row();
  if (f->bnum) Get_mmi_float(f->pnum, static_cast<int32_t>(f->bnum), IDX_CTX_NTH, cur_dim, r);
  else Get_mmi_float(f->pnum, IDX_CTX_NTH, cur_dim, r);
  const float v = Fld_float(fld_val_buf);
  fld_val_buf.kind = KIND_INT;
  // The cast cuts toward zero, so half is added or subtracted first: -2.6 becomes -3.1 and then
  // -3.
  fld_val_buf.value = static_cast<int32_t>(v >= 0 ? v + 0.5f : v - 0.5f);
  fld_val_buf.min = Limit_as_int(fld_val_buf.min);
  fld_val_buf.max = Limit_as_int(fld_val_buf.max);
}

void Underline_string(int) {
  if (global_v_fld && global_v_fld->phrase) {
    strncpy(fld_val_buf.text, Get_phrase(global_v_fld->phrase), sizeof fld_val_buf.text - 1);
    // strncpy leaves no terminator when the phrase fills the space.
    fld_val_buf.text[sizeof fld_val_buf.text - 1] = '\0';
  }
  text_artwork = 1;
}

void Underline_mmi_fld(int id) {
  Get_mmi_fld(id);
  text_artwork = 1;
}

void Underover_mmi_fld(int id) {
  Get_mmi_fld(id);
  text_artwork = 2;
}
