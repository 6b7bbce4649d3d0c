// Put functions of the node configuration and service screens: the node
// address of a board point, the initialisation, upload and wink of a node,
// and the locate box that asks for a node's service pin.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/gn_device.h"
#include "devices/node_commands.h"
#include "devices/node_init.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// Sets node addresses and sends initialise, upload, wink and locate commands to field nodes,
// reporting failures on the message line. List screens turn the field's position into a bdpt_list
// row and copy its indices into edit_state.cur_dim, because the node functions take their node
// from that context; other screens use the context as it stands. Address puts hand their result to
// Explain_address, which names the holder of a refused address. Locate fills the single
// mmi_node_request record before sending, and the _alt functions refuse to start while that record
// is pending.
constexpr int PARM_INFO_PTYPE = 9;
constexpr int MSG_SECS = 10;
constexpr int NODE_MIN = 1, NODE_MAX = 199;
constexpr uint16_t LOCATE_TIMEOUT = 601;  // seconds: the user walks to the node
constexpr int LOCATE_PRIORITY = 2;

int32_t Value() { return edit_state.fld_val_buf.value; }
int32_t Ctx(int kind) { return edit_state.cur_dim[kind]; }
const v_fld* Fld() { return edit_state.global_v_fld; }
int32_t Fld_pnum() { return Fld() ? Fld()->pnum : 0; }
int32_t Fld_o() { return Fld() ? Fld()->o : 0; }
bool Node_ok(int32_t a) { return a >= NODE_MIN && a <= NODE_MAX; }

// The bdpt_list row of the field (1-based), 0 when outside the list.
int List_row() {
  // Field offsets count from 1: offset 3 on page 2 with 12 fields per page is row 15.
  const int32_t r = Fld_o() + (screen_state.page_num - 1) * screen_state.flds_per_page;
  return r >= 1 && r <= screen_state.lists.bdpt_list_len ? r : 0;
}
// Takes the 1-based row from List_row; a 0 must be filtered out by the caller, as it would index
// before the list.
const bdpt_row& Row(int r) { return screen_state.lists.bdpt_list[r - 1]; }

void Address_used_by(point_type ptype, int bpidx) {
  char name[32] = "";
  Db_bp_device_name(name, sizeof name, ptype, bpidx);
  Show_phrase_msg_str(FPH_Address_used_by_PCTs, name);
  Set_msg_timeout(MSG_SECS);
}

// After an address put: a refused address names the node that holds it;
// anything else clears the line.
void Explain_address(int result, int32_t map_pnum) {
  if (result == DB_VAL) {
    // The map parameter tells which node type the address belongs to, and the holder is searched
    // within that type only.
    const point_type t = Pt_of_row(Db_parm_info(PARM_INFO_PTYPE, map_pnum));
    bp_addr a{};
    // Only the low byte of the entered value is used as the node number, so 513 looks for node 1.
    if (Db_bp_from_node(&a, t, Value() % 256) && a.bpidx) {
      Address_used_by(t, a.bpidx);
      return;
    }
  }
  Set_msg_timeout(0);
}

// The row's node commands take their node from the row's indices, as the
// context of the node functions.
int Select_row_node() {
  // Returns the 1-based row, or 0 with the context untouched. On success the context stays on the
  // row after the command, and current_evaporator holds the same row counted from 0.
  const int r = List_row();
  if (!r) return 0;
  const bdpt_row& b = Row(r);
  screen_state.lists.current_evaporator = r - 1;
  edit_state.cur_dim[DK_SG] = b.idx1;
  edit_state.cur_dim[DK_CT] = b.idx2;
  edit_state.cur_dim[DK_CA] = b.idx3;
  return r;
}

bool Request_pending() {
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) return false;
  Show_phrase_msg(MPH_Operation_Failed);
  return true;
}

// A sequence that waits for its node is not started again over it.
void Init_row_node(point_type t) {
  if (Node_init_running()) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  if (!Select_row_node()) return;
  Init_octl_node(t, 0);
}

void Upload_points(point_type node_type, const uint16_t* ids, int n) {
  uint8_t body[2 * 40];
  // The body holds 40 ids of two bytes and n is not checked here, so a longer list needs a larger
  // body. The longest list below has 37.
  std::memcpy(body, ids, 2 * n);
  Db_putval(1, solvo_upload_flag);
  Request_node_upload(node_type, body, 2 * n);
}

