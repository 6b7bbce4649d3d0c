// Enter functions of the alarm screens: the alarm menus, the alarm log and
// its monitoring view, the network alarm list, the alarm editors and their
// evaporator list, and the action matrix.
#include <algorithm>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_config_list.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int VIEW_ACKED = 254, VIEW_CLEARED = 255;
constexpr int NETWORK_LIST_TIMEOUT = 180;  // seconds of the screen task's timer

int Shown() { return Screen_number(edit_state.current_screen); }

void Install_log_refresh() {
  if (!edit_state.dialog_screen) screen_state.refresh_callback = Close_log_box_refresh;
}

// Whether log position p (0..99) is a monitoring row of the circuit in view.
bool Monitoring_row(int p, int32_t view) {
  const int e = p + 1;
  switch (Db_getval(alog_lookup, e)) {
    case 38:
    case 39:
    case 172:
    case 173:
    case 174:
    case 175: break;
    default: return false;
  }
  if (Db_getval(alog_arg1, e) != edit_state.cur_dim[DK_SG] ||
      Db_getval(alog_arg2, e) != edit_state.cur_dim[DK_CT])
    return false;
  const bool active = Db_getval(alog_status, e) != 0;
  if (view == VIEW_CLEARED) return Db_getval(alog_secs_cleared, e) != 0 && !active;
  const bool acked = Db_getval(alog_acknowledge, e) != 0;
  return view == VIEW_ACKED ? active && acked : active && !acked;
}

// One row of the evaporator list; false when the list is full.
bool Add_evap_row(int32_t a1, int32_t a2, int32_t a3, int32_t type, int32_t point) {
  const int32_t n = Db_getval(list_count) + 1;
  if (n > DIM_CLIST) return false;
  Gl_putval(a1, list_arg1, n);
  Gl_putval(a2, list_arg2, n);
  Gl_putval(a3, list_arg3, n);
  Gl_putval(type, list_type, n);
  Gl_putval(point, list_bpindex, n);
  Gl_putval(n, list_count);
  return true;
}

}  // namespace

void Close_log_box_refresh() { Raise_refresh(4); }

void Alarm_menu_init(int) { Gl_putval(0, list_dim1); }

void Reset_list_fields(int) { Db_init_prefix("list_"); }

void Alarm_log_init(int) {
  Call_enter_func(ENF_Set_per_page_to_4);
  Install_log_refresh();
}

void Alarm_log_init_mntr(int) {
  Call_enter_func(ENF_Set_per_page_to_4);
  Gl_putval(0, list_count);
  const int32_t view = Db_getval(list_dim1);
  const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
  int p = static_cast<int>(Db_getval(alog_cursor)) - 1;
  if (p < 0) p += DIM_ALRMS;
  if (p >= DIM_ALRMS) p = DIM_ALRMS - 1;
  int32_t rows = 0;
  for (int32_t k = 0; k < n; ++k, p = p == 0 ? DIM_ALRMS - 1 : p - 1) {
    if (!Monitoring_row(p, view)) continue;
    ++rows;
    Gl_putval(p, list_pnum, rows);
  }
  Gl_putval(rows, list_count);
  Install_log_refresh();
}

void Network_alarm_log_init(int) {
  Call_enter_func(ENF_Set_per_page_to_4);
  // The unit's own list is local; a remote window asks the unit for it once
  // per visit, not on every rebuild.
  if (unit_type != JX || screen_state.previous_screen == edit_state.current_screen) return;
  const uint16_t parms[3] = {static_cast<uint16_t>(alog_network_index),
                             static_cast<uint16_t>(alog_network_count),
                             static_cast<uint16_t>(alog_network_data)};
  uint8_t body[sizeof parms];
  std::memcpy(body, parms, sizeof body);  // host order: the link swaps by function code
  Request_unit_list(body, sizeof body, this_QX_addr, NETWORK_LIST_TIMEOUT);
}

