// Values of the evaporator and pack overview grids, the detail grids of
// generic devices and the monitored circuits: cells filled on every draw,
// read requests for stale device values and the lines beside the grids.
#include "Mmi/get/gn_grids.h"
#include "Mmi/get/generic_values.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/get/gn_cells.h"
#include "Mmi/get/node_grid.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/text/list_phrases.h"
#include "alarms/alarm_queries.h"
#include "devices/gn_device.h"
#include "devices/rivo_view.h"
#include "slib/phrase.h"
#include "slib/point_types.h"

namespace {

// Fills the visible rows of the evaporator, pack and device detail grids, and the name, status and
// value fields beside them. A row function finds the node or the circuit's monitored points,
// formats the cells, partly through edit_state.fld_val_buf, and stores the group, circuit and
// evaporator or the parameter index with the row. The request functions read those stored indexes
// back, so they run after the rows are filled, and ask the devices for values past their age
// limit. Get_grid_value uses the stored parameter index to turn the selected cell into an editable
// field.
constexpr int32_t STALE_SECS = 60, REREAD_SECS = 10;
// REQUEST_EVERY counts draws, not seconds. MAX_REQ is the number of parameters in one request,
// whose buffer needs two header bytes plus two bytes for each of them.
constexpr int REQUEST_EVERY = 15, MAX_REQ = 16;
constexpr int TEXT = 44;

fld_val_rec& Buf() { return edit_state.fld_val_buf; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
int32_t O() {
  const v_fld* f = edit_state.global_v_fld;
  return f ? f->o : 0;
}
bool Pack_screen() { return Screen() == SCR_01_0285 || Screen() == SCR_01_1202; }
bool Temp_c() { return Db_getval(syst_mmiunits_temp) == UNIT_DEGC; }
int32_t Now() { return Db_getval(syst_current_tot_sec); }
// The limit itself still counts as fresh: a value stamped 1000 with an age of 60 is stale from
// 1061 on.
bool Stale(int node, int p, int32_t age) { return Gn_timestamp(node, p) + age < Now(); }

const char* Skip_blanks(const char* s) {
  while (*s == ' ') s++;
  return s;
}
void Right(char* out, size_t size, const char* t, int width) {
  snprintf(out, size, "%*s", width, t);
}
float To_display_temp(float f) { return Temp_c() ? (f - 32.0f) * 5.0f / 9.0f : f; }

// The node's name or the description of one of its evaporators.
void Node_text(char* out, size_t size, int32_t pnum, int node, int k) {
  // Cleared first, so a node outside 1 to DIM_OCTL gives an empty text, which several callers test
  // in order to try another name.
  out[0] = '\0';
  if (node < 1 || node > DIM_OCTL) return;
  char t[24] = "";
  // k picks the description of one evaporator. The name read ignores it, hence the 0 that callers
  // pass with octl_name.
  if (pnum == octl_description) Db_gets(t, octl_description, node, k);
  else Db_gets(t, octl_name, IDX_BPINDEX, node);
  snprintf(out, size, "%s", t);
}

// ---- monitored points of a circuit ---------------------------------------------
struct mon_point {
  bp_addr a;
  // online is set only for a configured point, so it has to be read together with configured.
  // mapped stays true except for a BPK_CTL point without an entry in its controller's monitor
  // table.
  bool configured, online, mapped, analog;
};

bool Point_online(const bp_addr& a) {
  if (a.kind == BPK_RCO) return Db_getval(dbsy_node_status_rco, a.node, a.board) != 0;
  if (a.kind == BPK_CAL) return true;
  if (a.kind == BPK_CTL) return Db_getval(dbsy_node_status, Pt_row(GN_PTYPE) + 1, a.node) != 0;
  // Reached only for kinds not handled above. Point types beyond PT_GN have no status looked up
  // and count as online.
  if (a.ptype <= PT_GN) return Db_getval(dbsy_node_status, Pt_row(a.ptype) + 1, a.node) != 0;
  return true;
}

mon_point Read_point(int32_t pnum, int g, int c, int e, bool analog) {
  // Starts zeroed, so an address that is not filled in counts as not configured.
  mon_point m{};
  m.analog = analog;
  // Only the case temperature exists per case; the other points belong to the whole circuit, so e
  // is ignored for them.
  if (pnum == rfct_case_temp) Db_getbpaddr(&m.a, pnum, g, c, e);
  else Db_getbpaddr(&m.a, pnum, g, c);
  m.configured = m.a.bpidx != 0 && m.a.node != 0;
  m.online = m.configured && Point_online(m.a);
  m.mapped = true;
  if (m.configured && m.a.kind == BPK_CTL) {
    bp_addr n{};
    Db_bp_from_node(&n, GN_PTYPE, m.a.node);
    // Turns board and point into a 1-based place in the controller's monitor table. On board 11,
    // analog point 9 becomes 9 - 8 = 1 and digital point 3 becomes 3 + 8 = 11.
    int k = analog ? m.a.point - (m.a.board == 11 ? 8 : 16) : m.a.point + (m.a.board == 11 ? 8 : 0);
    const int32_t map = analog ? octl_monitor_si_bdpt_alloc : octl_monitor_oi_bdpt_alloc;
    // The range tests come before the table read, so a point that falls outside places 1 to 16
    // counts as unmapped without indexing the table.
    m.mapped = n.bpidx >= 1 && k >= 1 && k <= 16 && Db_getval(map, n.bpidx, k) != 0;
  }
  return m;
}

struct mon_circuit {
  mon_point temp, clean, defr, digi;
  bool any_configured() const {
    return temp.configured || clean.configured || defr.configured || digi.configured;
  }
  bool any_offline() const {
    // configured must be tested too: an unused point has online false and would otherwise turn the
    // whole circuit offline.
    for (const mon_point* p : {&temp, &clean, &defr, &digi})
      if (p->configured && !p->online) return true;
    return false;
  }
};

mon_circuit Read_circuit(int g, int c, int e) {
  return {Read_point(rfct_case_temp, g, c, e, true), Read_point(rfct_clean_oi, g, c, 0, false),
          Read_point(rfct_mon_defr_oi, g, c, 0, false),
          Read_point(rfct_mon_digi_oi, g, c, 0, false)};
}

void Point_name(char* out, size_t size, const mon_point& m) {
  out[0] = '\0';
  if (m.configured) Db_gets(out, m.analog ? anlg_name : digi_name, IDX_BPINDEX, m.a.bpidx);
  out[size - 1] = '\0';
}

// The name of the first configured point: temperature, defrost, clean, digital.
void First_point_name(char* out, size_t size, const mon_circuit& mc) {
  out[0] = '\0';
  for (const mon_point* p : {&mc.temp, &mc.defr, &mc.clean, &mc.digi})
    if (p->configured) {
      // The first configured point ends the search even if its name is empty. Get_evap_list_grid
      // then falls back to the circuit's display name.
      Point_name(out, size, *p);
      return;
    }
}

// A digital input's value text: "Uncfg", "***" or On/Off.
void Digital_text(char* out, size_t size, const mon_point& m) {
  // Tested before online, so a point the controller does not monitor reads as unconfigured rather
  // than as lost communication.
  if (!m.configured || !m.mapped) snprintf(out, size, "%s", Get_phrase(FPH_Uncfg));
  else if (!m.online) snprintf(out, size, "%s", "***");
  else
    snprintf(out, size, "%s",
             Get_phrase(Db_getval(digi_current_value, IDX_BPINDEX, m.a.bpidx) ? FPH_On : FPH_Off));
}

int Rack_of_group(int sg) {
  for (int rk = 1; rk <= DIM_RK; rk++) {
    // A group that no rack lists gives 0. The count from the database is capped at 5 entries in
    // the loop below.
    const int n = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int i = 1; i <= n && i <= 5; i++)
      if (Db_getval(refr_sctn_grp_index, rk, i) == sg) return rk;
  }
  return 0;
}

// The node of a shown evaporator row: its section's device, or the
// circuit's first device for a multi-evaporator controller.
int Evap_node(int g, int c, int e) {
  const int n = Db_checkbp(rfgn_addr, g, c, e >= 1 ? e : 1);
  return n ? n : Db_checkbp(rfgn_addr, g, c, 1);
}

int Data_rows(const grid_rec* g) {
  // Callers use the result to index g->rows, so it is held between 0 and GRID_ROWS even when the
  // headings take more than the visible lines.
  const int n = g->visible - Grid_heading_rows(g);
  return n < 0 ? 0 : n > GRID_ROWS ? GRID_ROWS : n;
}

// Sends one read of the collected parameters to node; true when sent.
bool Send_read(uint8_t* req, int node, int count) {
  if (count == 0 || node < 1) return false;
  req[0] = 2;
  req[1] = static_cast<uint8_t>(count);
  // The length covers the two header bytes and two bytes per parameter: three parameters make 8.
  // The device is passed 0-based, hence node - 1.
  return Send_gn_request(req, 2 + 2 * count, 1, node - 1, 2) != 0;
}

void Reading_message() {
  Show_phrase_msg_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
  Set_msg_timeout(3);
}

// Every 15th call, or at once after update_rivo_now; clears both.
bool Due(int* counter) {
  // While update_rivo_now is set the counter is not advanced, because the left side of the test
  // already fails. Either way the next wait starts from 0.
  if (!update_rivo_now && ++*counter < REQUEST_EVERY) return false;
  *counter = 0;
  update_rivo_now = 0;
  return true;
}

// The overview and detail grids count separately but share update_rivo_now, so the first of them
// to call Due uses up the flag.
int overview_counter = 0, detail_counter = 0;

}  // namespace