// Board point of a map parameter in the screen context, 0 for none.
int Ctx_bp(int32_t map) {
  bp_addr a{};
  // A failed lookup and a point without a board index both end as 0, which callers treat as no
  // point.
  if (Db_getbpaddr(&a, map, IDX_CTX, edit_state.cur_dim) != DB_AOK) return 0;
  return a.bpidx;
}
int Ctx_node(int32_t map) {
  bp_addr a{};
  // The result 0 lies below NODE_MIN, so Locate turns a missing node into its failure message.
  if (Db_getbpaddr(&a, map, IDX_CTX, edit_state.cur_dim) != DB_AOK || !a.bpidx) return 0;
  return a.node;
}

// The name of the node to locate (see the table of Show_pin_* below).
void Node_name(char* out, size_t size, int a, point_type t, int k) {
  // Emptied first, so that a type without a case or a point that is not found gives an empty name.
  out[0] = 0;
  int bp = 0;
  switch (t) {
    case PT_HV: {
      bp_addr b{};
      int r = DB_DIM;
      // Undoes the numbering of Show_pin_msg_halvo, nine positions to a group: address 12 is group
      // 11 / 9 + 1 = 2, position 11 % 9 + 1 = 3. Addresses 46 to 50 become indices 1 to 5 of
      // rfcd_halvo_cond, and those from 51 on count from 1 in hvfn_inv_halvo.
      if (a <= 45) r = Db_getbpaddr(&b, rfcp_halvo_comp, (a - 1) / 9 + 1, (a - 1) % 9 + 1);
      else if (a <= 50) r = Db_getbpaddr(&b, rfcd_halvo_cond, a - 45);
      else r = Db_getbpaddr(&b, hvfn_inv_halvo, a - 50);
      bp = r == DB_AOK ? b.bpidx : 0;
      break;
    }
    case PT_CT:
    case PT_CR: Db_gets(out, hvac_unit_name, IDX_CTX, edit_state.cur_dim); return;
    case PT_GN:
      // With k equal to 1 the node is named after the HVAC unit of the context instead of its own
      // board point.
      if (k == 1) {
        Db_gets(out, hvac_unit_name, IDX_CTX, edit_state.cur_dim);
        return;
      }
      bp = Ctx_bp(rfgn_addr);
      break;
    case PT_CM: bp = Ctx_bp(rfcp_bitz); break;
    case PT_EM: bp = Ctx_bp(emon_addr); break;
    case PT_LP: bp = Ctx_bp(lite_panel_addr); break;
    case PT_DM: bp = Ctx_bp(rfdm_addr); break;
    case PT_DC: bp = Ctx_bp(rfdc_addr); break;
    default: break;
  }
  if (bp) Db_gets(out, octl_name, IDX_BPINDEX, bp);
  (void)size;
}

// Locate: the node is asked to report its service pin, and the user is told
// to press it. A node address outside 1..199 sends nothing.
void Locate(int a, func_code fc, point_type t, int k) {
  if (!Node_ok(a)) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  node_request& r = node_reply_state.mmi_node_request;
  // The whole record is reset so that nothing of an earlier request survives in fields not set
  // below.
  r = node_request{};
  r.trans = Next_octl_seq();
  r.timeout_phrase = MPH_Operation_Failed_Time_out;
  r.error_phrase = MPH_Operation_Failed_Input_denied;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = fc;
  r.receiver = Task_addr(this_unit_addr, MMIT_TASK_ID);
  // The record describes the expected answer, so the node is its sender and this task its
  // receiver. The unit's address goes in the high byte: unit 2 and node 17 give 529.
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + a);
  r.timeout = LOCATE_TIMEOUT;
  r.action = NODE_ACTION_STORE;
  // Marked as waiting before the message goes out, so that even a quick answer finds its request.
  r.pending = NODE_REQ_WAITING;
  r.operation = t;
  // A free buffer is waited for, but not for ever.
  bool sent = false;
  for (int waited = 0; !sent; waited += ACT_BUFFER_RETRY_TICKS) {
    sent = Send_octl_msg_prio(r.sender, nullptr, 0, r.receiver, fc, r.trans, 0, LOCATE_PRIORITY);
    // The limit is tested after a try, so at least one send is made even if the maximum wait were
    // 0.
    if (sent || waited >= ACT_BUFFER_MAX_TICKS) break;
    Wait_ticks(ACT_BUFFER_RETRY_TICKS);
  }
  if (!sent) {
    // The record is released again; left waiting, it would make Request_pending refuse later
    // commands for a message that never went out.
    r.pending = NODE_REQ_NONE;
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  char name[32];
  Node_name(name, sizeof name, a, t, k);
  char located[64], text[128];
  // The phrase itself is the format string, so each translation has to take exactly one string
  // argument.
  std::snprintf(located, sizeof located, Get_phrase(FPH_Located_on_PCTs), name);
  std::snprintf(text, sizeof text, "%s\n%s", Get_phrase(FPH_Press_the_service_pin), located);
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", name);
  Show_messagebox(-1, nullptr, text, "");
}

