// Put functions of the history screens: starting and suspending the logger,
// the sample rate of each listed point, the auto-configuration and clear
// prompts, the points picked for the display and the displayed window.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/phrases.h"
#include "history/hist.h"
#include "history/hist_config.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

namespace {

constexpr int SLOTS = 5;
constexpr int PH_OPERATION_SUCCESSFUL = 2442;
constexpr int PH_OPERATION_FAILED = 3747;
// The auto-configuration rate list: its first value is "Not selected", the
// values after it are the logged rates.
constexpr int AUTOCFG_FIRST = 2;
// "Not selected" is one of the six, so the list runs from 2 to 7 and the rates themselves are 3 to
// 7.
constexpr int AUTOCFG_COUNT = 6;

int32_t Value() { return edit_state.fld_val_buf.value; }
// Gives 0 both for no field and for a field whose o is 0; a caller that must tell them apart has
// to test global_v_fld itself.
int Fld_o_of() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
// Scratch cells shared by the two prompts: cell 1 is set once the request has been made, and cell
// 2 holds the argument passed with it.
int32_t* Cells() { return screen_state.mmi_cells; }

void Close_box() {
  edit_state.erase_messagebox = 1;
  Raise_refresh(4);
}

// The list row of the field: its o on the page shown.
int32_t Row() { return Fld_o_of() + Get_page_index() * screen_state.flds_per_page; }

bool Logged_type(int h, int t) {
  return Hist_row_in_use(h) && Db_getval(hist_ldp_node_type, h) == t;
}

// Column 2 from slot 1 with the rows after m of node type t; nothing
// changes when none is found.
void Fill_auto_from(int m, int t, bool also_own) {
  const int32_t logged = Db_getval(hist_num_of_ldps);
  int j = 1;
  for (int h = m + 1; h <= DIM_LDP && j <= SLOTS && j <= logged; h++) {
    if (!Logged_type(h, t)) continue;
    Gl_putval(h, hist_disp_dp, j, 2);
    if (also_own) Gl_putval(h, hist_disp_dp, j, 1);
    j++;
  }
  // After two finds j is 3, so slots 3 to 5 are zeroed and no row of the earlier page is left
  // behind the new ones.
  if (j > 1)
    for (int s = j; s <= SLOTS; s++) Gl_putval(0, hist_disp_dp, s, 2);
}

// Row 0, which is an empty slot, and numbers past DIM_LDP give type 1 instead of being used as a
// database index.
int Type_of(int m) { return m >= 1 && m <= DIM_LDP ? Db_getval(hist_ldp_node_type, m) : 1; }

// The start of the window for an end time on the screen shown.
int32_t Start_for_end(int32_t end) {
  const int32_t r = Hist_rate_secs(Db_getval(hist_disp_display_rate));
  switch (Screen_number(edit_state.current_screen)) {
    // The end time counts as a sample, so twelve samples span eleven intervals: at a rate of 60
    // seconds the window starts 660 seconds before its end.
    case 100501: return end - 11 * r;
    case 100502: return end - (Db_getval(hist_disp_graph_num_of_samples) - 1) * r;
    case 100100: return end - 86400;
    default: return 0;
  }
}

void End_realtime() {
  if (Db_getval(hist_disp_sampling_realtime)) Db_putval(0, hist_disp_sampling_realtime);
}

}  // namespace

// Takes the key for the box that Put_hist_collection_state opens; a key other than 1 or 2 leaves
// both the box and the logger state as they are.
int Answer_suspend_history(int key) {
  if (key == '1') {
    Gl_putval(HIST_STATE_STOPPED, hist_state);
    Close_box();
  } else if (key == '2') {
    Close_box();
  }
  return 0;
}

// Only stopping asks first: the state stays running until Answer_suspend_history gets key 1, while
// starting takes effect at once.
void Put_hist_collection_state(int) {
  if (Db_getval(hist_state) == HIST_STATE_RUNNING) {
    char text[200];
    std::snprintf(text, sizeof text, "%s\n%s\n%s\n\n%s\n%s",
                  Get_phrase(FPH_Please_confirm_request_to),
                  Get_phrase(FPH_temporarily_disable_history), Get_phrase(FPH_collection_2081),
                  Get_phrase(FPH_Press_key_1_to_CONFIRM), Get_phrase(FPH_Press_key_2_to_CANCEL));
    Show_messagebox(-1, Answer_suspend_history, text, "");
    return;
  }
  Gl_putval(HIST_STATE_RUNNING, hist_state);
  Raise_refresh(4);
}