// A value the device does not give (no node, its description not loaded,
// no such parameter) shows as none, not as "?", which reads as a value
// without its text.
constexpr const char* NO_GN_VALUE = "  --";

// For a pack, kind 0 to 4 is a display parameter, 5 the state, and other kinds the parameter
// chosen for the overview. For an evaporator controller, 21 to 24 is the state of evaporator 1 to
// 4, and other kinds are the temperature of evaporator index + 1. Parameter values go through the
// shared value buffer, which Get_multi_evap_info reads afterwards.
char* Format_gn_evap_value(char* text, size_t size, int node, int kind, int index) {
  if (!text || size == 0) return text;
  const int s = Gn_slot_of_node(node);
  if (node < 1 || index < 0) {
    snprintf(text, size, "%s", NO_GN_VALUE);
    return text;
  }
  if (s < 0) {
    snprintf(text, size, "%s", "err");
    return text;
  }
  if (!Gn_desc(s)->loaded) {
    snprintf(text, size, "%s", NO_GN_VALUE);
    return text;
  }
  int p = 0;
  // Category bit 2 marks a pack controller; the same kind number means something else on each side
  // of this test.
  if (Gn_category(s, 1) & 2) {
    if (kind >= 0 && kind <= 4) p = Gn_pack_display_parm(s, kind + 1);
    else if (kind == 5) return Format_node_grid_value(text, size, node, Gn_pack_state_parm(s) - 1);
    else p = Db_getval(octl_status_overview_val, node, 1);
  } else {
    if (kind >= 21 && kind <= 24)
      return Format_node_grid_value(text, size, node, Gn_evap_state_parm(s, kind - 20) - 1);
    p = Gn_evap_temp_parm(s, index + 1);
  }
  // Parameters are 1-based here, so 0 stands for none. The cell formatter below takes them
  // 0-based.
  if (p < 1 || p > DEV_PARMS) {
    snprintf(text, size, "%s", NO_GN_VALUE);
    return text;
  }
  const char* t = Skip_blanks(Format_generic_param_cell(node, s, p - 1, nullptr));
  snprintf(text, size, "%s", *t ? t : "err");
  return text;
}

int Current_gn_file_index() {
  const int32_t n = Screen();
  const bool pack = n == SCR_01_0285 || n == SCR_01_1202;
  // Negative when the context has no node with a slot; callers have to test that before using it
  // to reach a description.
  return Gn_slot_of_node(Gn_node_ctx(pack ? rfgn_pack : rfgn_addr));
}

