// Put functions of the imported and monitor points of generic devices, the
// lighting panel type, the interface modules' rescan channels and lost
// packet counts, the display's colour theme and the field jumps to the
// imported sensor inputs and the lost-packet statistics.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gateway_rows.h"
#include "slib/phrase.h"

namespace {

constexpr int32_t SENSOR_TYPES = 110804;  // 11-0804, a screen without a page source

// The sensor type of a type list choice.
int32_t Sensor_type(int32_t choice) {
  switch (choice) {
    case 1: return 1;
    case 2: return 6;
    case 3: return 25;
    case 4: return 29;
    default: return 24;
  }
}

}  // namespace

void Put_gn_bp_type(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int32_t v = edit_state.fld_val_buf.value, n = edit_state.cur_dim[DK_OCTL], r = Fld_row();
  if (screen == SCR_11_0802)
    Gl_putval(Sensor_type(v), anlg_value_type, IDX_BPINDEX, Db_getval(octl_generic_si_bdpt, n, r));
  else if (screen == SCR_11_0803)
    Gl_putval(v, digi_value_type, IDX_BPINDEX, Db_getval(octl_generic_oi_bdpt, n, r));
  else if (screen == SENSOR_TYPES) Gl_putval(Sensor_type(v), f->pnum, IDX_BPINDEX, 0);
}

void Set_color_theme(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  Gl_putval(v, syst_use_alt_colors);
  Select_color_tables(v);
  Raise_refresh(5);
}

namespace {

constexpr int32_t MONITOR_POINTS = 10;
constexpr int32_t MONITOR_BOARD = 11, SI_FIRST_POINT = 16, BOARD_SHIFT = 8;
constexpr int32_t MONITOR_SI_TYPE = 1, MONITOR_OI_TYPE = 11;

int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Listed(int32_t r) { return Db_getval(list_mmi_bp, r + 1); }

// A monitor input of row o: the sensor input on row 1, on/off inputs below.
struct monitor_rec {
  bool si;
  int32_t bp, node, p;  // node: the generic node at its address (0 none); p: its point there
};
monitor_rec Monitor(int o) {
  monitor_rec m{o == 1, Listed(o), 0, 0};
  const int32_t code =
      Db_getval(m.si ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, IDX_BPINDEX, m.bp);
  bp_addr a{};
  if (!m.bp || !Db_bp_from_code(&a, m.si ? PT_SI : PT_OI, code)) return m;
  m.p = m.si ? a.point - SI_FIRST_POINT : a.point;
  if (a.board == MONITOR_BOARD) m.p += BOARD_SHIFT;
  bp_addr g{};
  if (Db_bp_from_node(&g, PT_GN, a.node)) m.node = g.bpidx;
  return m;
}
int32_t Monitor_alloc(const monitor_rec& m) {
  return m.si ? octl_monitor_si_bdpt_alloc : octl_monitor_oi_bdpt_alloc;
}
bool Has_slot(const monitor_rec& m) { return m.node && m.p >= 1 && m.p <= MONITOR_POINTS; }

// The node of the HVAC unit of the context, 0 none.
int32_t Hvac_node() { return Db_getval(hvgn_addr, IDX_CTX, edit_state.cur_dim); }

void Put_import_name(int32_t bdpt, int32_t name) {
  const int32_t n = Hvac_node();
  if (!n) return;
  const int32_t bp = Db_getval(bdpt, n, Fld_row());
  if (bp) Gl_puts(edit_state.fld_val_buf.text, name, IDX_BPINDEX, bp);
}

}  // namespace

void Create_generic_bdpt(int) { Save_and_force(0); }

void Put_si_import_point_name(int) { Put_import_name(octl_generic_si_bdpt, anlg_name); }
void Put_oi_import_point_name(int) { Put_import_name(octl_generic_oi_bdpt, digi_name); }

