// The communication status lists: the field nodes, the modules of remote
// I/O controllers, the controllers whose points other units send and the
// calculated points, by kind for the communication-alarm screens, filtered
// by the status setting for the communication status screen, and the
// points received from other units.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "slib/node_link.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int DEV_POINTS = 28;
constexpr int NODE_LIST_TIMEOUT = 180;
constexpr int VIEW_ALL = 0, VIEW_ONLINE = 1, VIEW_OFFLINE = 2, VIEW_RCO = 3, VIEW_CTL = 4,
              VIEW_CALC = 5, VIEW_FIRST_TYPE = 6;
constexpr int INIT_VIEW_VERSION = 2;

int Highest_address(point_type type) { return type == PT_GN ? DIM_NADDR : DIM_RCOND; }

int32_t Count(int plane, point_type type, int a) {
  return Db_getval(dbsy_point_count, plane, Pt_row(type) + 1, a);
}
int32_t Module_count(int plane, int m, int a) {
  return Db_getval(dbsy_point_count_mod, plane, m, a);
}

// ---- Version reads and the pending initialisation ----------------------

constexpr uint8_t VERSION_POINT = 0xA4;
constexpr uint16_t VERSION_REREAD = 10;
constexpr uint8_t NO_MULTI_NODE = 255;

// The board point of node a of a type, 0 without one.
int32_t Node_bp(point_type type, int a) { return Db_getval(bptype_defs[Pt_row(type)].pnum[4], a); }

bool Version_missing(point_type type, int a) {
  const int32_t bp = Node_bp(type, a);
  if (bp <= 0 || bp > DIM_OCTL) return false;
  char text[32] = "";
  Db_gets(text, octl_mirex_rtc_version, bp);
  return text[0] == 0;
}

bool Known_and_online(point_type type, int a) {
  return Db_getval(ndb_node_to_idx, Pt_row(type) + 1, a) != 0xFF &&
         Db_getval(dbsy_node_status, Pt_row(type) + 1, a) != 0;
}

// Asks the case controller at a for its version through row 1 of the
// evaporator list; false when no case position names it.
bool Ask_case_version(int a) {
  const int32_t bp = Node_bp(PT_ZMX, a);
  for (int g = 1; g <= DIM_SG; ++g)
    for (int c = 1; c <= DIM_CT; ++c)
      for (int k = 1; k <= DIM_CA; ++k) {
        if (Db_getval(rfzmx_addr, g, c, k) != bp) continue;
        screen_state.lists.evap_list[1] = {Pt_row(PT_ZMX), static_cast<uint8_t>(g),
                                           static_cast<uint8_t>(c), static_cast<uint8_t>(k), 0};
        if (screen_state.lists.evap_num < 2) {
          screen_state.lists.evap_list[2].type = EVAP_END;
          screen_state.lists.evap_num = 2;
        }
        screen_state.lists.current_evaporator = 1;
        return Request_case_data(&VERSION_POINT, 1) != 0;
      }
  return false;
}

bool Ask_rooftop_version(int a) {
  const int32_t bp = Node_bp(PT_RT, a);
  for (int h = 1; h <= DIM_AH; ++h) {
    if (Db_getval(rtc_addr, h) != bp) continue;
    edit_state.cur_dim[DK_AH] = h;
    return Request_node_upload(PT_RT, &VERSION_POINT, 1) != 0;
  }
  return false;
}

// One node whose version text is still empty is asked for it; the answer's
// re-read runs the screen's enter function again for the next one. Asking
// one at a time keeps the screen task's single request answerable.
void Ask_one_missing_version() {
  for (point_type type : {PT_ZMX, PT_RT})
    for (int a = 1; a <= DIM_RCOND; ++a) {
      if (Count(1, type, a) == 0 || !Version_missing(type, a) || !Known_and_online(type, a))
        continue;
      if (type == PT_ZMX ? Ask_case_version(a) : Ask_rooftop_version(a)) {
        node_reply_state.mmi_node_request.reread = VERSION_REREAD;
        return;
      }
    }
}

// Steps of the status screen's build that do not depend on the view: the
// version texts cleared or asked for, and a pending initialisation started.
// False when an initialisation over all rooftop units was started.
bool Versions_and_pending_init() {
  if (screen_state.mirex_rtc_version_clear) {
    for (int n = 1; n <= DIM_OCTL; ++n) Gl_puts("", octl_mirex_rtc_version, n);
    screen_state.mirex_rtc_version_clear = 0;
  }
  if (Db_getval(syst_init_stat_display) == INIT_VIEW_VERSION) Ask_one_missing_version();
  const uint8_t pending = screen_state.multi_node_init;
  screen_state.multi_node_init = NO_MULTI_NODE;
  if (pending != Pt_row(PT_RT)) return true;
  Gl_putval(1, wkrt_clear_eeprom);
  Init_octl_node(PT_RT, INIT_ALL_NODES);
  return false;
}

