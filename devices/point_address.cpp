// Display names of logged points (see point_address.h).
#include "devices/point_address.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/octl_types.h"
#include "platform/str_cat.h"
#include "slib/phrase.h"
#include "slib/util.h"

// Turns a point type, a parameter number and three index bytes into a short display name.
// Format_point_address chooses the route by point class: board points show their own name,
// calculated points a number, node points go through Node_text and everything else through
// Plain_text. Node_text joins an owner or node name and an item text in fixed columns, with one
// item function for most node types. Names and settings are read from the database on each call.
// The function pointers in this link start out null and are tested before use.
point_address_links point_address_link{};

namespace {

constexpr int NAME_SIZE = 64;
constexpr int PLAIN_INDEX_MAX = 15;  // room for the indices of a plain parameter

// Values are read as stored, whatever the state of the board point they
// belong to: a logged point keeps showing its name.
std::string Text_of(int32_t pnum, int i1, int i2 = 1) {
  const parm_def* d = Db_parm_def(pnum);
  // A missing parameter, one that is not a string or an index without an element gives an empty
  // text.
  const int32_t e = d && d->dtype == DT_STRING ? Db_elem_of(d, i1, i2) : -1;
  if (e < 0) return "";
  const char* p = reinterpret_cast<const char*>(Db_elem_ptr(d, e));
  // The length is bounded because a text may fill its element with no NUL after it.
  return std::string(p, strnlen(p, d->esize));
}

// Returns a copy, so several phrases can be joined in one expression whatever buffer Get_phrase
// uses.
std::string Phrase(int id) { return Get_phrase(id); }

// A board point's name as a read gives it (the point's own name, or the one
// its type builds while it has none); the stored element when the point is
// not allocated.
std::string Point_name(int32_t pnum, int bp) {
  char t[NAME_SIZE] = {};
  if (bp > 0 && Db_gets(t, pnum, IDX_BPINDEX, bp) == DB_AOK && t[0]) return t;
  return Text_of(pnum, bp);
}

// A calculated point is named by its number: "Ca-05".
constexpr int FPH_CA = 3705;
std::string Cal_name(int n) {
  char t[NAME_SIZE];
  snprintf(t, sizeof t, "%-2.2s-%02d", Phrase(FPH_CA).c_str(), n);
  return t;
}

// fmt must hold exactly one %s; widths and cuts such as %-9.9s are part of it. The result is cut
// to 63 bytes.
std::string Format(const char* fmt, const std::string& s) {
  char buf[NAME_SIZE];
  snprintf(buf, sizeof buf, fmt, s.c_str());
  return buf;
}

std::string Format_n(const char* fmt, const std::string& s, int n) {
  char buf[NAME_SIZE];
  snprintf(buf, sizeof buf, fmt, s.c_str(), n);
  return buf;
}

// At most n bytes of an item, never ending inside a two-byte character.
std::string Limit(const std::string& item, int n) {
  // One byte larger than the highest limit passed on, which leaves room for the NUL.
  char buf[NAME_SIZE + 1];
  Str_copy_mb(buf, item.c_str(), std::min(n, NAME_SIZE));
  return buf;
}

// The name padded with blanks to the item column (a longer name is cut there),
// then the item.
std::string Columns(const std::string& name, int column, const std::string& item) {
  // With column 5, "AB" and "X" give "AB", three blanks and "X".
  std::string s = name.substr(0, static_cast<size_t>(column));
  s.resize(static_cast<size_t>(column), ' ');
  return s + item;
}

// The suction group and circuit that own a node.
void Owner(int bpidx, int* sg, int* ct) {
  *sg = Db_raw_get(boot_octl_dim1, bpidx);
  *ct = Db_raw_get(boot_octl_dim2, bpidx);
}

// Tries the items with a fixed phrase first, then the four sensors, whose name depends on the
// settings of the owning group and circuit. Another parameter gives an empty item.
std::string Zmx_item(int bpidx, int pnum) {
  static const struct {
    int pnum;
    int phrase;
  } fixed[] = {
      {octl_target_temp, 3317},    {octl_regulator_status, 2796}, {octl_valve_od, 3536},
      {octl_delta_case_temp, 941}, {octl_hist_super_heat, 3273},  {octl_hist_super_heat_ref, 3272},
  };
  for (const auto& f : fixed)
    if (f.pnum == pnum) return Phrase(f.phrase);
  static const struct {
    int pnum, alt, user;
  } sensors[] = {
      {octl_case_temp, rfzmx_alt_case_name, rfzmx_ud_case_name},
      {octl_hist_liq_temp, rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name},
      {octl_hist_gas_temp, rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name},
      {octl_hist_defrost_temp, rfzmx_alt_defr_name, rfzmx_ud_defr_name},
  };
  // k ends as the sensor's row, and the default names below are chosen by it; 4 means the
  // parameter is no sensor.
  int k = 0;
  while (k < 4 && sensors[k].pnum != pnum) ++k;
  if (k == 4) return "";
  int sg, ct;
  Owner(bpidx, &sg, &ct);
  // Type 1 takes the name from a selection list, 2 the text entered by the user; other values fall
  // through to the default names after the switch.
  switch (Db_raw_get(rfzmx_sensor_name_type, sg, ct)) {
    case 1: {
      const char* t = point_address_link.list_text
                          ? point_address_link.list_text(POINT_LIST_ALT_DEFROST_NAME,
                                                         Db_raw_get(sensors[k].alt, sg, ct))
                          : nullptr;
      return t ? t : "";
    }
    case 2: return Text_of(sensors[k].user, sg, ct);
    default: break;
  }
  const bool mirex_e = Db_raw_get(rfzmx_type, sg, ct) == 2;
  const bool qrv = Db_raw_get(rfzmx_valve_type, sg, ct) == 2;
  switch (k) {
    case 0: return Phrase(mirex_e ? 3299 : 491);
    case 1: return Phrase(qrv ? 1009 : 1802);
    case 2: return Phrase(qrv ? 1010 : 1408);
    default:
      // Tested before the product temperature setting, which therefore has no effect for this
      // type.
      if (mirex_e) return Phrase(3300);
      return Phrase(Db_raw_get(rfzmx_show_product_temp, sg, ct) ? 2668 : 879);
  }
}

// Item numbers 1 to 8, 9 to 16 and 17 to 20 are three numbered groups, each counting from 1 behind
// its own prefix; 21 to 29 are named without such a prefix.
std::string Rt_item(int a, int sub) {
  if (sub >= 1 && sub <= 8) {
    static const int names[8] = {1272, 835, 717, 717, 717, 1440, 1440, 1440};
    std::string s = Str_cat({" ", Phrase(2860), std::to_string(sub), " ", Phrase(names[sub - 1])});
    // Counts within the groups 3..5 and 6..8, which share a phrase: sub 4 gives 2 and sub 7 also
    // gives 2.
    if (sub >= 3) s += Str_cat({" ", std::to_string(sub <= 5 ? sub - 2 : sub - 5)});
    return s;
  }
  const std::string si = Str_cat({" ", Phrase(3079)});
  const std::string oi = Str_cat({" ", Phrase(2373)});
  switch (sub) {
    case 9: return si + "1 " + Phrase(3648);
    case 10:
      // The target adjust setting wins over the damper settings. Phrase 566 then needs an enabled
      // damper and either control method 3 or a nonzero override; otherwise phrase 3650 is shown.
      if (Db_raw_get(rtc_target_adjust_input, a) == 2) return si + "2 " + Phrase(3031);
      if (Db_raw_get(hvdm_damper_enabled, a) == 0 ||
          (Db_raw_get(hvdm_cntl_mthd, a) != 3 && Db_raw_get(hvdm_co2_override, a) == 0))
        return si + "2 " + Phrase(3650);
      return si + "2 " + Phrase(566);
    case 11: return si + "3 " + Phrase(2457);
    case 12: return si + "4 " + Phrase(3649);
    // Setting 1 puts the target adjust on this input, while setting 2 puts it on input 2 above.
    case 13: return si + "5 " + Phrase(Db_raw_get(rtc_target_adjust_input, a) == 1 ? 3031 : 3651);
    case 14: return si + "6 " + Phrase(2458);
    case 15: return si + "7 " + Phrase(3271);
    case 16: return si + "8 " + Phrase(2838);
    case 17: return oi + "1 " + Phrase(1272);
    case 18: return oi + "2 " + Phrase(717) + " 1";
    case 19:
    case 20: {
      const int list = sub == 19 ? POINT_LIST_RTC_OI3 : POINT_LIST_RTC_OI4;
      const int v = Db_raw_get(sub == 19 ? rtc_oi_3_type_config : rtc_oi_4_type_config, a);
      const char* t =
          point_address_link.list_text ? point_address_link.list_text(list, v) : nullptr;
      // sub - 16 gives 3 or 4. The list text is padded or cut to nine bytes, so a null text leaves
      // blanks.
      return oi + std::to_string(sub - 16) + Format(" %-9.9s", t ? t : "");
    }
    case 21:
    case 22: return Format(" %-13.13s", Phrase(sub == 21 ? 1602 : 2456));
    case 23:
    case 24:
    // 23 to 25 are shown as 1 to 3.
    case 25: return Format_n(" %s %d", Phrase(730), sub - 22);
    case 26:
    case 27:
    case 28: return Format_n(" %s %d", Phrase(1461), sub - 25);
    case 29: return Str_cat({" ", Phrase(2467)});
    default: return "";
  }
}

std::string Em_item(int pnum, int sub) {
  static const struct {
    int pnum, phrase;
  } fixed[] = {
      {octl_emon_acc_kwh_daily, 831},   {octl_emon_acc_kwh_hourly, 1544},
      {octl_emon_cur_kw, 780},          {octl_emon_peak_kw, 2531},
      {emon_wnp_pfavg, 2598},           {emon_wnp_reactive_pwr, 2758},
      {emon_wnp_phase_frequency, 1385}, {emon_wnp_total_pwr, 3394},
  };
  for (const auto& f : fixed)
    if (f.pnum == pnum) return Phrase(f.phrase);
  // Only the voltage and current parameters below have a sub-item, and it must be 1 to 3.
  if (sub < 1 || sub > 3) return "";
  // The phrases of the three phases lie three apart: sub 2 gives 2552 for voltage and 2551 for
  // current.
  if (pnum == emon_wnp_phase_voltage) return Phrase(2549 + 3 * (sub - 1));
  if (pnum == emon_wnp_phase_current) return Phrase(2548 + 3 * (sub - 1));
  return "";
}

const char* Fixed_item(int pnum, std::initializer_list<std::pair<int, const char*>> items) {
  for (const auto& i : items)
    if (i.first == pnum) return i.second;
  return "";
}

// sub indexes the table directly; a 0 entry marks an item without a name, so 4 gives phrase 3531
// and 6 an empty text.
std::string Dm_item(int sub) {
  static const int phrases[17] = {0,    0,    0,   0,   3531, 296,  0,    2796, 469,
                                  3317, 2668, 570, 572, 3273, 1014, 2841, 879};
  return sub >= 1 && sub <= 16 && phrases[sub] ? Phrase(phrases[sub]) : "";
}

std::string Ct_item(int a, int sub) {
  static const struct {
    int first, last, phrase;
  } numbered[] = {
      {2, 7, 731},    {8, 13, 915},   {14, 17, 1450}, {18, 21, 361},
      {22, 23, 1272}, {26, 29, 3675}, {30, 31, 1014},
  };
  // The number restarts at 1 in each range: sub 9 lies in 8..13 and shows phrase 915 with 2.
  for (const auto& n : numbered)
    if (sub >= n.first && sub <= n.last)
      return Format_n(" %s %d", Phrase(n.phrase), sub - n.first + 1);
  // Sensor type 0 selects the first phrase of each pair used for items 33, 34, 43 and 44.
  const bool dp = Db_raw_get(hvac_ct_humidity_snsr_type, a) == 0;
  switch (sub) {
    case 1: return Str_cat({" ", Phrase(1117)});
    case 24: return Str_cat({" ", Phrase(1406)});
    case 25: return Str_cat({" ", Phrase(1297)});
    case 32: return Str_cat({" ", Phrase(2841)});
    case 33:
    case 43: return Str_cat({" ", Phrase(dp ? 1050 : 2854)});
    case 34:
    case 44: return Str_cat({" ", Phrase(dp ? 1048 : 2852)});
    case 35: return Str_cat({" ", Phrase(179)});
    case 36: return Str_cat({" ", Phrase(2556)});
    case 37: return Str_cat({" ", Phrase(1667)});
    case 38: return Str_cat({" ", Phrase(2158)});
    case 39: return Str_cat({" ", Phrase(1337)});
    case 40: return Str_cat({" ", Phrase(3675)});
    case 41: return Str_cat({" ", Phrase(2478)});
    case 42: return Str_cat({" ", Phrase(1014)});
    // An item without a phrase still shows its number, so 45 gives " 45".
    default: return Str_cat({" ", std::to_string(sub)});
  }
}

std::string Dc_item(int sub) {
  // Items numbered 1 and 2 (or 1..4) after a phrase, and single ones.
  static const struct {
    int first, last, phrase;
    const char* fmt;
  } numbered[] = {
      {1, 2, 3317, "%s %d"},  {3, 4, 2781, "%s%d"},   {10, 11, 493, "%s%d"}, {12, 13, 3277, "%s%d"},
      {14, 15, 1478, "%s%d"}, {16, 17, 1817, "%s%d"}, {18, 19, 879, "%s%d"}, {21, 22, 3531, "%s%d"},
      {23, 24, 1218, "%s%d"}, {25, 26, 1222, "%s%d"}, {27, 30, 469, "%s%d"},
  };
  // The format decides whether a blank precedes the number: sub 2 gives phrase 3317, a blank and
  // 2, while sub 28 gives phrase 469 with 2 directly behind it.
  for (const auto& n : numbered)
    if (sub >= n.first && sub <= n.last)
      return Format_n(n.fmt, Phrase(n.phrase), sub - n.first + 1);
  switch (sub) {
    case 5: return Phrase(879);
    case 6: return Phrase(1272);
    case 7: return Phrase(1790);
    case 8: return Phrase(367);
    case 9: return Phrase(323);
    case 20: return Phrase(3241);
    case 31: return Phrase(1068);
    case 32: return Phrase(1653);
    default: return "";
  }
}

std::string Cr_item(int a, int pnum, int sub) {
  static const struct {
    int pnum, phrase;
  } fixed[] = {
      {hvcr_nvospacetemp, 3140},
      {hvcr_nvooutsidetemp, 2478},
      {hvcr_nvotemp1, 3280},
      {hvcr_nvotemp2, 1447},
      {hvcr_nvotemp3, 725},
      {hvcr_nvounitstatus_pri_heat, 1464},
      {hvcr_nvounitstatus_cool, 731},
      {hvcr_nvounitstatus_econ, 1117},
      {hvcr_nvoco2, 558},
      {hvcr_nvopress1, 3255},
      {hvcr_nvopress2, 615},
  };
  for (const auto& f : fixed)
    if (f.pnum == pnum) return Str_cat({" ", Phrase(f.phrase)});
  // Apart from the fixed parameters, only the discrete one has names, for its items 1 to 8; the
  // check also keeps sub - 1 inside the table.
  if (pnum != hvcr_nvodiscrete || sub < 1 || sub > 8) return "";
  static const int kinds[2][8] = {{1308, 1465, 1466, 733, 734, 735, 1336, 1204},
                                  {1336, 2809, 1204, 1308, 733, 734, 1465, 1466}};
  // The row depends on whether hvcr_type is zero: item 1 is phrase 1308 for zero and 1336
  // otherwise.
  return Str_cat({" ", Phrase(kinds[Db_raw_get(hvcr_type, a) ? 1 : 0][sub - 1])});
}

// Builds a short prefix for the device and appends the parameter name from its description. The
// prefix is the node number when an air handler uses the device, else the end of its name, or the
// whole name for category 16.
std::string Gn_text(int bpidx, int p_hi, int p_lo) {
  const int code = Db_raw_get(bptype_defs[Pt_row(PT_GN)].pnum[0], bpidx);
  // A code outside 1..199 is shown as node 0, which also keeps the prefix within its small buffer.
  const int node = code >= 1 && code <= 199 ? code : 0;
  const std::string name = Text_of(octl_name, bpidx);
  bool on_ahu = false;
  // Searches the air handlers for one that refers to this board point and stops at the first
  // match.
  for (int a = 1; a <= DIM_AH && !on_ahu; ++a) on_ahu = Db_raw_get(hvgn_addr, a) == bpidx;
  std::string prefix;
  if (on_ahu) {
    char buf[8];
    snprintf(buf, sizeof buf, "%3d:", node);
    prefix = buf;
  } else if (name.size() <= 4) {
    prefix = name;
  } else {
    // Keeps the last four bytes, or three when the fourth from the end is a blank: "PUMP1234"
    // gives "1234" and "CASE 123" gives "123".
    const size_t n = name[name.size() - 4] == ' ' ? 3 : 4;
    prefix = name.substr(name.size() - n);
  }
  int column = 5;
  // The stored index counts from 1, so 0 becomes -1 and means no description; both uses below test
  // for that.
  const int slot = Db_raw_get(octl_generic_file_idx, bpidx) - 1;
  const gn_description_links& d = point_address_link.gn;
  // Category 16 replaces the prefix chosen above with the full name and moves the item to column 9
  // to make room.
  if (slot >= 0 && d.category && d.category(slot) == 16) {
    prefix = name;
    column = 9;
  }
  // The parameter number comes in two bytes, high one first: 1 and 44 give 300, the highest number
  // accepted below.
  const int p = p_hi * 256 + p_lo;
  std::string item;
  if (slot >= 0 && p >= 1 && p <= 300 && d.param_name) {
    const char* t = d.param_name(slot, p, Db_raw_get(octl_gn_user_enable, bpidx) != 0);
    if (t) item = t;
  }
  return Columns(prefix, column, item);
}

std::string Plain_text(int pnum, const uint8_t index[3]) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) {
    char buf[24];
    snprintf(buf, sizeof buf, "???%d???", pnum);
    return buf;
  }
  const parm_def& d = parm_defs[pidx];
  // A parameter with a text hook gets its name from the hook, which replaces both the plain name
  // and the indices.
  if (text_hook_fn hook = Hook_text_of(pidx)) {
    static int32_t ctx_dims[NUM_DIM_KINDS];
    // The array is static, so it is cleared on each call; otherwise indices of an earlier
    // parameter would remain in kinds this one does not have.
    std::memset(ctx_dims, 0, sizeof ctx_dims);
    // The hook finds an index by its dimension kind, not by its position. The limit of 3 matches
    // the length of index.
    for (int k = 0; k < d.ndims && k < 3; ++k) ctx_dims[d.dims[k]] = index[k];
    char out[NAME_SIZE] = {};
    put_ctx c{};
    c.pnum = pnum;
    c.pidx = pidx;
    c.dim_ctx = ctx_dims;
    c.out_size = POINT_ADDRESS_MAX;
    c.lang = sram_language;
    c.val.p = out;
    hook(&c);
    // Ends the text whatever the hook wrote into the last byte.
    out[NAME_SIZE - 1] = 0;
    return out;
  }
  const std::string name = Db_parm_name(pidx);
  if (d.ndims == 0) return name;
  std::string idx;
  for (int k = 0; k < d.ndims && k < 3; ++k) idx += Str_cat({" ", std::to_string(index[k])});
  idx = idx.substr(0, PLAIN_INDEX_MAX);
  // The name gives way to the indices: it is cut so that both fit in POINT_ADDRESS_MAX, and the
  // final cut in Format_point_address then leaves the indices whole.
  return name.substr(0, POINT_ADDRESS_MAX - idx.size()) + idx;
}