void Add_stale_param(uint8_t* request, int node, int* count, int p, int max_count) {
  if (!request || !count || p == 0 || node == 0 || *count >= max_count) return;
  // Re-reading starts after REREAD_SECS, well before STALE_SECS marks a cell, so a device that
  // keeps answering should rarely show the mark.
  if (!Stale(node, p, REREAD_SECS)) return;
  // The parameter goes out high byte first: 300 as the first entry puts 1 in request[2] and 44 in
  // request[3].
  request[2 + 2 * *count] = static_cast<uint8_t>(p >> 8);
  request[3 + 2 * *count] = static_cast<uint8_t>(p);
  ++*count;
}

void Request_stale_gn_values(int32_t map) {
  grid_rec* g = Get_grid_current();
  // The grid is tested before Due, so a draw without a grid neither advances the counter nor
  // clears update_rivo_now.
  if (!g || !Due(&overview_counter)) return;
  bool sent = false;
  for (int i = 0; i < Data_rows(g); i++) {
    const grid_row_rec& r = g->rows[i];
    if (r.end) break;
    // These bytes were stored by the list functions through Set_grid_cell_colors: group, circuit
    // and evaporator, or the group and two ones for a pack.
    const int a = r.extra[0][0], b = r.extra[1][0], c = r.extra[2][0];
    const int node = map == rfgn_pack ? Db_checkbp(rfgn_pack, a) : Evap_node(a, b, c);
    const int s = Gn_slot_of_node(node);
    if (s < 0) continue;
    uint8_t req[2 + 2 * MAX_REQ] = {};
    int n = 0;
    if (map == rfgn_pack) {
      Add_stale_param(req, node, &n, Gn_pack_state_parm(s), MAX_REQ);
      Add_stale_param(req, node, &n, Gn_pack_display_parm(s, 1), MAX_REQ);
      Add_stale_param(req, node, &n, Gn_pack_state_parm(s), MAX_REQ);
    } else {
      Add_stale_param(req, node, &n, Gn_evap_temp_parm(s, c), MAX_REQ);
      Add_stale_param(req, node, &n, Gn_evap_state_parm(s, c), MAX_REQ);
    }
    // The operator does not short-circuit, so a request goes out for later rows even after one has
    // been sent. The message then appears once for all of them.
    sent |= Send_read(req, node, n);
  }
  if (sent) Reading_message();
}

void Request_stale_detail_values(int32_t map) {
  const int32_t screen = Screen();
  // These screens leave before Due, so they do not use up the shared update flag.
  if (screen == SCR_01_1202 || screen == SCR_01_1203) return;
  grid_rec* g = Get_grid_current();
  if (!g || !Due(&detail_counter)) return;
  const int node = Gn_node_ctx(map), s = Gn_slot_of_node(node);
  if (s >= 0) {
    // The room beyond GRID_ROWS takes the values shown beside the grid: six for a pack, two for an
    // evaporator.
    uint8_t req[2 + 2 * (GRID_ROWS + 8)] = {};
    const int max = GRID_ROWS + 8;
    int n = 0;
    // Cell 1 of a detail row carries its 0-based parameter, put there by Set_gn_detail_row;
    // requests want it 1-based.
    for (int i = 0; i < Data_rows(g) && !g->rows[i].end; i++)
      Add_stale_param(req, node, &n, g->rows[i].value[1] + 1, max);
    if (map == rfgn_pack) {
      for (int k = 1; k <= 5; k++) Add_stale_param(req, node, &n, Gn_pack_display_parm(s, k), max);
      Add_stale_param(req, node, &n, Gn_pack_state_parm(s), max);
    } else {
      // Without an evaporator section in the context this is below 1, and the first evaporator is
      // used.
      const int e = static_cast<int>(edit_state.cur_dim[DK_SECT]);
      Add_stale_param(req, node, &n, Gn_evap_temp_parm(s, e < 1 ? 1 : e), max);
      Add_stale_param(req, node, &n, Gn_evap_state_parm(s, e < 1 ? 1 : e), max);
    }
    if (Send_read(req, node, n))
      Show_phrase_msg_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
  }
  Set_msg_timeout(3);
}

// Builds row i from the 0-based parameter p. Cell 1 keeps p as its value, which
// Request_stale_detail_values and Get_grid_value read back, so changing what is stored there
// affects both.
void Set_gn_detail_row(grid_rec* g, int32_t map, int p, int i, int s) {
  const int node = Gn_node_ctx(map);
  Set_grid_row(g, i, 0, 1, i, 0, 0);
  char name[DEV_PARM_NAME + 1];
  snprintf(name, sizeof name, "%s", Gn_param_name(s, p));
  Set_grid_cell_text(g, i, 0, name, 0, 6, 0, 0, 0);
  // The formatter leaves the token alone when it answers N/A, so it has to start at 0.
  int token = 0;
  const char* v = Skip_blanks(Format_generic_param_cell(node, s, p, &token));
  char units[24], t[TEXT];
  Generic_param_unit_text(units, sizeof units, s, p);
  if (units[0]) snprintf(t, sizeof t, "%s %s", v, units);
  else snprintf(t, sizeof t, "%s", v);
  // 'W' and 'L' are the writable access letters; the cell is made editable for these two.
  const char a = Gn_access_letter(s, p);
  bp_addr addr{};
  Db_getbpaddr(&addr, map, IDX_CTX, edit_state.cur_dim);
  // The node test comes first, so no alarm state is asked for a context without a device. The
  // result belongs to the device, so every row of the grid shows the same alarm flag.
  const bool alarm = addr.node != 0 && Point_alarm_state(addr, -1, true) != 0;
  Set_grid_cell_text(g, i, 1, t, a == 'W' || a == 'L', token, p, Stale(node, p + 1, STALE_SECS),
                     alarm);
}

