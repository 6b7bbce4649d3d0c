// Point lists and point values over the request server: the configured
// points by type (2), one type's points as text (3), the values and states
// of a list of points (4), one point's value (11) and the alarm set points
// of pressure sensors (23). The items of the node types are tables.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_queries.h"
#include "devices/have_records.h"
#include "devices/regulator_status.h"
#include "links/quill_generic.h"
#include "links/quill_io.h"
#include "links/quill_points.h"
#include "platform/log.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/view_buf.h"

namespace {

// Sizes the tables indexed by type below; a request naming a higher type is refused before it can
// index them.
constexpr int POINT_TYPES = Pt_row(PT_GN) + 1;  // the types 0..16 of the link's requests
constexpr int BP_UNSET = 0, BP_FREE_CODE = 65500;
// Size of the scratch buffers records are read into; Raw refuses any parameter whose element is
// larger.
constexpr int RECORD_MAX = 64;
constexpr int REC_SIZE = 6;  // request record {tag, type, node, board, point, item}
// Limits the span of one sub-code 3 request: with first 1, last ordinal 10 is accepted and 11 is
// refused.
constexpr int LIST_MAX = 10;
// The 528-byte packet less its 8-byte header leaves 520 bytes, so an answer of 521 is the first
// that does not fit.
constexpr int ANSWER_LIMIT = 521;

// Where an item's value comes from: a whole parameter of the point, or a
// word, byte or bit of one of its records.
enum source : uint8_t {
  // Has no parameter behind it: Field_value answers 0 before any database read.
  S_ZERO,
  S_CASE_TEMP,
  S_TARGET_TEMP,
  S_ZMX,
  S_RTC,
  S_RTC2,
  S_DM,
  S_HALVO_PCT,
  S_HALVO_HZ,
  S_HALVO_CUR,
  S_BITZ_COMP,
  S_BITZ_L1,
  S_BITZ_L2,
  S_BITZ_OIL,
  S_BITZ_STATUS,
  S_CT_STATUS,
  S_CT_CHAN,
  S_CT_TEMPS,
  // Same parameter as S_CT_CHAN, kept apart so that Field_value can shift the offset for these
  // items alone.
  S_CT_HUMID,
  S_DC_TEMPS,
  S_DC_VAL1,
  S_DC_STATUS,
  // Same parameter as S_DM; its own source lets Field_value combine two bits of the record into
  // one running state.
  S_DM_RUN,
  // Must stay last: it gives the number of sources and so the size of source_pnum.
  SOURCES
};
// H_PARM takes a one-byte parameter whole, or the first two bytes of a longer one; the others pick
// from the record at the field's offset.
enum how : uint8_t { H_PARM, H_WORD, H_BYTE, H_BIT };

// One item: at is a byte offset into the stored record, and bit counts from the least significant
// bit and matters for H_BIT only.
struct item_field {
  uint8_t src, how, at, bit;
};

// Indexed by source, so the order must follow the enum exactly. A new source needs its entry at
// the same place, or later items silently read another parameter.
constexpr int32_t source_pnum[SOURCES] = {
    0,
    octl_case_temp,
    octl_target_temp,
    octl_zmx_current_value,
    octl_rtc_current_value,
    octl_rtc_current_value2,
    octl_dm_current_value,
    octl_halvo_output_pct_in,
    octl_halvo_output_hz_in,
    octl_halvo_drv_current_in,
    octl_bitz_comp_status,
    octl_bitz_loader_1,
    octl_bitz_loader_2,
    octl_bitz_oil_valve,
    octl_bitz_status_in,
    hvac_ct_nvostatus,
    hvac_ct_nvochanvals,
    hvac_ct_nvotemps,
    hvac_ct_nvochanvals,
    octl_dc_system_temps,
    octl_dc_input_val1,
    octl_dc_status,
    octl_dm_current_value,
};

// Shorthand for the item tables only, undefined again after them. In the tables an item's number
// is its index, so entries may be appended but not inserted or reordered.
#define W(s, a) \
  { s, H_WORD, a, 0 }
#define B(s, a) \
  { s, H_BYTE, a, 0 }
#define BIT(s, a, b) \
  { s, H_BIT, a, b }
#define P(s) \
  { s, H_PARM, 0, 0 }
#define Z \
  { S_ZERO, H_PARM, 0, 0 }

const item_field zmx_items[] = {P(S_CASE_TEMP), P(S_TARGET_TEMP), W(S_ZMX, 4), W(S_ZMX, 10),
                                W(S_ZMX, 12),   W(S_ZMX, 14),     B(S_ZMX, 8), B(S_ZMX, 6)};
const item_field rt_items[] = {
    W(S_RTC, 6),       W(S_RTC, 8),       W(S_RTC, 10),      W(S_RTC, 14),      W(S_RTC, 12),
    W(S_RTC, 0),       W(S_RTC, 2),       W(S_RTC, 4),       BIT(S_RTC, 21, 0), BIT(S_RTC, 21, 1),
    BIT(S_RTC, 21, 2), BIT(S_RTC, 21, 3), BIT(S_RTC, 21, 4), BIT(S_RTC, 21, 5), BIT(S_RTC, 21, 6),
    BIT(S_RTC, 21, 7), BIT(S_RTC, 20, 0), BIT(S_RTC, 20, 1), BIT(S_RTC, 20, 2), BIT(S_RTC, 20, 3),
    W(S_RTC2, 0),      W(S_RTC2, 2),      W(S_RTC2, 4)};
const item_field hv_items[] = {P(S_HALVO_PCT), P(S_HALVO_HZ), P(S_HALVO_CUR)};
const item_field cm_items[] = {P(S_BITZ_COMP), P(S_BITZ_L1), P(S_BITZ_L2), P(S_BITZ_OIL),
                               P(S_BITZ_STATUS)};
// Item 9 is the combined running state; items 10..13 are bits 1..4 of byte 1, whose bit 0 goes
// into item 9.
const item_field dm_items[] = {W(S_DM, 8),      W(S_DM, 10),    W(S_DM, 24),     W(S_DM, 12),
                               W(S_DM, 14),     W(S_DM, 16),    W(S_DM, 18),     W(S_DM, 20),
                               W(S_DM, 22),     P(S_DM_RUN),    BIT(S_DM, 1, 1), BIT(S_DM, 1, 2),
                               BIT(S_DM, 1, 3), BIT(S_DM, 1, 4)};
// Item 34 names bit -1 of byte 30: it always answers 0.
const item_field ct_items[] = {BIT(S_CT_STATUS, 6, 0),
                               BIT(S_CT_STATUS, 6, 1),
                               BIT(S_CT_STATUS, 6, 2),
                               BIT(S_CT_STATUS, 6, 3),
                               BIT(S_CT_STATUS, 6, 4),
                               BIT(S_CT_STATUS, 6, 5),
                               BIT(S_CT_STATUS, 6, 6),
                               BIT(S_CT_STATUS, 6, 7),
                               BIT(S_CT_STATUS, 7, 0),
                               BIT(S_CT_STATUS, 7, 1),
                               BIT(S_CT_STATUS, 7, 2),
                               BIT(S_CT_STATUS, 7, 3),
                               BIT(S_CT_STATUS, 7, 4),
                               BIT(S_CT_STATUS, 7, 5),
                               BIT(S_CT_STATUS, 7, 6),
                               BIT(S_CT_STATUS, 7, 7),
                               BIT(S_CT_STATUS, 8, 0),
                               BIT(S_CT_STATUS, 8, 1),
                               BIT(S_CT_STATUS, 8, 2),
                               BIT(S_CT_STATUS, 8, 3),
                               BIT(S_CT_STATUS, 8, 4),
                               BIT(S_CT_STATUS, 8, 5),
                               BIT(S_CT_STATUS, 8, 6),
                               B(S_CT_STATUS, 19),
                               B(S_CT_STATUS, 18),
                               W(S_CT_CHAN, 0),
                               W(S_CT_CHAN, 2),
                               W(S_CT_CHAN, 4),
                               W(S_CT_CHAN, 6),
                               W(S_CT_CHAN, 16),
                               W(S_CT_CHAN, 18),
                               W(S_CT_CHAN, 20),
                               W(S_CT_HUMID, 26),
                               W(S_CT_HUMID, 28),
                               Z,
                               BIT(S_CT_CHAN, 30, 0),
                               BIT(S_CT_CHAN, 30, 1),
                               BIT(S_CT_CHAN, 30, 2),
                               BIT(S_CT_CHAN, 30, 3),
                               W(S_CT_TEMPS, 6),
                               W(S_CT_TEMPS, 2),
                               W(S_CT_TEMPS, 12),
                               W(S_CT_TEMPS, 8),
                               W(S_CT_TEMPS, 4)};
const item_field dc_items[] = {
    W(S_DC_TEMPS, 0),        W(S_DC_TEMPS, 2),        W(S_DC_TEMPS, 4),
    W(S_DC_TEMPS, 6),        W(S_DC_VAL1, 0),         W(S_DC_VAL1, 2),
    W(S_DC_VAL1, 4),         W(S_DC_VAL1, 6),         BIT(S_DC_STATUS, 25, 0),
    BIT(S_DC_STATUS, 25, 1), BIT(S_DC_STATUS, 25, 2), BIT(S_DC_STATUS, 25, 3),
    BIT(S_DC_STATUS, 25, 4), BIT(S_DC_STATUS, 25, 5), BIT(S_DC_STATUS, 25, 6)};
#undef W
#undef B
#undef BIT
#undef P
#undef Z
// Catches a lost or extra entry, which would renumber the items after it; the zero entry at 34 is
// there to hold its place.
static_assert(sizeof ct_items / sizeof ct_items[0] == 44, "CT items 0..43");

// An empty map has count 0, so the test of item against count fails for any item and the value
// stays 0.
struct item_map {
  const item_field* items;
  int count;
};
// Takes the count from the array's type, so a table and its count cannot drift apart.
template <size_t N>
constexpr item_map Map(const item_field (&a)[N]) {
  return {a, static_cast<int>(N)};
}
// The node types whose items are tables; the others are served in code.
const item_map type_items[POINT_TYPES] = {{},
                                          {},
                                          {},
                                          {},
                                          Map(zmx_items),
                                          Map(rt_items),
                                          {},
                                          {},
                                          Map(hv_items),
                                          Map(cm_items),
                                          {},
                                          Map(dm_items),
                                          Map(ct_items),
                                          Map(dc_items),
                                          {},
                                          {},
                                          {}};

// Type letters of sub-code 3's node records (types 4..16).
const char type_letter[POINT_TYPES + 1] = "????FFKDWDFFFFDFF";

// One element of a point's parameter as stored.
int Raw(uint8_t* buf, int32_t pnum, int k) {
  // Cleared first, so an offset past the end of a short record reads 0 and not leftover stack
  // bytes.
  memset(buf, 0, RECORD_MAX);
  const parm_def* d = Db_parm_def(pnum);
  // The size is checked before the read because the element goes into a buffer of RECORD_MAX
  // bytes.
  if (!d || d->esize > RECORD_MAX) return 0;
  // Returns the element's size, so 0 means an unknown, oversized or failed parameter and callers
  // need no separate error code.
  return Db_geta(buf, pnum, IDX_BPINDEX, k) == DB_AOK ? d->esize : 0;
}

// Stored records are little-endian while answers are big-endian. The result is 0..65535; a
// negative value keeps its bit pattern, so stored F6 FF gives 0xFFF6 and travels as FF F6.
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Value of one table item for board point k: read the whole record, then cut out the word, byte or
// bit. Whatever cannot be read answers 0, which the caller cannot tell from a real 0.
int Field_value(const item_field& f, int k) {
  if (f.src == S_ZERO) return 0;
  uint8_t r[RECORD_MAX];
  // With version 0 the record is not read and its items answer 0. Items 0 and 1 have other sources
  // and are not affected.
  if (f.src == S_ZMX && Db_getval(octl_mirexd_ver, IDX_BPINDEX, k) == 0) return 0;
  const int size = Raw(r, source_pnum[f.src], k);
  if (!size) return 0;
  int at = f.at;
  // The sensor type is looked up by the unit number assigned to the controller, not by k. Item 32
  // thus reads offset 26 with a sensor and 22 without.
  if (f.src == S_CT_HUMID &&
      Db_getval(hvac_ct_humidity_snsr_type, Db_getval(hvac_ct_ah_num, IDX_BPINDEX, k)) == 0)
    at -= 4;  // without a humidity sensor: the words at 22 and 24
  switch (f.how) {
    case H_PARM:
      // Running needs both bit 0 of the word at offset 6 and bit 0 of byte 1; the field's own
      // offset is not used.
      if (f.src == S_DM_RUN) return (Le16(r + 6) & 1) && (r[1] & 1);
      return size == 1 ? r[0] : Le16(r);
    case H_WORD: return Le16(r + at);
    case H_BYTE: return r[at];
    // Shifts the wanted bit down, so the answer is 0 or 1: byte 0x24 gives 1 for bit 2 and 0 for
    // bit 3.
    default: return (r[at] >> f.bit) & 1;
  }
}

// Two codes mark an entry without a point, 0 and 65500; both must be skipped when points are
// counted or listed.
bool Configured(int32_t code) { return code != BP_UNSET && code != BP_FREE_CODE; }

// State of the point as a whole. Generic devices do not go through here: Value_of passes their
// item number and true instead.
int Alarm_state(const bp_addr& a) { return Point_alarm_state(a, -1, false); }

// Panel 1..5 of a lighting map whose address is board point k, 0 none.
int Panel_of(int32_t map, int k) {
  // Panels count from 1, which leaves 0 free for "none"; if two panels share the address, the
  // lower one wins.
  for (int p = 1; p <= 5; ++p)
    if (Db_getval(map, p) == k) return p;
  return 0;
}

// Whether sensor k is a case sensor of a circuit in defrost.
bool Case_sensor_in_defrost(int k) {
  // Searches every group and circuit, as the sensor itself does not say which circuit it belongs
  // to. This costs many reads for each sensor asked.
  for (int g = 1; g <= DIM_SG; ++g)
    for (int c = 1; c <= 40; ++c) {
      const int s = Db_getval(rfct_algo_status, g, c);
      // Status 2, 3 and 4 count as defrost here. Testing it first spares the 15 sensor reads for
      // the other circuits.
      if (s < 2 || s > 4) continue;
      for (int i = 1; i <= 15; ++i)
        if (Db_raw_get(rfct_case_temp, g, c, i) == k) return true;
    }
  return false;
}

// The bytes of one value: a 16-bit field, or 4 bytes for the meters and
// generic devices.
struct point_value {
  // Raw bits; Put_value sends the low 16 or all 32 of them according to size.
  uint32_t v;
  int size;  // 0: nothing at all
  int state;
};

// Value and state of one item of a point. It starts from a two-byte 0 with state 0, and each type
// overrides what it has, so an unknown item or failed read still yields a well-formed answer.
point_value Value_of(const bp_addr& a, int item, bool with_state) {
  const point_type t = a.ptype;
  const int k = a.bpidx;
  point_value pv{0, 2, 0};
  // Without with_state the alarm query and the defrost search are both skipped and the state
  // carries neither.
  const int alarm = with_state ? Alarm_state(a) : 0;
  // The defrost flag is 0 or 2 and is ORed into the alarm bits; types that cannot defrost use
  // alarm alone below.
  const int usual = with_state ? (Quill_defrost_flag(a) | alarm) : 0;
  uint8_t r[RECORD_MAX];
  switch (t) {
    case PT_OI:
    case PT_RO:
      pv.v = static_cast<uint32_t>(Db_getval(digi_current_value, IDX_BPINDEX, k) & 0xFF);
      pv.state = alarm;
      return pv;
    case PT_SI:
    case PT_VO:
      if (Raw(r, anlg_current_value, k)) pv.v = static_cast<uint32_t>(Le16(r));
      pv.state = usual;
      return pv;
    case PT_RT:
      // The item comes from a request byte, so it is 0..255 and only the upper bound needs a test;
      // item 23 of this 23-entry table answers 0.
      if (item < type_items[Pt_row(t)].count)
        pv.v = Field_value(type_items[Pt_row(t)].items[item], k);
      // The high four bits of byte 20 join the alarm bits: 0x35 contributes 0x30. The low four are
      // already items 16..19.
      if (with_state && Raw(r, octl_rtc_current_value, k)) pv.state = (r[20] & 0xF0) | alarm;
      else pv.state = alarm;
      return pv;
    case PT_EM: {
      pv.size = 4;
      // Items other than 0 and 1 get parameter 0, which skips the read and leaves the value 0.
      const int32_t p = item == 0 ? octl_emon_cur_kw : item == 1 ? octl_emon_acc_kwh : 0;
      // The bytes are taken as a 32-bit integer, so an element of any other size is refused, not
      // misread.
      if (p && Raw(r, p, k) == 4) {
        int32_t v;
        memcpy(&v, r, 4);
        pv.v = static_cast<uint32_t>(v);
      }
      pv.state = alarm;
      return pv;
    }
    case PT_LP:
    case PT_CH: {
      const bool lp = t == PT_LP;
      const int panel = Panel_of(lp ? lite_panel_addr : lite_ch_addr, k);
      // Request items count from 0 but the state table from 1, so item 0 reads output 1. A point
      // that is no panel's address answers 0.
      if (panel && item >= 0)
        pv.v = Db_getval(lp ? lite_powerlink_state : lite_cutler_state, panel, item + 1) ? 1 : 0;
      pv.state = alarm;
      return pv;
    }
    case PT_HV:
    case PT_CM:
      if (item < type_items[Pt_row(t)].count)
        pv.v = Field_value(type_items[Pt_row(t)].items[item], k);
      pv.state = alarm;
      return pv;
    // Answers a two-byte 0 with state 0; even an alarm is not reported for this type.
    case PT_SV: return pv;
    case PT_CT:
    case PT_DC: {
      // All records of the type must be there, whichever one the item needs. If a flag is missing,
      // the value and the state, alarm bits included, are 0.
      const bool have =
          t == PT_CT
              ? have_records_state.have_ct_channels && have_records_state.have_ct_status &&
                    have_records_state.have_ct_temps
              : have_records_state.have_dcu_status && have_records_state.have_dcu_sys_temps &&
                    have_records_state.have_dcu_val1 && have_records_state.have_dcu_val2;
      if (!have) return pv;
      if (item < type_items[Pt_row(t)].count)
        pv.v = Field_value(type_items[Pt_row(t)].items[item], k);
      pv.state = usual;
      return pv;
    }
    // Size 0 makes Quill_VALUES leave the record out altogether, tag included.
    case PT_CR: pv.size = 0; return pv;
    case PT_GN:
      pv.size = 4;
      pv.v = Quill_gn_value(k, item);
      // Both defrost and alarm are asked for this item, since one generic device covers several
      // cases.
      if (with_state) pv.state = Quill_gn_defrost_flag(a, item) | Point_alarm_state(a, item, true);
      return pv;
    default:  // case controllers and degree masters
      if (item < type_items[Pt_row(t)].count)
        pv.v = Field_value(type_items[Pt_row(t)].items[item], k);
      pv.state = usual;
      return pv;
  }
}

// Expects size 2 or 4. The callers sort out size 0 first: Quill_VALUES skips the record and
// Quill_INFO refuses the type.
bool Put_value(quill_out& out, const point_value& pv) {
  return pv.size == 4 ? out.Long(pv.v) : out.Word(static_cast<int>(pv.v & 0xFFFF));
}

// Request record at offset at: its point, or false when none is configured.
bool Record_point(const quill_req& req, int at, bp_addr* a) {
  // Skips the tag, so the four bytes passed on are type, node, board and point.
  return Quill_point_from_request(req.p + at + 1, a);
}

void Debug_point(const char* what, const bp_addr& a, const uint8_t* raw) {
  if (DebugQuill == 1)
    Pc_printf("%s  ntype:%d node:%d mod:%d pt:%d\n", what, Pt_row(a.ptype), raw[1], raw[2], raw[3]);
}

// The records of sub-codes 4 and 23: whole records only, inside the request.
template <class F>
int Per_record(uint8_t* packet, const quill_req& req, const char* what, const char* error, F f) {
  // The answer is built apart and copied at the end, so it cannot overwrite request records still
  // to be read, and a failure leaves the packet's data alone.
  uint8_t local[QUILL_PACKET_SIZE * 2];
  quill_out out{local, sizeof local, 0, false};
  // An incomplete record at the end is ignored: 20 bytes of data give three records and the last 2
  // bytes are dropped.
  for (int at = QUILL_HEADER; req.Has(at, REC_SIZE); at += REC_SIZE) {
    bp_addr a{};
    // Points that are not configured get no answer record, so the answer can be shorter than the
    // request; the client must match by tag, not by position.
    if (!Record_point(req, at, &a)) continue;
    Debug_point(what, a, req.p + at + 1);
    f(out, a, req.At(at), req.At(at + 5));
  }
  if (out.full || out.pos >= ANSWER_LIMIT) {
    Pc_printf("%s", error);
    return 0;
  }
  memcpy(packet + QUILL_HEADER, local, static_cast<size_t>(out.pos));
  return out.pos;
}

// The set point of alarm configuration row r (0xFFFF none).
int Row_setpoint(int r) {
  // Row numbers are stored from 0 while the table is read from 1, hence r + 1 below; 0xFFFF must
  // be caught before that.
  if (r == 0xFFFF) return 0;
  uint8_t v[RECORD_MAX] = {};
  const parm_def* d = Db_parm_def(acfg_setpoint);
  if (!d || Db_geta(v, acfg_setpoint, r + 1) != DB_AOK) return 0;
  return Le16(v);
}

// The two alarm set points of a pressure sensor k.
void Sensor_setpoints(int k, int sp[2]) {
  sp[0] = sp[1] = 0;
  // The parameter the sensor is assigned to decides which limits apply, low first, then high. Oil
  // pressure needs both dimensions, the others only the first. Any other assignment keeps the two
  // zeros.
  const int32_t pnum = Db_getval(boot_anlg_pnum, k);
  const int d1 = Db_getval(boot_anlg_dim1, k), d2 = Db_getval(boot_anlg_dim2, k);
  if (pnum == rfsg_sctn_psi) {
    sp[0] = Row_setpoint(Db_getval(almr_lo_suction_psi, d1));
    sp[1] = Row_setpoint(Db_getval(almr_hi_suction_psi, d1));
  } else if (pnum == rfcp_oil_psi) {
    sp[0] = Row_setpoint(Db_getval(almr_lo_oil_psi, d1, d2));
    sp[1] = Row_setpoint(Db_getval(almr_hi_oil_psi, d1, d2));
  } else if (pnum == rfcd_dsch_psi) {
    sp[0] = Row_setpoint(Db_getval(almr_lo_dsch_psi, d1));
    sp[1] = Row_setpoint(Db_getval(almr_hi_dsch_psi, d1));
  }
}

// Sub-code 3's record of point k of type t into out; false when it does not
// fit.
bool Point_record(quill_out& out, point_type t, int k, const bp_addr& a) {
  char tag[32] = "", name[64] = "", text[160];
  // The type's definition holds the parameter of the point codes at pnum[0] and that of the tags
  // at pnum[1].
  Db_gets(tag, bptype_defs[Pt_row(t)].pnum[1], IDX_BPINDEX, k);
  char tag16[17];
  // Padded and cut to exactly 16 characters, because the name follows without a separator.
  snprintf(tag16, sizeof tag16, "%-16.16s", tag);
  int n;
  if (t <= PT_VO) {
    char address[24];
    // The older form splits the node into a group digit and a remainder: node 18, board 3, point 4
    // gives 2020304, otherwise 0180304. Both are seven characters here.
    if (Db_bp_legacy_iotype() == 1 && a.kind < 4)
      snprintf(address, sizeof address, "%d%02d%02d%02d", (a.node + 15) / 16, a.node % 16, a.board,
               a.point);
    else snprintf(address, sizeof address, "%03d%02d%02d", a.node, a.board, a.point);
    // Relies on the order of the point types: the two digital ones come before the two analog
    // ones.
    const bool digital = t <= PT_RO;
    Db_gets_in_lang(name, quill_state.quill_lang, digital ? digi_name : anlg_name, IDX_BPINDEX, k);
    const char* kind =
        digital ? "D"
                : Quill_list_text(LIS_Quill_UNITS,
                                  Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, k));
    n = snprintf(text, sizeof text, "%s%s%s%s$", address, kind, tag16, name);
  } else {
    // These two controllers are listed under the name of the unit they are assigned to; the other
    // nodes have a name of their own.
    if (t == PT_RT || t == PT_CT) {
      const int ah = Db_getval(t == PT_RT ? octl_rtc_ah_num : hvac_ct_ah_num, IDX_BPINDEX, k);
      Db_gets_in_lang(name, quill_state.quill_lang, hvac_unit_name, ah);
    } else {
      Db_gets_in_lang(name, quill_state.quill_lang, octl_name, IDX_BPINDEX, k);
    }
    // Four zeros stand where board points have board and point, so the address stays seven
    // characters: node 5 of type row 5 begins 0050000F.
    n = snprintf(text, sizeof text, "%03d0000%c%s%s$", a.node, type_letter[Pt_row(t)], tag16, name);
  }
  if (n < 0 || n >= static_cast<int>(sizeof text)) return false;
  // Asks room for the text and its NUL together, so Text can keep the NUL that Quill_POINTS counts
  // in its length.
  return out.Room(n + 1) && out.Text(text);
}

}  // namespace

