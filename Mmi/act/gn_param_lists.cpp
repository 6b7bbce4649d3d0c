// Enter functions of the generic-device pages: the shared parameter list
// filled with the description's parameters each page shows (groups, read
// values, settings, points, the air handler's status), the reads that keep
// the shown values fresh, the device-type choice lists and the settings
// files of a device type.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/act/gn_meter_lists.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/gn_device.h"
#include "devices/node_reply.h"
#include "devices/tagged_text.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

// A parameter of the last group shows on every group page.
constexpr int ALL_GROUPS = DIM_GROUP;
constexpr int READ_EVERY = 15;        // runs between reads of the shown values
constexpr int CLEAR_MESSAGE_AT = 5;   // run at which the reading message goes
constexpr int MAX_READ = 30;          // parameters in one read
constexpr int GN_NODE_TYPE_ROW = 17;  // dbsy_node_status row of generic nodes
constexpr int HEAD_BYTES = 100;       // a settings file names its device here
constexpr int DEVICE_ID_CHARS = 13;
constexpr int FILE_NAME = 24;

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }
// The context counts description slots from 1, the Gn_ routines from 0; a context of 0 gives slot
// -1.
int Slot() { return static_cast<int>(Ctx(DK_DFILE)) - 1; }
// Node number 1..DIM_OCTL, or 0 when the context holds none; Gn_read_params and the model request
// skip node 0.
int Node() {
  const int32_t n = Ctx(DK_OCTL);
  return n >= 1 && n <= DIM_OCTL ? static_cast<int>(n) : 0;
}
bool New_screen() { return lcd_state.refresh_mode == 5; }
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

// p counts from 0 here. Bit 0 of the flag byte hides a parameter; with octl_gn_user_enable set the
// working copy of the flags decides.
bool Visible(const device_desc_slot* d, int p) {
  const uint8_t f = Db_getval(octl_gn_user_enable) ? d->work_param_hidden[p] : d->param_hidden[p];
  return !(f & 1);
}

// The parameter list being filled.
struct param_list {
  int k = 0;
  // Takes p from 1 and s from 0. Out-of-range parameters and those beyond DIM_OCTL positions are
  // dropped without advancing k, so the filled positions have no gaps. For p 12 in slot 3 with
  // value list 2, the next position gets parameter 12, file 4 and list 2.
  void Add(int p, int s, bool with_list) {
    if (p < 1 || p > DEV_PARMS || k >= DIM_OCTL) return;
    ++k;
    Gl_putval(p, octl_generic_param_list, k);
    const int l = Gn_list_number(s, p - 1);
    if (with_list && l) {
      Gl_putval(s + 1, octl_generic_drop_list_file, k);
      Gl_putval(l, octl_generic_drop_list_idx, k);
    }
  }
  // Stored also when nothing was added, so that count 0 replaces the count of the page shown
  // before.
  void Store() const { Gl_putval(k, octl_generic_num_param_list, 1); }
};

int Listed(int i) { return Db_getval(octl_generic_param_list, i); }
int Listed_count() {
  const int n = Db_getval(octl_generic_num_param_list, 1);
  return n < 0 ? 0 : n > DIM_OCTL ? DIM_OCTL : n;
}

// Puts group numbers, not parameters, in the shared list, which is why it bypasses Add. Groups
// with flag bit 0 set are left out: of four groups with the second flagged, positions 1..3 hold 1,
// 3 and 4, so a position is not a group number.
void Group_list(int s) {
  param_list l;
  const device_desc_slot* d = Gn_desc(s);
  if (d) {
    const int groups = d->group_count < DIM_GROUP ? d->group_count : DIM_GROUP;
    for (int g = 1; g <= groups; g++) {
      if (d->group_flags[g - 1] & 1) continue;
      ++l.k;
      Gl_putval(g, octl_generic_param_list, l.k);
    }
  }
  l.Store();
}

// The parameters of the context's group (and of every group) with access a.
void Group_params(int s, char access, bool visible_only, bool with_lists) {
  param_list l;
  const device_desc_slot* d = Gn_desc(s);
  const int32_t group = Ctx(DK_GROUP);
  for (int p = 1; d && p <= DEV_PARMS; p++) {
    if (d->param_access[p - 1] != access) continue;
    if (visible_only && !Visible(d, p - 1)) continue;
    const int g = d->param_group[p - 1];
    if (g != group && g != ALL_GROUPS) continue;
    l.Add(p, s, with_lists);
  }
  l.Store();
}

}  // namespace