// With no group selected, the rows come from the description's summary list. A selected group, or
// a summary that yields no row, leads to a scan over all parameters instead. Both ways drop hidden
// parameters and those of the other view.
void Fill_gn_detail_grid(int32_t map) {
  grid_rec* g = Get_grid_current();
  const int s = Current_gn_file_index();
  if (!g || s < 0) return;
  const device_desc_slot* d = Gn_desc(s);
  const int node = Gn_node_ctx(map);
  const int rows = Data_rows(g);
  const bool settings = edit_state.view_rivo_rw == 1;
  const int group = screen_state.lists.group_selection;
  int filled = 0, skipped = 0;
  auto hidden_by_view = [&](int p) {
    const char a = Gn_access_letter(s, p);
    // The two views split the parameters by access letter: the settings view drops 'R', the other
    // drops 'W' and 'L'.
    return settings ? a == 'R' : a == 'W' || a == 'L';
  };
  if (group == 0) {
    const uint16_t* list = settings ? d->summary_set : d->summary_msr;
    const int count = settings ? d->summary_set_count : d->summary_msr_count;
    int passed = 0;
    for (int k = 0; k < count && k < 48 && filled < rows; k++) {
      const int p = list[k];
      if (p < 1 || p > DEV_PARMS || Gn_param_hidden(s, p - 1) || hidden_by_view(p - 1)) continue;
      // For this device type, schedule cells that its current mode does not use are left out of
      // the summary. The slot is passed 1-based and the cell 0-based.
      if (!settings && Is_w52t9200_device(s + 1) && Generic_sched_cell_skip(p - 1, node)) continue;
      // passed counts entries that survived the filters, so scrolling moves by visible parameters:
      // with top_row 2, the third survivor becomes row 0.
      if (passed++ < g->top_row) continue;
      if (passed > g->total) break;
      Set_gn_detail_row(g, map, p - 1, filled++, s);
    }
  }
  if (filled == 0) {
    // want_group 0 accepts every group. k is carried from one call to the next, so two passes
    // scroll as one list.
    auto pass = [&](int want_group, int* k) {
      for (int p = 1; p <= DEV_PARMS && filled < rows; p++) {
        const char a = Gn_access_letter(s, p - 1);
        // A parameter the description does not define has no access letter.
        if (a == 0 || a == 'V' || Gn_param_hidden(s, p - 1)) continue;
        if (hidden_by_view(p - 1)) continue;  // 'L' is writable as 'W' is
        if (want_group && d->param_group[p - 1] != want_group) continue;
        ++*k;
        if (g->top_row < *k || g->top_row >= g->total - rows + 1)
          Set_gn_detail_row(g, map, p - 1, filled++, s);
        else skipped++;
      }
    };
    int k = 0;
    // A selected group is preceded by the parameters of group 16.
    pass(group ? 16 : 0, &k);
    if (group) pass(group, &k);
  }
  Request_stale_detail_values(map);
  const int end = filled < g->total - skipped ? filled : g->total - skipped;
  // Marks the first row past the content, held to the total less the skipped ones. When the array
  // is full there is no such row and no mark is set.
  if (end >= 0 && end < GRID_ROWS) Set_grid_row(g, end, 0, 1, 0, 0, 1);
  Attach_grid_fld(g, edit_state.global_v_fld);
}

void Show_gn_param_limits(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  // Tested before the description's limit arrays are indexed by p.
  if (!d || p < 0 || p >= DEV_PARMS) return;
  char units[24], t[80];
  Generic_param_unit_text(units, sizeof units, s, p);
  const int unit = Gn_unit_kind(s, p);
  const char* mn = Get_phrase(FPH_Min);
  const char* mx = Get_phrase(FPH_Max);
  // The same conversion and rounding as the whole-number cells, so the limits are in the unit the
  // user sees and types.
  auto whole = [&](int32_t v) {
    int32_t x = v * 10;
    if ((unit == 3 || unit == 4) && Temp_c()) x = Temp_to_display_int(x);
    else if ((unit == 1 || unit == 2) && Db_getval(syst_mmiunits_pres) == UNIT_BAR)
      x = Pres_to_display_int(x);
    else if ((unit == 15 || unit == 16) && Temp_c()) x = Tdiff_to_display_int(x);
    else return v;
    return x >= 0 ? (x + 5) / 10 : (x - 5) / 10;
  };
  auto real = [&](int32_t v) {
    // Limits of type 'F' are stored in tenths: 410 is 41.0, which shows as 5.0 when the display is
    // in degrees C.
    float x = static_cast<float>(v) / 10.0f;
    if ((unit == 3 || unit == 4) && Temp_c()) x = (x - 32.0f) * 5.0f / 9.0f;
    else if ((unit == 1 || unit == 2) && Db_getval(syst_mmiunits_pres) == UNIT_BAR) x /= 14.5f;
    else if ((unit == 15 || unit == 16) && Temp_c()) x = x * 5.0f / 9.0f;
    return static_cast<double>(x);
  };
  switch (Gn_type_letter(s, p)) {
    case 'B':
      snprintf(t, sizeof t, "%s:%d%s  %s:%d%s", mn, static_cast<int>(d->param_min[p]), units, mx,
               static_cast<int>(d->param_max[p]), units);
      break;
    case 'C':
    case 'D':
    case 'I':
    case 'L':
    case 'S':
    case 'W':
      snprintf(t, sizeof t, "%s:%d%s  %s:%d%s", mn, static_cast<int>(whole(d->param_min[p])), units,
               mx, static_cast<int>(whole(d->param_max[p])), units);
      break;
    case 'F':
      snprintf(t, sizeof t, "%s:%0.1f%s  %s:%0.1f%s", mn, real(d->param_min[p]), units, mx,
               real(d->param_max[p]), units);
      break;
    default: return;
  }
  Show_msg(t);
  Set_msg_timeout(5);
}

