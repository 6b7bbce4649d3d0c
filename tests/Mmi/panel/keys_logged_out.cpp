// The keys of a keypad nobody is logged in to (keys_logged_out.h).
#include "tests/Mmi/panel/keys_logged_out.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/screen_rec.h"
#include "slib/main_loop.h"
#include "slib/util.h"
#include "tests/Mmi/panel/panel_walk.h"

namespace {

constexpr int32_t LOGGED_OUT = 7;    // the user level of a connection nobody is logged in on
constexpr int AUTHORIZATION = 6216;  // the authorization icon, refused to nobody on any screen

// What changes with no edit of anyone's: the database's and the screen
// engine's own bookkeeping, where a screen stands (the view, not the
// settings), and what the unit's clock runs on, which moves while keys are
// handled. Every other parameter a key changes is a fault; no setting is
// left out.
struct bookkeeping {
  const char* name;  // a parameter, or with a trailing '*' every parameter so named
  const char* why;
};
const bookkeeping kept_apart[] = {
    // The database's own.
    {"quik_prc", "counts the changes of every stamped parameter, the engine's own included"},
    {"parm_addr", "where the database keeps each row: moves when a heap row is written"},
    {"parm_is", "the storage class of each row, with parm_addr"},
    {"parm_dim*", "the bounds of each heap row, with parm_addr"},
    {"erro_latest_*", "the last database error: a refused put is one"},
    {"erro_bad_pnum_count", "counts database errors"},
    {"erro_total_count", "counts database errors"},
    {"erro_read_count", "counts database errors"},
    {"erro_write_count", "counts database errors"},
    {"erro_no_receiver", "counts messages no task took"},
    {"erro_enable_interrupts", "counts the database's critical sections"},
    {"erro_bp_alloc", "counts failed board-point allocations"},
    // Where a screen stands: the rows it lists and the one it shows.
    {"syst_uconn_vals", "the connection's screen, cursor and page, kept as the user moves"},
    {"list_*", "working lists a screen fills with the rows it shows"},
    {"octl_dir_result*", "the file list a screen reads from a folder"},
    {"hist_disp_start_time", "the history graph's view: where its window starts"},
    {"hist_disp_dp", "the history graph's view: the point it shows"},
    {"hist_disp_sample_buf", "the history graph's samples, read for the view"},
    {"hist_disp_page_buf", "the history graph's samples, read for the view"},
    {"hist_disp_graph_num_of_samples", "the history graph's samples, read for the view"},
    {"octl_upload_list", "the node request's list of values to read"},
    {"octl_generic_param_list", "the generic device page's list of the values it reads"},
    {"octl_generic_num_param_list", "the generic device page's list of the values it reads"},
    {"octl_generic_drop_list_*", "the generic device page's lists of its fields' choices"},
    {"comm_toggle", "the node screens' re-read switch"},
    // A node request a screen makes to read its node, and its steps.
    {"octl_init_flag", "the nodes a screen's node read is to ask"},
    {"octl_init_list", "the nodes a screen's node read is to ask"},
    {"octl_init_status", "the step of a screen's node read"},
    {"octl_init_time", "when a screen's node read last asked the node"},
    {"octl_init_type_n_count", "the node types a screen's node read counts"},
    {"ethe_master", "worked out from the unit's own address whenever the Ethernet page is left"},
    // On the clock.
    {"syst_current_*", "the unit's clock"},
    {"syst_io_countdown", "the I/O network's periods, on the clock"},
    {"syst_stat_day", "the statistics' day, on the clock"},
    {"dbsy_last_msg_time*", "when each node was last heard, on the clock"},
    {"dbsy_calc_pt_pending", "the calculated points due, on the clock"},
    {"cal_last_sched_minute", "the minute the calculations were last made due, on the clock"},
    {"lite_zstat_*", "the lighting zones' run times, on the clock"},
    // The alarm task raises and clears alarms on its own schedule: the test
    // alarm a store raises clears itself ten passes (half a minute) later.
    {"alms_test_alarm_stat", "the test alarm's state, on the alarm task's schedule"},
    {"alog_status", "an alarm's state in the log, on the alarm task's schedule"},
    {"alog_secs_cleared", "when an alarm cleared, on the alarm task's schedule"},
    {"alog_network_data", "the network's copy of the log, on the alarm task's schedule"},
};

// What leaving a screen changes whoever leaves it, by its exit function:
// the screen, the parameter and why.
struct left_behind {
  int32_t screen;
  const char* name;
  const char* why;
};
const left_behind on_leaving[] = {
    {11003, "refr_racks_id",
     "the page of a rack being added (no suction group yet) drops the rack when it is left"},
};

// The parameters of `changed` (Changed_parameters) that leaving `screen`
// changes anyway taken out; "" when no other is left.
std::string Without_leaving(const std::string& changed, int32_t screen) {
  std::string out;
  for (size_t at = 0; at < changed.size();) {
    size_t end = changed.find(", ", at);
    if (end == std::string::npos) end = changed.size();
    const std::string one = changed.substr(at, end - at);
    bool left = false;
    for (const left_behind& l : on_leaving)
      left = left || (l.screen == screen && one.rfind(std::string(l.name) + " (", 0) == 0);
    if (!left) out += (out.empty() ? "" : ", ") + one;
    at = end + 2;
  }
  return out;
}

bool Kept_apart(const char* name) {
  for (const bookkeeping& b : kept_apart) {
    const size_t n = strlen(b.name);
    if (b.name[n - 1] == '*' ? strncmp(name, b.name, n - 1) == 0 : strcmp(name, b.name) == 0)
      return true;
  }
  return false;
}

// Whether element e of a parameter holds the same value in both: a text up
// to its end, any other type byte for byte.
bool Same_element(const parm_def& d, const uint8_t* a, const uint8_t* b) {
  if (d.dtype != DT_STRING) return memcmp(a, b, d.esize) == 0;
  const size_t la = strnlen(reinterpret_cast<const char*>(a), d.esize);
  const size_t lb = strnlen(reinterpret_cast<const char*>(b), d.esize);
  return la == lb && memcmp(a, b, la) == 0;
}

struct key_name {
  int key;
  const char* name;
};
const key_name key_names[] = {{KEY_F1, "F1"},
                              {KEY_F3, "F3"},
                              {KEY_F4, "F4"},
                              {KEY_F5, "F5"},
                              {KEY_F9, "F9"},
                              {KEY_ENTER, "Enter"},
                              {KEY_DEL, "Del"},
                              {KEY_ESC, "Esc"},
                              {KEY_PM, "+/-"},
                              {KEY_CLICK, "a click"},
                              {KEY_RCLICK, "a right click"}};

std::string Key_text(int key, int row, int col) {
  char buf[48];
  for (const key_name& k : key_names)
    if (k.key == key) {
      if (row >= 0) snprintf(buf, sizeof buf, "%s on r%d c%d", k.name, row, col);
      else snprintf(buf, sizeof buf, "%s", k.name);
      return buf;
    }
  snprintf(buf, sizeof buf, "\"%c\"", key);
  return buf;
}

}  // namespace

