// Reading a logged point's current value (see hist_task.h).
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_fields.h"
#include "history/hist_task.h"

namespace {

// Produces the current sample of a logged point, together with its data type and dead band, and
// converts samples to display units. Hist_read_point loads the point's stored parameter, node type
// and argument bytes, checks through Point_status that a board point is online, then picks the
// read that suits the node type. A reading that cannot be had comes back as a HIST_VAL_ code in
// place of the sample. Samples of the two tenths types stay scaled by ten until one of the display
// functions handles them.
bool Is_node_hist_value(int32_t p) {
  return p == octl_hist_liq_temp || p == octl_hist_gas_temp || p == octl_hist_defrost_temp ||
         p == octl_hist_super_heat || p == octl_hist_super_heat_ref;
}

// Communication status of the board point: 1 online, 2 offline, else not
// usable.
int32_t Point_status(point_type nt, int a1) {
  bp_addr a;
  if (!Db_bp_from_bpidx(&a, nt, a1) || a.code == 0) {
    // An energy point without a board address can still be live through its mapped meter, where
    // kinds 2 and 4 count as online.
    if (nt != PT_EM) return 0;
    const int32_t meter = Db_getval(emon_octl_to_emon, IDX_BPINDEX, a1);
    const int32_t kind = Db_getval(emon_is_an_emon, meter);
    return kind == 2 || kind == 4 ? 1 : 0;
  }
  // Points with a broadcast setting of 2 take their status from the received-point table, so this
  // must come before the choice by address kind.
  if (nt <= PT_RO && Db_getval(digi_bcast, IDX_BPINDEX, a1) == 2)
    return Db_getval(dbsy_point_status_rcv, 2, a1);
  if (nt == PT_SI && Db_getval(anlg_bcast, IDX_BPINDEX, a1) == 2)
    return Db_getval(dbsy_point_status_rcv, 1, a1);
  if (a.kind == BPK_RCO) return Db_getval(dbsy_node_status_rco, a.node, a.board);
  if (a.kind == BPK_CTL) return Db_getval(dbsy_node_status, 17, a.node);
  if (a.kind == BPK_CAL) return Db_getval(dbsy_point_status_cal, a.point);
  return Db_getval(dbsy_node_status, Pt_row(nt) + 1, a.node);
}

// A parameter read by the point's data type; indices of 0 are not used.
int32_t Read_param(int dtype, int32_t p, int32_t i1, int32_t i2 = 0, int32_t i3 = 0) {
  const db_arg a[3] = {i1, i2, i3};
  // The last nonzero index sets the count: (5, 0, 2) passes three indices, (5, 0, 0) passes one.
  const int n = i3 ? 3 : i2 ? 2 : i1 ? 1 : 0;
  uint8_t raw[4] = {};
  switch (dtype) {
    case HDT_U8:
    case HDT_U16:
    case HDT_S16:
    case HDT_S32: return Db_getval_v(p, a, n);
    case HDT_TENTHS:
      if (Db_get_engine(OP_GETA, FORM_RAW, raw, p, a, n) != DB_AOK) return HIST_VAL_FAULT;
      // The cast restores the sign: bytes F6 FF give -10, which is -1.0 in tenths.
      return static_cast<int16_t>(raw[0] | raw[1] << 8);
    case HDT_TENTHS32:
      if (Db_get_engine(OP_GETA, FORM_RAW, raw, p, a, n) != DB_AOK) return HIST_VAL_FAULT;
      // Assembled unsigned, so that a top byte of 0x80 or more is not shifted into a signed sign
      // bit.
      return static_cast<int32_t>(uint32_t{raw[0]} | uint32_t{raw[1]} << 8 |
                                  uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24);
    default: return HIST_VAL_FAULT;
  }
}

int32_t Record_value(point_type nt, int32_t p, int a1, int a2) {
  hist_field_src s = Hist_field_src(nt, a2);
  if (nt == PT_RT) {
    uint8_t rec[32] = {};
    // An upper nibble of 0xD in byte 20 marks the whole record as a fault, whichever field is
    // logged.
    if (Db_geta(rec, octl_rtc_current_value, IDX_BPINDEX, a1) == DB_AOK && (rec[20] >> 4) == 0xD)
      return HIST_VAL_FAULT;
    const int32_t ah = Db_getval(octl_rtc_ah_num, IDX_BPINDEX, a1);
    // Field 10 comes from the second record when the damper is enabled and either control method 3
    // or the CO2 override applies. Testing ah > 0 first keeps an unassigned controller from being
    // used as an index.
    if (a2 == 10 && ah > 0 && Db_getval(hvdm_damper_enabled, ah) &&
        (Db_getval(hvdm_cntl_mthd, ah) == 3 || Db_getval(hvdm_co2_override, ah)))
      s = {HSRC_FIELD, octl_rtc_current_value2, 3, -1};
  } else if (nt == PT_CT && (a2 == 33 || a2 == 34)) {
    const int32_t ah = Db_getval(hvac_ct_ah_num, IDX_BPINDEX, a1);
    // With a humidity sensor type set, fields 33 and 34 are read two fields further on.
    if (ah > 0 && Db_getval(hvac_ct_humidity_snsr_type, ah) != 0) s.field += 2;
  }
  (void)p;
  const int32_t v = Hist_field_value(s, a1);
  return nt == PT_CT && v == 32767 ? HIST_VAL_FAULT : v;
}

}  // namespace