// Resets runs to 0 when a read is due, and Finish then counts this run, so the two calls must come
// in pairs. After a read Finish leaves 1; the 15th run after it finds 15 and reads again.
bool gn_read_cycle::Due() {
  if (New_screen() || runs >= READ_EVERY) {
    runs = 0;
    return true;
  }
  return false;
}

void gn_read_cycle::Finish() {
  // runs still has its value from before this run is counted: the read itself is run 0, so the
  // message goes on the fifth run after it.
  if (runs == CLEAR_MESSAGE_AT) Show_phrase_msg(FPH_Blank_4);
  if (!edit_state.dialog_screen) screen_state.refresh_callback = Close_log_box_refresh;
  runs++;
}

void Gn_read_params(const int* params, int n, int node) {
  if (n <= 0 || !node) return;
  if (n > MAX_READ) n = MAX_READ;
  uint8_t body[2 + 2 * MAX_READ];
  body[0] = GN_READ_NO_ANSWER;
  body[1] = static_cast<uint8_t>(n);
  for (int i = 0; i < n; i++) {
    // High byte first: parameter 300 goes out as 1, 44.
    body[2 + 2 * i] = static_cast<uint8_t>(params[i] >> 8);
    body[3 + 2 * i] = static_cast<uint8_t>(params[i]);
  }
  if (Send_gn_read(body, 2 + 2 * n, 1, node - 1))
    Show_phrase_msg_phrase(MPH_Wait_reading_data_from_PCTs, FPH_Generic_1420);
}

namespace {

// One cycle a page kind, so that runs of one page do not shift the read times of another; the
// counts last between calls.
gn_read_cycle rd_cycle, hvac_cycle, meter_cycle;

// The shown page's positions of the list.
void Read_page(int node) {
  // A page size of 0 is raised to 1. With 10 a page, page 3 starts at position 21 and reads up to
  // 30, stopping earlier at the end of the list.
  const int per = screen_state.flds_per_page > 0 ? screen_state.flds_per_page : 1;
  const int first = (screen_state.page_num - 1) * per + 1;
  const int count = Listed_count();
  int params[MAX_READ], n = 0;
  for (int i = first; i < first + per && i <= count && n < MAX_READ; i++) params[n++] = Listed(i);
  Gn_read_params(params, n, node);
}

void Paging(int per) {
  screen_state.page_offset = 0;
  screen_state.flds_per_page = per;
}

}  // namespace

int Gn_upload_answer(int key) {
  if (key != '1' && key != '2') return 0;
  // A new request is refused while another node request is pending; the box is erased in that case
  // too.
  if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE) {
    Show_phrase_msg(MPH_Operation_Failed);
  } else if (key == '1') {
    Start_gn_upload(Node());
  } else if (Node()) {
    Request_gn_model_params(Node() - 1);
  }
  edit_state.erase_messagebox = 1;
  return 0;
}

namespace {

// The device-type choice list: device-list rows of the kind's category bit.
void Device_type_list(int bit) {
  int n = Db_getval(octl_generic_devlist_num);
  if (n > DIM_DLIST) n = DIM_DLIST;
  int i = 0;
  for (int j = 0; j < n && i < DIM_OCTL; j++) {
    if (!(Db_getval(octl_generic_devlist_category, j + 1, 1) & bit)) continue;
    if (!Db_getval(octl_generic_devlist_show, j + 1)) continue;
    // Stores the 0-based row at a 1-based position: if rows 1 and 4 of the device list qualify,
    // positions 1 and 2 hold 0 and 3.
    Gl_putval(j, octl_generic_list_idx, ++i);
  }
  Gl_putval(i, octl_generic_list_num, 1);
  Gl_putval(0, octl_generic_list_type, 1);
  List_udf_files_for_device();
}

void Point_list(const dev_u16_list8& pts, int per) {
  screen_state.ask_upload = 0;
  Paging(per);
  // At four a page the fourth page is the last: its link to a next page is cut.
  if (per == 4 && screen_state.page_num - 1 == 3) edit_state.scr_hdr.next_page = 0;
  param_list l;
  const int n = pts.count < 8 ? pts.count : 8;
  for (int i = 0; i < n; i++) {
    ++l.k;
    Gl_putval(pts.v[i], octl_generic_param_list, l.k);
  }
  l.Store();
}

const device_desc_slot* Context_desc() { return Gn_desc(Slot()); }

}  // namespace

