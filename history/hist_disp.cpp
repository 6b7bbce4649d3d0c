// The history screens' slots (see hist_disp.h). Replies come from another
// unit: the slot, sequence, stamp, rate and point are checked before a reply
// is taken, so a late or foreign reply never overwrites newer data.
#include "history/hist_disp.h"

#include <algorithm>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

// Fills the sample rows of five slots from pages cached in the database and fetches what the cache
// lacks. Hist_disp_refresh fixes the time window, decodes what each cached page covers and marks
// incomplete slots as wanted; Hist_disp_request_pages sends those, and Hist_disp_receive_page
// stores the reply over the slot and decodes it. The slot head's state byte drives this cycle. The
// statistics functions use the same sample rows but keep their request head inside the row, so the
// two uses cannot overlap on one screen.
hist_disp_links hist_disp_link{};

namespace {

constexpr int HEAD = HIST_PAGE_DATA;
constexpr int ROW_HEAD = 12;  // the statistics request head in a sample row (bytes 12..27)
constexpr int32_t STATS_WINDOW = 86400;

// Sent with the slot in the message's trans field, so a reply to a superseded request can be told
// apart.
uint8_t slot_seq[HIST_DISP_SLOTS];  // request sequence 0..9 per slot

const parm_def* Def(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx < 0 ? nullptr : &parm_defs[pidx];
}

bool Valid_slot(int s) { return s >= 0 && s < HIST_DISP_SLOTS; }

void Set_sample(int s, int k, int32_t v) {
  const parm_def* d = Def(hist_disp_sample_buf);
  if (d && Valid_slot(s) && k >= 0 && k < HIST_DISP_SAMPLES)
    Db_store_int(d, s * HIST_DISP_SAMPLES + k, v);
}

void Fill_row(int s, int from, int to, int32_t v) {
  for (int k = from; k < to; ++k) Set_sample(s, k, v);
}

// The statistics request head kept in samples 3..6 of a row.
uint8_t* Row_head(int s) {
  const parm_def* d = Def(hist_disp_sample_buf);
  return d && Valid_slot(s) ? Db_elem_ptr(d, s * HIST_DISP_SAMPLES) + ROW_HEAD : nullptr;
}

// Writes the head in the byte order in which it is sent, since Hist_disp_request_pages passes
// these bytes on unchanged.
void Store_head(int s, const hist_slot_head& h) {
  uint8_t* p = Hist_slot_page(s);
  if (!p) return;
  p += HEAD;
  Le_put32(p, h.stamp);
  Le_put32(p + 4, h.first);
  Le_put32(p + 8, h.last);
  Le_put16(p + 12, h.point);
  p[14] = h.rate;
  p[15] = h.state;
}

void Set_state(int s, uint8_t state) {
  if (uint8_t* p = Hist_slot_page(s)) p[HEAD + 15] = state;
}

int32_t Shown() { return hist_disp_link.shown_screen ? hist_disp_link.shown_screen() : 0; }
bool On_history_screen() {
  const int32_t n = Shown();
  return n == HIST_SCREEN_TABLE || n == HIST_SCREEN_GRAPH;
}
void Clear_msg() {
  if (hist_disp_link.clear_msg) hist_disp_link.clear_msg();
}
void Show(int phrase) {
  if (hist_disp_link.show_phrase) hist_disp_link.show_phrase(phrase);
}

int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }

// The result is never negative for a positive m: -7 with m 60 gives 53, where plain % gives -7.
int64_t Floor_mod(int64_t a, int64_t m) { return ((a % m) + m) % m; }

int32_t Create_time(int n) {
  return n >= 1 && n <= DIM_LDP ? Db_getval(hist_ldp_create_time, n) : 0;
}

// Point n as shown: ten times the logged value for the kinds logged in tenths.
int32_t Shown_value(int32_t v, bool ten) {
  // Invalid codes pass unscaled, or they would no longer be recognised as codes.
  return ten && !Hist_is_invalid(v) ? static_cast<int32_t>(int64_t{v} * 10) : v;
}

