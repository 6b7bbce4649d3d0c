// Put functions that store the index of a chosen list entry rather than a
// value (the zone of a lighting list line, the zone a panel circuit serves,
// the board point of a user input), and the lighting panels' names, circuit
// overrides and schedule count.
#include "Mmi/act/lighting_index_puts.h"
#include "Database/engine/dim_sizes.h"

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "slib/point_types.h"

namespace {

constexpr int32_t PANEL_CIRCUITS = 42, USER_INPUTS = 15;

int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
// Row of the field on its page, counting pages from the first.
int32_t Paged_row() { return O() + (screen_state.page_num - 1) * screen_state.flds_per_page; }
// The same, counting pages from the list's own first page.
int32_t Indexed_row() { return O() + Get_page_index() * screen_state.flds_per_page; }
bool Lp_panels() { return Pt_of_row(Db_getval(list_arg2, 1)) == PT_LP; }

// The zone or override element of circuit r of the panel shown.
void Put_panel_circuit(int32_t v, int32_t lp_pnum, int32_t ch_pnum, int32_t r) {
  if (r < 1 || r > PANEL_CIRCUITS) return;
  if (Lp_panels()) Gl_putval(v, lp_pnum, edit_state.cur_dim[DK_LP], r);
  else Gl_putval(v, ch_pnum, edit_state.cur_dim[DK_CH], r);
}

}  // namespace

void Set_lighting_zone(int) {
  if (!edit_state.global_v_fld) return;
  const int32_t first = ((screen_state.page_num - 1) * screen_state.flds_per_page) & 0xFF;
  edit_state.cur_dim[DK_LZ] = first + O();
}

void Set_lighting_zone_from_list(int) {
  const int32_t r = Paged_row();
  if (r >= 1 && r <= DIM_CLIST) edit_state.cur_dim[DK_LZ] = Db_getval(list_arg1, r);
}

void Save_lite_index(int) {
  Put_panel_circuit(edit_state.edit_val_buf.value, lite_powerlink_zone, lite_cutler_zone,
                    Paged_row());
  Raise_refresh(4);
}

void Set_light_panel_override(int) {
  Put_panel_circuit(edit_state.fld_val_buf.value, lite_powerlink_ovr, lite_cutler_ovr,
                    Indexed_row());
}

void Set_light_panel_name(int) {
  const int32_t o = O();
  if (o < 1 || o >= DIM_CLIST) return;
  const int32_t bp = Db_getval(list_mmi_bp, o + 1);
  if (bp >= 1) Gl_puts(edit_state.fld_val_buf.text, octl_name, IDX_BPINDEX, bp);
}

void Set_num_lite_scheds(int) {
  if (edit_state.fld_val_buf.value != 0) {
    Put_mmi_fld(0);
    return;
  }
  Raise_refresh(4);  // 0 is refused: the old count is drawn again
}

// The chosen board-point index into the field's bnum parameter; on a
// generic device's line, for the listed parameter's slot first (as the
// point-name getter reads it).
void Save_index(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f || f->bnum <= 0) return;
  if (f->bnum == octl_generic_value)
    edit_state.cur_dim[DK_GPARM] = Db_getval(octl_generic_num_param_list, O());
  Gl_putval(edit_state.fld_val_buf.value, f->bnum, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}

void Save_user_index(int) {
  const int32_t o = O();
  if (o >= 1 && o <= USER_INPUTS) Gl_putval(edit_state.fld_val_buf.value, mis_ucs_bp_index, o);
  Raise_refresh(4);
}
