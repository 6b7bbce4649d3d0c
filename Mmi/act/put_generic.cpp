// The generic put functions: the field's own parameter stored by the value's
// kind, with the context indices the generic getters read it with; the
// board-point stores with their address checks, the store-and-redraw family,
// the run-at-once puts and the puts that leave a screen.
#include "Mmi/act/put_generic.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/phrases.h"
#include "slib/node_msgs.h"
#include "slib/phrase.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/util.h"

namespace {

// The distance of a parameter from this first one is used as the row number of its point type, so
// the address maps must stay consecutive and in row order.
constexpr int32_t MAP_FIRST = dbsy_digi_oi_bdpt_num;  // 4701..4717: address maps by point type
constexpr int32_t MAP_LAST = dbsy_octl_gn_bdpt_num;
constexpr int BP_MSG_SECS = 10;

// With both units at these settings the displayed numbers are stored as they are and the unit
// lookup is skipped; one differing unit is enough to make the callers convert.
bool Units_plain() {
  return Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF;
}

// Stores a display-unit float converted to the stored unit of its element.
int Put_float_v(float v, int32_t pnum, const v_fld* f) {
  const int32_t r = Fld_row();
  const int32_t b = f->bnum;
  if (!Units_plain()) {
    uint8_t kind = 0;
    // The unit is asked for with the same indices as the store below, because it belongs to the
    // element and not just to the parameter.
    if (b) Db_units_of(&kind, pnum, b, IDX_CTX_NTH, edit_state.cur_dim, r);
    else Db_units_of(&kind, pnum, IDX_CTX_NTH, edit_state.cur_dim, r);
    v = Units_from_display(v, kind);
  }
  return b ? Gl_putfval(v, pnum, b, IDX_CTX_NTH, edit_state.cur_dim, r)
           : Gl_putfval(v, pnum, IDX_CTX_NTH, edit_state.cur_dim, r);
}

// A screen number that is not found has id 0 and counts as not on the stack.
bool On_stack(int32_t number) {
  const int id = Find_screen_moi(number);
  return id && Is_screen_on_stack(id);
}

// The board point of list item `item` of a counted list parameter, 0 when
// the list is shorter.
int32_t Listed_bp(int32_t list, int32_t item) {
  // The list keeps its count at index 1 and its items from index 2 on. With a count of 3, item 3
  // is read at index 4 and item 4 gives 0.
  if (item < 1 || item > Db_getval(list, 1)) return 0;
  return Db_getval(list, item + 1);
}

// Stores the edited value in the board point listed on the current row. Text and floats are stored
// and done; integers go on, since they may be addresses, which need the module check and an
// explanation when refused. A row past the end of the list stores nothing.
void Put_listed_bp(int32_t list, bool module_check) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t bp = Listed_bp(list, Fld_row());
  if (!bp) return;
  const int32_t pnum = f->pnum;
  switch (edit_state.fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT: Gl_puts(edit_state.fld_val_buf.text, pnum, IDX_BPINDEX, bp); return;
    case KIND_FLOAT: {
      float v = Fld_float(edit_state.fld_val_buf);
      if (!Units_plain()) {
        uint8_t kind = 0;
        Db_units_of(&kind, pnum, IDX_BPINDEX, bp);
        v = Units_from_display(v, kind);
      }
      Gl_putfval(v, pnum, IDX_BPINDEX, bp);
      return;
    }
    case KIND_INT: break;
    default: return;
  }
  const int32_t v = edit_state.fld_val_buf.value;
  // The check shows its own message and holds the cursor, so there is nothing left to report here.
  if (module_check && !Check_module_point_limit(pnum, v)) return;
  const int r = Gl_putval(v, pnum, IDX_BPINDEX, bp);
  if (pnum < MAP_FIRST || pnum > MAP_LAST) return;
  const int type = pnum - MAP_FIRST;
  // Result 6 is the one that may mean an occupied address, and the explanation covers the first
  // four point types. When a message was shown, the return keeps its timeout from being replaced
  // below.
  if (r == 6 && type >= 0 && type <= 3 && Explain_bp_in_use(Pt_of_row(type), v)) return;
  Set_msg_timeout(0);
}