// The first index is the board point and the second the item within it. Types tied to an air
// handler show the unit's name instead of the node's, and an empty text while no unit is assigned
// (0).
std::string Node_text(point_type type, int pnum, const uint8_t index[3]) {
  const int bpidx = index[0];
  const int sub = index[1];
  switch (type) {
    case PT_ZMX: return Columns(Text_of(octl_name, bpidx), 15, Limit(Zmx_item(bpidx, pnum), 10));
    case PT_RT: {
      const int a = Db_raw_get(octl_rtc_ah_num, bpidx);
      return a ? Columns(Text_of(hvac_unit_name, a), 11, Rt_item(a, sub)) : "";
    }
    case PT_EM: return Columns(Text_of(octl_name, bpidx), 11, Limit(Em_item(pnum, sub), 14));
    case PT_LP:
    // These types have no item phrases, so the item number follows the name after a hyphen.
    case PT_CH: return Text_of(octl_name, bpidx) + "-" + std::to_string(sub);
    case PT_HV:
      return Columns(Text_of(octl_name, bpidx), 11,
                     Limit(Fixed_item(pnum, {{octl_halvo_output_pct_in, "Ref. Pct"},
                                             {octl_halvo_output_hz_in, "Ref. Hz"},
                                             {octl_halvo_drv_current_in, "Current"},
                                             {octl_halvo_reset, "Reset"},
                                             {octl_halvo_run, "Run"}}),
                           14));
    case PT_CM:
      return Columns(Text_of(octl_name, bpidx), 11,
                     Limit(Fixed_item(pnum, {{octl_bitz_comp_status, "Comp Stat"},
                                             {octl_bitz_loader_1, "Loader 1"},
                                             {octl_bitz_loader_2, "Loader 2"},
                                             {octl_bitz_oil_valve, "Oil Valve"}}),
                           14));
    case PT_SV: return "err";
    case PT_DM:
    case PT_DC: {
      int sg, ct;
      Owner(bpidx, &sg, &ct);
      const bool dm = type == PT_DM;
      // The owning circuit must be configured for this node type, 4 for PT_DM and 5 for PT_DC;
      // otherwise the text stays empty.
      if (Db_raw_get(rfct_type, sg, ct) != (dm ? 4 : 5)) return "";
      return Columns(Text_of(octl_name, bpidx), 15, dm ? Dm_item(sub) : Dc_item(sub));
    }
    case PT_CT: {
      const int a = Db_raw_get(hvac_ct_ah_num, bpidx);
      return a ? Columns(Text_of(hvac_unit_name, a), 11, Ct_item(a, sub)) : "";
    }
    case PT_CR: {
      const int a = Db_raw_get(hvcr_ah_num, bpidx);
      return a ? Columns(Text_of(hvac_unit_name, a), 11, Cr_item(a, pnum, sub)) : "";
    }
    // Here the second and third index are the high and low byte of a parameter number, not an
    // item.
    case PT_GN: return Gn_text(bpidx, index[1], index[2]);
    default: return "";
  }
}

}  // namespace

// out must hold POINT_ADDRESS_MAX + 1 bytes, because the last one is written even for a short
// text.
char* Format_point_address(char* out, int point_type, int pnum, const uint8_t index[3]) {
  std::string text;
  // A type outside the table becomes PC_NONE instead of indexing past it, and its point is then
  // named by the parameter number alone.
  const int pclass = point_type >= 0 && point_type < NUM_BPTYPES
                         ? static_cast<int>(bptype_defs[point_type].pclass)
                         : static_cast<int>(PC_NONE);
  // The order matters: the calculated point is recognised by its parameter after the two board
  // classes but before the node class, and Plain_text takes what is left.
  if (pclass == PC_ANALOG) text = Point_name(anlg_name, index[0]);
  else if (pclass == PC_DIGITAL) text = Point_name(digi_name, index[0]);
  else if (pnum == cal_point_value) text = Cal_name(index[0]);
  else if (pclass == PC_NODE) text = Node_text(Pt_of_row(point_type), pnum, index);
  else text = Plain_text(pnum, index);
  const size_t n = std::min(text.size(), static_cast<size_t>(POINT_ADDRESS_MAX));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  out[POINT_ADDRESS_MAX] = 0;
  return out;
}