// ---- value functions of the grid screens ---------------------------------------
void Get_evap_list_grid(int) {
  grid_rec* g = Get_grid_current();
  if (!g) return;
  bool any_generic = false;
  // The starting -1 matches no group or circuit, so the first visible row begins a new run even
  // when the grid is scrolled into the middle of a circuit.
  int last_g = -1, last_c = -1, j = 0, first_row = 0;
  for (int i = 0; i < Data_rows(g); i++) {
    const int q = g->top_row + i;
    if (q >= g->total) break;
    int sg = 0, ct = 0, e = 0, mult = 0;
    int32_t n = 0;
    if (!Get_evap_list_row(q, &sg, &ct, &e, &n, &mult)) break;
    const uint8_t extra[3] = {static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                              static_cast<uint8_t>(e)};
    // The group, circuit and evaporator travel with the row, and Request_stale_gn_values uses them
    // to find the device again.
    Set_grid_cell_colors(g, i, 0, extra);
    // The context follows the row being built and is not put back after the loop.
    edit_state.cur_dim[DK_RK] = Rack_of_group(sg);
    edit_state.cur_dim[DK_SG] = sg;
    edit_state.cur_dim[DK_CT] = ct;
    edit_state.cur_dim[DK_CA] = e;
    const bool generic = Db_getval(rfct_type, sg, ct) == 6;
    any_generic |= generic;
    // With mult set, one controller serves all evaporators of the circuit, so its node and alarm
    // come from element 1 whatever e is.
    const int node = generic ? Evap_node(sg, ct, mult ? 1 : e) : 0;
    mon_circuit mc{};
    int a = 0;
    if (generic) {
      a = Generic_device_alarm_flag(rfgn_addr, sg, ct, mult ? 1 : e, 0) ? 1 : 0;
    } else {
      mc = Read_circuit(sg, ct, e);
      a = mc.temp.configured ? Point_alarm_state(mc.temp.a, -1, false) != 0 : 0;
      // 2 marks an inhibited circuit and replaces a temperature alarm. The defrost and digital
      // tests below need a to be 0, so they do not override it.
      if (Db_getval(rfct_mon_pt_alrm_inhibit, sg, ct)) a = 2;
      if (a == 0 && mc.defr.configured) a = Point_alarm_state(mc.defr.a, -1, false) != 0;
      if (a == 0 && mc.digi.configured) a = Point_alarm_state(mc.digi.a, -1, false) != 0;
      // Comes last because an offline point outranks the inhibit: an inhibited circuit with a lost
      // point ends with 1, not 2.
      if (mc.any_offline()) a = 1;
    }
    int m = Num_circuit_controllers(sg, ct);
    // j numbers the visible rows of one circuit and first_row is where they start. Rows are linked
    // to first_row, so this depends on the list keeping a circuit's rows together.
    if (sg != last_g || ct != last_c) {
      j = 1;
      first_row = i;
      last_g = sg, last_c = ct;
    } else {
      j++;
    }
    if (e == 1) first_row = i;
    // Generic evaporators with controllers of their own are separate rows, not members of a group,
    // and get a row count of 1.
    const bool member = m > 1 && (!generic || mult);
    if (!member) m = 1;
    Set_grid_row(g, i, member, j == 1, static_cast<int>(n) - 1, a, 0);
    Set_grid_row_attr(g, i, m);
    Set_grid_row_link(g, i, first_row);
    char t[TEXT], v[TEXT];
    // Column 0: the circuit, in the group's first row only.
    if (j > 1 && i != 0) snprintf(t, sizeof t, "%s", " ");
    else if (generic) Format_circuit_point_address(t, sizeof t, sg, ct, mult ? 1 : e);
    else snprintf(t, sizeof t, "%3d", ct);
    Set_grid_cell_text(g, i, 0, t, 0, 6, 0, 0, 0);
    // Column 1: the name.
    if (generic) {
      Node_text(t, sizeof t, octl_description, node, mult ? e : 1);
    } else {
      First_point_name(t, sizeof t, mc);
      // Reached without a name when no point is configured or the first configured one has an
      // empty name.
      if (!t[0]) {
        Circuit_display_name(t, sizeof t, sg, ct);
        if (m > 1) {
          const size_t l = strlen(t);
          // Tells the cases of a circuit apart: case 2 gets 'b'. The letter is added only if it
          // and the terminator fit.
          if (l + 1 < sizeof t) t[l] = static_cast<char>('a' + e - 1), t[l + 1] = '\0';
        }
      }
    }
    Set_grid_cell_text(g, i, 1, t, 0, 6, 0, 0, 0);
    // Column 2: the value.
    if (generic) {
      // A parameter chosen for the overview takes the place of the evaporator temperature. It is
      // read as tenths and converted as a temperature.
      const int p = Db_getval(octl_status_overview_val, node, e >= 1 ? e : 1);
      if (node && p >= 1 && p <= DEV_PARMS)
        snprintf(
            v, sizeof v, "%0.1f",
            static_cast<double>(To_display_temp(static_cast<float>(Gn_value(node, p)) / 10.0f)));
      else Format_gn_evap_value(v, sizeof v, node, 0, e - 1);
    } else if (mc.temp.configured) {
      // The text for a missing or lost point is settled before the database value is read, so an
      // old value does not pass for a current one.
      if (!mc.temp.mapped) snprintf(v, sizeof v, "%s", Get_phrase(FPH_Uncfg));
      else if (!mc.temp.online) snprintf(v, sizeof v, "%s", "***");
      else
        snprintf(v, sizeof v, "%0.1f",
                 static_cast<double>(To_display_temp(
                     Db_getfval(anlg_current_value, IDX_BPINDEX, mc.temp.a.bpidx))));
    } else if (mc.clean.configured) {
      Digital_text(v, sizeof v, mc.clean);
    } else if (mc.defr.configured) {
      Digital_text(v, sizeof v, mc.defr);
    } else if (mc.digi.configured) {
      Digital_text(v, sizeof v, mc.digi);
    } else {
      snprintf(v, sizeof v, "%s", Get_phrase(FPH_Uncfg));
    }
    // Aligned here because the value may be a number or a word: 41.0 gets two leading blanks.
    Right(t, sizeof t, v, 6);
    // Stale mark of the generic rows.
    bool marked = false;
    if (generic) {
      const int s = Gn_slot_of_node(node);
      const int tp = s >= 0 && e >= 1 && e <= 3 ? Gn_evap_temp_parm(s, e) : 0;
      // Marked as stale also when there is no node or no temperature parameter, so Stale is asked
      // only about a real parameter.
      marked = !node || !tp || Stale(node, tp, STALE_SECS);
    }
    Set_grid_cell_text(g, i, 2, t, 0, 7, 0, marked, 0);
    // Column 3: the state.
    if (generic) {
      Format_gn_evap_value(t, sizeof t, node, e + 20, 0);
    } else if (mc.any_offline()) {
      snprintf(t, sizeof t, "%s", Get_phrase(FPH_Offline));
    } else {
      const int32_t inh = Db_getval(rfct_mon_pt_alrm_inhibit, sg, ct);
      // The value 2 has its own wording and is tested before the general nonzero case. Both hide
      // the control state.
      if (inh == 2) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Inhibit_wait));
      else if (inh) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Inhibit));
      else if (mc.any_configured())
        snprintf(t, sizeof t, "%s",
                 Get_list_phrase(LIS_OVEX_CONTROL_STATES, Db_getval(rfct_algo_status, sg, ct)));
      else snprintf(t, sizeof t, "%s", Get_phrase(FPH_Uncfg));
    }
    Set_grid_cell_text(g, i, 3, t, 0, 6, 0, marked, 0);
  }
  // Follows the loop because the requests are built from the finished rows, and is left out when
  // no generic evaporator is on view.
  if (any_generic) Request_stale_gn_values(rfgn_addr);
  Attach_grid_fld(g, edit_state.global_v_fld);
}

