// Offl_task (see offl_task.h). Requests come from the PC: lengths, points
// and pages are checked before use; a bad request gets the empty answer.
#include "history/offl_task.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "devices/point_address.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "slib/msgbuf.h"
#include "slib/router.h"

namespace {

constexpr int HEAD = HIST_PAGE_DATA;

bool Valid_point(int n) {
  return n >= 1 && n <= DIM_LDP && Db_getval(hist_ldp_create_time, n) != 0;
}

// Hist_head_load expects a whole page, so the 16 bytes are first put where the head lies in one;
// the data part of the view is left unset.
hist_page_head Head_at(const uint8_t* head16) {
  uint8_t view[HIST_PAGE_SIZE];
  std::memcpy(view + HEAD, head16, HIST_HEAD_SIZE);
  hist_page_head h;
  Hist_head_load(&h, view);
  return h;
}

// The older page of `h` when it is an archive page of n with earlier times.
bool Older_archive(const hist_page_head& h, int n, hist_page_head* out) {
  // Links outside the archive range, 0 among them, end the chain.
  if (h.older < ARC_PAGE_FIRST || h.older >= ARC_PAGE_FIRST + hist_files_state.hist_archive_pages)
    return false;
  uint8_t head[HIST_HEAD_SIZE];
  if (!Hist_load_page_head(head, h.older, n)) return false;
  *out = Head_at(head);
  // Both times must be strictly earlier, so a walk along these links moves back in time and cannot
  // circle. `out` may have been overwritten even when the answer is false, so callers use it only
  // after true.
  return out->first_time < h.first_time && out->last_time < h.last_time;
}

// Address bytes {node, point, board} of a logged point.
void Point_place(int nt, const uint8_t args[3], uint8_t place[3]) {
  bp_addr a{};
  bool ok;
  // For this type args[0] first goes through the emon tables. Kinds 2 and 4 are placed by their
  // input, looked up as PT_SI; an unmapped or other kind leaves bp at -1 and falls back to args[0]
  // itself.
  if (Pt_of_row(nt) == PT_EM) {
    const int m = Db_getval(emon_octl_to_emon, args[0]);
    const int kind = m >= 1 && m <= DIM_EM ? Db_getval(emon_is_an_emon, m) : 0;
    const int bp = kind == 2   ? Db_getval(emon_pulse_input, m)
                   : kind == 4 ? Db_getval(emon_bxi_kw_input, m)
                               : -1;
    ok = bp >= 0 ? Db_bp_from_bpidx(&a, PT_SI, bp) : Db_bp_from_bpidx(&a, Pt_of_row(nt), args[0]);
  } else {
    ok = Db_bp_from_bpidx(&a, Pt_of_row(nt), args[0]);
  }
  place[0] = ok ? a.node : 0;
  place[1] = ok ? a.point : 0;
  place[2] = ok ? a.board : 0;
}

// The entry of point n; its length, 0 when it would not fit `room` bytes.
int Build_entry(int n, int32_t oldest, uint8_t* e, int room) {
  const int nt = Db_getval(hist_ldp_node_type, n);
  const int pnum = Db_getval(hist_ldp_param_num, n);
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, n);
  char name[POINT_ADDRESS_MAX + 8] = {};
  Format_point_address(name, nt, pnum, args);
  // Fixed part, name and its closing zero: a name of 12 characters adds 13 bytes. The length is
  // tested before anything is written to e, so a refused entry leaves the body untouched.
  const int len = OFFL_ENTRY_FIXED + static_cast<int>(std::strlen(name)) + 1;
  if (len > room) return 0;
  uint8_t place[3];
  Point_place(nt, args, place);
  Le_put32(e, oldest);
  // The newest time comes from the point's page in memory, whose index counts from 0, while the
  // oldest was found by the caller along the archive links.
  Le_put32(e + 4, Head_at(Hist_page_of(n - 1) + HEAD).last_time);
  Le_put16(e + 8, static_cast<uint16_t>(n));
  e[10] = static_cast<uint8_t>(nt);
  e[11] = static_cast<uint8_t>(Db_getval(hist_ldp_data_type, n));
  e[12] = static_cast<uint8_t>(Db_getval(hist_ldp_param_type, n));
  e[13] = static_cast<uint8_t>(Db_getval(hist_ldp_samp_rate, n));
  e[14] = place[0];
  e[15] = place[1];
  e[16] = 0;
  e[17] = place[2];
  e[18] = static_cast<uint8_t>(Offl_point_kind(n));
  e[19] = 0;
  std::memcpy(e + OFFL_ENTRY_FIXED, name, len - OFFL_ENTRY_FIXED);
  return len;
}