void Alarm_cfg_init(int) {
  int32_t* ctx = edit_state.cur_dim;
  const int screen = Shown();
  struct evap_cfg {
    int screen, klass, type;
    int32_t addr;
  };
  // The unit's own circuit (01-1051) is named by its first case sensor and
  // carries its rack, as on the alarm editors of the alarm menus.
  static const evap_cfg evaps[] = {{SCR_01_1086, 20, 4, rfdm_addr},
                                   {SCR_01_1096, 22, 5, rfdc_addr},
                                   {SCR_01_1051, 9, 0, rfct_case_temp}};
  for (const evap_cfg& e : evaps) {
    if (screen != e.screen) continue;
    Gl_putval(e.klass, list_class);
    Gl_putval(e.type, list_type, 1);
    const int32_t a = Db_getval(e.addr, ctx[DK_SG], ctx[DK_CT], 1);
    Gl_putval(a, list_bpindex, 1);
    Gl_putval(e.type == 0 ? ctx[DK_RK] : a, list_dim1);
  }
  Build_device_alarm_list(ctx);
  int per_page = 5;
  if (Db_getval(list_class) == 12) per_page = 8;
  else if (screen == SCR_04_1100 || screen == SCR_04_1111 || screen == SCR_06_0805) per_page = 4;
  screen_state.flds_per_page = per_page;
}

void Alarm_evap_list_init(int) {
  Call_enter_func(ENF_Set_per_page_to_16);
  Gl_putval(0, list_count);
  const int32_t rack = edit_state.cur_dim[DK_RK];
  const int groups = std::min<int32_t>(Db_getval(refr_num_of_sctn_grps_per_rack, rack), 5);
  for (int g = 1; g <= groups; ++g) {
    const int32_t sg = Db_getval(refr_sctn_grp_index, rack, g);
    if (sg < 1) continue;
    const int circuits = Db_getval(rfct_num_of_circuits, sg);
    for (int c = 1; c <= circuits; ++c) {
      const int32_t type = Db_getval(rfct_type, sg, c);
      bool room = true;
      switch (type) {
        case 0: {
          const int n = Db_getval(rfct_num_of_sensors_per_circ, sg, c);
          for (int s = 1; s <= n && room; ++s)
            room = Add_evap_row(sg, c, s, 0, Db_getval(rfct_case_temp, sg, c, s));
          break;
        }
        case 2: {
          if (Db_getval(rfzmx_type, sg, c) == 2) break;
          const int n = Db_getval(rfzmx_num_of_mirexas_in_circ, sg, c);
          for (int k = 1; k <= n && room; ++k)
            room = Add_evap_row(sg, c, k, 2, Db_getval(rfzmx_addr, sg, c, k));
          break;
        }
        case 3:
        case 4:
        case 5:
        case 6: break;
        default: {
          const int32_t sc = Db_getval(rfct_subc_index, sg, c);
          room = Add_evap_row(sc, 0, 0, type, Db_getval(rfsc_temp, sc));
          break;
        }
      }
      if (!room) {
        Log_list_cut("evaporator alarm list", DIM_CLIST);
        return;
      }
    }
  }
}

void Alarm_cfg_hvac_menu_init(int) { Call_enter_func(ENF_Set_per_page_to_16); }

void Init_OVEX_Velkorcircuit_alarm_cfg(int) {
  Gl_putval(9, list_class);
  Build_device_alarm_list(edit_state.cur_dim);
}

// The dial-out destinations (items 13..20) stop on time, acknowledgement or
// clearing only: their repeat rules are taken out of the choice.
void Init_alarm_action(int) {
  for (int i = 0; i < Num_v_flds(); ++i) {
    v_fld& f = edit_state.v_flds[i];
    if (f.token == TKN_LIST && f.phrase == LIS_ALARM_STOP_RULES && f.o >= 13 && f.o <= 20)
      f.phrase = LIS_ALARM_STOP_RULES_DIAL;
  }
}

void Init_alrm_action_scrn(int) { Gl_putval(0, acfg_action_show_what, 1); }

void Init_alarm_sched_scrn(int) {
  if (screen_state.page_num != 0) edit_state.scr_hdr.next_page = 0;
}

void Set_ALMNT(int) { edit_state.cur_dim[DK_ALMNT] = edit_state.cur_dim[DK_PN] - 3; }