// A new rate is applied by deleting the point's history row and requesting another one; rate 0
// returns after the delete, which ends the logging of that point.
void Put_hist_datapoint_info(int) {
  const int o = Fld_o_of();
  const int32_t r = o <= 0 ? 0 : Row();
  if (o <= 0 || r > Db_getval(list_count)) {
    edit_state.audit_mode = 0;
    return;
  }
  const int t = Db_getval(list_nodetype, 1);
  const int h = Db_getval(list_ldp, r);
  const int rate = Value() & 0xFF;
  if (rate > HIST_LOGGED_RATES) {
    // Not a logged rate: refused before the point is touched.
    edit_state.audit_mode = 0;
    Show_phrase_msg(PH_OPERATION_FAILED);
    edit_state.edit_refused = 1;  // the cursor stays on the rate
    return;
  }
  if (h != 0) {
    // This test has to come before the delete, or entering the current rate again would drop the
    // row and create it anew.
    if (rate == Db_getval(hist_ldp_samp_rate, h)) {
      edit_state.audit_mode = 0;
      return;
    }
    Req_hist_delete_ldp(h);
  }
  Raise_refresh(4);
  edit_state.reget_audit_val = 0;
  if (rate == 0) return;
  if (t == HIST_NODE_PLAIN) {
    const int32_t d = Db_getval(list_odp, r);
    if (d == 0 || d > Db_getval(odp_num_of_allocated_odps)) return;
    // The logger takes the entry's number from the first index.
    Req_hist_create_ldp(d, HIST_NODE_PLAIN, rate, d, 0, 0, Now());
    return;
  }
  // Points that are not plain are identified by their parameter number and three arguments, taken
  // from the list entry.
  Req_hist_create_ldp(Db_getval(list_pnum, r), t, rate, Db_getval(list_arg1, r),
                      Db_getval(list_arg2, r), Db_getval(list_arg3, r), Now());
}

void Check_hist_autocfg(int) {
  int32_t v = Value();
  if (v > AUTOCFG_FIRST && v < AUTOCFG_FIRST + AUTOCFG_COUNT) {
    Cells()[0] = 1;
  } else {
    v = AUTOCFG_FIRST;
    // An entry outside 3 to 7, such as 9, is turned back into 2 in the field buffer, so the field
    // agrees with the cleared cell 0.
    edit_state.fld_val_buf.value = v;
    Cells()[0] = 0;
  }
  // Choosing a rate arms the prompt again, as Do_hist_autocfg_if_yes refuses to run while this
  // cell is set.
  Cells()[1] = 0;
  Cells()[2] = v;
  Raise_refresh(4);
}

void Do_hist_autocfg_if_yes(int) {
  if (Value() == 0 || Cells()[1]) return;
  // Set before the request, so a second yes does not start it again until Check_hist_autocfg
  // clears the cell.
  Cells()[1] = 1;
  Show_phrase_msg(FPH_Auto_Configure_In_Process);
  const bool ok = Req_hist_auto_configure(Cells()[2], Now()) != 0;
  Show_phrase_msg(ok ? PH_OPERATION_SUCCESSFUL : PH_OPERATION_FAILED);
  Raise_refresh(4);
}

void Set_mmi_cell_to_board_num(int) {
  const int o = Fld_o_of();
  // The field pointer is tested as well because Fld_o_of gives 0 without a field, and 0 passes the
  // range check.
  if (o >= 0 && o < MMI_CELLS && edit_state.global_v_fld)
    Cells()[o] = edit_state.global_v_fld->bnum;
}

void Check_hist_clear(int) {
  Cells()[0] = Value();
  Cells()[1] = 0;
  Raise_refresh(4);
}