void Serve_list(msg_buf* msg) {
  int resume = 0;
  // The two bytes are the last point the PC already has, so listing goes on with the next number;
  // an empty request starts at point 1.
  if (msg->len == 2) resume = Le_get16(msg->body);
  else if (msg->len != 0) resume = DIM_LDP;  // malformed: nothing listed
  int len = 0;
  for (int n = resume + 1; n <= DIM_LDP && len <= OFFL_LIST_FILL; ++n) {
    const int32_t oldest = Hist_oldest_time(n);
    if (oldest == 0) continue;
    const int k = Build_entry(n, oldest, msg->body + len, MSG_BODY_SIZE - len);
    // Stopping here instead of trying a shorter later entry keeps the list without holes, so the
    // PC can resume from the last point it received.
    if (k == 0) break;  // the list ends before an entry that does not fit
    len += k;
  }
  Offl_reply(msg, OFFL_FC_LIST_REPLY, len);
}

void Serve_page(msg_buf* msg) {
  const bool ok_len = msg->len == OFFL_PAGE_REQ_LEN;
  // All request fields are copied out first, because the page is loaded over the same body. A
  // wrong length leaves them 0.
  const int32_t from_req = ok_len ? Le_get32(msg->body + 4) : 0;
  const int32_t to = ok_len ? Le_get32(msg->body + 8) : 0;
  const int n = ok_len ? Le_get16(msg->body + 12) : 0;
  const int start = ok_len ? Le_get16(msg->body + 14) : 0;
  if (ok_len && Valid_point(n)) {
    const int32_t iv = Hist_rate_secs(Db_getval(hist_ldp_samp_rate, n));
    // Moves the start back by one interval less a second, so a sample taken shortly before the
    // window still counts: 1000 at 60 seconds becomes 941, and a request for 30 becomes 1.
    const int32_t from = from_req < iv ? 1 : from_req - iv + 1;
    // Offset 12 of the head holds the point number; it is zeroed so the body names no point until
    // a page is loaded.
    Le_put16(msg->body + HEAD + 12, 0);
    if (iv > 0 && Hist_find_page(msg->body, start, n, from, to)) {
      const hist_page_head h = Head_at(msg->body + HEAD);
      hist_page_head older;
      // 0xFFFF replaces an older link that Older_archive refuses, so the PC is not sent on to a
      // page of another point or of later times.
      if (!Older_archive(h, n, &older)) Le_put16(msg->body + HEAD + 14, 0xFFFF);
      return Offl_reply(msg, OFFL_FC_PAGE_REPLY, HIST_PAGE_SIZE);
    }
  }
  // The empty answer is just the point number, written again because the search may have
  // overwritten the body; it is 0 after a request of the wrong length.
  Le_put16(msg->body, static_cast<uint16_t>(n));
  Offl_reply(msg, OFFL_FC_PAGE_REPLY, 2);
}

}  // namespace

int32_t Hist_oldest_time(int n) {
  if (!Valid_point(n)) return 0;
  uint8_t head[HIST_HEAD_SIZE];
  // Page number n for point n is its current page, the newest end of the chain.
  if (!Hist_load_page_head(head, n, n)) return 0;
  hist_page_head h = Head_at(head);
  hist_page_head older;
  // Each accepted step is older than the one before; the step limit also bounds the time spent on
  // a long chain. `h` ends as the oldest page reached.
  for (int steps = 0; steps < ARC_HEADS_MAX && Older_archive(h, n, &older); ++steps) h = older;
  return h.first_time;
}

