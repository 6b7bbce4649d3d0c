// Values of the lighting-zone and leak-detector screens: control sensors,
// panel names, dimmers and their limits, timed-on countdowns, the leak
// detectors' error inputs and shunt relays.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "control/base/countdown.h"
#include "control/lite/lite_ctx.h"
#include "slib/phrase.h"

namespace {

// Each getter here fills the field being drawn, taking its zone, dimmer or detector from
// edit_state.cur_dim, its row from Fld_o() and, where one getter serves several fields, its
// parameter from the field's own definition. It reads the database, or the lighting task's
// countdowns, and leaves a number, a text or both in the field buffer. Where both are set, the
// number goes in first and the text after it.
constexpr int T_PANEL = 7;
constexpr int32_t STATUS_TIMED_ON = 9, STATUS_COUNT_1 = 4, STATUS_COUNT_2 = 14;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
// Reads the parameter the field itself is bound to, which lets one getter serve several fields;
// without a current field the result is 0.
int32_t Own() {
  const v_fld* f = edit_state.global_v_fld;
  return f ? Ctx(f->pnum) : 0;
}
// Rows count from 0 and list elements from 1, so row 0 reads element 1; a negative row gives 0
// without a read.
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }
int32_t Zone() { return edit_state.cur_dim[DK_LZ]; }
int32_t Leak() { return edit_state.cur_dim[DK_LEAK]; }

// The number stays the field's value (an edit types a number); the name is
// what shows.
void Name_or_none(int32_t a, int32_t name_pnum, int32_t map) {
  Set_fld_int(a, true);
  if (a == 0) {
    Set_fld_text(Get_phrase(FPH_None));
    return;
  }
  char t[48] = "";
  // With a map, a is an element of that map and the name is read through it; with map 0, a indexes
  // the name parameter directly.
  if (map) Db_gets(t, name_pnum, map, a);
  else Db_gets(t, name_pnum, a);
  Set_fld_text(t);
}

// Seconds left of a countdown of the lighting task; 0 when stopped.
int32_t Left(uint32_t t) { return t == CD_STOPPED ? 0 : static_cast<int32_t>(t); }

}  // namespace

void Get_zone_control_sensor(int) {
  // Choices 0 to 2 are fixed phrases and the shared photocells follow them, so choice 3 names
  // lite_shared_photo element 1.
  const int32_t a = Own();
  Set_fld_int(a, true);
  char t[48] = "";
  if (a == 0) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Min));
  else if (a == 1) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Max));
  else if (a == 2) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Average));
  else Db_gets(t, anlg_name, lite_shared_photo, a - 2);
  Set_fld_text(t);
}

void Get_light_panel_name(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int32_t screen = Screen_number(edit_state.current_screen);
  char t[48] = "";
  // On these three screens the panel is already in the context and the first list row tells only
  // its kind; on the others each row names its own panel by board-point index.
  if (screen == SCR_09_0431 || screen == SCR_03_0205 || screen == SCR_03_0313) {
    const int32_t kind =
        screen == SCR_09_0431 ? List_elem(list_nodetype, 0) : List_elem(list_arg2, 0);
    Db_gets(t, octl_name, kind == T_PANEL ? lite_panel_addr : lite_ch_addr, IDX_CTX,
            edit_state.cur_dim);
  } else {
    Db_gets(t, octl_name, IDX_BPINDEX, List_elem(list_mmi_bp, Fld_o()));
  }
  Set_fld_text(t);
}

void Get_light_control_status(int) {
  const int32_t z = Zone(), type = Db_getval(lite_zone_type, z);
  const int o = Fld_o();
  // Zone types 0 and 2 show the control point of row o; the other types show the current value of
  // the zone's relay o.
  Set_fld_int(type != 0 && type != 2 ? Db_getval(digi_current_value, lite_zone_relays, z, o)
                                     : Db_getval(lite_control_point, z, o),
              true);
}

void Get_override_dimmer(int) { Name_or_none(Own(), anlg_name, lite_dimmer); }
void Get_circuit_leak(int) { Name_or_none(Own(), glob_leak_name, 0); }

// The dimmer's output limit in volts: reversed for sensor type 62, 0..5 V for 63.
void Get_dimmer_limit(int) {
  const int o = Fld_o();
  const int32_t p = o == 2   ? lite_dimr_max_out_in_nsb
                    : o == 1 ? lite_dimmer_max_output
                             : lite_dimmer_min_output;
  const float c = Ctx(p) / 100.0f;
  const int32_t t = Db_getval(anlg_value_type, lite_dimmer, IDX_CTX, edit_state.cur_dim);
  // c is the limit as a fraction: a stored 75 gives 2.5 V for type 62, 3.75 V for type 63 and 7.5
  // V otherwise.
  const float v = t == 62 ? 10 - 10 * c : t == 63 ? 5 * c : 10 * c;
  Set_fld_float(&edit_state.fld_val_buf, v);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%0.1f", v);
}

void Get_lighting_timeout(int) {
  const int32_t z = Zone(), s = Db_getval(lite_zone_status, z);
  int32_t t = 0;
  if (s == STATUS_TIMED_ON) {
    t = Db_getval(lite_timed_on_stop, z) - Db_getval(syst_current_tot_sec);
  } else if ((s == STATUS_COUNT_1 || s == STATUS_COUNT_2) && z >= 1 && z <= DIM_LZ) {
    // The zone number indexes the task's array directly, so the range check above must stay;
    // status 4 takes countdown 0 and status 14 countdown 1.
    t = Left(lite_ctx.lite_zone_timers[z].zone[s == STATUS_COUNT_1 ? 0 : 1]);
  }
  // A stop time already passed would give a negative remainder, so it shows as 00:00:00, as do
  // statuses without a timer.
  if (t < 0) t = 0;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
}

void Get_light_panel_type(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  Set_fld_int(Db_getval(f->pnum, IDX_CTX_NTH, edit_state.cur_dim, List_elem(list_mmi_bp, Fld_o())),
              true);
}

void Get_leak_error_name(int) {
  char t[48] = "";
  Db_gets(t, digi_name, glob_leak_sys_error, Leak());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_shunt_relay_status(int) {
  // Rows count from 0 and relays from 1, hence the added 1.
  Set_fld_int(Db_getval(digi_current_value, glob_leak_shunt_relay, Leak(), Fld_o() + 1), true);
}

void Get_leak_relay_name(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  char t[48] = "";
  // The field's own parameter serves as the map to the relay, so the same getter can name relays
  // held in different parameters.
  Db_gets(t, digi_name, f->pnum, Leak(), Fld_o() + 1);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}