// Why an address was not taken: the cursor stays on its field.
void Show_bp_msg(const char* text) {
  Show_msg(text);
  Set_msg_timeout(BP_MSG_SECS);
  edit_state.edit_refused = 1;
}

// Indexed by point type row, so it serves the first four types; Explain_bp_in_use turns later
// types away before they get here.
const char* const type_short[4] = {"OI", "RO", "SI", "VO"};

// Shows "<address> used by <type> <owner's name>"; true.
bool Show_owner(bp_addr& a, point_type type, int32_t owner) {
  char name[24] = "";
  // Digital points keep their names in one parameter and analog points in another, so the type
  // picks the one to read.
  Db_gets(name, type == PT_OI || type == PT_RO ? digi_name : anlg_name, IDX_BPINDEX, owner);
  char t[64];
  snprintf(t, sizeof t, "%s %s %s %s", Db_bp_text(&a), Get_phrase(FPH_used_by),
           type_short[Pt_row(type)], name);
  Show_bp_msg(t);
  // Constant, so that callers can return this call directly as their own "a message was shown".
  return true;
}

}  // namespace

// Returns the result of the store, or -1 when there is no current field.
int Put_display_float(float v) {
  const v_fld* f = edit_state.global_v_fld;
  return f ? Put_float_v(v, f->pnum, f) : -1;
}

// A nonzero bnum is an extra leading index of the parameter, so each kind has a store with it and
// one without. The screen context and the field's row fill the remaining indices. No result is
// handed back to the caller.
void Put_mmi_fld(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t p = f->pnum, b = f->bnum, r = Fld_row();
  switch (edit_state.fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT:
      if (b) Gl_puts(edit_state.fld_val_buf.text, p, b, IDX_CTX_NTH, edit_state.cur_dim, r);
      else Gl_puts(edit_state.fld_val_buf.text, p, IDX_CTX_NTH, edit_state.cur_dim, r);
      break;
    case KIND_INT:
      if (b) Gl_putval(edit_state.fld_val_buf.value, p, b, IDX_CTX_NTH, edit_state.cur_dim, r);
      else Gl_putval(edit_state.fld_val_buf.value, p, IDX_CTX_NTH, edit_state.cur_dim, r);
      break;
    case KIND_FLOAT: Put_display_float(Fld_float(edit_state.fld_val_buf)); break;
    default: break;  // icons store nothing
  }
}

// Here the field's row selects a member of a structure. The whole element is read, that member is
// replaced in the copy and the element is written back, so its other members keep their values. A
// parameter without a structure, or a row without a member, stores nothing.
void Put_mmi_arr_fld(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t p = f->pnum, b = f->bnum, item = Fld_row();
  const struct_def* sd = Db_struct_of(p);
  const fld_def* fd = sd ? Db_struct_field(sd, item) : nullptr;
  if (!fd) return;
  uint8_t rec[256] = {};  // element sizes are one byte wide
  if (b) Db_geta(rec, p, b, IDX_CTX, edit_state.cur_dim);
  else Db_geta(rec, p, IDX_CTX, edit_state.cur_dim);
  switch (edit_state.fld_val_buf.kind & 0xFF00) {
    case KIND_TEXT: {
      char t[sizeof edit_state.fld_val_buf.text + 1] = {};
      // Cuts the text to one character less than the member and leaves zeros after it, so the
      // stored text always ends in a zero byte. With a size of 8, "ABCDEFGHIJ" is stored as
      // "ABCDEFG" and a zero.
      snprintf(t, sizeof t, "%.*s", fd->size > 0 ? fd->size - 1 : 0, edit_state.fld_val_buf.text);
      std::memcpy(rec + fd->offset, t, fd->size);
      break;
    }
    case KIND_INT: Db_struct_put_int(edit_state.fld_val_buf.value, rec, fd); break;
    case KIND_FLOAT:
      // The unit comes from the member's own definition, as the members of one structure can have
      // different units.
      Db_struct_put_float(Units_from_display(Fld_float(edit_state.fld_val_buf), fd->vkind), rec,
                          fd);
      break;
    // Leaves before the write, so an unsupported kind does not store the element again.
    default: return;
  }
  if (b) Gl_puta(rec, p, b, IDX_CTX, edit_state.cur_dim);
  else Gl_puta(rec, p, IDX_CTX, edit_state.cur_dim);
}