// Appends a row; past the table's 255 rows the walk goes on and lists
// nothing more (logged once a build).
struct row_sink {
  bool full = false;
  bool Add(point_type type, int a, int b, int c) {
    auto& l = screen_state.lists;
    if (l.bdpt_list_len >= BDPT_LIST_MAX) {
      if (!full) Log_list_cut("communication status list", BDPT_LIST_MAX);
      full = true;
      return false;
    }
    bdpt_row& r = l.bdpt_list[l.bdpt_list_len++];
    r = bdpt_row{};
    r.node_type = static_cast<uint8_t>(Pt_row(type));
    r.idx1 = static_cast<uint8_t>(a);
    r.idx2 = static_cast<uint8_t>(b);
    r.idx3 = static_cast<uint8_t>(c);
    return true;
  }
};

void Empty_list(int per_page) {
  screen_state.flds_per_page = per_page;
  screen_state.lists.bdpt_list_len = 0;
}

// Which objects a walk keeps: every one, the online ones or the offline ones.
enum keep { KEEP_ALL, KEEP_ONLINE, KEEP_OFFLINE };

bool Keeps(keep k, bool online) { return k == KEEP_ALL || (k == KEEP_ONLINE) == online; }

void Walk_rco(row_sink& s, keep k) {
  const int plane = k == KEEP_OFFLINE ? 2 : 1;
  for (int a = 1; a <= DIM_RCOND; ++a) {
    if (Count(plane, PT_RCO, a) == 0) continue;
    for (int m = 1; m <= DIM_RCOMD; ++m) {
      if (Module_count(1, m, a) == 0) continue;
      if (Keeps(k, Db_getval(dbsy_node_status_rco, a, m) != 0)) s.Add(PT_RCO, a, m, 0);
    }
  }
}

void Walk_controllers(row_sink& s, keep k) {
  const int plane = k == KEEP_OFFLINE ? 2 : 1;
  for (int a = 1; a <= DIM_NADDR; ++a) {
    if (Count(plane, PT_CTL, a) == 0) continue;
    const bool online = Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, a) != 0;
    if (Keeps(k, online)) s.Add(PT_CTL, a, 10, 0);
  }
}

void Walk_type(row_sink& s, point_type type, int highest, keep k) {
  const int plane = k == KEEP_OFFLINE ? 2 : 1;
  for (int a = 1; a <= highest; ++a) {
    if (Count(plane, type, a) == 0) continue;
    if (Keeps(k, Db_getval(dbsy_node_status, Pt_row(type) + 1, a) != 0)) s.Add(type, a, 0, 0);
  }
}

void Walk_calc(row_sink& s, keep k) {
  for (int p = 1; p <= DIM_CALPT; ++p) {
    const int32_t t = Db_getval(dbsy_cal_node_type, p);
    if (t == 0xFF) continue;
    if (Keeps(k, Db_getval(dbsy_point_status_cal, p) != 0)) s.Add(Pt_of_row(t), 0, 0, p);
  }
}

void Walk_everything(row_sink& s, keep k) {
  Walk_rco(s, k);
  Walk_controllers(s, k);
  for (int t = 0; t <= Pt_row(PT_GN); ++t)
    Walk_type(s, Pt_of_row(t), Highest_address(Pt_of_row(t)), k);
  Walk_calc(s, k);
}

// Whether the point of board-point index b is received by broadcast.
bool Received(bool analog, int32_t b) {
  if (b <= 0) return false;
  return Db_getval(analog ? anlg_bcast : digi_bcast, IDX_BPINDEX, b) == 2;
}

void Received_module_points(row_sink& s, point_type type, int a, int m, int32_t map, int mi) {
  for (int p = 1; p <= DEV_POINTS; ++p) {
    const int32_t b = Db_getval(map, a, mi, p);
    if (b <= 0) continue;
    // A sensor input of this node is analog; any other point is digital.
    bp_addr r{};
    const bool analog = Db_bp_from_bpidx(&r, PT_SI, b) && r.node == a;
    if (Received(analog, b)) s.Add(type, a, m, p);
  }
}

}  // namespace

void Build_comm_status_list(point_type t) {
  Empty_list(8);
  row_sink s;
  switch (t) {
    case PT_RCO: return Walk_rco(s, KEEP_ALL);
    case PT_CTL: return Walk_controllers(s, KEEP_ALL);
    case PT_CAL: return Walk_calc(s, KEEP_ALL);
    default:
      if (t > PT_GN) return;
      Walk_type(s, t, Highest_address(t), KEEP_ALL);
      if (t == PT_LP) Walk_type(s, PT_CH, DIM_RCOND, KEEP_ALL);
      return;
  }
}