void Set_Generic_device(int) { Group_list(Slot()); }

// ask_upload works as an arming flag: a run that finds it 0 only sets it, and pages such as the
// settings list clear it, so coming back from them brings no offer on the first run.
void Offer_gn_upload(int32_t pnum) {
  if (unit_type != JX) return;
  bp_addr a{};
  Db_getbpaddr(&a, pnum, IDX_CTX, edit_state.cur_dim);
  const int addr = a.bpidx ? a.node : 0;
  if (screen_state.ask_upload && addr && Db_getval(dbsy_node_status, GN_NODE_TYPE_ROW, addr) == 1 &&
      screen_state.exited_generic_config) {
    // Cleared before the box opens, so one exit from the configuration leads to one offer.
    screen_state.exited_generic_config = 0;
    Show_messagebox(-1, Gn_upload_answer, Get_phrase(MPH_nRetrieve_configuration_n_n_ETC),
                    Get_phrase(FPH_Upload));
  }
  screen_state.ask_upload = 1;
}

void Init_generic_cfg_screen(int) {
  Gl_putval(0, list_dim1);
  List_udf_files_for_device();
  Group_list(Slot());
  Offer_gn_upload(Screen_number(edit_state.current_screen) == SCR_02_1061 ? hvgn_addr : rfgn_addr);
}

void Init_generic_rd_param_list(int) {
  Paging(10);
  Set_mmi_comm_flags('*', 1);
  if (New_screen()) {
    Group_params(Slot(), 'R', true, true);
    List_ends_on_page(Listed_count());
  }
  if (rd_cycle.Due()) Read_page(Node());
  rd_cycle.Finish();
}

void Init_generic_wr_param_list(int) {
  Paging(14);
  screen_state.ask_upload = 0;
  Group_params(Slot(), 'W', true, true);
  List_ends_on_page(Listed_count());
  for (int i = 0; i < edit_state.n_v; i++)
    if (edit_state.v_flds[i].pnum == octl_generic_bvar) edit_state.v_flds[i].phrase = LIS_OFF_ON;
}

// Hidden parameters are included and value lists left out, unlike on the generic status page.
void Init_generic_rd_meter_param_list(int) {
  if (New_screen()) Group_params(Slot(), 'R', false, false);
}

void Init_generic_wr_meter_param_list(int) {
  Init_generic_wr_param_list(0);
  if (meter_cycle.Due()) {
    int params[MAX_READ], n = 0;
    const int count = Listed_count();
    for (int i = 1; i <= count && n < MAX_READ; i++) params[n++] = Listed(i);
    Gn_read_params(params, n, Node());
  }
  meter_cycle.Finish();
}

void Init_generic_hvac_list(int) {
  Paging(1);
  const int n = Gn_node_ctx(hvgn_addr);
  // The node comes from the air handler's address and the slot from the node, not from DK_DFILE;
  // DK_OCTL is set to match.
  Ctx(DK_OCTL) = n;
  const int s = Gn_slot_of_node(n);
  const device_desc_slot* d = Gn_desc(s);
  if (!d) {
    Gl_putval(0, octl_generic_num_param_list, 1);
    return;
  }
  const device_designations& g = d->designations;
  const int w1 = Designation_word(g, 0), w2 = Designation_word(g, 1);
  const int w3 = Designation_word(g, 2), w4 = Designation_word(g, 3);
  int k = 0;
  // The order fixes the positions: 1 to 3 and 5 come from the description's designation words, the
  // others are fixed parameter numbers. These 19 are followed by 8 more for a stat12 device, by 6
  // otherwise.
  for (int p : {w4, w1, w2, 84, w3, 86, 92, 93, 89, 90, 91, 88, 95, 94, 79, 80, 81, 82, 83})
    Gl_putval(p, octl_generic_param_list, ++k);
  if (Is_dt_stat12_device(s + 1)) {
    for (int p : {40, 41, 42, 43, 44, 45, 96, 97}) Gl_putval(p, octl_generic_param_list, ++k);
  } else {
    for (int p : {12, 13, 14, 15, 16, 17}) Gl_putval(p, octl_generic_param_list, ++k);
  }
  Gl_putval(k + 1, octl_generic_num_param_list, 1);
  // The device's own list read: the first 30 positions.
  if (hvac_cycle.Due()) {
    int params[MAX_READ], m = 0;
    for (int i = 1; i <= k && m < MAX_READ; i++) params[m++] = Listed(i);
    Gn_read_params(params, m, n);
  }
  hvac_cycle.Finish();
}