// Takes four bytes: type, node, board, point. Node types use the node byte only. An address that
// resolves to index 0 is not a configured point and fails too.
bool Quill_point_from_request(const uint8_t* p, bp_addr* a) {
  const point_type t = Pt_of_row(p[0]);
  memset(a, 0, sizeof *a);
  if (p[0] >= POINT_TYPES) return false;
  const bool ok = Db_pt_class(t) == PC_NODE ? Db_bp_from_node(a, t, p[1])
                                            : Db_bp_from_parts(a, t, p[1], p[2], p[3]);
  return ok && a->bpidx != 0;
}

// Returns 2 or 0, ready to be ORed into a state byte. Generic devices fall to the default 0, as
// their defrost is known per item through Quill_gn_defrost_flag.
int Quill_defrost_flag(const bp_addr& a) {
  uint8_t r[RECORD_MAX];
  const int k = a.bpidx;
  switch (a.ptype) {
    case PT_SI: return Case_sensor_in_defrost(k) ? 2 : 0;
    case PT_ZMX: {
      const int s = Db_getval(octl_regulator_status, IDX_BPINDEX, k);
      return Regulator_in_defrost(s) ? 2 : 0;
    }
    case PT_DM: return Raw(r, octl_dm_current_value, k) && (r[1] & 2) ? 2 : 0;
    case PT_DC: return Raw(r, octl_dc_status, k) && (r[18] & 2) ? 2 : 0;
    default: return 0;
  }
}