void Init_OI_comm_status(int) { Build_comm_status_list(PT_OI); }
void Init_RO_comm_status(int) { Build_comm_status_list(PT_RO); }
void Init_SI_comm_status(int) { Build_comm_status_list(PT_SI); }
void Init_VO_comm_status(int) { Build_comm_status_list(PT_VO); }
void Init_16_comm_status(int) { Build_comm_status_list(PT_ZMX); }
void Init_RT_comm_status(int) { Build_comm_status_list(PT_RT); }
void Init_EM_comm_status(int) { Build_comm_status_list(PT_EM); }
void Init_SQD_comm_status(int) { Build_comm_status_list(PT_LP); }
void Init_HV_comm_status(int) { Build_comm_status_list(PT_HV); }
void Init_CM_comm_status(int) { Build_comm_status_list(PT_CM); }
void Init_DM_comm_status(int) { Build_comm_status_list(PT_DM); }
void Init_DC_comm_status(int) { Build_comm_status_list(PT_DC); }
void Init_CR_comm_status(int) { Build_comm_status_list(PT_CR); }
void Init_GN_comm_status(int) { Build_comm_status_list(PT_GN); }
void Init_RCO_comm_status(int) { Build_comm_status_list(PT_RCO); }
void Init_cal_comm_status(int) { Build_comm_status_list(PT_CAL); }

void Init_comm_offline(int) {
  Empty_list(15);
  row_sink s;
  const int32_t view = Db_getval(syst_node_stat_display);
  switch (view) {
    case VIEW_ALL: Walk_everything(s, KEEP_ALL); break;
    case VIEW_ONLINE: Walk_everything(s, KEEP_ONLINE); break;
    case VIEW_OFFLINE: Walk_everything(s, KEEP_OFFLINE); break;
    case VIEW_RCO: Walk_rco(s, KEEP_ALL); break;
    case VIEW_CTL: Walk_controllers(s, KEEP_ALL); break;
    case VIEW_CALC: Walk_calc(s, KEEP_ALL); break;
    default:
      if (view >= VIEW_FIRST_TYPE && view - VIEW_FIRST_TYPE <= Pt_row(PT_GN)) {
        const point_type t = Pt_of_row(view - VIEW_FIRST_TYPE);
        Walk_type(s, t, Highest_address(t), KEEP_ALL);
      }
      break;
  }
  if (!Versions_and_pending_init()) return;
  if (unit_type != JX) return;
  // A remote window shows the unit's versions or statuses: the status
  // fields read the version list in the version view.
  const int32_t pnum = Db_getval(syst_init_stat_display) == INIT_VIEW_VERSION ? 999 : 0;
  for (int i = 0; i < Num_v_flds(); ++i) {
    v_fld& f = edit_state.v_flds[i];
    if (f.gef == GEF_Get_node_comm_status && f.o != 0) f.pnum = static_cast<uint16_t>(pnum);
  }
  if (screen_state.previous_screen == edit_state.current_screen) return;
  const uint16_t parms[4] = {
      static_cast<uint16_t>(ndb_id_string), static_cast<uint16_t>(ndb_generic_model_id),
      static_cast<uint16_t>(ndb_generic_model_version), static_cast<uint16_t>(ndb_node_to_idx)};
  uint8_t body[sizeof parms];
  std::memcpy(body, parms, sizeof body);  // host order: the link swaps by function code
  Request_unit_list(body, sizeof body, this_QX_addr, NODE_LIST_TIMEOUT);
}

void Init_receive_point_comm_status(int) {
  Empty_list(8);
  row_sink s;
  for (int a = 1; a <= DIM_RCOND && !s.full; ++a) {
    if (Count(1, PT_RCO, a) == Count(2, PT_RCO, a)) continue;
    for (int m = 1; m <= DIM_RCOMD && !s.full; ++m) {
      const int32_t c1 = Module_count(1, m, a), c2 = Module_count(2, m, a);
      if (c1 == 0 || c2 == 0 || c1 == c2) continue;
      Received_module_points(s, PT_RCO, a, m, dbsy_rco_bp_index, m);
    }
  }
  for (int a = 1; a <= DIM_NADDR && !s.full; ++a) {
    if (Count(1, PT_CTL, a) == Count(2, PT_CTL, a)) continue;
    for (int m = 10; m <= 11 && !s.full; ++m)
      Received_module_points(s, PT_CTL, a, m, dbsy_ctl_bp_index, m - 9);
  }
  struct board_kind {
    point_type type;
    int32_t map;
    bool analog;
  };
  static const board_kind boards[] = {{PT_RO, dbsy_digi_ro_bp_index, false},
                                      {PT_SI, dbsy_anlg_si_bp_index, true},
                                      {PT_OI, dbsy_digi_oi_bp_index, false}};
  for (const board_kind& k : boards) {
    for (int a = 1; a <= DIM_RCOND && !s.full; ++a) {
      if (Count(1, k.type, a) == Count(2, k.type, a)) continue;
      for (int p = 1; p <= 8 && !s.full; ++p)
        if (Received(k.analog, Db_getval(k.map, a, p)) && !s.Add(k.type, a, 0, p)) break;
    }
  }
  for (int p = 1; p <= DIM_CALPT && !s.full; ++p) {
    const int32_t t = Db_getval(dbsy_cal_node_type, p);
    if (t == 0xFF) continue;
    if (Received(Pt_of_row(t) == PT_SI, Db_getval(dbsy_cal_bp_index, p)))
      s.Add(Pt_of_row(t), 0, 0, p);
  }
}
