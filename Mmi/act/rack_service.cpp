// Put functions of the rack configuration and service screens: a new rack
// with a free letter, the suction-group count and its deletion, the manual
// compressor patterns, the inverter bypasses and the network rescan.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_ids.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_check.h"
#include "control/refr/refr_countdowns.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Rack letters in the order new racks take them.
constexpr char RACK_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int NUM_LETTERS = 36;
// The alarm type counting a compressor's oil resets.

int32_t Value() { return edit_state.fld_val_buf.value; }

void Close_box() {
  edit_state.erase_messagebox = 1;
  Raise_refresh(4);
}

}  // namespace

// The first rack that does not exist becomes the context and gets the
// letter after the highest one in use; when "9" is taken, the highest free
// letter below it.
void Select_new_rack(int) {
  bool used[NUM_LETTERS] = {};
  int32_t free_rack = 0;
  for (int32_t r = 1; r <= DIM_RK; r++) {
    if (!Db_getval(refr_rack_exists, r)) {
      if (!free_rack) free_rack = r;
      continue;
    }
    char id[32] = {};
    Db_gets(id, refr_racks_id, r);
    const char* at = id[0] ? std::strchr(RACK_LETTERS, id[0]) : nullptr;
    if (at) used[at - RACK_LETTERS] = true;
  }
  if (!free_rack) return;
  edit_state.cur_dim[DK_RK] = free_rack;
  int pos = -1;
  if (used[NUM_LETTERS - 1]) {
    for (int i = NUM_LETTERS - 2; i >= 0 && pos < 0; i--)
      if (!used[i]) pos = i;
  } else {
    pos = 0;
    for (int i = 0; i < NUM_LETTERS - 1; i++)
      if (used[i]) pos = i + 1;
  }
  if (pos < 0) return;
  const char text[2] = {RACK_LETTERS[pos], '\0'};
  Gl_puts(text, refr_racks_id, free_rack);
}

int Answer_delete_suction_groups(int key) {
  if (key == '1') {
    Gl_putval(0, refr_num_of_sctn_grps_per_rack, IDX_CTX, edit_state.cur_dim);
    Set_audit_value_line(FPH_PCTs, "                         0");
    Close_box();
  } else if (key == '2') {
    edit_state.audit_mode = 0;
    Close_box();
  }
  return 0;
}

// Deleting a rack's suction groups deletes what is configured for them:
// 0 is asked for first and audited when confirmed.
void Save_num_suction_groups(int i) {
  if (Value() != 0) {
    Put_mmi_fld(i);
    Raise_refresh(4);
    return;
  }
  edit_state.audit_mode = 3;
  Show_messagebox(-1, Answer_delete_suction_groups, Get_phrase(MPH_Confirm_delete_rack_groups),
                  Get_phrase(FPH_Warning));
}

void Set_cur_DIM_SG(int) {
  const int32_t v = Value();
  if (v < 1 || v > 5) return;
  edit_state.cur_dim[DK_SG] = v;
  Raise_refresh(4);
}

// The single-compressor lines: each compressor is its own rack and group.
namespace {
int32_t Single_comp_of_line() {
  const v_fld* f = edit_state.global_v_fld;
  const int32_t o = f ? f->o : 0;
  if (o != 0 && screen_state.flds_per_page > 0)
    return o + Get_page_index() * screen_state.flds_per_page;
  return o;
}
}  // namespace

void Set_single_comp_num(int) {
  int32_t* d = edit_state.cur_dim;
  d[DK_RK] = d[DK_SG] = Single_comp_of_line();
  d[DK_CP] = d[DK_CT] = 1;
}

void Put_single_comp_fld(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  int32_t* d = edit_state.cur_dim;
  const int32_t n = Single_comp_of_line();
  if (n != 0) {
    d[DK_RK] = d[DK_SG] = n;
    d[DK_CP] = 1;
  }
  const int32_t p = f->pnum, b = f->bnum;
  switch (edit_state.fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT:
      if (b) Gl_puts(edit_state.fld_val_buf.text, p, b, IDX_CTX, d);
      else Gl_puts(edit_state.fld_val_buf.text, p, IDX_CTX, d);
      break;
    case KIND_INT:
      if (b && Is_address_param(p)) Put_map_bp_address(p, b, 0, Value());
      else if (b) Gl_putval(Value(), p, b, IDX_CTX, d);
      else Gl_putval(Value(), p, IDX_CTX, d);
      break;
    case KIND_FLOAT: Put_display_float(Fld_float(edit_state.fld_val_buf)); break;
    default: break;
  }
}