void Put_bp_fld(int) { Put_listed_bp(list_mmi_bp, true); }
// Points of the second list are stored without the module limit check.
void Put_bp_fld2(int) { Put_listed_bp(list_mmi_bp2, false); }

bool Is_address_param(int32_t pnum) { return pnum >= MAP_FIRST && pnum <= MAP_LAST; }

// Gives the point on row r of a map the address v. An empty map entry first gets a point
// allocated, then the address is put; if that is refused, the allocation is undone. The caller
// learns of a refusal through the message and edit_refused.
void Put_map_bp_address(int32_t pnum, int32_t map, int32_t r, int32_t v) {
  int32_t* d = edit_state.cur_dim;
  if (!Check_module_point_limit(pnum, v)) return;
  // The maps are the unit's own (rebuilt at every start), so the point is
  // taken and given back by local puts, as the configuration hooks do.
  const bool had = Db_getval(map, IDX_CTX_NTH, d, r) != 0;
  // Clearing an entry that is already empty must not allocate a point, so it ends here, as does a
  // failed allocation.
  if (!had && (v == 0 || Db_putval(BP_ALLOC, map, IDX_CTX_NTH, d, r) != 0)) return;
  const int rc = Gl_putval(v, pnum, map, IDX_CTX_NTH, d, r);
  // Frees just the point allocated by this call; one that existed before keeps its place in the
  // map.
  if (rc != 0 && !had) Db_putval(BP_FREE, map, IDX_CTX_NTH, d, r);
  const int type = pnum - MAP_FIRST;
  // A message naming the owner takes the place of the general refusal below.
  if (rc == 6 && type >= 0 && type <= 3 && Explain_bp_in_use(Pt_of_row(type), v)) return;
  if (rc != 0) {
    Show_phrase_msg(FPH_Refused);
    Set_msg_timeout(BP_MSG_SECS);
    edit_state.edit_refused = 1;
    return;
  }
  Set_msg_timeout(0);
}

void Put_map_bp_fld(int) {
  const v_fld* f = edit_state.global_v_fld;
  // For these fields bnum holds the number of the map parameter and not a plain index, so 0 leaves
  // nothing to work on.
  if (!f || !f->bnum || (edit_state.fld_val_buf.kind & 0xFF00) != KIND_INT) return;
  Put_map_bp_address(f->pnum, f->bnum, Fld_row(), edit_state.fld_val_buf.value);
}

// True means that the address may be stored. On false the message is already shown and the cursor
// held, so callers just return. Parameters other than the two input maps are not limited.
bool Check_module_point_limit(int32_t pnum, int32_t code) {
  point_type type = PT_OI;
  int limit = 0;
  if (pnum == dbsy_anlg_si_bdpt_num) type = PT_SI, limit = 20;
  else if (pnum == dbsy_digi_oi_bdpt_num) type = PT_OI, limit = 4;
  else return true;
  bp_addr a;
  // A code that cannot be parsed passes, leaving the verdict to the store. Points up to the limit
  // pass without a look at the module: for the analog map 20 passes here, while 21 needs the
  // module's type.
  if (!Db_bp_from_code(&a, type, code) || a.point <= limit) return true;
  const int32_t m = Db_getval(ndb_rco_module_index, a.node, a.board);
  if (m < 1) return true;
  uint8_t t[16] = {};
  Db_geta(t, ndb_rco_mdidx_type_string, m);
  // The module is recognised by the second and third characters of its type string, either a zero
  // byte and a space or two "0" digits. The string is read as raw bytes, so a zero byte inside it
  // does not end it.
  const bool four_aiao = (t[1] == 0 && t[2] == ' ') || (t[1] == '0' && t[2] == '0');
  if (!four_aiao) return true;
  Show_phrase_msg(FPH_Pt_must_be_less_than_5_for_4_ETC);
  Set_msg_timeout(BP_MSG_SECS);
  edit_state.edit_refused = 1;
  return false;
}