// Returns the full count even when list is null or shorter, so callers must bound their loop by
// their own array as well.
int Quill_configured_points(int t, uint8_t* list, int max) {
  if (t < 0 || t >= POINT_TYPES) return 0;
  const int32_t pnum = bptype_defs[t].pnum[0];
  const parm_def* d = Db_parm_def(pnum);
  if (!d) return 0;
  const int bound = dim_defs[d->dims[0]].bound;
  int n = 0;
  for (int k = 1; k <= bound; ++k) {
    // Gaps are skipped, so a point's place in the list is not its index.
    if (!Configured(Db_raw_get(pnum, k))) continue;
    if (list && n < max) list[n] = static_cast<uint8_t>(k);
    ++n;
  }
  return n;
}

int Quill_types(uint8_t* packet, const quill_req&) {
  // Layout: byte 8 the number of types, 9..25 one count per type, 26..28 zero, and the type names
  // from 29, each ended by "$".
  memset(packet + QUILL_HEADER, 0, 29 - QUILL_HEADER);
  packet[8] = POINT_TYPES;
  for (int t = 0; t < POINT_TYPES; ++t) {
    const int n = Quill_configured_points(t, nullptr, 0);
    // A count has one byte, so 300 points are reported as 255.
    packet[9 + t] = static_cast<uint8_t>(n > 255 ? 255 : n);
  }
  quill_out out = Quill_out_at(packet, 29);
  for (int t = 0; t < POINT_TYPES; ++t)
    if (!out.Text(Quill_list_text(LIS_Quill_TYPES, t)) || !out.Text("$")) return 0;
  // The 22 is the 21 bytes from 8 to 28 plus the NUL after the texts.
  return out.pos - 29 + 22;
}