void Get_pack_list_grid(int) {
  grid_rec* g = Get_grid_current();
  if (!g) return;
  int i = 0;
  // q walks the list and i the screen. An entry without a pack advances only q, so no blank row is
  // left.
  for (int q = g->top_row; i < Data_rows(g) && q < g->total; q++) {
    int k = 0;
    if (!Find_pack_of_row(q, 0, &k)) continue;
    const uint8_t extra[3] = {static_cast<uint8_t>(k), 1, 1};
    Set_grid_cell_colors(g, i, 0, extra);
    const int node = Db_checkbp(rfgn_pack, k);
    const int a = Generic_device_alarm_flag(rfgn_pack, k, 0, 0, 0) ? 1 : 0;
    Set_grid_row(g, i, 0, 1, i, a, 0);
    Set_grid_row_attr(g, i, 0);
    Set_grid_row_link(g, i, 0);
    bp_addr addr{};
    Db_getbpaddr(&addr, rfgn_pack, k);
    char t[TEXT], v[TEXT];
    snprintf(t, sizeof t, "%s", addr.bpidx ? Db_bp_text(&addr) : " ");
    Set_grid_cell_text(g, i, 0, t, 0, 6, 0, 0, 0);
    Node_text(t, sizeof t, octl_description, node, 1);
    Set_grid_cell_text(g, i, 1, t, 0, 6, 0, 0, 0);
    // Kind 14 is outside 0 to 5, so it selects the overview parameter; without one, kind 0 shows
    // the first display parameter.
    Format_gn_evap_value(v, sizeof v, node, Db_getval(octl_status_overview_val, node, 1) ? 14 : 0,
                         0);
    Right(t, sizeof t, v, 5);
    Set_grid_cell_text(g, i, 2, t, 0, 7, 0, 0, 0);
    Format_gn_evap_value(v, sizeof v, node, 1, 0);
    Right(t, sizeof t, v, 6);
    Set_grid_cell_text(g, i, 3, t, 0, 7, 0, 0, 0);
    Format_gn_evap_value(t, sizeof t, node, 5, 0);
    const int s = Gn_slot_of_node(node);
    // The slot is tested first because the state parameter is looked up in that slot's
    // description.
    const bool marked = s < 0 || Stale(node, Gn_pack_state_parm(s), STALE_SECS);
    Set_grid_cell_text(g, i, 4, t, 0, 6, 0, marked, 0);
    i++;
  }
  Request_stale_gn_values(rfgn_pack);
  Attach_grid_fld(g, edit_state.global_v_fld);
}

void Get_evap_detail_grid(int) { Fill_gn_detail_grid(rfgn_addr); }
void Get_pack_detail_grid(int) { Fill_gn_detail_grid(rfgn_pack); }

void Get_grid_value(int) {
  grid_rec* g = Get_grid_current();
  v_fld* f = edit_state.global_v_fld;
  const int node = Gn_node_ctx(Pack_screen() ? rfgn_pack : rfgn_addr);
  const int s = Gn_slot_of_node(node);
  // cur_row counts from the top of the whole list, so the scroll position is taken off; -1 stands
  // for no grid.
  const int row = g ? g->cur_row - g->top_row : -1;
  if (!g || !f || s < 0 || row < 0 || row >= GRID_ROWS) {
    Set_fld_text("err");
    return;
  }
  // The 0-based parameter that Set_gn_detail_row stored in the value cell.
  const int p = g->rows[row].value[1];
  int token = 0;
  char t[TEXT];
  // The formatter returns a pointer into the value buffer, so the text is copied before
  // Set_fld_text writes that same buffer.
  snprintf(t, sizeof t, "%s", Skip_blanks(Format_generic_param_cell(node, s, p, &token)));
  Set_fld_text(t);
  Show_gn_param_limits(s, p);
  f->token = static_cast<uint8_t>(token);
  // From here the field refers to the device value itself: node as board number and the parameter
  // 1-based, so p = 11 is addressed as 12.
  f->pnum = octl_generic_value;
  f->bnum = static_cast<uint16_t>(node);
  f->o = static_cast<uint16_t>(p + 1);
  const int last = g->columns > 0 ? g->col_width[g->columns - 1] : 0;
  // The edit width follows the last column, less one position when a scroll bar takes it.
  f->width = static_cast<uint8_t>(g->scroll_bar && last > 0 ? last - 1 : last);
}