// Decodes the slot page into samples start, start + D, ... (n of them) up to
// `upto`; earlier and later times are left to the caller (returns how far
// the page reached: the index of the first sample not decoded).
struct fill_result {
  int first_decoded;  // index of the first sample at or after the page's first time
  int end_decoded;    // one past the last decoded sample
};
fill_result Decode_slot(int s, int point, int rate, int32_t start, int32_t d, int n, int64_t upto) {
  const uint8_t* page = Hist_slot_page(s);
  const hist_slot_head h = Hist_slot_head(s);
  const bool ten = Hist_times_ten(point, Shown() == HIST_SCREEN_GRAPH);
  hist_decoder st;
  // The page's own rate sets the decoding interval; the display spacing d only chooses which times
  // are asked for. Times rise with k, so one decoder serves the whole row without restarting.
  Hist_decode_start(&st, page, rate, Db_getval(hist_ldp_data_type, point));
  fill_result r{n, 0};
  for (int k = 0; k < n; ++k) {
    const int64_t t = int64_t{start} + int64_t{k} * d;
    if (t < h.first) continue;
    if (t > upto) break;
    if (r.first_decoded == n) r.first_decoded = k;
    Set_sample(s, k, Shown_value(Hist_decode_until(static_cast<uint32_t>(t), &st), ten));
    r.end_decoded = k + 1;
  }
  // n means that nothing was decoded; zeros let the caller's closing loop start at the first
  // sample.
  if (r.first_decoded == n) r.first_decoded = r.end_decoded = 0;
  return r;
}

// Slot s's samples from its page for the window start .. wend; true when the
// slot needs a (new) request.
bool Fill_from_page(int s, int point, int32_t start, int32_t d, int n, int32_t stamp,
                    int32_t wend) {
  const hist_slot_head h = Hist_slot_head(s);
  bool need = false;
  // Times before the page: nothing more when the page is the oldest.
  for (int k = 0; k < n; ++k) {
    const int64_t t = int64_t{start} + int64_t{k} * d;
    if (t >= h.first) break;
    // State 3 says that no older page exists, so the gap is final; otherwise an older page may
    // fill it and a request is needed.
    if (h.state == 3) {
      Set_sample(s, k, HIST_VAL_NONE);
    } else {
      Set_sample(s, k, HIST_VAL_NOT_SAMPLED);
      need = true;
    }
  }
  const int64_t upto = std::min<int64_t>(h.last, stamp);
  const fill_result r = Decode_slot(s, point, h.rate, start, d, n, upto);
  // The page ends before the window does, or was requested before the window's end, so later
  // samples may exist by now. Otherwise the remaining samples are truly absent and show NONE.
  const bool short_page = h.last < wend || h.stamp < wend;
  for (int k = std::max(r.end_decoded, r.first_decoded); k < n; ++k) {
    const int64_t t = int64_t{start} + int64_t{k} * d;
    if (t < h.first) continue;
    Set_sample(s, k, short_page ? HIST_VAL_NOT_SAMPLED : HIST_VAL_NONE);
    need = need || short_page;
  }
  return need;
}

int32_t Display_interval() { return Hist_rate_secs(Db_getval(hist_disp_display_rate)); }

// Routes one request of a slot to the connected unit's database-interface task.
void Send_request(int s, func_code fc, const uint8_t head[HIST_HEAD_SIZE], int32_t create) {
  msg_buf* m = Take_buffer_waiting(5);
  if (!m) return;
  // The sequence wraps at 10 because trans holds slot * 10 + sequence: slot 3 with sequence 7
  // travels as 37 and the receiver splits it again.
  slot_seq[s] = static_cast<uint8_t>((slot_seq[s] + 1) % 10);
  Msg_data_header(m, fc, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  Task_addr(this_QX_addr, DBIF_TASK_ID), static_cast<uint8_t>(s * 10 + slot_seq[s]),
                  Msg_flags(this_QX_connport, 3));
  m->cmdret = CMD_READ;
  std::memcpy(m->body, head, HIST_HEAD_SIZE);
  Le_put32(m->body + HIST_HEAD_SIZE, create);
  m->len = HIST_PAGE_REQ_LEN;
  Route_message(m);
}

bool Any_waiting() {
  for (int s = 0; s < HIST_DISP_SLOTS; ++s) {
    const uint8_t st = Hist_slot_head(s).state;
    if (st == 1 || st == 2) return true;
  }
  return false;
}

}  // namespace