// Locate of the degree master or defrost unit of a list row.
void Locate_row(int32_t map, func_code fc, point_type t) {
  // The row must be selected first, because Ctx_node reads the indices it puts into the context.
  if (!Select_row_node()) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Locate(Ctx_node(map), fc, t, 0);
}

}  // namespace

// ---- Node addresses -------------------------------------------------------

void Put_octl_addr_via_bdpt_list(int) {
  // Raised ahead of the early return, so the screen is refreshed whether or not a row is found.
  Raise_refresh(4);
  const int r = List_row();
  if (!r) return;
  const bdpt_row& b = Row(r);
  const int32_t pnum = Fld_pnum();
  Explain_address(Gl_putval(Value(), 0, pnum, b.idx1, b.idx2, b.idx3), pnum);
}

void Put_octl_addr_via_cur_dim(int) {
  Raise_refresh(4);
  const int32_t pnum = Fld_pnum();
  if (pnum == emgn_addr) {
    // A lighting panel of the second kind may hold the address as a CH node.
    bp_addr a{};
    // The return below comes before the put, so a clash leaves the stored address as it was.
    if (Db_bp_from_code(&a, PT_CH, Value()) && a.bpidx &&
        Db_getval(lite_cutlr_siem_type, a.bpidx) != 0) {
      Address_used_by(PT_CH, a.bpidx);
      return;
    }
  }
  Explain_address(Gl_putval(Value(), 0, pnum, IDX_CTX, edit_state.cur_dim), pnum);
}

void Put_octl_addr_via_list_mmi_bp(int) {
  Raise_refresh(4);
  const int32_t r = Fld_o() + (screen_state.page_num - 1) * screen_state.flds_per_page;
  // Position 0 of the lists holds the count, position r row r.
  if (r < 1 || r > Db_getval(list_mmi_bp, 1) || r + 1 > DIM_CLIST) return;
  const int32_t pnum = Fld_pnum();
  const int t = Db_parm_info(PARM_INFO_PTYPE, pnum);
  int32_t b = Db_getval(list_mmi_bp, r + 1);
  if (t == Pt_row(PT_CH)) {
    // For this type the board point is found through the edited parameter, indexed by the row's
    // list_arg1; other types take it straight from list_mmi_bp.
    b = Db_getval(pnum, Db_getval(list_arg1, r + 1));
    if (Db_getval(lite_cutlr_siem_type, Db_getval(list_mmi_bp, r + 1)) != 0) {
      bp_addr g{};
      if (Db_bp_from_code(&g, PT_GN, Value()) && g.bpidx) {
        const int32_t m = Db_getval(emon_octl_to_emon, IDX_BPINDEX, g.bpidx);
        // A GN node with the address counts as a clash only if its board point belongs to a meter
        // of kind 5; otherwise the put goes ahead and decides.
        if (m != 0 && Db_getval(emon_is_an_emon, m) == 5) {
          Address_used_by(PT_GN, g.bpidx);
          return;
        }
      }
    }
  }
  // The type is added to a parameter number below, so a value out of range would write to an
  // unrelated parameter.
  if (t < 0 || t >= NUM_NODE_TYPES) return;
  // The address codes of node types 0..16 follow one another.
  Explain_address(Gl_putval(Value(), dbsy_digi_oi_bdpt_num + t, IDX_BPINDEX, b), pnum);
}

// ---- Initialisation, upload and wink -------------------------------------