void Init_generic_si_bdpt_list(int) {
  const device_desc_slot* d = Context_desc();
  Point_list(d ? d->si_bdpt : dev_u16_list8{}, 4);
}
void Init_generic_oi_bdpt_list(int) {
  const device_desc_slot* d = Context_desc();
  Point_list(d ? d->oi_bdpt : dev_u16_list8{}, 4);
}
void Init_generic_ro_bdpt_list(int) {
  const device_desc_slot* d = Context_desc();
  Point_list(d ? d->ro_bdpt : dev_u16_list8{}, 5);
}
void Init_generic_vo_bdpt_list(int) {
  const device_desc_slot* d = Context_desc();
  dev_u16_list8 vo{};
  if (d) {
    vo.count = d->vo_bdpt_count < 4 ? d->vo_bdpt_count : 4;
    for (int i = 0; i < vo.count; i++) vo.v[i] = d->vo_bdpt[i];
  }
  Point_list(vo, 5);
}

void Init_generic_list_for_hvac(int) { Device_type_list(8); }

void Init_generic_list_for_meter(int) {
  Gl_putval(0, list_dim1);
  // Only a meter of kind 5 gets the choice list; for others the device-type list stays as it was.
  if (Db_getval(emon_is_an_emon, Ctx(DK_EM)) == 5) Device_type_list(16);
}

void Init_pack_config(int) {
  const int32_t rk = Ctx(DK_RK);
  // DK_SG must be set before the pack address is read, because rfgn_pack is kept by that index;
  // node and slot then follow from the address.
  Ctx(DK_SG) = Db_getval(refr_sctn_grp_index, rk, 1);
  const int n = Gn_node_ctx(rfgn_pack);
  Ctx(DK_OCTL) = n;
  Ctx(DK_DFILE) = Gn_slot_of_node(n) + 1;
  screen_state.total_pages = 1;
  Device_type_list(2);
}

// Filters the directory result in place: the head of a .cfx file is read for its device tag, and
// matching names move to the front. With matches at entries 2 and 4, those names end up in 1 and 2
// and the count becomes 2.
void List_device_cfx_files() {
  List_flash_files(Screen_number(edit_state.current_screen) == SCR_09_0355);
  const int32_t u = This_uconn();
  char id[32] = "";
  Db_gets(id, octl_generic_device_id, Ctx(DK_DFILE));
  const int32_t n = Db_getval(octl_dir_result_num, u);
  int32_t kept = 0;
  for (int32_t k = 1; k <= n; k++) {
    char name[FILE_NAME] = "";
    Db_gets(name, octl_dir_result, k, u);
    if (!std::strstr(name, ".cfx")) continue;
    char path[512];
    std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
    const int h = File_open(path, 0);
    if (h < 0) continue;
    char text[HEAD_BYTES + 1];
    const int got = File_read(h, text, HEAD_BYTES);
    File_close(h);
    if (got <= 0) continue;
    text[got] = 0;
    char device[32] = "";
    if (!Get_tag_text(device, text, text + got, sizeof device - 1, "<CFG_DEVICE_ID>")) continue;
    // Ids that agree in their first 13 characters count as the same device.
    if (std::strncmp(device, id, DEVICE_ID_CHARS) != 0) continue;
    Gl_puts(name, octl_dir_result, ++kept, u);  // never ahead of the entry read
  }
  Gl_putval(kept, octl_dir_result_num, u);
}

void Init_rw_config(int) {
  screen_state.ask_upload = 0;
  if (New_screen())
    std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s",
                  "File");
  Ctx(DK_SECT) = 1;
  List_device_cfx_files();
}

void Init_generic_file_screen(int) {}
void Set_Generic_filenames(int) {}
