// Case data over the request server (14): for one case sensor or case
// controller, the parameters that hold its set points and alarm limits (so
// the PC can write them back with 26), its defrost state and schedule, its
// temperatures, the alarm limits as text and the control state.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_queries.h"
#include "alarms/alarm_text.h"
#include "devices/device_slot.h"
#include "devices/have_records.h"
#include "links/quill_generic.h"
#include "links/quill_io.h"
#include "links/quill_points.h"
#include "platform/log.h"
#include "slib/point_types.h"
#include "slib/router.h"

namespace {

// Quill_CASE turns a request into a board point, finds the element of the address parameter that
// holds this point, and lets one builder per point type append the record. The builders share one
// quill_out that starts at byte 17, so the order of their calls is the layout the asker reads:
// first Descriptor, then values, then texts. Two keys run through the code: k, the point's index,
// for live values, and the 1-based indices in a where for configuration. A field that does not
// apply still gets a zero or a blank text in most builders, which keeps the later ones in place.
// An answer of 0 means the request was refused.
constexpr int SENSORS = 15;
constexpr int NO_ROW = 0xFFFF, RECORD = 64, TEXT = 160;
constexpr int CIRCUIT_SP1 = 20000, CIRCUIT_SP2 = 20001;
// Alarm types of the limit rows.
constexpr int AT_HI_CASE = 38, AT_LO_CASE = 39, AT_HI_SUBCOOL = 40, AT_LO_SUBCOOL = 41;
constexpr int AT_LO_DUAL = 127, AT_HI_DUAL = 128;
constexpr int AT_ZMX_LO = 0, AT_ZMX_HI = 1;
constexpr int AT_DM_CASE_HI = 141, AT_DM_CASE_LO = 142, AT_DM_PROD_HI = 143, AT_DM_PROD_LO = 144;
constexpr int AT_DC_HI = 167, AT_DC_LO = 168;
// Phrases of the degree master's and the DCU's states (by bit), the limit
// texts of generic devices, and the delay.
constexpr int PH_STATE_BITS[6] = {2793, 907, 1054, 1281, 478, 488};
constexpr int PH_LOW = 231, PH_HIGH = 230, PH_DELAY = 1369;
constexpr int PH_ALARM_MINUTES = 2050, PH_ALARM_MINUTES_MANY = 2051;
constexpr char DEGREE = static_cast<char>(186);
// Map parameters of the request form of length 15, by address kind.
constexpr int32_t KIND_MAPS[7] = {rfct_case_temp, rfsc_temp, rfzmx_addr, rfsl_addr,
                                  rfdm_addr,      rfdc_addr, rfgn_addr};

// The 1-based indices of one parameter element, as Find_in fills them. Descriptor also takes alarm
// row indices in this form; an index the parameter does not have is 0, as in {k, 0, 0}.
struct where {
  int g, c, i;
};

// One element of a board point's record parameter, as stored.
bool Record_of(uint8_t* buf, int32_t pnum, int k) {
  // The buffer must hold RECORD bytes. It is cleared first, so an unknown parameter or an element
  // larger than RECORD leaves zeros, and Degree_master and Dcu can go on without testing the
  // result.
  memset(buf, 0, RECORD);
  const parm_def* d = Db_parm_def(pnum);
  return d && d->esize <= RECORD && Db_geta(buf, pnum, IDX_BPINDEX, k) == DB_AOK;
}
// Low byte first and unsigned: bytes 44 and 1 give 44 + 256 = 300, and two bytes of 255 give
// 65535, not -1.
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
// A 16-bit (or 8-bit) board-point parameter as stored.
int Bp_raw(int32_t pnum, int k) {
  uint8_t r[RECORD];
  if (!Record_of(r, pnum, k)) return 0;
  // Record_of has already checked that the definition exists. Elements of any size but 1 are read
  // as a word, so a longer one gives just its first two bytes.
  return Db_parm_def(pnum)->esize == 1 ? r[0] : Le16(r);
}

// Descriptor: set point and range parameters, kind, three indices, the two
// alarm row parameters and their three indices.
void Descriptor(quill_out& o, int32_t sp, int32_t range, int kind, where w, int32_t lo, int32_t hi,
                where aw) {
  // The asker finds these fields by position, so all of them go out even where a builder has only
  // zeros for them.
  o.Word(sp);
  o.Word(range);
  o.Byte(kind);
  o.Byte(w.g), o.Byte(w.c), o.Byte(w.i);
  o.Word(lo);
  o.Word(hi);
  o.Byte(aw.g), o.Byte(aw.c), o.Byte(aw.i);
}

void Text0(quill_out& o, const char* s) {
  // Room is asked for the text and its NUL together: a text that does not fit is left out whole,
  // not cut off without its end.
  if (o.Room(static_cast<int>(strlen(s)) + 1)) {
    o.Text(s);
    o.Byte(0);
  }
}

// The limit text of an alarm row (0-based configuration row, 0xFFFF none).
void Limit(quill_out& o, int row, int type, int k) {
  char t[ALARM_TEXT_SIZE];
  // A blank text instead of none, because the texts that follow are told apart by their order.
  if (row == NO_ROW || row < 0) return Text0(o, " ");
  // The stored row counts from 0 and the call counts from 1: a stored 0 is passed as 1.
  Text0(o, Alarm_limit_text(t, row + 1, type, k, quill_state.quill_lang));
}

// Limits a stored count to 0..DIM_SCHDD. The callers send the limited count and loop over the same
// number, so count and start times agree even when the stored value is out of range: -3 sends 0
// and no times.
int Starts(int n) { return n < 0 ? 0 : n > DIM_SCHDD ? DIM_SCHDD : n; }

// Looks up the address parameter backwards, from the point's index to the element that holds it,
// by reading the elements one after another. *w is written only on a match.
bool Find_in(int32_t map, int k, int i_max, where* w) {
  for (int g = 1; g <= DIM_SG; ++g)
    for (int c = 1; c <= DIM_CT; ++c)
      for (int i = 1; i <= i_max; ++i)
        if (Db_raw_get(map, g, c, i) == k) {
          *w = {g, c, i};
          // The first match in the order g, c, i wins, so a point entered at several places is
          // reported for the lowest one.
          return true;
        }
  return false;
}

// On false the two outputs are left as they were, so callers set them to 0 beforehand. A bpidx of
// 0 means that no point is assigned.
bool Digital_of(int32_t map, int g, int c, int* on, int* overridden) {
  bp_addr a{};
  if (Db_getbpaddr(&a, map, g, c) != DB_AOK || a.bpidx == 0) return false;
  *on = Db_getval(digi_current_value, IDX_BPINDEX, a.bpidx) != 0;
  *overridden = Db_getval(digi_override_status, IDX_BPINDEX, a.bpidx) != 0;
  return true;
}

void Own_sensor(quill_out& o, int k, where w) {
  const int g = w.g, c = w.c, s = w.i;
  // The alarm rows of a case sensor have the same three indices as its set point, so w serves for
  // both.
  Descriptor(o, rfct_target_temp, rfct_temp_range, 1, w, almr_lo_case_temp, almr_hi_case_temp, w);
  o.Byte(Db_raw_get(rfct_manual_defr_state, g, c));
  o.Word(Bp_raw(anlg_current_value, k));
  o.Word(Db_raw_get(rfct_target_temp, g, c));
  o.Byte(Db_raw_get(rfct_defr_interval, g, c));
  const int n = Starts(Db_raw_get(rfct_defr_num_per_day, g, c));
  o.Byte(n);
  for (int j = 1; j <= n; ++j) o.Word(Db_raw_get(rfct_defr_start_time, g, c, j));
  Text0(o, Quill_list_text(LIS_DEFROST, Db_raw_get(rfct_defr_type, g, c)));
  Text0(o, Quill_list_text(LIS_DEFROST_TERMINATION, Db_raw_get(rfct_defr_term_type, g, c)));
  int on = 0, overridden = 0;
  // Dual temperature counts only when it is enabled, its point exists and that point is on. The
  // order matters: `on` has a meaning only after Digital_of has run.
  const bool dual = Db_raw_get(rfct_dual_temp_enable, g, c) != 0 &&
                    Digital_of(rfct_dual_temp, g, c, &on, &overridden) && on;
  // Row parameter and alarm type must change together. With dual on, the low limit comes from
  // almr_lo_case_dual with type 127, otherwise from almr_lo_case_temp with type 39.
  Limit(o, Db_raw_get(dual ? almr_lo_case_dual : almr_lo_case_temp, g, c, s),
        dual ? AT_LO_DUAL : AT_LO_CASE, k);
  Limit(o, Db_raw_get(dual ? almr_hi_case_dual : almr_hi_case_temp, g, c, s),
        dual ? AT_HI_DUAL : AT_HI_CASE, k);
  Text0(o, Quill_list_text(LIS_CIRCUIT_CONTROL_STATES, Db_raw_get(rfct_algo_status, g, c)));
}

void Subcooler(quill_out& o, int k, int n) {
  // Follows Own_sensor field by field, so one reader can take both. The set points have the
  // indices n and 1, the alarm rows n alone.
  Descriptor(o, rfsc_cutin_sp, rfsc_cutout_sp, 2, {n, 1, 0}, almr_lo_subcool_temp,
             almr_hi_subcool_temp, {n, 0, 0});
  o.Byte(0);
  o.Word(Bp_raw(anlg_current_value, k));
  o.Word(Db_raw_get(rfsc_cutin_sp, n, 1));
  // In the places of the defrost interval and the number of starts; with a count of 0 no start
  // times follow. The two blanks after them stand for the defrost type and termination texts.
  o.Byte(0), o.Byte(0);
  Text0(o, " ");
  Text0(o, " ");
  Limit(o, Db_raw_get(almr_lo_subcool_temp, n), AT_LO_SUBCOOL, k);
  Limit(o, Db_raw_get(almr_hi_subcool_temp, n), AT_HI_SUBCOOL, k);
  int on = 0, overridden = 0;
  Digital_of(rfsc_outp, n, 1, &on, &overridden);
  // An overridden output shows as 5 when on and 6 when off; otherwise the state is simply 1 or 0.
  // Without an output point both flags stay 0 and entry 0 is shown.
  const int state = overridden ? (on ? 5 : 6) : on;
  Text0(o, Quill_list_text(LIS_CIRCUIT_CONTROL_STATES, state));
}

void Case_controller(quill_out& o, int k, where w) {
  const int g = w.g, c = w.c;
  // Unlike a case sensor's, the alarm rows of a controller are found by the point index k, so the
  // second index set is {k, 0, 0}.
  Descriptor(o, rfzmx_temp_target_sp, rfzmx_temp_target_range_sp,
             Db_raw_get(rfzmx_valve_type, g, c) != 2 ? 1 : 0, w, alma_lo_case_temp,
             alma_hi_case_temp, {k, 0, 0});
  o.Byte(0);
  o.Word(Bp_raw(octl_case_temp, k));
  // The target is the value held for the controller's point, not the configured set point, which
  // the Descriptor only names.
  o.Word(Bp_raw(octl_target_temp, k));
  o.Byte(Db_raw_get(rfzmx_defr_duration_sp, g, c, w.i));
  const int n = Starts(Db_raw_get(rfzmx_defr_num_per_day_sp, g, c, w.i));
  o.Byte(n);
  // The number of starts belongs to the element w.i, but the times are read by g, c and j alone.
  for (int j = 1; j <= n; ++j) o.Word(Db_raw_get(rfzmx_defr_start_time_sp, g, c, j));
  o.Word(0);
  for (int32_t p : {octl_valve_od, octl_init_flag, octl_shut_flag, octl_an_mirexd})
    o.Byte(Bp_raw(p, k));
  Text0(o, Quill_list_text(LIS_REGULATOR_STATES, Bp_raw(octl_regulator_status, k)));
  Text0(o, "0");
  Text0(o, "0");
  Limit(o, Db_raw_get(alma_lo_case_temp, k), AT_ZMX_LO, k);
  Limit(o, Db_raw_get(alma_hi_case_temp, k), AT_ZMX_HI, k);
}

// The phrase of the highest of bits 0..5 set, a blank without one.
const char* State_bits_text(int bits) {
  // Each set bit replaces the phrase of a lower one: bits 0 and 2 together (5) give phrase 1054,
  // that of bit 2. Bits above 5 are ignored.
  const char* t = " ";
  for (int b = 0; b < 6; ++b)
    if (bits & (1 << b)) t = Quill_phrase(PH_STATE_BITS[b]);
  return t;
}

void Degree_master(quill_out& o, int k, where w) {
  const int g = w.g, c = w.c;
  Descriptor(o, rfzmx_temp_target_sp, rfzmx_temp_target_range_sp, 1, w, almd_case_lo_temp,
             almd_case_hi_temp, {k, 0, 0});
  o.Byte(0);
  uint8_t r[RECORD];
  // One read supplies both the words below and the state bits at offset 6. If the parameter is
  // unknown, the cleared record sends zeros and a blank state.
  Record_of(r, octl_dm_current_value, k);
  // The list gives the sending order, which is not the record's order: the word at offset 18 goes
  // last, after the one at 24.
  for (int at : {8, 10, 12, 14, 16, 20, 22, 24, 18}) o.Word(Le16(r + at));
  for (int ch = 1; ch <= 6; ++ch) o.Byte(Db_raw_get(rfdm_sensor_channel, g, c, ch));
  // Only the low byte is sent: a stored 300 would go out as 44.
  o.Byte(Db_raw_get(rfzmx_defr_min_duration, g, c, w.i) & 0xFF);
  o.Byte(Db_raw_get(rfzmx_defr_duration_sp, g, c, w.i));
  o.Byte(Db_raw_get(rfdm_num_of_defr, g, c, w.i));
  o.Word(Db_raw_get(rfct_defr_start_time, g, c, 1));
  Text0(o, State_bits_text(Le16(r + 6)));
  Limit(o, Db_raw_get(almd_case_lo_temp, k), AT_DM_CASE_LO, k);
  Limit(o, Db_raw_get(almd_case_hi_temp, k), AT_DM_CASE_HI, k);
  Limit(o, Db_raw_get(almd_prod_lo_temp, k), AT_DM_PROD_LO, k);
  Limit(o, Db_raw_get(almd_prod_hi_temp, k), AT_DM_PROD_HI, k);
}

void Dcu(quill_out& o, int k, where w) {
  const int g = w.g, c = w.c;
  Descriptor(o, rfdc_cutin, rfdc_cutout, 2, w, almu_case_lo_temp, almu_case_hi_temp, {k, 0, 0});
  o.Byte(0);
  uint8_t r[RECORD];
  // The temperature is taken only when all four kinds of record have arrived; until then 0 is sent
  // in its place.
  const bool have = have_records_state.have_dcu_status && have_records_state.have_dcu_sys_temps &&
                    have_records_state.have_dcu_val1 && have_records_state.have_dcu_val2;
  o.Word(have && Record_of(r, octl_dc_system_temps, k) ? Le16(r) : 0);
  o.Word(Db_raw_get(rfdc_cutin, g, c));
  o.Word(Db_raw_get(rfdc_cutout, g, c));
  o.Byte(Db_raw_get(rfdc_min_time, g, c, w.i));
  o.Byte(Db_raw_get(rfdc_max_time, g, c, w.i));
  const int n = Starts(Db_raw_get(rfdm_num_of_defr, g, c, w.i));
  o.Byte(n);
  for (int j = 1; j <= n; ++j) o.Word(Db_raw_get(rfdc_start_time, g, c, j));
  // Fills r anew with the status record. This also covers the case where the temperatures were not
  // read and r had no contents yet.
  Record_of(r, octl_dc_status, k);
  const int s = r[18];
  // A state is shown only when exactly one of bits 0..3 is set: 4 gives the phrase of bit 2, while
  // 3 or 0 gives a blank.
  Text0(o, s == 1 || s == 2 || s == 4 || s == 8 ? State_bits_text(s) : " ");
  // The high limit goes before the low one here; the other builders send low first.
  Limit(o, Db_raw_get(almu_case_hi_temp, k), AT_DC_HI, k);
  Limit(o, Db_raw_get(almu_case_lo_temp, k), AT_DC_LO, k);
}

// Whether the description has the case-controller section its designations
// come from.
bool Has_case_section(int slot) { return Db_getval(octl_generic_category, slot + 1, 1) & 1; }

// The low or high limit text of item t of a generic device: a blank unless
// the description designates a temperature alarm for the item that the node
// has enabled in its alarm list.
void Gn_limit(quill_out& o, int slot, int k, int t, bool high, bool celsius) {
  // Item t counts from 1. The designated list holds the alarm number, the limit's parameter and
  // the delay's parameter in that order, and an entry beyond its count is taken as 0.
  const device_designations& d = device_slots[slot].designations;
  const dev_u16_list30& l = (high ? d.temp_alarm_hi_list : d.temp_alarm_lo_list)[t - 1];
  const int alarm = l.count >= 1 ? l.v[0] : 0;
  const int limit_parm = l.count >= 2 ? l.v[1] : 0;
  const int delay_parm = l.count >= 3 ? l.v[2] : 0;
  // The 1-based place of the alarm in the node's list, 0 while not found. An entry with the right
  // number but a zero almg_generic_rivo is passed over and the search goes on.
  int j = 0;
  if (alarm && Has_case_section(slot))
    for (int e = 1; e <= DIM_GNALM && !j; ++e)
      if (Db_raw_get(octl_generic_alarm_list, k, e) == alarm &&
          Db_raw_get(almg_generic_rivo, k, e) != 0)
        j = e;
  if (!j) return Text0(o, " ");
  char text[TEXT];
  const float v = Quill_gn_temperature(slot, k, t, limit_parm, j, celsius);
  int n = snprintf(text, sizeof text, "%s %5.1f%c%c", Quill_phrase(high ? PH_HIGH : PH_LOW),
                   static_cast<double>(v), DEGREE, celsius ? 'C' : 'F');
  // A delay parameter outside 1..DEV_PARMS counts as no delay, and the text then ends after the
  // unit.
  const int delay = delay_parm >= 1 && delay_parm <= DEV_PARMS
                        ? Db_raw_get(octl_generic_value, k, delay_parm)
                        : 0;
  // snprintf returns the length it wanted, not what it wrote, so n must be below the buffer's size
  // before text + n is used. A delay of 1 takes phrase 2050, a delay of 5 phrase 2051.
  if (delay != 0 && n > 0 && n < static_cast<int>(sizeof text))
    snprintf(text + n, sizeof text - static_cast<size_t>(n), " %s %d %s", Quill_phrase(PH_DELAY),
             delay, Alarm_phrase(delay < 2 ? PH_ALARM_MINUTES : PH_ALARM_MINUTES_MANY));
  Text0(o, text);
}

// A generic case controller's record; false when it is not answered.
bool Generic(quill_out& o, const bp_addr& a, where w, int t, bool celsius) {
  const int k = a.bpidx;
  const int file = Db_getval(octl_generic_file_idx, k);
  // The range of t also keeps the [t - 1] accesses here and in Gn_limit inside the four items.
  if (file < 1 || file > DEV_SLOTS || t < 1 || t > 4) return false;
  const int slot = Quill_gn_slot(k);
  // Replaces the flags Quill_CASE put in byte 16, as a generic device has its own per item. Values
  // are numbered by item: item 2 uses 26 here and 26, 41 and 53 below. Bit 3 says that a
  // description is loaded.
  o.buf[16] = static_cast<uint8_t>(Quill_gn_defrost_flag(a, t + 24) |
                                   Point_alarm_state(a, t + 24, true) | (slot >= 0 ? 8 : 0));
  const device_designations* d = slot >= 0 ? &device_slots[slot].designations : nullptr;
  Descriptor(o, CIRCUIT_SP1, CIRCUIT_SP2, d ? d->wr_target_type : 0, w, 0, 0, w);
  o.Byte(0);
  o.Word(static_cast<int>(Quill_gn_value(k, t + 24)));
  o.Word(static_cast<int>(Quill_gn_value(k, t + 39)));
  o.Word(static_cast<int>(Quill_gn_value(k, t + 51)));
  o.Byte(t);
  const int s = Db_raw_get(octl_gsp_defrost, k);
  // Defrost data is sent only when the node refers to a schedule row and that row's usage is 4.
  if (s != 0 && Db_raw_get(gsp_usage, s) == 4) {
    if (d && Has_case_section(slot)) {
      const int p = d->case_status_parm[t - 1];
      if (p >= 1 && p <= DEV_PARMS) o.Byte(Db_raw_get(octl_generic_value, k, p) & 0xFF);
    } else {
      o.Byte(1);
    }
    const int n = Starts(Db_raw_get(gsp_sched_num, s));
    o.Byte(n);
    for (int j = 1; j <= n; ++j) o.Word(Db_raw_get(gsp_sched_ontime, s, j));
  } else {
    o.Byte(0), o.Byte(0);
  }
  char text[TEXT];
  Text0(o, Quill_gn_text(text, sizeof text, k, t + 20));
  // Without a description the limit parameters are unknown; two blanks take the places of the low
  // and high texts.
  if (slot < 0) {
    Text0(o, " ");
    Text0(o, " ");
    return true;
  }
  Gn_limit(o, slot, k, t, false, celsius);
  Gn_limit(o, slot, k, t, true, celsius);
  return true;
}

// The length-15 form: the point at an address parameter's element replaces
// bytes 11..14; false when there is none.
bool Point_of_element(uint8_t* packet, const quill_req& req) {
  const int kind = req.At(11), g = req.At(12), c = req.At(13), i = req.At(14);
  // The limit on kind keeps the access to the seven entries of KIND_MAPS in range.
  if (kind > 6 || g < 1 || g > DIM_SG || c < 1 || c > DIM_CT || i < 1 || i > SENSORS) return false;
  bp_addr a{};
  int ok;
  // A subcooler is not stored by g, c and i: the circuit names its subcooler n, and n alone
  // selects the point. Here i is only checked for its range.
  if (kind == 1) {
    const int n = Db_raw_get(rfct_subc_index, g, c);
    if (n < 1 || n > DIM_SC) return false;
    ok = Db_getbpaddr(&a, rfsc_temp, n);
  } else {
    ok = Db_getbpaddr(&a, KIND_MAPS[kind], g, c, i);
  }
  if (ok != DB_AOK || a.bpidx == 0) return false;
  // From here on packet looks like a request that named the point itself, so Quill_CASE decodes
  // both forms with the same call.
  packet[11] = static_cast<uint8_t>(a.ptype);
  packet[12] = static_cast<uint8_t>(a.node);
  packet[13] = static_cast<uint8_t>(a.board);
  packet[14] = static_cast<uint8_t>(a.point);
  return true;
}

}  // namespace

