// The generic put functions: the field's own parameter stored by the value's
// kind, with the context indices the generic getters read it with.
#include "Mmi/act/put_generic.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"

namespace {

// Stores a display-unit float converted to the stored unit of its element.
int Put_float_v(float v, int32_t pnum, const v_fld* f) {
  const int32_t r = Fld_row();
  const int32_t b = f->bnum;
  if (!(Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF)) {
    uint8_t kind = 0;
    if (b) Db_units_of(&kind, pnum, b, IDX_CTX_NTH, cur_dim, r);
    else Db_units_of(&kind, pnum, IDX_CTX_NTH, cur_dim, r);
    v = Units_from_display(v, kind);
  }
  return b ? Gl_putfval(v, pnum, b, IDX_CTX_NTH, cur_dim, r)
           : Gl_putfval(v, pnum, IDX_CTX_NTH, cur_dim, r);
}

}  // namespace

int Put_display_float(float v) {
  const v_fld* f = global_v_fld;
  return f ? Put_float_v(v, f->pnum, f) : -1;
}

void Put_mmi_fld(int) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  const int32_t p = f->pnum, b = f->bnum, r = Fld_row();
  switch (fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT:
      if (b) Gl_puts(fld_val_buf.text, p, b, IDX_CTX_NTH, cur_dim, r);
      else Gl_puts(fld_val_buf.text, p, IDX_CTX_NTH, cur_dim, r);
      break;
    case KIND_INT:
      if (b) Gl_putval(fld_val_buf.value, p, b, IDX_CTX_NTH, cur_dim, r);
      else Gl_putval(fld_val_buf.value, p, IDX_CTX_NTH, cur_dim, r);
      break;
    case KIND_FLOAT: Put_display_float(Fld_float(fld_val_buf)); break;
    default: break;  // icons store nothing
  }
}

void Put_int_to_float(int) { Put_display_float(static_cast<float>(fld_val_buf.value)); }

// The bracket of the put functions Enter runs without an edit.
void Run_always_aaa(int) {}
void Run_always_zzz(int) {}