void Init_smart_case(int) { Init_row_node(PT_ZMX); }
void Init_smart_solvo(int) { Init_row_node(PT_SV); }
void Init_DEGM(int) { Init_row_node(PT_DM); }
void Init_DCU(int) { Init_row_node(PT_DC); }

void Init_GN(int) {
  const int r = Select_row_node();
  if (!r) return;
  bp_addr a{};
  // Looked up with the row's own indices; a row without a board point ends here with the failure
  // message.
  if (Db_getbpaddr(&a, rfgn_addr, Row(r).idx1, Row(r).idx2, Row(r).idx3) != DB_AOK || !a.bpidx) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Start_gn_init(a.bpidx);
}

void Upload_GN_parameters(int) {
  const int32_t shown = Screen_number(edit_state.current_screen);
  int bp = 0;
  // The screen decides where the unit comes from: two detail screens use the context, each with
  // its own map parameter, and others use the selected list row.
  if (shown == SCR_01_1202) {
    bp = Ctx_bp(rfgn_pack);
  } else if (shown == SCR_01_1203) {
    bp = Ctx_bp(rfgn_addr);
  } else {
    const int r = Select_row_node();
    bp_addr a{};
    if (r && Db_getbpaddr(&a, rfgn_addr, Row(r).idx1, Row(r).idx2, Row(r).idx3) == DB_AOK)
      bp = a.bpidx;
  }
  if (!bp) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  Start_gn_upload(bp);
}

void Init_GN_alt(int) {
  // A whole-type run would compete with a waiting request for the same record, so it is refused
  // instead of queued.
  if (Request_pending()) return;
  Init_gn_node(INIT_ALL_NODES);
  // Records which node type the run covers, as a row number rather than a point_type.
  screen_state.multi_node_init = Pt_row(PT_GN);
  Gl_putval(1, syst_init_stat_display);
  Gl_putval(22, syst_node_stat_display);
}

void Upload_GN_parameters_alt(int) {
  if (Request_pending()) return;
  Upload_gn_node(INIT_ALL_NODES);
  screen_state.multi_node_upload = Pt_row(PT_GN);
  Gl_putval(3, syst_init_stat_display);
  Gl_putval(22, syst_node_stat_display);
}

void Wink_solvo_case(int) {
  // The wink takes no node argument; it depends on the context just set by the selection.
  if (Select_row_node()) Send_sv_wink();
}

void Upload_solvo_case(int) {
  if (!Select_row_node()) return;
  static const uint16_t ids[] = {109,   110,   111,   112,   1001,  2003, 105,  113,  114,  10002,
                                 10006, 10007, 10008, 10009, 10010, 500,  501,  502,  1000, 1002,
                                 1003,  1004,  1005,  1007,  1006,  1008, 1009, 1010, 1014, 1015,
                                 1500,  1503,  2000,  2001,  2013,  2018, 2021};
  Upload_points(PT_SV, ids, sizeof ids / sizeof ids[0]);
}

void Upload_DEGM(int) {
  if (!Select_row_node()) return;
  static const uint16_t ids[] = {109, 110};
  Upload_points(PT_DM, ids, 2);
}

void Upload_DCU(int) {
  if (!Select_row_node()) return;
  static const uint16_t ids[] = {109, 110};
  Upload_points(PT_DC, ids, 2);
}

void Init_emon(int) {
  const int32_t e = Ctx(DK_EM);
  if (Db_getval(emon_is_an_emon, e) == 1) Init_octl_node(PT_EM, e);
  else  // a generic meter: its counter is reset by the meter's own put
    Run_moi_fn(PUF_Reset_KWH_counter, FIRST_PUF, FIRST_ICO - 1);
}