void Set_monitor_bdpt(int) {
  const monitor_rec m = Monitor(Fld_o());
  if (Has_slot(m)) Gl_putval(0, Monitor_alloc(m), m.node, m.p);
  Put_bp_fld(0);
  Raise_refresh(5);
}

void Set_monitor_gparm_point(int) {
  const int o = Fld_o();
  if (o < 1 || o > 4) return;
  const monitor_rec m = Monitor(o);
  if (!Has_slot(m)) return;
  Gl_putval(edit_state.fld_val_buf.value, Monitor_alloc(m), m.node, m.p);
  if (m.si) Gl_putval(MONITOR_SI_TYPE, anlg_value_type, IDX_BPINDEX, m.bp);
  else Gl_putval(MONITOR_OI_TYPE, digi_value_type, IDX_BPINDEX, m.bp);
}

void Save_light_panel_type(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t panel = Listed(f->o), v = edit_state.fld_val_buf.value;
  const int32_t old = Db_getval(f->pnum, IDX_CTX_NTH, edit_state.cur_dim, panel);
  if (old == v) return;
  Gl_putval(v, f->pnum, IDX_CTX_NTH, edit_state.cur_dim, panel);
  const parm_def* ch = Db_parm_def(lite_ch_addr);
  if ((old == 0) != (v == 0) && ch && ch->ptype == PT_CH) {
    // The panel's channel point leaves its address: the new kind of panel
    // is wired anew.
    const int32_t channels = dim_defs[DK_CH].bound;
    for (int32_t i = 1; i <= channels; i++) {
      const int32_t bp = Db_getval(lite_ch_addr, i);
      if (bp != panel) continue;
      if (bp) Gl_putval(0, bptype_defs[Pt_row(PT_CH)].pnum[0], IDX_BPINDEX, bp);
      break;
    }
  }
  Raise_refresh(4);
}

void Clear_PI_device_lost_stats(int) {
  const int32_t nodes = dim_defs[DK_OCTL].bound;
  for (int32_t i = 1; i <= nodes; i++) {
    Gl_putval(0, rscn_ip_udp_lost, i, 1);
    Gl_putval(0, rscn_ip_udp_lost, i, 2);
  }
}

void Set_Ombra200_rscn_chan_select(int) {
  const int o = Fld_o();
  if (o < 1 || o > Db_getval(list_count)) return;
  Db_putval(Gw_row_chosen(o) ? 0 : 1, list_arg2, o);
  Raise_refresh(3);
}

void Set_CLKOUT(int) {}
void Show_usb_dlg(int) {}

namespace {

// The condition a device setup screen's device must meet before its field
// leads to the imported sensor inputs; 0 leaves the field alone, -1 always.
int Device_check(int32_t screen) {
  switch (screen) {
    case SCR_01_1070:
    case SCR_01_1203: return VIF_Have_a_valid_evap_addr;
    case SCR_01_1202: return VIF_Have_a_valid_pack_addr;
    case SCR_02_1061:
    case SCR_02_1070:
    case SCR_02_1071:
    case SCR_02_1080: return VIF_Have_a_valid_hvac_addr;
    case SCR_12_0502: return VIF_Have_a_valid_gn_meter_addr;
    default: break;
  }
  const int32_t group = screen / 10000;
  return group == 1 || group == 2 || group == 12 ? 0 : -1;
}

}  // namespace

void Set_generic_bdpt_screen(int) {
  const int check = Device_check(Screen_number(edit_state.current_screen));
  if (check < 0 || (check > 0 && Condition_holds(check))) Set_fld_enter(SCR_11_0802);
}

// The statistics are a service page: only behind the open back door.
void Goto_PI_device_lost_stats(int) {
  if (screen_state.back_door_open) Set_fld_enter(SCR_08_0257);
}

// Switching the outdoor temperature takes a rescan before the unit acts on it.
void set_rescan_required_msg(int) {
  Show_messagebox(-1, Close_box_on_digit, Get_phrase(MPH_Rescan_must_be_performed_to_ETC), "");
  Put_mmi_fld(0);
}