uint8_t* Hist_slot_page(int slot) {
  const parm_def* d = Def(hist_disp_page_buf);
  return d && Valid_slot(slot) ? Db_elem_ptr(d, slot * HIST_PAGE_SIZE) : nullptr;
}

// Without a page the head is all zero, so the slot reads as idle with no point.
hist_slot_head Hist_slot_head(int slot) {
  hist_slot_head h{};
  const uint8_t* p = Hist_slot_page(slot);
  if (!p) return h;
  p += HEAD;
  h.stamp = Le_get32(p);
  h.first = Le_get32(p + 4);
  h.last = Le_get32(p + 8);
  h.point = Le_get16(p + 12);
  h.rate = p[14];
  h.state = p[15];
  return h;
}

int32_t Hist_disp_sample(int slot, int k) {
  const parm_def* d = Def(hist_disp_sample_buf);
  if (!d || !Valid_slot(slot) || k < 0 || k >= HIST_DISP_SAMPLES) return HIST_VAL_NONE;
  return Db_load_int(d, slot * HIST_DISP_SAMPLES + k);
}

// Gives 0 for a bad slot, a point number out of range or a point whose create time is 0; callers
// treat 0 as an empty slot.
int Hist_disp_point(int slot) {
  if (!Valid_slot(slot)) return 0;
  const int view = Db_getval(hist_disp_auto_view) ? 2 : 1;
  const int n = Db_getval(hist_disp_dp, slot + 1, view);
  return n >= 1 && n <= DIM_LDP && Create_time(n) != 0 ? n : 0;
}

int Hist_disp_count() {
  if (Shown() == HIST_SCREEN_TABLE) return 12;
  return std::clamp(static_cast<int>(Db_getval(hist_disp_graph_num_of_samples)), 5,
                    HIST_DISP_SAMPLES);
}

void Hist_disp_refresh() {
  if (!hist_disp_link.redraw_mode || hist_disp_link.redraw_mode() < 5) Clear_msg();
  const int32_t d = Display_interval();
  if (d <= 0) return;
  const int n = Hist_disp_count();
  const int32_t now = Now();
  int32_t start = Db_getval(hist_disp_start_time);
  if (start == 0) {
    // Start 0 means a window that follows the present: its last sample falls on now - 5. With 12
    // samples 60 s apart and now 100000, start is 99335.
    start = now - (n - 1) * d - 5;
    Gl_puti(&start, hist_disp_start_time);
  }
  // Puts the stamp on the sample grid of start, within one interval of now - 5. With now 100005,
  // start 90010 and d 60 it is 100000 - 40 + 10 = 99970, which is 166 intervals after start.
  const int32_t stamp = static_cast<int32_t>(now - 5 - Floor_mod(now - 5, d) + Floor_mod(start, d));
  // The window lies wholly ahead of the present, so there is nothing to fetch.
  if (stamp < start) {
    for (int s = 0; s < HIST_DISP_SLOTS; ++s) Fill_row(s, 0, HIST_DISP_SAMPLES, HIST_VAL_NONE);
    return;
  }
  // Must be read before the loop below sets waiting slots back to idle, or outstanding requests
  // would go unnoticed.
  const bool pending = Any_waiting();
  if (hist_disp_link.stop_poll) hist_disp_link.stop_poll();
  // Gives up unanswered requests; slots in state 3 or 4 hold a page and keep it for reuse.
  for (int s = 0; s < HIST_DISP_SLOTS; ++s)
    if (Hist_slot_head(s).state <= 2) Set_state(s, 0);
  const int32_t wend = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + (n - 1) * d, stamp));
  const int rate = Db_getval(hist_disp_display_rate);
  bool any = false;
  for (int s = 0; s < HIST_DISP_SLOTS; ++s) {
    const int point = Hist_disp_point(s);
    if (!point) {
      Fill_row(s, 0, n, HIST_VAL_NONE);
      continue;
    }
    const hist_slot_head h = Hist_slot_head(s);
    const int point_rate = Db_getval(hist_ldp_samp_rate, point);
    // The cached page is useless when the slot is idle, shows another point, was requested before
    // the point was created or has no rate. A page whose rate index is above the display's is kept
    // only if that is the point's own sampling rate.
    bool need = h.state == 0 || h.point != point || h.stamp < Create_time(point) || h.rate == 0 ||
                (rate < h.rate && h.rate != point_rate);
    if (need) Fill_row(s, 0, n, HIST_VAL_NOT_SAMPLED);
    else need = Fill_from_page(s, point, start, d, n, stamp, wend);
    if (!need) continue;
    // Comes after the fill, because it overwrites the first and last times that Fill_from_page
    // reads from the cached page.
    Store_head(s,
               {stamp, start, wend, static_cast<uint16_t>(point), static_cast<uint8_t>(rate), 1});
    any = true;
  }
  if (!any) return;
  Show(PH_READING_HISTORY);
  // With earlier requests still outstanding the new ones wait for the poll timer; otherwise they
  // go out at once.
  if (pending) {
    if (hist_disp_link.start_poll) hist_disp_link.start_poll();
  } else {
    Hist_disp_request_pages();
  }
}