int Quill_POINTS(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 3) return 0;
  const int t = req.At(8), first = req.At(9), last_ordinal = req.At(10);
  // One past the last ordinal wanted, used for the range checks only; the loop compares with
  // last_ordinal.
  const int last = last_ordinal + 1;
  packet[11] = 0;
  // Bytes 8..10 and an empty text: counted from the packet start.
  if (last > first + LIST_MAX) return 12;
  // The checks do not stop at the first hit, so every broken rule is logged before the empty
  // answer goes out.
  bool bad = false;
  const struct {
    bool when;
    const char* line;
  } checks[] = {{t >= POINT_TYPES, "Quill_POINTS: ntype >= MX_NTYPE\n"},
                {first < 1, "Quill_POINTS: first < 1\n"},
                {last < 1, "Quill_POINTS: last  < 1\n"},
                {last < first, "Quill_POINTS: last < first\n"}};
  for (const auto& c : checks)
    if (c.when) {
      View_printf(0, 0, "%s", c.line);
      bad = true;
    }
  if (bad) return 12;
  uint8_t points[256];
  const int count = Quill_configured_points(t, points, 256);
  quill_out out = Quill_out_at(packet, 11);
  for (int i = 0; i < count && i < 256; ++i) {
    // Ordinals count configured points: with points 2, 5 and 9, a request for 2 to 3 returns
    // points 5 and 9.
    const int ordinal = i + 1, k = points[i];
    if (ordinal >= first) {
      bp_addr a{};
      Db_bp_from_code(&a, Pt_of_row(t), Db_raw_get(bptype_defs[t].pnum[0], k));
      // A record that does not fit ends the list; those already written stay, since each goes in
      // whole or not at all.
      if (!Point_record(out, Pt_of_row(t), k, a)) break;
    }
    if (ordinal == last_ordinal) break;
  }
  // Counts bytes 8 up to the end of the text, and one more for the NUL.
  return out.pos - QUILL_HEADER + 1;
}