void Do_hist_clear_if_yes(int) {
  if (Value() == 0 || Cells()[1]) return;
  Cells()[1] = 1;
  // The logger is stopped before its storage is set up again, and this function does not set it
  // back to running.
  if (Db_getval(hist_state) == HIST_STATE_RUNNING) Gl_putval(HIST_STATE_STOPPED, hist_state);
  const bool ok = Req_hist_reinit(Cells()[2]) != 0;
  Show_phrase_msg(ok ? PH_OPERATION_SUCCESSFUL : PH_OPERATION_FAILED);
  Raise_refresh(4);
}

void Config_hist_display_datapoint(int) {
  const int32_t r = Row();
  if (r < 1 || r > Db_getval(list_count)) return;
  const int32_t h = Db_getval(list_ldp, r);
  if (Value() == 1) {
    // Slot 5 is the fallback: with slots 1 and 2 taken the point goes to 3, but with all five
    // taken it replaces the one in slot 5.
    int slot = SLOTS;
    for (int s = 1; s <= SLOTS; s++)
      if (Db_getval(hist_disp_dp, s, 1) == 0) {
        slot = s;
        break;
      }
    Gl_putval(h, hist_disp_dp, slot, 1);
    return;
  }
  for (int s = 1; s <= SLOTS; s++)
    if (Db_getval(hist_disp_dp, s, 1) == h) {
      // The later slots do not move up; the gap is the first free slot the next pick finds.
      Gl_putval(0, hist_disp_dp, s, 1);
      return;
    }
}

void Clear_hist_display_datapoints(int) {
  Gl_putval(0, hist_disp_dp, IDX_ALL, 1);
  Raise_refresh(4);
}

void Set_hist_display_manual_view(int) { Gl_putval(0, hist_disp_auto_view); }

void Set_hist_display_auto_view(int) {
  Gl_putval(1, hist_disp_auto_view);
  bool empty = true;
  // Column 1 is filled along with column 2 only when all its slots are 0, so points picked by hand
  // are kept.
  for (int s = 1; s <= SLOTS; s++) empty = empty && Db_getval(hist_disp_dp, s, 1) == 0;
  Fill_auto_from(0, Db_getval(list_nodetype, 1), empty);
}

void Set_hist_display_auto_next(int) {
  int m = 0;
  // Slots are filled in ascending row order, so the last one in use holds the highest row, and the
  // next page starts after it.
  for (int s = SLOTS; s >= 1 && m == 0; s--) m = Db_getval(hist_disp_dp, s, 2);
  Fill_auto_from(m, Type_of(m), false);
  Raise_refresh(4);
}

void Set_hist_display_auto_prev(int) {
  const int m = Db_getval(hist_disp_dp, 1, 2);
  const int t = Type_of(m);
  // Filling runs from slot 5 down while h falls, which keeps the rows ascending: from a page
  // starting at row 6, rows 5 to 1 of the same type land in slots 5 to 1.
  int slot = SLOTS;
  for (int h = m - 1; h >= 1 && slot >= 1; h--) {
    if (!Logged_type(h, t)) continue;
    Gl_putval(h, hist_disp_dp, slot, 2);
    slot--;
  }
  Raise_refresh(4);
}

void Scroll_history(int) { Step_history_start(static_cast<uint8_t>(Fld_o_of() != 0)); }

void End_realtime_then_save_and_force(int id) {
  End_realtime();
  Save_and_force(id);
}

void Put_hist_display_end_time(int) {
  End_realtime();
  Gl_putval(Start_for_end(Value()), hist_disp_start_time);
  Raise_refresh(4);
}

// A node menu row: the node whose points its detail list shows (and the
// device description a generic node uses).
void Select_hist_node(int) {
  const int o = Fld_o_of();
  const int32_t r = o <= 0 ? 0 : Row();
  if (r < 1 || r > Db_getval(list_count)) return;
  const int32_t node = Db_getval(list_arg1, r);
  // The node number is checked before it becomes the screen context and the index of the lookup
  // below.
  if (node < 1 || node > DIM_OCTL) return;
  edit_state.cur_dim[DK_OCTL] = node;
  edit_state.cur_dim[DK_DFILE] = Db_getval(octl_generic_file_idx, node);
}