void Hist_disp_check_start() {
  if (!Db_getval(hist_disp_sampling_realtime)) return;
  const int32_t d = Display_interval();
  if (d <= 0) return;
  const int64_t s0 = int64_t{Now()} - 5 - int64_t{Hist_disp_count() - 1} * d;
  // Rounds the start down to a multiple of d, but at most to the hour: 100000 with d 60 gives
  // 99960, and a d of 7200 still rounds by 3600.
  const int64_t s = s0 - Floor_mod(s0, std::min<int32_t>(d, 3600));
  if (s == Db_getval(hist_disp_start_time)) return;
  const int32_t zero = 0;
  // Zero makes the next Hist_disp_refresh derive the window from the present again.
  Gl_puti(&zero, hist_disp_start_time);
  if (hist_disp_link.full_redraw) hist_disp_link.full_redraw();
}

void Hist_disp_request_pages() {
  for (int s = 0; s < HIST_DISP_SLOTS; ++s) {
    const hist_slot_head h = Hist_slot_head(s);
    const int point = Hist_disp_point(s);
    // The view may have changed since the refresh, so a head for a different point is not sent.
    if (h.state != 1 || !point || h.point != point) continue;
    // Set before sending, so the request carries state 2 in its head and the reply check finds the
    // slot in that state.
    Set_state(s, 2);
    Send_request(s, MSG_HIST_PAGE, Hist_slot_page(s) + HEAD, Create_time(point));
  }
}

void Hist_disp_receive_page(const msg_buf* reply) {
  const int s = reply->trans / 10, seq = reply->trans % 10;
  // Such a reply cannot be tied to a slot, so every slot that is not idle is reset and its row
  // shows a fault.
  if (!Valid_slot(s) || reply->len != HIST_PAGE_SIZE) {
    for (int k = 0; k < HIST_DISP_SLOTS; ++k) {
      if (Hist_slot_head(k).state == 0) continue;
      Set_state(k, 0);
      Fill_row(k, 0, HIST_DISP_SAMPLES, HIST_VAL_FAULT);
    }
    if (On_history_screen()) Show(PH_OPERATION_FAILED);
    return;
  }
  const hist_slot_head h = Hist_slot_head(s);
  const uint8_t* rh = reply->body + HEAD;
  const int point = Hist_disp_point(s);
  const int rate = rh[14];
  if (seq != slot_seq[s] || Le_get32(rh) != h.stamp || h.state != 2 || rate < 1 ||
      rate > HIST_RATES || !point || Le_get16(rh + 12) != point)
    return;
  // The reply's head replaces the slot's too, so its state byte becomes the slot's new state. The
  // copy is made even off the history screens, so a later refresh can use the page.
  std::memcpy(Hist_slot_page(s), reply->body, HIST_PAGE_SIZE);
  if (!On_history_screen()) return;
  // Tested after the copy, or this slot's own state 2 would still count as waiting.
  if (!Any_waiting()) Clear_msg();
  const int n = Hist_disp_count();
  // State 0 in the reply means the other unit delivered no page.
  if (rh[15] == 0) {
    Fill_row(s, 0, n, HIST_VAL_FAULT);
    return;
  }
  const int32_t d = Display_interval();
  const int32_t start = Db_getval(hist_disp_start_time);
  Fill_row(s, 0, n, HIST_VAL_NONE);
  if (d > 0) Decode_slot(s, point, rate, start, d, n, std::min(Hist_slot_head(s).last, h.stamp));
}