// Looks first for an owner of the same type, then for one that uses the terminal as the other kind
// of input. Returns true when a message was shown, false when the caller has to report the refusal
// itself.
bool Explain_bp_in_use(point_type type, int32_t code) {
  if (type > PT_VO) return false;
  bp_addr a;
  if (!Db_bp_from_code(&a, type, code)) return false;
  if (a.bpidx) return Show_owner(a, type, a.bpidx);
  // Just the two input types share terminals, so for outputs the search ends after the owner of
  // the same type and the value of swapped goes unused.
  const bool in = type == PT_OI || type == PT_SI;
  const point_type swapped = type == PT_OI ? PT_SI : PT_OI;
  int32_t owner = 0;
  if (a.kind == BPK_RCO) {
    // The same terminal read as the other input kind: its device point of
    // that kind.
    if (!in) return false;
    // Moves the point from the range of its own type to the same position in the other type's
    // range. Were the two minimums 1 and 17, point 3 would become 19.
    const int p = a.point - min_devpt[Pt_row(type)] + min_devpt[Pt_row(swapped)];
    owner = Db_getval(dbsy_rco_bp_index, a.node, a.board, p);
  } else {
    if (!in) return false;
    // On these boards the point number may not fit the channel type at all. That is reported in
    // place of an owner: type 1 rejects points from 10 up, types 2 to 4 those below 10.
    if (Db_getval(bxio_legacy_iotype) == 1) {
      const int32_t ch = Db_getval(bxio_cfg16_chan_typ, a.node);
      char t[48];
      char bd[8];
      snprintf(bd, sizeof bd, "%02d", a.node);
      if (ch == 1 && a.point >= 10) {
        // The phrase is itself the format string, so its text has to keep a string conversion for
        // the two-digit board number; node 7 shows as 07.
        snprintf(t, sizeof t, Get_phrase(FPH_BXI_8_Bd_PCTs_Pt_must_be_1_d_ETC), bd);
        Show_bp_msg(t);
        return true;
      }
      if (ch >= 2 && ch <= 4 && a.point < 10) {
        snprintf(t, sizeof t, Get_phrase(FPH_BXI_16_Bd_PCTs_Pt_must_be_2_ETC), bd);
        Show_bp_msg(t);
        return true;
      }
    }
    bp_addr s;
    // The same code is read as an address of the other input type; if it does not parse, the owner
    // stays 0 and no message is shown.
    if (Db_bp_from_code(&s, swapped, code)) owner = s.bpidx;
  }
  if (!owner) return false;
  return Show_owner(a, swapped, owner);
}

// The whole number counts as a value in display units and is converted like an entered float.
void Put_int_to_float(int) { Put_display_float(static_cast<float>(edit_state.fld_val_buf.value)); }

// The bracket of the put functions Enter runs without an edit.
void Run_always_aaa(int) {}
void Run_always_zzz(int) {}

void Run_always_hist_snapshot(int) {
  // Works as a toggle: running sampling is stopped whatever the buffer holds, and stopped sampling
  // starts when the edited value is not 0. The start time is reset either way.
  if (Db_getval(hist_disp_sampling_realtime)) Gl_putval(0, hist_disp_sampling_realtime);
  else if (edit_state.edit_val_buf.value) Gl_putval(1, hist_disp_sampling_realtime);
  Gl_putval(0, hist_disp_start_time);
  Raise_refresh(4);
}