// Slot i counts from 0 while the database rows count from 1, so slot 0 reads row 1.
int32_t Hist_read_point(int i, int* dtype, int32_t* dead_band) {
  const int n = i + 1;
  const int nt = Db_getval(hist_ldp_node_type, n);
  const int32_t p = Db_getval(hist_ldp_param_num, n);
  uint8_t args[3] = {};
  Db_geta(args, hist_ldp_param_args, n);
  const int a1 = args[0], a2 = args[1], a3 = args[2];
  *dtype = Db_getval(hist_ldp_data_type, n);
  *dead_band = *dtype == HDT_TENTHS || *dtype == HDT_TENTHS32 ? 5 : 0;
  // Plain parameters have no board behind them, so they skip the status check.
  if (nt == HIST_NODE_PLAIN) return Read_param(*dtype, p, a1, a2, a3);
  const point_type t = Pt_of_row(nt);
  if (t <= PT_GN) {
    const int32_t status = Point_status(t, a1);
    // Offline is reported as a fault; any status other than 1 or 2 means unavailable.
    if (status == 2) return HIST_VAL_FAULT;
    if (status != 1) return HIST_VAL_UNAVAILABLE;
  }
  switch (t) {
    case PT_OI:
    case PT_RO: *dead_band = 0; return Db_getval(digi_current_value, IDX_BPINDEX, a1);
    case PT_SI:
    case PT_VO: {
      *dead_band = 5;
      uint8_t raw[2] = {};
      if (Db_geta(raw, anlg_current_value, IDX_BPINDEX, a1) != DB_AOK) return HIST_VAL_FAULT;
      return static_cast<int16_t>(raw[0] | raw[1] << 8);
    }
    case PT_RT:
    case PT_DM:
    case PT_CT:
    case PT_DC: return Record_value(t, p, a1, a2);
    case PT_ZMX:
      // The node history values arrive by request, so they count only once the received flag is
      // set for this point.
      if (Is_node_hist_value(p) && Db_getval(octl_hist_data_received, IDX_BPINDEX, a1) == 0)
        return HIST_VAL_FAULT;
      return Read_param(*dtype, p, IDX_BPINDEX, a1);
    case PT_HV:
    case PT_CM:
    case PT_SV: return Read_param(*dtype, p, IDX_BPINDEX, a1);
    case PT_EM:
      // These four are indexed by board point; the other energy parameters use the stored indices
      // directly.
      if (p == octl_emon_acc_kwh_daily || p == octl_emon_acc_kwh_hourly || p == octl_emon_cur_kw ||
          p == octl_emon_peak_kw)
        return Read_param(*dtype, p, IDX_BPINDEX, a1);
      return Read_param(*dtype, p, a1, a2);
    case PT_LP:
    case PT_CH: return Read_param(*dtype, p, Db_getval(boot_octl_dim1, a1), a2);
    case PT_CR: return Read_param(*dtype, p, Db_getval(boot_octl_dim1, a1), a2, a3);
    // Two argument bytes form one index above 255: a2 = 1 and a3 = 4 give 260.
    case PT_GN: return Read_param(*dtype, p, a2 * 256 + a3);
    default: return HIST_VAL_FAULT;
  }
}

// A tenths sample of 123 becomes 12.3 before the unit conversion. Other types, free slots and
// point numbers out of range return the sample unconverted.
float Hist_disp_value(int32_t sample, int point) {
  if (point >= 1 && point <= DIM_LDP && Db_getval(hist_ldp_create_time, point) != 0) {
    const int32_t dt = Db_getval(hist_ldp_data_type, point);
    if (dt == HDT_TENTHS || dt == HDT_TENTHS32)
      return Units_to_display(static_cast<float>(sample) / 10.0f,
                              Db_getval(hist_ldp_param_type, point));
  }
  return static_cast<float>(sample);
}

// Unlike the float form, this hands over the sample still in tenths.
int32_t Hist_disp_value_int(int32_t sample, int point) {
  if (point >= 1 && point <= DIM_LDP && Db_getval(hist_ldp_create_time, point) != 0) {
    const int32_t dt = Db_getval(hist_ldp_data_type, point);
    if (dt == HDT_TENTHS || dt == HDT_TENTHS32)
      return Units_to_display_int(sample, Db_getval(hist_ldp_param_type, point));
  }
  return sample;
}