namespace {

// The stretches of the image that hold the parameters compared (every one
// but those kept apart), neighbours joined, in dictionary order: a round of
// keys that changes nothing is told by a few memcmp calls. A copy of the
// values (Stored_values) holds them one after another; `copy_at` gives
// where each parameter's values begin in it, -1 for one left out.
struct stretch {
  uint32_t at, size;
};
struct compared {
  std::vector<stretch> stretches;
  std::vector<int64_t> copy_at;
  size_t bytes = 0;
};
const compared& Compared() {
  static const compared out = [] {
    compared c;
    c.copy_at.assign(static_cast<size_t>(parm_count), -1);
    for (int32_t p = 0; p < parm_count; p++) {
      const parm_def& d = parm_defs[p];
      const uint32_t size = static_cast<uint32_t>(Db_elem_count(&d)) * d.esize;
      if (size == 0 || d.storage + size > db_image_size || Kept_apart(Db_parm_name(p))) continue;
      c.copy_at[p] = static_cast<int64_t>(c.bytes);
      c.bytes += size;
      std::vector<stretch>& v = c.stretches;
      if (!v.empty() && v.back().at + v.back().size == d.storage) v.back().size += size;
      else v.push_back({d.storage, size});
    }
    return c;
  }();
  return out;
}

}  // namespace

void Store_values(std::vector<uint8_t>* out) {
  out->resize(Compared().bytes);
  size_t off = 0;
  for (const stretch& s : Compared().stretches) {
    memcpy(out->data() + off, db_image + s.at, s.size);
    off += s.size;
  }
}

std::vector<uint8_t> Stored_values() {
  std::vector<uint8_t> out;
  Store_values(&out);
  return out;
}