int Quill_VALUES(uint8_t* packet, const quill_req& req) {
  return Per_record(packet, req, "Quill_VAL", "Quill_VALUES error\n",
                    [](quill_out& out, const bp_addr& a, int tag, int item) {
                      // Each answer record is the tag, two or four value bytes by the point's
                      // type, and the state; the client needs the type to find the next record.
                      const point_value pv = Value_of(a, item, true);
                      if (pv.size == 0) return;
                      out.Byte(tag);
                      Put_value(out, pv);
                      out.Byte(pv.state);
                    });
}

int Quill_ALM(uint8_t* packet, const quill_req& req) {
  return Per_record(packet, req, "Quill_ALM", "Quill_ALARM_SETP error\n",
                    [](quill_out& out, const bp_addr& a, int tag, int) {
                      int sp[2] = {0, 0};
                      // Other point types still get a record, with both set points 0, so the
                      // records keep one length of 5 bytes.
                      if (a.ptype == PT_SI) Sensor_setpoints(a.bpidx, sp);
                      out.Byte(tag);
                      out.Word(sp[0]);
                      out.Word(sp[1]);
                    });
}

int Quill_INFO(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 8) {
    Pc_printf("Quill_INFO length wrong: %d\n", req.Length());
    return 0;
  }
  bp_addr a{};
  // The request fills bytes 8..15: unit at 10, point at 11..14, item at 15. The answer is written
  // from 16 on and leaves them intact.
  if (req.At(10) != this_unit_addr || !Quill_point_from_request(packet + 11, &a)) return 0;
  const point_type t = a.ptype;
  if (t == PT_ZMX || t == PT_DM || t == PT_DC || t >= PT_CR) return 0;
  // Asked without state because the alarm state has its own byte at 17; the defrost flag is not
  // part of this answer.
  const point_value pv = Value_of(a, req.At(15), false);
  packet[16] = a.bpidx;
  packet[17] = static_cast<uint8_t>(Alarm_state(a));
  quill_out out = Quill_out_at(packet, 18);
  if (!Put_value(out, pv)) return 0;
  return out.pos;
}