// A cell of the rack patterns page: the compressor of column o, the step of
// the cell's row. Each Enter takes the compressor one stage further (its
// unloaders one by one) and then off again; step 1 is always off.
void Set_pattern(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t s = edit_state.cur_dim[DK_SG], o = f->o;
  const int32_t e =
      (screen_state.page_num - (Db_getval(rfcp_num_of_comp, s) + 3)) * 7 + (f->row + 1) / 2 - 2;
  if (e == 1) {
    Show_phrase_msg_centred(MPH_This_step_must_be_off);
    return;
  }
  // Page arithmetic on a short list can name a step the table does not have.
  if (e < 1 || e > 80 || o < 1 || o > 9 || !Db_getval(refr_manual_patterns, s)) return;
  int32_t b = 0;
  for (int32_t i = 1; i < o; i++) b += 1 + Db_getval(rfcp_num_of_unld, s, i);
  const int32_t k = 1 + Db_getval(rfcp_num_of_unld, s, o);
  if (b + k > 16) return;  // bits past the pattern word
  const uint32_t p = static_cast<uint32_t>(Db_getval(refr_rack_pattern2, s, e)) & 0xFFFF;
  const uint32_t mask = ((1u << k) - 1) << b;
  const uint32_t m = (p & mask) >> b;
  uint32_t next = m;
  if (k == 1) next = m == 0 ? 1 : 0;
  else if (k <= 5) {
    const uint32_t full = (1u << k) - 1;
    next = m == full ? 0 : (m & (m + 1)) == 0 ? (m << 1) | 1 : 0;
  }
  const uint32_t q = (p & ~mask) | ((next << b) & mask);
  Gl_putval(static_cast<int32_t>(q), refr_rack_pattern2, s, e);
  float capacity = 0;
  const int32_t points = Db_getval(rfsg_point_count, s);
  for (int32_t j = 0; j < points && j < 16; j++)
    if (q & (1u << j)) capacity += Db_getfval(rfsg_point_capacity, s, j + 1);
  Gl_putfval(capacity, rfsg_step_capacity2, s, e);
  Raise_refresh(4);
  Gl_putval(100, refr_rebuild_patterns);
}

// A compressor locked out on oil is released: the lock, its status, the
// output's override and the oil counts are cleared, the oil-safety delays
// stopped and the alarm checked again. A Copeland oil control whose output
// is not forced off is released by the control itself.
void Clear_oil_failure(int) {
  int32_t* d = edit_state.cur_dim;
  const bool copeland = Condition_holds(VIF_Oil_Copeland);
  if (copeland && Db_getval(digi_override_status, rfcp_outp, IDX_CTX, d) != 3) {
    screen_state.extra_refresh = 5;
    return;
  }
  Gl_putval(1, rfcp_clear_oil_lock, IDX_CTX, d);
  Gl_putval(4, rfcp_status, IDX_CTX, d);
  Gl_putval(0, digi_override_status, rfcp_outp, IDX_CTX, d);
  if (copeland) Gl_putval(0, rfcp_cope_oil_shutdown, IDX_CTX, d);
  Gl_putval(0, rfcp_num_of_oil_resets, IDX_CTX, d);
  Put_digi_current_value(0, rfcp_oil_reset, IDX_CTX, d);
  const int32_t sg = d[DK_SG], cp = d[DK_CP];
  if (sg >= 1 && sg <= DIM_SG && cp >= 1 && cp <= DIM_CP) {
    Stop_timer16(&refr_cd.group[sg].comp[cp].t[CD_CP_OIL_DELAY]);
    Stop_timer16(&refr_cd.group[sg].comp[cp].t[CD_CP_OIL_RETEST]);
  }
  Alarm_check(alm_type::HI_OIL_RESETS, sg, cp, 0, 0);
  screen_state.extra_refresh = 5;
}

// The inverter bypass flags flip on each Enter.
namespace {
void Toggle(int32_t pnum) {
  const int32_t v = Db_getval(pnum, IDX_CTX, edit_state.cur_dim);
  Gl_putval(v ? 0 : 1, pnum, IDX_CTX, edit_state.cur_dim);
  screen_state.extra_refresh = 5;
}
}  // namespace
void Suction_clear_bypass(int) { Toggle(rfcp_clear_inv_bypass); }
void Condenser_clear_bypass(int) { Toggle(rfcd_clear_inv_bypass); }
void HVAC_clear_bypass(int) { Toggle(hvfn_clear_inv_bypass); }

int Answer_rescan_network(int key) {
  if (key != '1' && key != '2') return 0;
  if (key == '1') {
    Show_phrase_msg(MPH_Rescan_message_sent);
    Set_audit_value_line(FPH_PCTs, Get_phrase(MPH_Complete_rescan));
    Send_rescan_request();
  } else edit_state.audit_mode = 0;
  Set_msg_timeout(3);
  Close_box();
  return 0;
}

void Rescan_network(int) {
  bool any = false;
  for (int32_t c = 1; c <= 4; c++) any = any || Db_getval(rscn_channel_select, c) != 0;
  if (any)
    Show_messagebox(-1, Answer_rescan_network, Get_phrase(MPH_Confirm_rescan_network),
                    Get_phrase(MPH_Rescan_Network));
  else Show_messagebox(-1, nullptr, Get_phrase(MPH_No_channel_selected), "");
}
