// History over the request server: which logged points belong to a board
// point or node (22) and the samples of one logged point over a span (24).
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"
#include "devices/point_address.h"
#include "links/quill_generic.h"
#include "links/quill_io.h"
#include "links/quill_points.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/view_buf.h"

namespace {

constexpr int PLAIN = 0xFF;
constexpr int NODE_RECORDS = 8, CIRCUIT_EXTRA = 7;

struct ldp_parm {
  int32_t pnum;
  int ix[3];
};

// The parameter a logged point records: its own for plain parameters, the
// one its board point is assigned to for board points.
ldp_parm Parm_of(int i) {
  const int row = Db_getval(hist_ldp_node_type, i);
  const point_type nt = Pt_of_row(row);
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, i);
  if (row == PLAIN) return {Db_getval(hist_ldp_param_num, i), {args[0], args[1], args[2]}};
  if (nt == PT_SI || nt == PT_VO)
    return {Db_getval(boot_anlg_pnum, args[0]),
            {Db_getval(boot_anlg_dim1, args[0]), Db_getval(boot_anlg_dim2, args[0]),
             Db_getval(boot_anlg_dim3, args[0])}};
  if (nt == PT_OI || nt == PT_RO)
    return {Db_getval(boot_digi_pnum, args[0]),
            {Db_getval(boot_digi_dim1, args[0]), Db_getval(boot_digi_dim2, args[0]),
             Db_getval(boot_digi_dim3, args[0])}};
  return {0, {0, 0, 0}};
}

bool In_use(int i) { return Db_getval(hist_ldp_create_time, i) != 0; }

// Appends logged point i's record; false when it does not fit.
bool Append(quill_out& out, int i) {
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, i);
  char text[256];
  Format_point_address(text, Db_getval(hist_ldp_node_type, i), Db_getval(hist_ldp_param_num, i),
                       args);
  if (!out.Room(5 + static_cast<int>(strlen(text)) + 1)) return false;
  out.Byte(i & 0xFF);
  out.Byte(i >> 8);
  out.Byte(Db_getval(hist_ldp_node_type, i));
  out.Byte(Db_getval(hist_ldp_data_type, i));
  out.Byte(Db_getval(hist_ldp_param_type, i));
  out.Text(text);
  out.Byte(0);
  return true;
}

// The generic device's designated parameter of the request (1..300), 0 none.
int Gn_parm(int k, int selector, bool extra) {
  const int slot = Quill_gn_slot(k);
  if (slot < 0 || selector < 1 || selector > 4) return 0;
  const device_designations& g = device_slots[slot].designations;
  // The extra list: the cases' temperatures; else the first or second set point.
  const int p = extra           ? g.case_temp_parm[selector - 1]
                : selector != 1 ? g.case_cutin_parm[0]
                                : g.case_cutout_parm[0];
  return p >= 1 && p <= DEV_PARMS ? p : 0;
}

}  // namespace

bool Quill_ldp_matches(int i, int set) {
  static const int32_t circuit_parms[] = {rfct_case_temp,      rfct_temp_cntl,     rfct_defr,
                                          rfct_fan_cntl,       rfct_target_temp,   rfct_dual_temp,
                                          rfct_box_door,       rfct_shutdown_circ, rfct_antisweat,
                                          rfct_anlg_defr_term, rfct_digi_defr_term};
  const ldp_parm p = Parm_of(i);
  if (p.pnum == 0) return false;
  if (p.pnum == rfsc_temp || p.pnum == rfsc_outp)
    return set == 2 && p.ix[0] == quill_state.Quilldims[DK_SC];
  if (set != 1) return false;
  bool listed = false;
  for (int32_t c : circuit_parms) listed |= c == p.pnum;
  if (!listed) return false;
  const int dims = p.pnum == rfct_target_temp ? 2 : Db_parm_info(11, p.pnum);
  const int kinds[3] = {DK_SG, DK_CT, DK_CA};
  for (int d = 0; d < dims && d < 3; ++d)
    if (p.ix[d] != quill_state.Quilldims[kinds[d]]) return false;
  return true;
}