void Hist_stats_request() {
  const int32_t now = Now();
  int32_t start = Db_getval(hist_disp_start_time);
  // A window that follows the present (start 0) gives the day that ends now,
  // and the screen's end time shows it.
  if (start == 0) {
    start = now - STATS_WINDOW;
    Gl_puti(&start, hist_disp_start_time);
  }
  bool analog = false;
  for (int s = 0; s < HIST_DISP_SLOTS; ++s) {
    uint8_t* head = Row_head(s);
    // This return also guarantees that the send loop below gets a valid head for each slot.
    if (!head) return;
    const int point = Hist_disp_point(s);
    std::memset(head, 0, HIST_HEAD_SIZE);
    if (!point) {
      // Only samples 0 to 2 hold statistics; samples from 3 on hold the request head and must not
      // be filled.
      Fill_row(s, 0, 3, HIST_VAL_NONE);
      continue;
    }
    Le_put32(head, now);
    Le_put32(head + 4, start);
    Le_put32(head + 8, static_cast<int32_t>(int64_t{start} + STATS_WINDOW));
    Le_put16(head + 12, static_cast<uint16_t>(point));
    // Marks the row as awaiting a reply; rows without a point keep the 0 from the memset and are
    // skipped when sending.
    head[15] = 2;
    Fill_row(s, 0, 3, HIST_VAL_NOT_SAMPLED);
    const int nt = Db_getval(hist_ldp_node_type, point);
    // With no point configured at all, analog stays false and the rows close up as well.
    analog = analog || (nt != 0 && nt != 1);
  }
  // Digital points only: the analog rows of the screen close up.
  if (!analog && hist_disp_link.move_fields) hist_disp_link.move_fields(18, 21, -5);
  Show(PH_READING_HISTORY);
  for (int s = 0; s < HIST_DISP_SLOTS; ++s) {
    const uint8_t* head = Row_head(s);
    if (head[15] != 2) continue;
    Send_request(s, MSG_HIST_SAMPLES, head, Create_time(Le_get16(head + 12)));
  }
}

void Hist_stats_receive(const msg_buf* reply) {
  // Other history screens write samples over the row heads, so the heads can be trusted only while
  // this screen is shown.
  if (Shown() != HIST_SCREEN_STATS) return;
  const int s = reply->trans / 10, seq = reply->trans % 10;
  if (!Valid_slot(s) || reply->len != HIST_STATS_REPLY_LEN) {
    for (int k = 0; k < HIST_DISP_SLOTS; ++k) {
      Fill_row(k, 0, 3, HIST_VAL_FAULT);
      // Clearing the state makes later replies to these requests fail the check below.
      Row_head(k)[15] = 0;
    }
    Show(PH_OPERATION_FAILED);
    return;
  }
  uint8_t* head = Row_head(s);
  // Stamp, start, end and point must be the row's request.
  if (seq != slot_seq[s] || head[15] != 2 || std::memcmp(reply->body, head, 14) != 0) return;
  // Cleared before the loop so that this row is not counted as waiting, and a duplicate reply is
  // dropped.
  head[15] = 0;
  bool waiting = false;
  for (int k = 0; k < HIST_DISP_SLOTS; ++k) waiting = waiting || Row_head(k)[15] == 2;
  if (!waiting) Clear_msg();
  for (int k = 0; k < 3; ++k)
    Set_sample(
        s, k,
        reply->body[15] == 0 ? HIST_VAL_FAULT : Le_get32(reply->body + HIST_HEAD_SIZE + 4 * k));
}

void Hist_disp_receive(msg_buf* reply) {
  if (reply->fc == MSG_HIST_PAGE) Hist_disp_receive_page(reply);
  else if (reply->fc == MSG_HIST_SAMPLES) Hist_stats_receive(reply);
}
