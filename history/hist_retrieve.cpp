// Page lookup and the 900/901 requests (see hist_retrieve.h). Requests come
// from other units and the PC: every length, point and page is checked
// before use, and a bad request is answered "nothing found" (state 0).
#include "history/hist_retrieve.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "slib/msgbuf.h"

namespace {

constexpr int HEAD = HIST_PAGE_DATA;  // offset of the head in a 528-byte page

int32_t Create_time(int n) {
  return n >= 1 && n <= DIM_LDP ? Db_getval(hist_ldp_create_time, n) : 0;
}

bool Is_archive(int p) {
  return p >= ARC_PAGE_FIRST && p < ARC_PAGE_FIRST + hist_files_state.hist_archive_pages;
}

bool Belongs(const hist_page_head& h, int n) {
  const int32_t c = Create_time(n);
  return c != 0 && h.point == n && h.serial == c;
}

bool Read_head(uint8_t* head, int p, int n) {
  if (p == n && n >= 1 && n <= DIM_LDP) {
    std::memcpy(head, Hist_page_of(n - 1) + HEAD, HIST_HEAD_SIZE);
    return true;
  }
  return Is_archive(p) && Archead_get(head, p) == ARC_HEAD_SIZE;
}

void Empty_head(uint8_t* buf, int n) {
  Hist_head_store(buf, {Create_time(n), 0, 0, static_cast<uint16_t>(n), 0});
}

hist_page_head Head_of(const uint8_t* buf) {
  hist_page_head h;
  Hist_head_load(&h, buf);
  return h;
}

int Point_rate(int n) { return Db_getval(hist_ldp_samp_rate, n); }

// State of a page by its older link: 4 when older pages may exist.
uint8_t Older_state(const hist_page_head& h) {
  return h.older == 0 || h.older > ARC_PAGE_FIRST - 1 + hist_files_state.hist_archive_pages ? 3 : 4;
}

// Request fields, read once before the body is reused for the reply.
struct page_req {
  uint8_t head[HIST_HEAD_SIZE];
  int32_t stamp, start, end, create;
  int point, rate, state;
  bool ok;  // body length and point number check out
};

page_req Read_request(const msg_buf* msg) {
  page_req r{};
  const int len = msg->len <= MSG_BODY_SIZE ? msg->len : 0;
  uint8_t b[HIST_PAGE_REQ_LEN] = {};
  std::memcpy(b, msg->body, len < HIST_PAGE_REQ_LEN ? len : HIST_PAGE_REQ_LEN);
  std::memcpy(r.head, b, HIST_HEAD_SIZE);
  r.stamp = Le_get32(b);
  r.start = Le_get32(b + 4);
  r.end = Le_get32(b + 8);
  r.point = Le_get16(b + 12);
  r.rate = b[14];
  r.state = b[15];
  r.create = Le_get32(b + 16);
  r.ok = len == HIST_PAGE_REQ_LEN && r.point >= 1 && r.point <= DIM_LDP && r.create != 0 &&
         Create_time(r.point) == r.create;
  return r;
}

int32_t From_time(int32_t start, int32_t interval) {
  return start < interval ? 1 : start - interval + 1;
}

// The reply head of a request that found nothing.
void Reply_nothing(msg_buf* msg, const page_req& r) {
  std::memset(msg->body, 0, HIST_PAGE_DATA);
  std::memcpy(msg->body + HEAD, r.head, HIST_HEAD_SIZE);
  msg->body[HEAD + 15] = 0;
}

// A stored page as the reply: the stamp, the point's rate index and a state.
void Reply_page(msg_buf* msg, const page_req& r, uint8_t state) {
  Le_put32(msg->body + HEAD, r.stamp);
  msg->body[HEAD + 14] = static_cast<uint8_t>(Point_rate(r.point));
  msg->body[HEAD + 15] = state;
}

int Limit_by_type(int dtype) { return dtype == HDT_U8 ? 256 : dtype <= HDT_S16 ? 170 : 102; }

uint8_t Marker(int32_t code) {
  return code == HIST_VAL_CODE5 ? 0x83 : code == HIST_VAL_UNAVAILABLE ? 0x82 : 0x81;
}

// Writes samples in time order so that the page decoder reads them back:
// the first a full value (escaped when it would read as a code) or a marker,
// every later one 0x80 and a full value, or its marker.
void Write_samples(uint8_t* data, const int32_t* v, int count, int dtype) {
  const int size = Hist_value_size(dtype);
  int pos = 0;
  for (int k = 0; k < count; ++k) {
    if (Hist_is_invalid(v[k])) {
      data[pos++] = Marker(v[k]);
      continue;
    }
    if (k > 0) {
      data[pos++] = 0x80;
    } else {
      const auto first = static_cast<int8_t>(static_cast<uint32_t>(v[k]) >> (8 * (size - 1)));
      if (first > 124 || first < -124) data[pos++] = 0x80;
    }
    Be_put(data + pos, static_cast<uint32_t>(v[k]), size);
    pos += size;
  }
}

}  // namespace