std::string Changed_parameters(std::vector<uint8_t>* before) {
  const compared& c = Compared();
  if (before->size() != c.bytes) return "the stored values cannot be compared";
  bool same = true;
  for (size_t i = 0, off = 0; same && i < c.stretches.size(); off += c.stretches[i++].size)
    same = memcmp(before->data() + off, db_image + c.stretches[i].at, c.stretches[i].size) == 0;
  if (same) return "";
  std::string out;
  for (int32_t p = 0; p < parm_count; p++) {
    if (c.copy_at[p] < 0) continue;
    const parm_def& d = parm_defs[p];
    const uint32_t n = static_cast<uint32_t>(Db_elem_count(&d));
    const uint8_t* was = before->data() + c.copy_at[p];
    if (memcmp(was, db_image + d.storage, static_cast<size_t>(n) * d.esize) == 0) continue;
    for (uint32_t e = 0; e < n; e++) {
      const uint32_t at = e * d.esize;
      if (Same_element(d, was + at, db_image + d.storage + at)) continue;
      char buf[96];
      snprintf(buf, sizeof buf, "%s%s (%d) element %u", out.empty() ? "" : ", ", Db_parm_name(p),
               d.pnum, e);
      out += buf;
      break;
    }
  }
  for (size_t i = 0, off = 0; i < c.stretches.size(); off += c.stretches[i++].size)
    memcpy(before->data() + off, db_image + c.stretches[i].at, c.stretches[i].size);
  return out;
}

namespace {

int32_t Shown_node() {
  const int32_t d = Dialog_number();
  return d ? d : Screen_number(edit_state.current_screen);
}

// A key of the check: handled with its refresh and the tasks it wakes (the
// unit's timers run on meanwhile: what they change is kept apart above).
void Press_at(int key, int row = -1, int col = -1) {
  if (row >= 0) {
    edit_state.mmi_click_row = row;
    edit_state.mmi_click_col = col;
  }
  Post_key(key);
  Run_pending_tasks();
}

}  // namespace

void Keys_of_nobody_logged_in(int fd, int32_t node, int field) {
  // A screen without an auth level ("G") checks no user level but on its
  // authorization icon: anybody may edit it, nobody logged in too. The
  // dialogs the keys open are the same over every screen, so the screens
  // with a level check them as well.
  if (!edit_state.current_screen ||
      (edit_state.current_screen->auth == 0 && edit_state.v_flds[field].phrase != AUTHORIZATION))
    return;
  const int uconn = mmi_link.uconn ? mmi_link.uconn() + 1 : 1;
  if (Db_getval(syst_auth_level, uconn) != LOGGED_OUT) {
    Gl_putval(LOGGED_OUT, syst_auth_level, uconn);
    Raise_refresh(4);
    Refresh_screen();
  }
  const int row = edit_state.v_flds[field].row, col = edit_state.v_flds[field].col;
  char where[64];
  snprintf(where, sizeof where, "r%d c%d", row, col);
  if (const int pnum = edit_state.v_flds[field].pnum)
    snprintf(where + strlen(where), sizeof where - strlen(where), " (parameter %d)", pnum);
  // One copy for every stop checked in the process: a new one would be
  // pages to fault in again for each.
  static std::vector<uint8_t> before;
  Store_values(&before);
  // Bare, and through each dialog a function key opens over the screen:
  // help, search, information, the local menu and the selection.
  const int dialogs[] = {0, KEY_F1, KEY_F3, KEY_F4, KEY_F9, KEY_F5};
  // The keys that start, change and end an edit, the mouse's among them (a
  // click on the top line ends an edit as Enter does); on the screen itself
  // also +/- and the mouse's edit.
  struct press {
    int key, row, col;
    bool bare_only;
  };
  const press keys[] = {{'5', -1, -1, false},         {KEY_ENTER, -1, -1, false},
                        {'+', -1, -1, true},          {KEY_ENTER, -1, -1, true},
                        {KEY_RCLICK, row, col, true}, {'X', -1, -1, false},
                        {KEY_DEL, -1, -1, false},     {KEY_CLICK, 0, 33, false}};
  for (int d : dialogs) {
    // Each round from the stop itself.
    if (Shown_node() != node) break;
    if (edit_state.current_location != field) {
      screen_state.goto_location = field;
      Press_at(KEY_GOTO);
      if (edit_state.current_location != field) break;
    }
    std::string trail = d ? Key_text(d, -1, -1) + ", " : "";
    if (d) Press_at(d);
    for (const press& k : keys) {
      if (d && k.bare_only) continue;
      trail += Key_text(k.key, k.row, k.col) + ", ";
      Press_at(k.key, k.row, k.col);
    }
    // Out of the edit and the dialog, back to the screen.
    for (int n = 0; n < 3 && (edit_state.edit_mode || Shown_node() != node); n++) {
      trail += "Esc, ";
      Press_at(KEY_ESC);
    }
    // Compared once a round, not after each key: a key that stores a value
    // leaves it stored for the keys after it, which edit no more than it.
    const std::string changed = Without_leaving(Changed_parameters(&before), node);
    if (!changed.empty())
      dprintf(fd, "fault %s: nobody logged in, %s on %s changed %s\n", Screen_name(node).c_str(),
              trail.substr(0, trail.size() - 2).c_str(), where, changed.c_str());
  }
}