void Get_evap(int) {
  // Element 1 stands for the circuit's controller, since the context here names only group and
  // circuit.
  const int node = Screen() == SCR_01_0285 ? Db_checkbp(rfgn_pack, edit_state.cur_dim[DK_SG])
                                           : Db_checkbp(rfgn_addr, edit_state.cur_dim[DK_SG],
                                                        edit_state.cur_dim[DK_CT], 1);
  const int s = Gn_slot_of_node(node);
  if (s < 0) {
    Set_fld_text(Get_phrase(FPH_Not_configured));
  } else {
    bp_addr a{};
    Db_bp_from_bpidx(&a, GN_PTYPE, node);
    char name[24] = "";
    Db_gets(name, octl_generic_device_name, s + 1);
    Fld_printf("%s - %s", Db_bp_text(&a), name);
  }
  int count = 0;
  // The value is the node's 0-based place among nodes of category 1 or 2: with such nodes at 2, 5
  // and 9, node 5 gives 1. Without a node the loop does not run and the value is -1.
  for (int n = 1; n <= node && n <= DIM_OCTL; n++) {
    const int k = Gn_slot_of_node(n);
    if (k >= 0 && (Gn_category(k, 1) & 3)) count++;
  }
  Buf().value = count - 1;
  Buf().kind = KIND_INT;
}

void Get_multi_evap_info(int) {
  const int node = Gn_node_ctx(rfgn_addr);
  if (!node) {
    Set_fld_text(Get_phrase(FPH_Error));
    return;
  }
  // One screen takes the evaporator from the context; elsewhere the field's own index names it.
  const int e = Screen() == SCR_01_0281 ? static_cast<int>(edit_state.cur_dim[DK_SECT]) : O();
  char name[24];
  Node_text(name, sizeof name, octl_description, node, e);
  char mark = ' ';
  if (!name[0]) {
    Node_text(name, sizeof name, octl_name, node, 0);
    const int s = Gn_slot_of_node(node);
    // Needed only when the evaporator has no description and shares the device's name: evaporator
    // 2 gets 'b' on an evaporator controller, and '?' means the node has no slot.
    mark = s < 0 ? '?' : (Gn_category(s, 1) & 1) && e >= 1 ? static_cast<char>('a' + e - 1) : ' ';
  }
  const int p = e >= 1 && e <= 4 ? Db_getval(octl_status_overview_val, node, e) : 0;
  char state[TEXT], tmp[TEXT];
  float t = 0;
  if (p >= 1 && p <= DEV_PARMS) {
    t = To_display_temp(static_cast<float>(Gn_value(node, p)) / 10.0f);
  } else {
    Format_gn_evap_value(tmp, sizeof tmp, node, 0, e - 1);
    // The formatter leaves its number in the shared buffer, already in display units, so it is not
    // converted again. A kind other than float gives 0.0.
    t = Buf().kind == KIND_FLOAT ? Fld_float(Buf()) : 0.0f;
  }
  // Has to follow the read of the buffer above, because formatting the state can overwrite it.
  Format_gn_evap_value(state, sizeof state, node, e + 20, 0);
  char num[16];
  snprintf(num, sizeof num, "%5.1f", static_cast<double>(t));
  // Columns of 12 for the name and 6 for the number. A name of 8 characters gets 4 blanks; a
  // longer one than 12 gets none, since a negative width would make printf pad on the other side.
  const int pad1 = 12 - static_cast<int>(strlen(name)), pad2 = 6 - static_cast<int>(strlen(num));
  char out[96];
  snprintf(out, sizeof out, "%s%c%*s%s%*s%s", name, mark, pad1 > 0 ? pad1 : 0, "", num,
           pad2 > 0 ? pad2 : 0, "", state);
  // The formatting calls may leave a numeric kind behind, so the field is set back to text.
  Buf().kind = KIND_TEXT;
  Set_fld_text(out);
}

void Get_pack_info(int) {
  const int node = Gn_node_ctx(rfgn_pack);
  if (!node) {
    Set_fld_text(Get_phrase(FPH_Error));
    return;
  }
  char t[TEXT];
  const int o = O();
  // Field 6 is the pack's name. The others pass their index on as the kind, except that 0 becomes
  // the overview parameter when one is chosen.
  if (o == 6) {
    Node_text(t, sizeof t, octl_description, node, 1);
    if (!t[0]) Node_text(t, sizeof t, octl_name, node, 0);
  } else {
    Format_gn_evap_value(t, sizeof t, node,
                         o == 0 && Db_getval(octl_status_overview_val, node, 1) ? 14 : o, 0);
  }
  Buf().kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_group_name(int) {
  const int group = screen_state.lists.group_selection;
  // Group 0 is the summary, which has no name in the description and takes its title from the kind
  // of screen.
  if (group) Set_fld_text(Gn_group_name(Current_gn_file_index(), group));
  else Set_fld_text(Get_phrase(Pack_screen() ? FPH_Pack_Summary : FPH_Evap_Summary));
}

void Get_rivo_device_name(int) {
  char t[TEXT] = "";
  const int sg = static_cast<int>(edit_state.cur_dim[DK_SG]);
  const int32_t screen = Screen();
  if (screen == SCR_01_1201) {
    // The circuit is found from the place on the page: on page 2 with 10 fields per page, field 3
    // is circuit 23.
    const int r = (Get_page_index() & 0xFF) * screen_state.flds_per_page + O();
    // Type 0 circuits have monitored points instead of a generic controller, so their name comes
    // from the first configured point.
    if (Db_getval(rfct_type, sg, r) == 0) {
      First_point_name(t, sizeof t, Read_circuit(sg, r, 1));
    } else {
      const int node = Db_checkbp(rfgn_addr, sg, r, 1);
      Node_text(t, sizeof t, octl_description, node, 1);
      if (!t[0]) Node_text(t, sizeof t, octl_name, node, 0);
    }
    Set_fld_text(t);
    return;
  }
  // The screens on the stack tell which map the device was chosen from. The tests run in order,
  // and the evaporator map is the fallback.
  if (Is_screen_on_stack(Screen_moi(SCR_02_1061)) || Is_screen_on_stack(Screen_moi(SCR_02_1070))) {
    Db_bp_device_name(t, sizeof t, GN_PTYPE, Gn_node_ctx(hvgn_addr));
  } else if (Is_screen_on_stack(Screen_moi(SCR_12_0502))) {
    Db_bp_device_name(t, sizeof t, GN_PTYPE, Gn_node_ctx(emgn_addr));
  } else if (Is_screen_on_stack(Screen_moi(SCR_01_0284)) ||
             Is_screen_on_stack(Screen_moi(SCR_01_1202))) {
    Node_text(t, sizeof t, octl_description, Gn_node_ctx(rfgn_pack), 1);
  } else {
    const int node = Gn_node_ctx(rfgn_addr);
    if (node && Gn_slot_of_node(node) >= 0) {
      Db_bp_device_name(t, sizeof t, GN_PTYPE, node);
      if (!t[0]) Node_text(t, sizeof t, octl_name, node, 0);
    } else if (!node && Db_getval(rfct_type, sg, edit_state.cur_dim[DK_CT]) == 0) {
      First_point_name(t, sizeof t,
                       Read_circuit(sg, static_cast<int>(edit_state.cur_dim[DK_CT]), 1));
    } else {
      snprintf(t, sizeof t, "%s", Get_phrase(FPH_Error));
    }
  }
  Set_fld_text(t);
}

void Get_Generic_name(int) {
  // The place across pages, as in Get_rivo_device_name, but here it selects the element within the
  // circuit.
  const int r = (Get_page_index() & 0xFF) * screen_state.flds_per_page + O();
  char t[TEXT];
  Node_text(t, sizeof t, octl_name,
            Db_checkbp(rfgn_addr, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT], r), 0);
  Set_fld_text(t);
}