int Quill_CASE(uint8_t* packet, const quill_req& req) {
  const int len = req.Length();
  int item = 1;
  if (len == 15) {
    // Taken before Point_of_element, which writes the point number over byte 14 of packet. The
    // same byte is thus sensor index and item.
    item = req.At(14);
    if (!Point_of_element(packet, req)) return 0;
  } else if (len == 8) {
    const int code = req.At(15);
    // Codes 26, 27 and 28 select items 2, 3 and 4; any other code selects item 1.
    item = code == 26 ? 2 : code == 27 ? 3 : code == 28 ? 4 : 1;
  } else if (len != 7) {
    Pc_printf("Quill_CASE length wrong: %d\n", len);
    return 0;
  }
  bp_addr a{};
  if (req.At(10) != this_unit_addr || !Quill_point_from_request(packet + 11, &a)) return 0;
  const int k = a.bpidx;
  const bool celsius = req.At(9) != 0;
  // Clears from byte 15 on, so the item code and the unit of temperature have to be read before
  // this.
  memset(packet + 15, 0, QUILL_PACKET_SIZE - 15);
  packet[15] = static_cast<uint8_t>(k);
  packet[16] = static_cast<uint8_t>(Quill_defrost_flag(a) | (Point_has_alarm(a) ? 1 : 0));
  quill_out o = Quill_out_at(packet, 17);
  o.cap = QUILL_DATA_MAX;
  where w{};
  switch (a.ptype) {
    case PT_SI:
      if (Find_in(rfct_case_temp, k, SENSORS, &w)) {
        Own_sensor(o, k, w);
        break;
      }
      // A sensor input that belongs to no case may still be a subcooler's, so those are searched
      // second.
      for (int n = 1; n <= DIM_SC; ++n)
        if (Db_raw_get(rfsc_temp, n) == k) {
          Subcooler(o, k, n);
          return o.pos;
        }
      return 0;
    case PT_ZMX:
      if (!Find_in(rfzmx_addr, k, SENSORS, &w)) return 0;
      Case_controller(o, k, w);
      break;
    case PT_DM:
      // Degree masters have 10 indices per circuit, not the 15 of the other kinds.
      if (!Find_in(rfdm_addr, k, 10, &w)) return 0;
      Degree_master(o, k, w);
      break;
    case PT_DC:
      if (!Find_in(rfdc_addr, k, SENSORS, &w)) return 0;
      Dcu(o, k, w);
      break;
    case PT_GN:
      // The order counts: Generic needs the w that Find_in fills. It may also refuse the item, and
      // then 0 is answered.
      if (!Find_in(rfgn_addr, k, SENSORS, &w) || !Generic(o, a, w, item, celsius)) return 0;
      break;
    default: return 0;
  }
  return o.pos;
}