int Quill_HIST_CFG(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 8) {
    Pc_printf("Quill_HIST_CFG length wrong: %d\n", req.Length());
    return 0;
  }
  bp_addr a{};
  if (req.At(10) != this_unit_addr || !Quill_point_from_request(req.p + 11, &a)) return 0;
  if (Db_getval(hist_num_of_ldps) == 0) return 1;
  const point_type t = a.ptype;
  const int k = a.bpidx, selector = req.At(9);
  const bool extra = req.At(15) != 0;
  int gn_parm = 0;
  if (t == PT_GN) {
    gn_parm = Gn_parm(k, selector, extra);
    if (!gn_parm) return 0;
  }
  if (t >= PT_ZMX && t != PT_GN && t != PT_ZMX && t != PT_RT && t != PT_SV && t != PT_DM &&
      t != PT_CT && t != PT_DC)
    return 0;  // meters, lighting panels, drives, compressor modules, channel panels
  memset(packet + 15, 0, QUILL_PACKET_SIZE - 15 - 9);
  quill_out out = Quill_out_at(packet, 16);
  out.cap = QUILL_DATA_MAX - 10;  // the answer counts 10 bytes past the records
  int records = 0, first = 0;
  for (int i = 1; i <= DIM_LDP; ++i) {
    if (!In_use(i)) continue;
    uint8_t args[3] = {};
    Db_geta(args, hist_ldp_param_args, i);
    const point_type nt = Pt_of_row(Db_getval(hist_ldp_node_type, i));
    bool match;
    if (t == PT_SI)
      match = nt == PT_SI && Db_getval(hist_ldp_param_num, i) == anlg_current_value &&
              args[0] == k && !first;
    else if (t == PT_GN) match = nt == PT_GN && args[0] == k && (args[1] << 8 | args[2]) == gn_parm;
    else match = nt == t && args[0] == k;
    if (!match) continue;
    if (!Append(out, i)) break;
    ++records;
    if (t == PT_SI) first = i;
    if (t >= PT_ZMX && t != PT_GN && records >= NODE_RECORDS) break;
  }
  if (t == PT_SI && first && extra) {
    quill_state.Quilldims[DK_SG] = Db_getval(boot_anlg_dim1, k);
    quill_state.Quilldims[DK_CT] = Db_getval(boot_anlg_dim2, k);
    quill_state.Quilldims[DK_CA] = Db_getval(boot_anlg_dim3, k);
    for (int i = 1, more = 0; i <= DIM_LDP && more < CIRCUIT_EXTRA; ++i) {
      const int nt = Db_getval(hist_ldp_node_type, i);
      if (i == first || !In_use(i) || !(nt < 4 || nt == PLAIN) || !Quill_ldp_matches(i, 1))
        continue;
      if (!Append(out, i)) break;
      ++records, ++more;
    }
  }
  if (!records) return 0;
  packet[15] = static_cast<uint8_t>(records);
  return out.pos + 10;
}

namespace {

constexpr int SAMPLES_AT = 28, SAMPLES_END = 500, MOST_SLOTS = 145;
constexpr int FOUR_BYTE_MOST = 97, COARSEST_FOR_FOUR = 6, DEFAULT_RATE = 5, RATES = 11;
// A page the history resamples holds at most 102 four-byte values.
constexpr int FOUR_BYTE_PAGE = 102;
constexpr int PAGE_DATA = 512;  // a page: its data, then its 16-byte head
constexpr int32_t INVALID_FROM = -2000000000;
// Seconds of the history's rate indices 1..11.
constexpr int32_t RATE_SECS[RATES + 1] = {0,    5,    30,    60,    120,   600,
                                          1800, 3600, 10800, 21600, 43200, 86400};

int Rate_or_default(int r) { return r >= 1 && r <= RATES ? r : DEFAULT_RATE; }

int Sample_width(int dtype) { return dtype == 0 ? 1 : dtype <= 3 ? 2 : 4; }

int64_t Slots(int64_t start, int64_t end, int rate) { return (end - start) / RATE_SECS[rate] + 1; }

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}
void Put_le32(uint8_t* p, int32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
}