void Get_generic_evap_name(int) {
  char t[TEXT];
  Node_text(t, sizeof t, octl_name, Gn_node_ctx(rfgn_addr), 0);
  Set_fld_text(t);
}

// ---- monitored circuits -------------------------------------------------------
namespace {
// 0xFF means nothing drawn yet. Both are kept between draws so that a change of state can ask for
// extra refreshes.
uint8_t last_case_status = 0xFF, last_clean_state = 0xFF;
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
mon_circuit Ctx_circuit() {
  // A context without a case falls back to case 1, as the case temperature is read by a 1-based
  // case.
  return Read_circuit(static_cast<int>(edit_state.cur_dim[DK_SG]),
                      static_cast<int>(edit_state.cur_dim[DK_CT]),
                      static_cast<int>(edit_state.cur_dim[DK_CA]) < 1
                          ? 1
                          : static_cast<int>(edit_state.cur_dim[DK_CA]));
}
// The circuit's clean state (4: timed, its minutes left in rfct_mmi_disp_timer).
int32_t Clean_state() { return Ctx(rfct_clean_oi_active); }
}  // namespace

void Get_ovex_case_status(int) {
  // Loads the field's value into the shared buffer, from which v is taken before the text is
  // replaced.
  Get_mmi_fld(0);
  const mon_circuit mc = Ctx_circuit();
  const int32_t v = Buf().value;
  if (mc.any_configured()) Set_fld_text(Get_list_phrase(LIS_OVEX_CONTROL_STATES, v));
  else Set_fld_text(Get_phrase(FPH_Uncfg));
  const int32_t inh = Ctx(rfct_mon_pt_alrm_inhibit);
  // Written over the control state, so an inhibit shows even for a circuit without configured
  // points.
  if (inh == 2) Set_fld_text(Get_phrase(FPH_Inhibit_wait));
  else if (inh) Set_fld_text(Get_phrase(FPH_Inhibit));
  // Compared as a byte. The first draw normally differs from 0xFF and so asks for the extra
  // refreshes as well.
  if (static_cast<uint8_t>(v) != last_case_status) {
    last_case_status = static_cast<uint8_t>(v);
    screen_state.extra_refresh = 5;
  }
}

void Get_ovex_case_clean_status(int) {
  const int32_t v = Clean_state();
  Buf().value = v;
  Buf().kind = KIND_INT;
  if (v) {
    const char* t = Get_list_phrase(LIS_OVEX_MON_STATES, v);
    // In states 1 and 4 a timer is running, so its minutes are added to the state text.
    if (v == 1 || v == 4)
      Fld_printf("%s %d %s", t, static_cast<int>(Ctx(rfct_mmi_disp_timer)), Get_phrase(FPH_min));
    else Set_fld_text(t);
  } else {
    Set_fld_text("");
  }
  const uint8_t nonzero = v != 0;
  // Only a change between zero and nonzero counts, and the first draw is left out, unlike in
  // Get_ovex_case_status.
  if (last_clean_state != 0xFF && nonzero != last_clean_state) screen_state.extra_refresh = 5;
  last_clean_state = nonzero;
}

void Get_ovex_alrm_inhibit_status(int) {
  const int32_t v = Ctx(rfct_mon_pt_alrm_inhibit);
  Buf().value = v;
  Buf().kind = KIND_INT;
  const char* t = Get_list_phrase(LIS_OVEX_MON_STATES, v);
  // Only state 4 shows the timer here, while the clean status shows it for state 1 too.
  if (v == 4)
    Fld_printf("%s %d %s", t, static_cast<int>(Ctx(rfct_mmi_disp_timer)), Get_phrase(FPH_min));
  else Set_fld_text(t);
}

void Get_monitoring_data(int) {
  const int o = O();
  if (o < 1 || o > 8) return;
  const mon_circuit mc = Ctx_circuit();
  const mon_point* pts[4] = {&mc.temp, &mc.defr, &mc.clean, &mc.digi};
  // Fields 1 to 4 show the values and 5 to 8 the offline notes of the same four points: field 6
  // gives (6 - 1) % 4 = 1, the defrost input.
  const mon_point& m = *pts[(o - 1) % 4];
  Buf().kind = KIND_TEXT;
  if (o >= 5) {
    // An unconfigured point gets no note here, because its value field already says so.
    Set_fld_text(m.configured && !m.online ? Get_phrase(FPH_Offline) : "");
    return;
  }
  if (!m.configured || !m.mapped) {
    Set_fld_text(Get_phrase(FPH_Uncfg));
  } else if (!m.online) {
    Set_fld_text("***");
  } else if (o == 1) {
    Fld_printf("%0.1f", static_cast<double>(To_display_temp(
                            Db_getfval(anlg_current_value, IDX_BPINDEX, m.a.bpidx))));
  } else {
    char t[TEXT];
    Digital_text(t, sizeof t, m);
    Set_fld_text(t);
  }
}