int Hist_load_page(uint8_t* buf, int page, int point) {
  const bool current = page == point && point >= 1 && point <= DIM_LDP;
  bool read = false;
  if (current) {
    std::memcpy(buf, Hist_page_of(point - 1), HIST_PAGE_SIZE);
    read = true;
  } else if (Is_archive(page)) {
    read = Arcpage_get(buf, page) == HIST_PAGE_SIZE;
  }
  if (read && Belongs(Head_of(buf), point)) return 1;
  Empty_head(buf, point);
  return 0;
}

bool Hist_load_page_head(uint8_t* head, int page, int point) {
  uint8_t page_view[HIST_PAGE_SIZE];  // the head loader reads a page's last 16 bytes
  if (Read_head(page_view + HEAD, page, point) && Belongs(Head_of(page_view), point)) {
    std::memcpy(head, page_view + HEAD, HIST_HEAD_SIZE);
    return true;
  }
  std::memset(head, 0, HIST_HEAD_SIZE);
  return false;
}

int Hist_find_page(uint8_t* buf, int start, int n, int32_t from, int32_t to) {
  const bool start_ok = start == HIST_START_CURRENT || start == n || Is_archive(start);
  if (n < 1 || n > DIM_LDP || Create_time(n) == 0 || !start_ok) {
    Le_put16(buf + HEAD + 12, 0);
    return 0;
  }
  int p = start == HIST_START_CURRENT ? n : start;
  if (!Belongs(Head_of(buf), n) || start == HIST_START_CURRENT) {
    if (!Hist_load_page_head(buf + HEAD, p, n)) {
      Empty_head(buf, n);
      return 0;
    }
  }
  hist_page_head h = Head_of(buf);
  if (h.last_time >= from) {
    // Older pages start earlier; the check also ends a looping chain.
    for (int steps = 0; to < h.first_time && steps <= ARC_HEADS_MAX; ++steps) {
      const int o = h.older;
      if (!(o == n || Is_archive(o))) break;
      uint8_t view[HIST_PAGE_SIZE];
      if (!Hist_load_page_head(view + HEAD, o, n)) break;
      const hist_page_head oh = Head_of(view);
      if (oh.first_time >= h.first_time) break;
      p = o;
      h = oh;
      std::memcpy(buf + HEAD, view + HEAD, HIST_HEAD_SIZE);
    }
    if (h.first_time <= to) return Hist_load_page(buf, p, n) ? p : 0;
  }
  Hist_load_page(buf, p, n);
  return 0;
}

void Hist_serve_page_request(msg_buf* msg, int m) {
  const page_req r = Read_request(msg);
  msg->cmdret = CMD_WRITE;  // reply code 0
  msg->len = HIST_PAGE_SIZE;
  if (!r.ok) return Reply_nothing(msg, r);
  const int n = r.point;
  const int32_t interval = Hist_rate_secs(Point_rate(n));
  const int32_t from = From_time(r.start, interval);
  uint8_t* buf = msg->body;
  int found = Hist_find_page(buf, HIST_START_CURRENT, n, from, r.end);
  hist_page_head h = Head_of(buf);
  if (!found) {
    if (h.point != n) return Reply_nothing(msg, r);
    return Reply_page(msg, r, h.last_time == 0 || h.last_time >= from ? 3 : 4);
  }
  if (Older_state(h) == 3 || h.first_time <= r.start) return Reply_page(msg, r, Older_state(h));

  // The window reaches over older pages: resample into full values.
  const int dtype = Db_getval(hist_ldp_data_type, n);
  if (m > Limit_by_type(dtype)) m = Limit_by_type(dtype);
  const int32_t d = Hist_rate_secs(r.rate);
  if (d == 0 || m <= 0 || r.end < r.start || (int64_t{r.end} - r.start) / d >= m)
    return Reply_nothing(msg, r);
  int32_t samples[256];
  int filled = 0;
  int64_t t = r.end;
  bool ran_out = false;
  while (filled < m) {
    const int32_t first = h.first_time;
    int k = static_cast<int>((t - first) / d + 1);
    if (k > m - filled) k = m - filled;
    hist_decoder st;
    Hist_decode_start(&st, buf, Point_rate(n), dtype);
    for (int j = k - 1; j >= 0; --j)
      samples[m - filled - 1 - j] =
          Hist_decode_until(static_cast<uint32_t>(t - int64_t{j} * d), &st);
    filled += k;
    t -= int64_t{k} * d;
    if (t < r.start || filled >= m) break;
    const int older = Hist_find_page(buf, found, n, 1, static_cast<int32_t>(t));
    if (!older) {
      ran_out = true;
      break;
    }
    found = older;
    h = Head_of(buf);
  }
  std::memset(buf, 0, HIST_PAGE_SIZE);
  Write_samples(buf, samples + (m - filled), filled, dtype);
  const hist_page_head out{r.stamp, static_cast<int32_t>(r.end - int64_t{filled - 1} * d), r.end,
                           static_cast<uint16_t>(n), 0};
  Hist_head_store(buf, out);
  buf[HEAD + 14] = static_cast<uint8_t>(r.rate);
  buf[HEAD + 15] = ran_out ? 3 : 4;
}