// The page of logged point n that holds the span, as the history serves it
// (a stored page, or the span resampled at rate): head rate and kind in the
// head's bytes 14 and 15; all zero when the history is not there.
void Ask_page(msg_buf* m, int n, int32_t now, int32_t start, int32_t end, int rate, int most) {
  std::memset(m, 0, sizeof *m);
  m->len = HIST_PAGE_REQ_LEN;
  Put_le32(m->body, now);
  Put_le32(m->body + 4, start);
  Put_le32(m->body + 8, end);
  m->body[12] = static_cast<uint8_t>(n);
  m->body[13] = static_cast<uint8_t>(n >> 8);
  m->body[14] = static_cast<uint8_t>(rate);
  Put_le32(m->body + 16, Db_getval(hist_ldp_create_time, n));
  if (hist_link.serve_page) hist_link.serve_page(m, most);
  else std::memset(m->body, 0, sizeof m->body);
}

}  // namespace

// The samples travel little-endian at the rate used; the page the history
// gives back is decoded at its own rate. The count is cut so that the
// samples end by byte 500 (and fit a page the history resamples).
int Quill_SAMPLES(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 18) {
    Pc_printf("Quill_SAMPLES length wrong: %d\n", req.Length());
    return 0;
  }
  if (req.At(10) != this_unit_addr) return 1;
  const int n = req.At(11) | req.At(12) << 8;
  if (Db_getval(hist_num_of_ldps) == 0 || n < 1 || n > DIM_LDP || !In_use(n)) {
    View_printf(0, 0, "Quill_SAMPLES BAD:%d\n", n - 1);
    return 2;
  }
  const int32_t start = Le32(req.p + 18);
  int32_t end = Le32(req.p + 22);
  const int dtype = Db_getval(hist_ldp_data_type, n);
  const int width = Sample_width(dtype);
  int rate = Rate_or_default(req.At(16));
  int64_t count = Slots(start, end, rate);
  if (width == 4)
    while (rate < COARSEST_FOR_FOUR && count > FOUR_BYTE_MOST) count = Slots(start, end, ++rate);
  const int32_t secs = RATE_SECS[rate];
  int64_t now = static_cast<int64_t>(Secs_of_date(nullptr)) - 5;
  now = now - now % secs + ((start % secs) + secs) % secs;
  if (now < start) return 3;
  if (now < end) end = static_cast<int32_t>(now);
  count = Slots(start, end, rate);
  if (count > MOST_SLOTS || count < 0) return 5;
  // Cut so that the samples end by byte 500 and fit one page; the span
  // asked of the history is what is sent.
  int most = (SAMPLES_END - SAMPLES_AT) / width;
  if (width == 4 && most > FOUR_BYTE_PAGE) most = FOUR_BYTE_PAGE;
  if (count > most) count = most;
  if (count > 0) end = static_cast<int32_t>(start + (count - 1) * secs);
  msg_buf m;
  Ask_page(&m, n, static_cast<int32_t>(now), start, end, rate, static_cast<int>(count));
  const uint8_t* head = m.body + PAGE_DATA;
  const int32_t first = Le32(head + 4), last = Le32(head + 8);
  const int head_rate = head[14], kind = head[15];
  std::memset(packet + 16, 0, QUILL_PACKET_SIZE - 16);
  packet[16] = static_cast<uint8_t>(Rate_or_default(head_rate));
  packet[17] = static_cast<uint8_t>(rate);
  Put_le32(packet + 18, start);
  Put_le32(packet + 22, end);
  packet[27] = static_cast<uint8_t>(dtype);
  int sent = 0;
  if (kind != 0 && head_rate != 0 && hist_link.decode_page) {
    // Slots before the page's first time stay zero; none after its last.
    const int64_t stop = end < last ? end : last;
    if (stop >= start) sent = static_cast<int>((stop - start) / secs + 1);
    if (sent > count) sent = static_cast<int>(count);
    int lead = 0;
    while (lead < sent && start + int64_t{lead} * secs < first) ++lead;
    int32_t values[MOST_SLOTS] = {};
    hist_link.decode_page(m.body, Rate_or_default(head_rate), dtype,
                          static_cast<int32_t>(start + int64_t{lead} * secs), secs, sent - lead,
                          values);
    for (int j = lead; j < sent; ++j) {
      const int32_t v = values[j - lead];
      const uint32_t u = static_cast<uint32_t>(v <= INVALID_FROM ? 0 : v);
      for (int b = 0; b < width; ++b)
        packet[SAMPLES_AT + j * width + b] = static_cast<uint8_t>(u >> (8 * b));
    }
  }
  packet[26] = static_cast<uint8_t>(sent);
  return SAMPLES_AT + sent * width;
}