// Gives 0 for a point out of range or a combination not in the tables. Some node types are told
// apart by parameter number, others by the second argument byte.
int Offl_point_kind(int n) {
  if (n < 1 || n > DIM_LDP) return 0;
  const int nt = Db_getval(hist_ldp_node_type, n);
  const int32_t p = Db_getval(hist_ldp_param_num, n);
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, n);
  const int a2 = args[1];
  auto by_pnum = [p](std::initializer_list<std::pair<int32_t, int>> rows) {
    for (const auto& r : rows)
      if (r.first == p) return r.second;
    return 0;
  };
  auto by_id = [a2](std::initializer_list<std::pair<int, int>> rows) {
    for (const auto& r : rows)
      if (r.first == a2) return r.second;
    return 0;
  };
  switch (nt) {
    case 4:
      return by_pnum({{octl_case_temp, 1},
                      {octl_target_temp, 2},
                      {octl_hist_defrost_temp, 3},
                      {octl_hist_gas_temp, 4},
                      {octl_hist_liq_temp, 5},
                      {octl_hist_super_heat, 6},
                      {octl_valve_od, 7},
                      {octl_regulator_status, 8}});
    case 5:
      // The ids 1..8 and 9..16 trade ranges, the latter also in another order, so 3 gives 11 and
      // 12 gives 1; 17..20 stay. No two ids share a result.
      if (a2 >= 1 && a2 <= 8) return a2 + 8;
      if (a2 >= 17 && a2 <= 20) return a2;
      return by_id({{9, 6}, {10, 7}, {11, 8}, {12, 1}, {13, 2}, {14, 3}, {15, 5}, {16, 4}});
    case 6:
      return by_pnum(
          {{octl_emon_acc_kwh_daily, 3}, {octl_emon_acc_kwh_hourly, 2}, {octl_emon_cur_kw, 1}});
    case 7:
    // The argument byte is the kind itself here, with no range check.
    case 14: return a2;
    case 8:
      return by_pnum({{octl_halvo_output_pct_in, 1},
                      {octl_halvo_output_hz_in, 2},
                      {octl_halvo_drv_current_in, 3}});
    case 9:
      return by_pnum({{octl_bitz_comp_status, 1},
                      {octl_bitz_loader_1, 2},
                      {octl_bitz_loader_2, 3},
                      {octl_bitz_oil_valve, 4}});
    case 11:
      return by_id(
          {{5, 14}, {8, 1}, {9, 2}, {10, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}, {15, 9}, {16, 3}});
    case 12: return a2 >= 1 && a2 <= 44 ? a2 : 0;
    case 13:
      // Ids 14..22 are not in the table and give 0.
      return by_id({{3, 9},
                    {4, 10},
                    {5, 11},
                    {6, 12},
                    {7, 13},
                    {8, 15},
                    {9, 14},
                    {10, 1},
                    {11, 2},
                    {12, 3},
                    {13, 4},
                    {23, 5},
                    {24, 6},
                    {25, 7},
                    {26, 8}});
    default: return 0;
  }
}

void Offl_reply(msg_buf* msg, func_code fc, int len) {
  msg->fc = fc;
  // The sender must be read before the next line replaces it. The request's own buffer carries the
  // reply and is handed to the router, so callers return without touching it again.
  msg->rcvr = msg->sndr;
  msg->sndr = Task_addr(this_unit_addr, OFFL_TASK_ID);
  msg->cmdret = 0;
  msg->len = static_cast<uint16_t>(len);
  Count_passed_message(OFFL_TASK_ID);
  Route_message(msg);
}

// A buffer leaves here one way only: the two requests send it back as their reply, anything else
// is freed.
void Offl_task(msg_buf* msg) {
  Note_task_run(OFFL_TASK_ID);
  if (msg->kind == MSG_DATA && msg->fc == OFFL_FC_LIST) return Serve_list(msg);
  if (msg->kind == MSG_DATA && msg->fc == OFFL_FC_PAGE) return Serve_page(msg);
  Free_buffer(msg, OFFL_TASK_ID);
}