// The rooftop controller's damper method, as its version understands it.
void Init_rtc(int) {
  const int32_t a = Ctx(DK_AH);
  bp_addr b{};
  if (Db_getbpaddr(&b, rtc_addr, a) != DB_AOK || !b.bpidx) {
    Show_phrase_msg(MPH_Operation_Failed);
    return;
  }
  // A unit can have a board point and still no node address, which gets a message of its own.
  if (Db_getval(dbsy_octl_rt_bdpt_num, IDX_BPINDEX, b.bpidx) == 0) {
    Show_phrase_msg(FPH_Unit_not_addressed);
    return;
  }
  const int32_t m = Db_getval(hvdm_cntl_mthd, a);
  const int32_t e = Db_getval(hvdm_econ_cntl_mthd, a);
  const int32_t c = Db_getval(hvdm_co2_override, a);
  uint8_t rec[22] = {};
  Db_geta(rec, octl_rtc_current_value2, IDX_BPINDEX, b.bpidx);
  // The version is stored low byte first: bytes 117 and 0 give 117, bytes 0 and 1 give 256.
  const int v = rec[10] | (rec[11] << 8);
  int d;
  switch (m) {
    case 0: d = 0; break;
    case 1: d = 1; break;
    // The economizer method refines method 2, but two variants need a newer version. With e = 2,
    // version 117 already gives 8; with e = 3, version 117 still gives 2 and 118 gives 10.
    case 2: d = e == 1 ? 3 : (e == 2 && v >= 117) ? 8 : (e == 3 && v > 117) ? 10 : 2; break;
    case 3: d = v >= 117 ? 9 : 4; break;
    default: d = 66; break;
  }
  // From version 116 on, a CO2 override adds bit 4, so 2 becomes 6 and 8 becomes 12. Method 3 is
  // excluded, as its code 9 would otherwise turn into 13.
  if (v > 115 && m != 3 && c != 0) d |= 4;
  // The method and the clear flag are stored before the initialisation is started, so that both
  // are in place when it runs.
  Gl_putval(d, rtc_init_damp_cntl_mthd, a);
  Gl_putval(1, wkrt_clear_eeprom);
  Init_octl_node(PT_RT, a);
}

void Init_all_rtcs(int i) {
  Close_dialog(i);
  screen_state.multi_node_init = Pt_row(PT_RT);
  Gl_putval(1, syst_init_stat_display);
  Gl_putval(11, syst_node_stat_display);
}

// No row is selected here, unlike Wink_solvo_case, so the context must already name the node.
void Wink_DEGM_case(int) { Send_dm_wink(); }
void Init_ZEVOZ(int) { Init_ct_node(5); }
void Upload_ZEVOZ(int) { Init_ct_node(1); }

// ---- Locate ---------------------------------------------------------------

void Show_pin_msg_bitz(int) { Locate(9 * (Ctx(DK_SG) - 1) + Ctx(DK_CP), FC_PIN_CM, PT_CM, 0); }
void Show_pin_msg_emon(int) { Locate(Ctx(DK_EM), FC_PIN_EM, PT_EM, 0); }
void Show_pin_msg_halvo(int) {
  int32_t a = Ctx(DK_SG);
  // Groups below 46 are numbered nine positions each, so group 2, position 3 is node 12; from 46
  // on the group number is the node address itself. Node_name relies on this split.
  if (a < 46) a = 9 * (a - 1) + Ctx(DK_CP);
  Locate(a, FC_PIN_HV, PT_HV, 0);
}
void Show_pin_msg_lp(int) { Locate(Ctx(DK_LP), FC_PIN_LP, PT_LP, 0); }
void Locate_DEGM(int) { Locate_row(rfdm_addr, FC_PIN_DM, PT_DM); }
void Locate_DCU(int) { Locate_row(rfdc_addr, FC_PIN_DC, PT_DC); }
void Show_pin_msg_zevoz(int) { Locate(Ctx_node(hvac_ct_addr), FC_PIN_CT, PT_CT, 0); }
void Show_pin_msg_carrier(int) { Locate(Ctx_node(hvcr_addr), FC_PIN_CR, PT_CR, 0); }
void Show_pin_msg_hvac_gn(int) {
  static const struct {
    int vif;
    func_code fc;
  } models[] = {{VIF_Distech_GT4412xx_device, FC_PIN_GN_GT4412},
                {VIF_Distech_GT440Axx_device, FC_PIN_GN_GT440A},
                {VIF_Munters_device, FC_PIN_GN_MUNTERS},
                {VIF_Lennox_device, FC_PIN_GN_LENNOX}};
  for (const auto& d : models) {
    // The first model whose condition holds decides the function code; if none holds, nothing is
    // sent and no message appears.
    if (!Condition_holds(d.vif)) continue;
    Locate(Ctx_node(hvgn_addr), d.fc, PT_GN, 1);
    return;
  }
}