void Run_always_set_calpt_screen(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  // The value becomes the context index for the next screen, so numbers outside 1 to 96 are
  // dropped before the context or the link changes.
  if (v < 1 || v > 96 || !edit_state.global_v_fld) return;
  edit_state.cur_dim[DK_CALPT] = v;
  edit_state.global_v_fld->enter = static_cast<uint16_t>(Find_screen_moi(SCR_11_0502));
  // A point with no unit chosen yet gets three keys posted, and their order matters as they act
  // like typed input.
  if (Db_getval(cal_formula_units, v) == 0) {
    Post_key(KEY_PM);
    Post_key(KEY_DOWN);
    Post_key(KEY_ENTER);
  }
}

void Save_and_force(int) {
  Put_mmi_fld(0);
  Raise_refresh(4);
}
void Save_and_force_config(int) {
  // Without this status the edit is neither stored nor redrawn.
  if (Db_getval(ethe_status_o_config)) Save_and_force(0);
}
void Save_and_force_config_master(int) { Save_and_force_config(0); }
void Save_and_force_ignoring_override(int) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const uint16_t o = f->o;
  // Zeroed for the duration of the put, so that the field's number on the page cannot select an
  // element; it is put back because the field stays in use afterwards.
  f->o = 0;
  Put_mmi_fld(0);
  f->o = o;
  Raise_refresh(4);
}
void Put_sort(int) { Save_and_force(0); }

void Exit_the_screen(int) { Back_out_of_pages(); }
// Back to the table the graph was opened from; a graph reached another way
// (a detail grid, the history menu, a point list) is replaced by the table,
// so that the line never leads to a screen that is not the table.
void Exit_the_graph_screen(int) {
  const int d = screen_state.scr_depth;
  // The depth is tested first because the last stack entry is read at d - 1, which does not exist
  // for an empty stack.
  const bool from_table =
      d > 0 && !On_stack(SCR_01_0281) && !On_stack(SCR_01_0285) &&
      Screen_number(Get_screen_rec(screen_state.scr_stack[d - 1].screen)) == SCR_10_0501;
  // Without a current field there is no link to redirect, so leaving the page is the way out in
  // that case too.
  if (from_table || !edit_state.global_v_fld) {
    Back_out_of_pages();
    return;
  }
  edit_state.global_v_fld->enter = static_cast<uint16_t>(Find_screen_moi(SCR_10_0501));
  screen_state.put_screen_on_stack = 0;
}
void Exit_the_text_screen(int) {
  // The link to the other screen is set in any case; coming from one of these two screens also
  // keeps this one off the stack.
  if (On_stack(SCR_01_0281) || On_stack(SCR_01_0285)) screen_state.put_screen_on_stack = 0;
  if (edit_state.global_v_fld)
    edit_state.global_v_fld->enter = static_cast<uint16_t>(Find_screen_moi(SCR_10_0502));
}
void Exit_rivo_alarm_screen(int) {
  // The three steps back assume that this screen lies below; without it on the stack nothing
  // happens.
  if (!On_stack(SCR_04_0006)) return;
  for (int i = 0; i < 3; i++) Back_out_of_pages();
}

void Send_rescan_request() {
  hooks_state.pending_dialog_snum = 0xF1BFF;
  Gl_putval(0, syst_pending_dialog_snum);
  msg_buf* m = Take_action_buffer("Rescan request");
  // Both pending-dialog entries are already changed by now; without a buffer just the message is
  // left out.
  if (!m) return;
  Msg_data_header(m, FC_NETWORK_RESTARTED, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  Task_addr(this_unit_addr, SMON_TASK_ID), 78, Msg_flags(this_QX_connport, 3));
  m->subaddr = 0;
  // No reply is requested, so unlike the node writes this needs no request record. The length set
  // next has to match the single body byte.
  m->cmdret = CMD_WRITE_NOREPLY;
  m->len = 1;
  m->body[0] = 1;
  Route_message(m);
}

void Send_rescan_all(int) {
  // The dialog is closed before the request changes the pending-dialog entries.
  Close_dialog(0);
  Send_rescan_request();
}