namespace {

struct stats_acc {
  int64_t valid = 0, on = 0, cycles = 0, sum = 0;
  int32_t min = 0, max = 0;
  bool have_newer = false;  // a valid sample in a newer page
  int32_t newer_first = 0;  // the earliest of them
};

// Counts the valid samples of the page in buf from `lo` to `hi` (inclusive).
void Count_page(const uint8_t* buf, int rate, int dtype, bool digital, bool ten, int32_t lo,
                int32_t hi, stats_acc* a) {
  const hist_page_head h = Head_of(buf);
  const int64_t iv = Hist_rate_secs(rate);
  int64_t t = h.first_time;
  if (lo > t) t += (int64_t{lo} - t + iv - 1) / iv * iv;
  if (hi > h.last_time) hi = h.last_time;
  hist_decoder st;
  Hist_decode_start(&st, buf, rate, dtype);
  bool any = false;
  int32_t first = 0, prev = 0;
  for (; t <= hi; t += iv) {
    int32_t v = Hist_decode_until(static_cast<uint32_t>(t), &st);
    if (Hist_is_invalid(v)) continue;
    if (digital) {
      if (v != 0) ++a->on;
      if (any && prev == 0 && v != 0) ++a->cycles;
    } else {
      if (ten) v = static_cast<int32_t>(int64_t{v} * 10);
      if (a->valid == 0 || v < a->min) a->min = v;
      if (a->valid == 0 || v > a->max) a->max = v;
      a->sum += v;
    }
    if (!any) first = v;
    any = true;
    prev = v;
    ++a->valid;
  }
  if (!any) return;
  // An off-to-on change between this page's last and the newer page's first.
  if (digital && a->have_newer && prev == 0 && a->newer_first != 0) ++a->cycles;
  a->have_newer = true;
  a->newer_first = first;
}

void Stats(const page_req& r, int32_t res[3]) {
  const int n = r.point;
  const int rate = Point_rate(n);
  const int32_t iv = Hist_rate_secs(rate);
  if (iv == 0) return;
  const int dtype = Db_getval(hist_ldp_data_type, n);
  const int nt = Db_getval(hist_ldp_node_type, n);
  const bool digital = nt == 0 || nt == 1;
  const bool ten = !digital && Hist_times_ten(n, false);
  uint8_t buf[HIST_PAGE_SIZE];
  int p = Hist_find_page(buf, HIST_START_CURRENT, n, From_time(r.start, iv), r.end);
  if (!p) {
    res[0] = res[1] = res[2] = HIST_VAL_NONE;
    return;
  }
  stats_acc a;
  int32_t upper = r.end;
  for (int pages = 0; p && pages <= ARC_HEADS_MAX; ++pages) {
    Count_page(buf, rate, dtype, digital, ten, r.start, upper, &a);
    const hist_page_head h = Head_of(buf);
    if (h.first_time <= r.start) break;
    upper = h.first_time - 1;
    p = Hist_find_page(buf, p, n, 1, upper);
  }
  if (a.valid == 0) return;
  if (digital) {
    res[0] = static_cast<int32_t>(a.on * iv / 60);
    res[1] = static_cast<int32_t>(a.on * 1000 / a.valid);
    res[2] = static_cast<int32_t>(a.cycles);
  } else {
    res[0] = a.min;
    res[1] = a.max;
    res[2] = static_cast<int32_t>(a.sum / a.valid);
  }
}

}  // namespace

void Hist_serve_stats_request(msg_buf* msg) {
  const page_req r = Read_request(msg);
  msg->cmdret = CMD_WRITE;
  msg->len = HIST_STATS_REPLY_LEN;
  std::memcpy(msg->body, r.head, HIST_HEAD_SIZE);
  int32_t res[3] = {0, 0, 0};
  if (r.ok) Stats(r, res);
  else msg->body[15] = 0;
  for (int k = 0; k < 3; ++k) Le_put32(msg->body + HIST_HEAD_SIZE + 4 * k, res[k]);
}

bool Hist_times_ten(int n, bool graph) {
  if (n < 1 || n > DIM_LDP) return false;
  const int32_t param = Db_getval(hist_ldp_param_num, n);
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, n);
  // The rooftop controller's point 10 is drawn in tenths on the graph.
  if (param == octl_rtc_current_value) return graph && args[1] == 10;
  if (param != anlg_current_value) return false;
  const int bp = args[0];
  if (bp == 0) return false;
  // Leak concentrations and value-kind-20 inputs are logged in tenths of
  // their display unit.
  const int leaks = Db_getval(glob_leak_number_of_detectors);
  for (int k = 1; k <= leaks && k <= 16; ++k)
    if (Db_getval(glob_leak_detect, k) == bp) return true;
  if (Db_getval(hist_ldp_param_type, n) != 20) return false;
  const int mis = Db_getval(mis_si_count);
  for (int k = 1; k <= mis && k <= 64; ++k)
    if (Db_getval(mis_si, k) == bp) return true;
  return false;
}
